/*
 * Turns a script name into bytes from one of three sources. ReadFile picks the source in a fixed
 * order: the reader if set, then bundles in bundle mode, then files on the search paths; a miss in
 * one does not fall through to the next. NotFoundMessage follows the same order, so the two must
 * change together. paths_ and patterns_ run in parallel, with entry i of one belonging to entry i
 * of the other.
 */
#include "host/luakit/lua_loader.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace luakit {

namespace {
LuaFileLoader* g_current = nullptr;

// The size test comes first, since the subtraction would wrap for a string shorter than the
// suffix.
bool EndsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}
}  // namespace

LuaFileLoader::LuaFileLoader() { g_current = this; }
LuaFileLoader::~LuaFileLoader() {
  if (g_current == this) g_current = nullptr;
}
LuaFileLoader* LuaFileLoader::Current() { return g_current; }
void LuaFileLoader::SetCurrent(LuaFileLoader* loader) { g_current = loader; }

// Trailing slashes are cut so that "/scripts/" and "/scripts" count as one path, giving
// "/scripts/?.lua"; a lone "/" is kept. The extension is fixed into the pattern at this moment.
void LuaFileLoader::AddSearchPath(const std::string& absolutePath) {
  if (!std::filesystem::path(absolutePath).is_absolute())
    throw std::invalid_argument("search path must be absolute: " + absolutePath);
  std::string p = absolutePath;
  while (p.size() > 1 && (p.back() == '/' || p.back() == '\\')) p.pop_back();
  if (std::find(paths_.begin(), paths_.end(), p) != paths_.end()) return;
  paths_.push_back(p);
  patterns_.push_back(p + "/?" + naming_.extension);
}

void LuaFileLoader::RemoveSearchPath(const std::string& absolutePath) {
  std::string p = absolutePath;
  while (p.size() > 1 && (p.back() == '/' || p.back() == '\\')) p.pop_back();
  auto it = std::find(paths_.begin(), paths_.end(), p);
  if (it == paths_.end()) return;
  // The pattern goes first: its index is computed from an iterator that erasing from paths_
  // invalidates.
  patterns_.erase(patterns_.begin() + (it - paths_.begin()));
  paths_.erase(it);
}

void LuaFileLoader::AddBundle(const std::string& name, std::shared_ptr<ScriptBundle> bundle) {
  if (!bundle) return;
  bundles_[name] = std::move(bundle);
}

void LuaFileLoader::UnloadBundles() {
  for (auto& [n, b] : bundles_) b->Unload();
  bundles_.clear();
}

std::string LuaFileLoader::NormalizeName(const std::string& name) const {
  std::string n = name;
  if (EndsWith(n, naming_.extension)) n.resize(n.size() - naming_.extension.size());
  return n;
}

// With default naming "UI/Login/Main" gives the key "lua_ui_login" and the asset "Main.lua.bytes":
// only the folder part is lowered. A name without a folder uses the key "lua".
std::pair<std::string, std::string> LuaFileLoader::BundleLocation(const std::string& name) const {
  std::string key = naming_.scriptFolder;
  std::string own = name;
  auto slash = name.rfind('/');
  if (slash != std::string::npos && slash > 0) {
    std::string dir = name.substr(0, slash);
    std::transform(dir.begin(), dir.end(), dir.begin(),
                   [](unsigned char c) { return c == '/' ? '_' : static_cast<char>(std::tolower(c)); });
    key += naming_.separator + dir;
    own = name.substr(slash + 1);
  }
  if (!EndsWith(own, naming_.extension)) own += naming_.extension;
  return {key, own + naming_.assetSuffix};
}

std::string LuaFileLoader::FindFile(const std::string& name) const {
  std::string n = NormalizeName(name);
  if (std::filesystem::path(n).is_absolute()) {
    std::string full = n + naming_.extension;
    if (std::filesystem::is_regular_file(n)) return n;
    if (std::filesystem::is_regular_file(full)) return full;
  }
  // Patterns are tried in the order added and the first regular file wins. The error_code overload
  // makes a failed check count as a miss instead of throwing.
  for (const auto& pat : patterns_) {
    std::string candidate = pat;
    candidate.replace(candidate.find('?'), 1, n);
    std::error_code ec;
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
  }
  return {};
}

// The reader gets the name unchanged. An empty file yields empty bytes, which differs from
// nothing.
std::optional<Bytes> LuaFileLoader::ReadFile(const std::string& name) {
  if (reader_) return reader_(name);
  if (bundleMode_) {
    auto [key, asset] = BundleLocation(name);
    auto it = bundles_.find(key);
    if (it == bundles_.end()) return std::nullopt;
    return it->second->ReadText(asset);
  }
  std::string path = FindFile(name);
  if (path.empty()) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string LuaFileLoader::NotFoundMessage(const std::string& name) const {
  std::string msg = "script '" + name + "' not found:";
  if (reader_) return msg + " the host's reader has no such script";
  if (bundleMode_) {
    auto [key, asset] = BundleLocation(name);
    msg += "\n\tno asset '" + asset + "' in script bundle '" + key + "'";
    if (!bundles_.count(key)) msg += " (bundle not loaded)";
    return msg;
  }
  if (patterns_.empty()) return msg + " no search paths";
  std::string n = NormalizeName(name);
  for (const auto& pat : patterns_) {
    std::string candidate = pat;
    candidate.replace(candidate.find('?'), 1, n);
    msg += "\n\tno file '" + candidate + "'";
  }
  return msg;
}

// The reader, the naming and the bundle mode are kept.
void LuaFileLoader::Dispose() {
  UnloadBundles();
  paths_.clear();
  patterns_.clear();
}

}  // namespace luakit
