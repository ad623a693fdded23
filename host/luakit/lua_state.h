#pragma once
// LuaState: one LuaJIT virtual machine with the kit installed.
//
// Creation opens the standard libraries (base, package, table, io, os, string, math, debug, bit,
// jit; ffi through package.preload), hooks `require` to the current LuaFileLoader and installs
// the kit (object boxes, 64-bit integers, the global IsNull(v)). Every call into Lua is a
// protected call with a traceback: a Lua error is thrown as LuaError (message + traceback).
// The state belongs to the thread that created it (its main thread).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/luakit/delegate.h"
#include "host/luakit/lua_loader.h"

namespace luakit {

class LuaState {
 public:
  LuaState();
  ~LuaState();
  LuaState(const LuaState&) = delete;
  LuaState& operator=(const LuaState&) = delete;

  // The main lua_State; null once disposed.
  lua_State* L() const { return core_->L; }
  bool disposed() const { return core_->L == nullptr; }
  // The state that owns L (any of its threads), or null.
  static LuaState* Of(lua_State* L);

  // Marks the state running (scripts may run before; Start only records it).
  void Start();
  bool started() const { return started_; }

  // Runs code / bytes as a chunk named `chunkName` ("=name" style names are used as given,
  // others get "@"), returning every result.
  std::vector<LuaValue> DoString(std::string_view code, const std::string& chunkName = "chunk");
  std::vector<LuaValue> DoBuffer(const void* bytes, std::size_t size, const std::string& chunkName);
  // Reads the script through the current loader and runs it; the chunk name is the file name (or
  // the loader's source name for it).
  std::vector<LuaValue> DoFile(const std::string& fileName);
  // require(name); returns the module value.
  LuaValue Require(const std::string& name);

  // Global function/table by dotted name ("Game.Main"), cached after the first hit; a miss is
  // logged at plain level and returns an empty reference.
  LuaFunctionRef GetFunction(std::string_view dottedName);
  LuaTableRef GetTable(std::string_view dottedName);
  // GetFunction + call with runtime-typed arguments; nothing when the function does not exist.
  std::optional<std::vector<LuaValue>> Call(std::string_view dottedName, const std::vector<LuaValue>& args);

  // Calls from C++ into this state running now (nested ones included), and a serial number that
  // grows by one with each outermost call: a watchdog times the running call with them.
  int cppCallDepth() const { return core_->cppCallDepth; }
  std::uint64_t cppCallSerial() const { return core_->cppCallSerial; }

  // Full collection (collect option 2, data 0).
  void Collect();
  // Userdata boxes of bound objects (not plain value copies) that Lua still holds.
  std::size_t BoundObjectCount() const { return core_->boundObjects; }
  // Bytes in use by Lua.
  std::size_t MemoryBytes() const;
  // Warns and clears the stack when something was left on it; returns the top found.
  int CheckTop();

  // Releases references dropped on other threads (the looper calls this once per frame).
  void ReleasePendingRefs();
  std::size_t PendingRefCount() const;

  // Closes the state: caches dropped, references dead, the current loader disposed.
  void Dispose();

  // Shared control block (outlives the state object; `owner` and `L` are cleared on Dispose).
  std::weak_ptr<detail::StateCore> core() const { return core_; }

 private:
  LuaRef Lookup(std::string_view dottedName, int wantType, const char* what);
  std::shared_ptr<detail::StateCore> core_;
  bool started_ = false;
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  std::unordered_map<std::string, LuaFunctionRef, NameHash, std::equal_to<>> functions_;
  std::unordered_map<std::string, LuaTableRef, NameHash, std::equal_to<>> tables_;
};

}  // namespace luakit
