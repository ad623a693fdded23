#pragma once
// Process-wide text settings (the player's --set Key=Value pairs and anything else that wants a
// switch without a dedicated API). Thread-safe.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct Settings {
  static void Set(std::string_view key, std::string_view value);
  static std::optional<std::string> Find(std::string_view key);
  static std::string Get(std::string_view key, std::string_view defaultValue = {});
  static int GetInt(std::string_view key, int defaultValue);
  static double GetDouble(std::string_view key, double defaultValue);
  // "1", "true", "yes", "on" (any case) are true; "0", "false", "no", "off" false; else the default.
  static bool GetBool(std::string_view key, bool defaultValue);
  static bool Has(std::string_view key);
  static void Remove(std::string_view key);
  static std::map<std::string, std::string> All();
  static void Clear();
  // Parses "Key=Value" (value may be empty, may contain '='). False when there is no '=' or no key.
  static bool ParseAssignment(std::string_view text, std::string& key, std::string& value);
};

}  // namespace engine
