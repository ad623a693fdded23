/*
 * Keeps the settings in one process-wide map behind a mutex and mirrors it to a JSON file. The
 * value calls take the lock and run EnsureLoaded, which reads the file on first use or when the
 * data folder has changed. Changes stay in memory and set a dirty flag; Save turns the map into
 * JSON and clears the flag once the write succeeds.
 */
#include "host/engine/assets/player_prefs.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <variant>

#include <nlohmann/json.hpp>

#include "host/engine/core/file_util.h"
#include "host/engine/core/log.h"
#include "host/engine/platform/application.h"

namespace engine {

namespace {
using Value = std::variant<int, float, std::string>;

struct State {
  bool loaded = false;
  bool dirty = false;
  // The file that the values belong to, compared with the current path to notice a changed data
  // folder.
  std::string path;
  // std::less<> lets find take a string_view without building a std::string.
  std::map<std::string, Value, std::less<>> values;
  std::function<bool()> beforeRename;
};
std::mutex g_mu;
State& S() {
  // Never deleted, so calls made while other statics are being destroyed still find it.
  static auto* s = new State();
  return *s;
}

std::string CurrentPath() {
  std::string dir = Application::persistentDataPath();
  if (dir.empty()) return {};
  return (std::filesystem::path(dir) / "PlayerPrefs.json").string();
}

// Caller holds g_mu.
void EnsureLoaded() {
  State& s = S();
  std::string path = CurrentPath();
  // Another path means another store: the old values and their unsaved changes are dropped.
  if (s.loaded && s.path == path) return;
  // Set before reading, so a missing or malformed file is not read again on each call.
  s.loaded = true;
  s.dirty = false;
  s.path = path;
  s.values.clear();
  if (path.empty()) return;
  std::string text;
  if (!files::ReadFile(path, text)) return;  // no file yet
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Debug::LogWarning("PlayerPrefs: " + path + " is not a valid prefs file; starting empty");
    return;
  }
  for (auto& [key, entry] : doc.items()) {
    // Exactly one type member is accepted; a skipped entry is also absent from the next file
    // written.
    if (!entry.is_object() || entry.size() != 1) continue;
    auto it = entry.begin();
    if (it.key() == "int" && it->is_number_integer()) {
      s.values[key] = static_cast<int>(it->get<long long>());
    } else if (it.key() == "float" && it->is_number()) {
      // Whole numbers count too: {"float": 2} loads as 2.0f.
      s.values[key] = static_cast<float>(it->get<double>());
    } else if (it.key() == "string" && it->is_string()) {
      s.values[key] = it->get<std::string>();
    }
  }
}

template <class T>
T GetTyped(std::string_view key, T def) {
  std::lock_guard lk(g_mu);
  EnsureLoaded();
  auto it = S().values.find(key);
  if (it == S().values.end()) return def;
  // No conversion between types: after SetInt("a", 5), GetFloat("a", 1.5f) gives 1.5.
  if (auto* v = std::get_if<T>(&it->second)) return *v;
  return def;
}

void Put(std::string_view key, Value v) {
  std::lock_guard lk(g_mu);
  EnsureLoaded();
  S().values[std::string(key)] = std::move(v);
  S().dirty = true;
}
}  // namespace

void PlayerPrefs::SetInt(std::string_view key, int value) { Put(key, value); }
void PlayerPrefs::SetFloat(std::string_view key, float value) { Put(key, value); }
void PlayerPrefs::SetString(std::string_view key, std::string_view value) { Put(key, std::string(value)); }
int PlayerPrefs::GetInt(std::string_view key, int defaultValue) { return GetTyped<int>(key, defaultValue); }
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) { return GetTyped<float>(key, defaultValue); }
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  return GetTyped<std::string>(key, std::string(defaultValue));
}

bool PlayerPrefs::HasKey(std::string_view key) {
  std::lock_guard lk(g_mu);
  EnsureLoaded();
  return S().values.find(key) != S().values.end();
}

void PlayerPrefs::DeleteKey(std::string_view key) {
  std::lock_guard lk(g_mu);
  EnsureLoaded();
  auto it = S().values.find(key);
  // A missing key leaves dirty alone, so Save has nothing extra to write.
  if (it == S().values.end()) return;
  S().values.erase(it);
  S().dirty = true;
}

void PlayerPrefs::DeleteAll() {
  std::lock_guard lk(g_mu);
  EnsureLoaded();
  S().values.clear();
  S().dirty = true;
}

bool PlayerPrefs::Save() {
  std::lock_guard lk(g_mu);
  EnsureLoaded();
  State& s = S();
  // Without a data folder this reports success although nothing is written.
  if (!s.dirty || s.path.empty()) return true;
  nlohmann::json doc = nlohmann::json::object();
  for (const auto& [key, v] : s.values) {
    if (auto* i = std::get_if<int>(&v))
      doc[key] = {{"int", *i}};
    else if (auto* f = std::get_if<float>(&v))
      doc[key] = {{"float", static_cast<double>(*f)}};
    else
      doc[key] = {{"string", std::get<std::string>(v)}};
  }
  std::error_code ec;
  // The error is ignored here because a folder that could not be made shows up as a failed write
  // below.
  std::filesystem::create_directories(std::filesystem::path(s.path).parent_path(), ec);
  // Invalid UTF-8 in a string is replaced rather than failing the whole save.
  std::string text = doc.dump(1, '\t', false, nlohmann::json::error_handler_t::replace);
  // On failure dirty stays set, so a later Save tries again.
  if (!files::WriteFileAtomic(s.path, text, s.beforeRename)) {
    Debug::LogWarning("PlayerPrefs: could not write " + s.path);
    return false;
  }
  s.dirty = false;
  return true;
}

std::string PlayerPrefs::FilePath() { return CurrentPath(); }

void PlayerPrefs::Unload() {
  // Unsaved changes are lost; the test hook is kept.
  std::lock_guard lk(g_mu);
  S().loaded = false;
  S().dirty = false;
  S().values.clear();
}

void PlayerPrefs::SetBeforeRenameHookForTesting(std::function<bool()> hook) {
  // Save runs the hook with g_mu held, so it must not call anything here that locks.
  std::lock_guard lk(g_mu);
  S().beforeRename = std::move(hook);
}

}  // namespace engine
