#pragma once
// Orders the script files under the writable root's script folder so that every script comes
// after the scripts it names between the dependency markers, and hands a script's bytes to Lua
// with the marker sections removed.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace shell {

class ScriptOrderUtil {
 public:
  static constexpr const char* kScriptFolder = "lua";
  static constexpr const char* kScriptEnding = ".lua";
  // A dependency is written in a script as: --@require("name.lua")
  static constexpr const char* kOpenMarker = "--@require(";
  static constexpr const char* kCloseMarker = ")";

  // The writable root followed by the script folder.
  static std::string GetScriptRoot();
  // Relative paths of the script files under the directory, sorted, a folder's own files before
  // those of its subfolders; nullopt when the directory does not exist.
  static std::optional<std::vector<std::string>> ListScripts(const std::string& directory);
  static std::vector<std::string> ReadDependencies(const std::string& file);
  static bool AreAllLoaded(const std::map<std::string, bool>& loaded, const std::vector<std::string>& names);
  // The scripts under GetScriptRoot() in dependency order.
  static std::vector<std::string> GetLoadOrder();
  // The same under any root. Scripts in a cycle or naming a missing script are left out; the
  // search stops as soon as a whole pass over the waiting scripts places none (error log).
  // Throws when two scripts share a file name.
  static std::vector<std::string> GetLoadOrderIn(const std::string& root);
  // The file's bytes with every marker section removed. Throws std::invalid_argument when an
  // opening marker has no closing marker after it.
  static std::string ReadScriptBytes(const std::string& file);
};

}  // namespace shell
