#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/luakit/luakit.h"
#include "src/boot/script_order_util.h"
#include "src/boot/script_order_util_lua.h"

namespace shell {

namespace {
// The script's bytes reach Lua as a string (the kit's byte buffer).
luakit::LuaByteBuffer ReadScriptBytes(const std::string& file) {
  std::string text = ScriptOrderUtil::ReadScriptBytes(file);
  return luakit::LuaByteBuffer(text.data(), text.size());
}
}  // namespace

void BindScriptOrderUtilLua(lua_State* L, const char* moduleName) {
  luakit::Module module(L, moduleName);
  module.Class<ScriptOrderUtil>("ScriptOrderUtil")
      .Constructor<luakit::Ctor<>>()
      .Static<&ScriptOrderUtil::GetScriptRoot>("GetScriptRoot")
      .Static<&ScriptOrderUtil::ListScripts>("ListScripts")
      .Static<&ScriptOrderUtil::ReadDependencies>("ReadDependencies")
      .Static<&ScriptOrderUtil::AreAllLoaded>("AreAllLoaded")
      .Static<&ScriptOrderUtil::GetLoadOrder>("GetLoadOrder")
      .Static<&ReadScriptBytes>("ReadScriptBytes");
}

}  // namespace shell
