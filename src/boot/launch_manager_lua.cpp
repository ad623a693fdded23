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

LaunchManager* GetLaunchManager() { return LuaServices::Get<LaunchManager>(names::kLaunchManagerKey); }

void CheckShippedFiles(LaunchManager& m, LuaFunctionRef callback) { m.CheckShippedFiles(callback); }
void StartUpdate(LaunchManager& m, LuaFunctionRef callback) { m.StartUpdate(callback); }
void DownloadFolders(LaunchManager& m, const std::string& folders, LuaFunctionRef callback) {
  m.DownloadFolders(folders, callback);
}
bool IsAnyFolderMissing(LaunchManager& m, const std::string& folders) { return m.IsAnyFolderMissing(folders); }
double GetFoldersSize(LaunchManager& m, const std::string& folders) { return m.GetFoldersSize(folders); }
}  // namespace

void BindLaunchLua(lua_State* L, const char* moduleName) {
  {
    luakit::Module module(L, moduleName);
    module.Class<LaunchManager, engine::MonoBehaviour>("LaunchManager")
      .Method<&CheckShippedFiles>("CheckShippedFiles")
      .Method<&StartUpdate>("StartUpdate")
      .Method<&DownloadFolders>("DownloadFolders")
      .Method<&IsAnyFolderMissing>("IsAnyFolderMissing")
      .Method<&GetFoldersSize>("GetFoldersSize");
  }
  {
    luakit::Module messages(L, std::string(moduleName) + ".UpdateMessages");
    const auto names = UpdateMessageView::ListMessages();
    static const char* const kConstantNames[] = {"Begin", "Progress", "List", "Speed", "Done", "Failed"};
    for (std::size_t i = 0; i < names.size(); ++i) messages.Constant(kConstantNames[i], names[i]);
  }
  {
    luakit::Module services(L, std::string(moduleName) + ".LuaServices");
    services.Function<&GetLaunchManager>("GetLaunchManager");
  }
}

}  // namespace shell
