/*
 * Exposes the launch manager to Lua. Scripts fetch the manager through the LuaServices submodule,
 * then call the bound methods on it; extraction, updates and downloads report through a Lua
 * callback rather than a return value. The small free functions take the manager as their first
 * parameter so that they can be bound as its methods, and forward straight to it. A further
 * submodule holds the hub message names as constants.
 */
#include <string>

#include "host/engine/engine_lua.h"
#include "host/luakit/luakit.h"
#include "src/boot/launch_lua.h"
#include "src/boot/launch_manager.h"
#include "src/boot/update_message_view.h"
#include "src/framework/names.h"
#include "src/scripting/lua_services.h"

namespace shell {

namespace {
using luakit::LuaFunctionRef;

// Looked up anew on each call, so no manager pointer is cached here.
LaunchManager* GetLaunchManager() { return LuaServices::Get<LaunchManager>(names::kLaunchManagerKey); }

void CheckShippedFiles(LaunchManager& m, LuaFunctionRef callback) { m.CheckShippedFiles(callback); }
// A refused start (inactive object, or a run in progress) calls back with (true, failure text, 0)
// before this returns. A failed list fetch ends the run with finished still false, so a script
// must not wait for true alone.
void StartUpdate(LaunchManager& m, LuaFunctionRef callback) { m.StartUpdate(callback); }
// A refusal calls back with (-1, 0), a failed download with (-1, total). Success ends with (total,
// total), which is (0, 0) when no listed file matches. Matching files are fetched even if already
// on disk.
void DownloadFolders(LaunchManager& m, const std::string& folders, LuaFunctionRef callback) {
  m.DownloadFolders(folders, callback);
}
bool IsAnyFolderMissing(LaunchManager& m, const std::string& folders) { return m.IsAnyFolderMissing(folders); }
double GetFoldersSize(LaunchManager& m, const std::string& folders) { return m.GetFoldersSize(folders); }
}  // namespace

void BindLaunchLua(lua_State* L, const char* moduleName) {
  {
    luakit::Module module(L, moduleName);
    module.Class<LaunchManager, engine::MonoBehaviour>("LaunchManager", "Brings the game from start-up to its running scripts, and extracts and updates the content files on the scripts' request.")
      .Method<&CheckShippedFiles>("CheckShippedFiles", {"Extracts every file shipped with the player to the writable folder.",
                                                        {"onProgress: called as onProgress(finished, text, fraction): (false, text, 0..1) while it runs, (true, text, 1) at the end, (true, failure text, 0) on a failure"}})
      .Method<&StartUpdate>("StartUpdate", {"Updates the content files from the update server (one update or download at a time).",
                                            {"onProgress: called as onProgress(finished, text, fraction): (false, \"done/total MB\", 0..1) while it runs, (true, text, 1) at the end, (true, failure text, 0) on a failure, (false, text, 0) when the remote list cannot be fetched"}})
      .Method<&DownloadFolders>("DownloadFolders", {"Downloads the files of some folders.",
                                                    {"folders: folder prefixes joined with '|'",
                                                     "onProgress: called as onProgress(bytesDone, totalBytes), with bytesDone -1 on a failure"}})
      .Method<&IsAnyFolderMissing>("IsAnyFolderMissing", {"Whether a file of the folders in the local list is missing on disk.",
                                                          {"folders: folder prefixes joined with '|'", "-> true when one is missing"}})
      .Method<&GetFoldersSize>("GetFoldersSize", {"The listed size of the files under some folders; raises when the local list is missing or malformed.",
                                                  {"folders: folder prefixes joined with '|'", "-> the size in bytes"}});
  }
  {
    luakit::Module messages(L, std::string(moduleName) + ".UpdateMessages");
    const auto names = UpdateMessageView::ListMessages();
    static const char* const kConstantNames[] = {"Begin", "Progress", "List", "Speed", "Done", "Failed"};
    static const char* const kMeanings[] = {
        "The hub message name of an update's start.", "The hub message name of an update's progress.",
        "The hub message name of an update's file list.", "The hub message name of an update's download speed.",
        "The hub message name of an update's end.", "The hub message name of an update's failure text."};
    // The three sequences are matched by position: names[2] becomes the constant "List".
    // ListMessages must therefore keep this order and return no more than six names, or the index
    // runs past both arrays.
    for (std::size_t i = 0; i < names.size(); ++i) messages.Constant(kConstantNames[i], names[i], kMeanings[i]);
  }
  {
    luakit::Module services(L, std::string(moduleName) + ".LuaServices");
    services.Function<&GetLaunchManager>("GetLaunchManager", {"The game's launch manager.", {"-> the LaunchManager, or nil when the hub has none"}});
  }
}

}  // namespace shell
