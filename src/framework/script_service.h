#pragma once
// What the framework needs of the script host, so that the static helpers can call into Lua
// without depending on the scripting layer: the script host implements this interface and is
// registered in the hub under names::kScriptHostKey.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "host/luakit/luakit.h"

namespace shell {

class IScriptService {
 public:
  virtual ~IScriptService() = default;
  // Every result of the global function called by its dotted name, or nothing when it does not
  // exist (the miss is logged). A Lua error propagates as luakit::LuaError.
  virtual std::optional<std::vector<luakit::LuaValue>> CallGlobalFunction(const std::string& dottedName,
                                                                          const std::vector<luakit::LuaValue>& args) = 0;
  // The function stored under key in the global table named by its dotted name, not called.
  virtual luakit::LuaFunctionRef GetTableFunction(const std::string& tableName, const std::string& key) = 0;
  // A full Lua collection.
  virtual void CollectGarbage() = 0;
  // A Lua state exists (false before Awake and after Shutdown, e.g. while the host is torn down).
  virtual bool HasState() const = 0;
  // Objects the binding kit holds for Lua.
  virtual std::size_t LuaObjectCount() const = 0;
};

}  // namespace shell
