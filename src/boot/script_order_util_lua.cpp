/*
 * Publishes the script ordering functions to Lua as static functions of one class, in the module
 * the caller names. They are bound directly to the C++ functions, except for reading a script,
 * which passes through a local wrapper that turns the text into the kit's byte buffer. Lua can ask
 * for a load order only under the script root, since the variant that takes a root is not bound.
 */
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
  // The class name is needed here: without it the call would find this wrapper, which has the same
  // signature, and recurse.
  std::string text = ScriptOrderUtil::ReadScriptBytes(file);
  // Passing the size keeps zero bytes inside the script from ending it early.
  return luakit::LuaByteBuffer(text.data(), text.size());
}
}  // namespace

void BindScriptOrderUtilLua(lua_State* L, const char* moduleName) {
  luakit::Module module(L, moduleName);
  // The help strings are plain text beside the bound functions, so a change in a function's
  // arguments or result has to be repeated in them by hand.
  module.Class<ScriptOrderUtil>(
      "ScriptOrderUtil", "Orders the script files so that each comes after the scripts it names with `--@require(\"name.lua\")`, and reads a script without those markers.")
      .Constructor<luakit::Ctor<>>("Makes a ScriptOrderUtil (its functions are static).")
      .Static<&ScriptOrderUtil::GetScriptRoot>("GetScriptRoot", {"The folder of the script files.", {"-> the writable root followed by \"lua\""}})
      .Static<&ScriptOrderUtil::ListScripts>("ListScripts", {"The script files under a folder, sorted, a folder's own files before its subfolders'.",
                                                            {"directory: the folder", "-> an array of relative paths, or nil when the folder does not exist"}})
      .Static<&ScriptOrderUtil::ReadDependencies>("ReadDependencies", {"The script names a file requires with `--@require(\"name.lua\")`.",
                                                                      {"file: the script's path", "-> an array of names"}})
      .Static<&ScriptOrderUtil::AreAllLoaded>("AreAllLoaded", {"Whether every name is a key of a table.",
                                                              {"loaded: a table of name = true", "names: an array of names", "-> true when all are present"}})
      .Static<&ScriptOrderUtil::GetLoadOrder>("GetLoadOrder", {"The scripts under the script folder in dependency order; scripts in a cycle or requiring a missing one are left out (logged).",
                                                              {"-> an array of relative paths"}})
      .Static<&ReadScriptBytes>("ReadScriptBytes", {"A script's text with every `--@require(...)` marker removed; raises for a marker left open.",
                                                    {"file: the script's path", "-> the text"}});
}

}  // namespace shell
