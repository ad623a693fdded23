/*
 * Keeps text values by key in one map shared by the whole process and guarded by one mutex. The
 * typed getters go through Find, which copies the value out under the lock, and they parse that
 * copy after the lock is released. The mutex is not recursive, so code that holds it must not call
 * another method here that locks.
 */
#include "host/engine/core/settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <mutex>

namespace engine {

namespace {
std::mutex& Mu() {
  static std::mutex m;
  return m;
}
std::map<std::string, std::string, std::less<>>& Map() {
  // Not deleted, so the map's destructor does not run at process exit.
  static auto* m = new std::map<std::string, std::string, std::less<>>();
  return *m;
}
}  // namespace

void Settings::Set(std::string_view key, std::string_view value) {
  std::lock_guard lk(Mu());
  Map()[std::string(key)] = std::string(value);
}

std::optional<std::string> Settings::Find(std::string_view key) {
  std::lock_guard lk(Mu());
  auto it = Map().find(key);
  if (it == Map().end()) return std::nullopt;
  return it->second;
}

std::string Settings::Get(std::string_view key, std::string_view defaultValue) {
  auto v = Find(key);
  return v ? *v : std::string(defaultValue);
}

int Settings::GetInt(std::string_view key, int defaultValue) {
  auto v = Find(key);
  if (!v) return defaultValue;
  int out = 0;
  auto [p, ec] = std::from_chars(v->data(), v->data() + v->size(), out);
  // The whole text must be the number: "12" gives 12, while "12px", "+5" and a value too big for
  // int give the default.
  return (ec == std::errc() && p == v->data() + v->size()) ? out : defaultValue;
}

double Settings::GetDouble(std::string_view key, double defaultValue) {
  auto v = Find(key);
  // Empty text needs its own test: strtod would leave end on the terminator, and the result would
  // pass as 0.
  if (!v || v->empty()) return defaultValue;
  char* end = nullptr;
  double d = std::strtod(v->c_str(), &end);
  return (end && *end == '\0') ? d : defaultValue;
}

bool Settings::GetBool(std::string_view key, bool defaultValue) {
  auto v = Find(key);
  if (!v) return defaultValue;
  std::string s = *v;
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  if (s == "1" || s == "true" || s == "yes" || s == "on") return true;
  if (s == "0" || s == "false" || s == "no" || s == "off") return false;
  return defaultValue;
}

bool Settings::Has(std::string_view key) { return Find(key).has_value(); }

void Settings::Remove(std::string_view key) {
  std::lock_guard lk(Mu());
  auto it = Map().find(key);
  if (it != Map().end()) Map().erase(it);
}

std::map<std::string, std::string> Settings::All() {
  std::lock_guard lk(Mu());
  return {Map().begin(), Map().end()};
}

void Settings::Clear() {
  std::lock_guard lk(Mu());
  Map().clear();
}

bool Settings::ParseAssignment(std::string_view text, std::string& key, std::string& value) {
  auto eq = text.find('=');
  // The first '=' splits, so "a=b=c" gives key "a" and value "b=c". On failure key and value stay
  // untouched.
  if (eq == std::string_view::npos || eq == 0) return false;
  key = std::string(text.substr(0, eq));
  value = std::string(text.substr(eq + 1));
  return true;
}

}  // namespace engine
