#pragma once
// References from C++ to Lua values (registry references), and the state's shared control block.
//
// LuaRef / LuaFunctionRef / LuaTableRef are cheap to copy (shared handle). The Lua value is
// released when the last copy goes away:
//   - on the state's main thread, at once;
//   - on any other thread, queued; the queue is drained on the main thread once per frame
//     (LuaState::ReleasePendingRefs, which the looper calls after the update functions).
// After the state is disposed every reference is dead: valid() is false, pushing gives nil and
// calling throws LuaError. Calling templates (Call<R>(args...)) live in stack.h.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host/luakit/lua_api.h"

namespace luakit {

class LuaState;
class LuaValue;

namespace detail {

// Shared between a LuaState and every reference into it.
struct StateCore : std::enable_shared_from_this<StateCore> {
  // The fields a call through a function reference reads come first (one cache line).
  lua_State* L = nullptr;  // null once disposed
  // Calls through function references run on a thread of their own whose first stack slot holds
  // the message handler, so a call needs no handler pushed. callDepth counts the calls running on
  // it: a call made while any call from C++ runs (cppCallDepth nonzero: from a function that such
  // a call reached, or from inside a resume) pushes the handler as usual. callDepth is also
  // nonzero while the call thread is not there (before the kit is installed, and from Dispose
  // on), so a call that finds both counts zero needs no other test. callDepth and cppCallDepth
  // stay side by side: the common call tests and sets them together.
  lua_State* callL = nullptr;
  int callDepth = 1;
  // Calls from C++ into Lua running now (nested ones included), and the number of outermost
  // ones started so far: a watchdog times the outermost call with them (CppCallScope).
  int cppCallDepth = 0;
  std::uint64_t cppCallSerial = 0;
  LuaState* owner = nullptr;
  std::thread::id mainThread;
  std::mutex mutex;  // guards L against off-thread readers and `pending`
  std::vector<int> pending;
  std::size_t boundObjects = 0;
  int tracebackRef = LUA_NOREF;  // the message handler of protected calls
};

// Marks a call from C++ into Lua (a protected call or a resume) for its duration.
struct CppCallScope {
  StateCore* core;
  explicit CppCallScope(StateCore* c) : core(c) {
    if (core) core->cppCallSerial += core->cppCallDepth++ == 0;
  }
  ~CppCallScope() {
    if (core) --core->cppCallDepth;
  }
  CppCallScope(const CppCallScope&) = delete;
  CppCallScope& operator=(const CppCallScope&) = delete;
};

// The control block of the state that owns L (any thread of it); null when L is not a kit state.
StateCore* CoreOf(lua_State* L);

struct RefHandle {
  std::shared_ptr<StateCore> core;
  int ref = LUA_NOREF;
  RefHandle(std::shared_ptr<StateCore> c, int r) : core(std::move(c)), ref(r) {}
  ~RefHandle();
  RefHandle(const RefHandle&) = delete;
  RefHandle& operator=(const RefHandle&) = delete;
};

}  // namespace detail

class LuaRef {
 public:
  LuaRef() = default;
  LuaRef(const LuaRef&) = default;
  LuaRef& operator=(const LuaRef&) = default;
  LuaRef(LuaRef&& o) noexcept
      : h_(std::move(o.h_)), core_(std::exchange(o.core_, nullptr)), ref_(std::exchange(o.ref_, LUA_NOREF)) {}
  LuaRef& operator=(LuaRef&& o) noexcept {
    if (this != &o) {
      h_ = std::move(o.h_);
      core_ = std::exchange(o.core_, nullptr);
      ref_ = std::exchange(o.ref_, LUA_NOREF);
    }
    return *this;
  }
  // A reference to the value at idx (nil gives an empty reference).
  static LuaRef FromStack(lua_State* L, int idx);

  // Holds a value and the state is alive.
  bool valid() const { return core_ && core_->L != nullptr; }
  explicit operator bool() const { return valid(); }
  // The state's main lua_State, or null.
  lua_State* state() const { return core_ ? core_->L : nullptr; }
  // Pushes the value (nil when not valid) onto L (which must belong to the same state).
  void Push(lua_State* L) const {
    if (valid())
      lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    else
      lua_pushnil(L);
  }
  // Lua type of the value (LUA_TNIL when not valid).
  int type() const;
  // Drops this copy's hold now (the value is released when no other copy holds it).
  void Dispose() {
    h_.reset();
    core_ = nullptr;
    ref_ = LUA_NOREF;
  }

  // Same Lua value (raw equality) in the same state; two empty references are equal.
  friend bool operator==(const LuaRef& a, const LuaRef& b);

 protected:
  // The handle keeps the value and the control block alive; core_ and ref_ are its control block
  // and registry slot, kept beside it so that a call starts from this object alone (null and
  // LUA_NOREF exactly when h_ is empty).
  std::shared_ptr<detail::RefHandle> h_;
  detail::StateCore* core_ = nullptr;
  int ref_ = LUA_NOREF;
};

class LuaFunctionRef : public LuaRef {
 public:
  LuaFunctionRef() = default;
  explicit LuaFunctionRef(LuaRef r) : LuaRef(std::move(r)) {}
  // Calls the function; R is void, one type, or std::tuple<...> for several results.
  // A Lua error is thrown as LuaError (with traceback); a dead reference throws LuaError too.
  template <class R = void, class... A>
  R Call(A&&... args) const;
  // Calls with runtime-typed arguments and returns every result.
  std::vector<LuaValue> CallV(const std::vector<LuaValue>& args) const;

 private:
  template <class R, class... A>
  R CallNested(A&&... args) const;
};

class LuaTableRef : public LuaRef {
 public:
  LuaTableRef() = default;
  explicit LuaTableRef(LuaRef r) : LuaRef(std::move(r)) {}
  // t[key] through metamethods (rawget = false) or raw. Missing keys give a default T
  // (or an empty optional/LuaValue); a value of another type throws LuaError.
  template <class T, class K>
  T Get(const K& key, bool raw = false) const;
  template <class T, class K>
  T RawGet(const K& key) const { return Get<T>(key, true); }
  template <class K, class T>
  void Set(const K& key, const T& value) const;
  // The function stored under key, or an empty reference.
  template <class K>
  LuaFunctionRef GetFunction(const K& key) const { return Get<LuaFunctionRef>(key, true); }
  // The length operator (#t, raw).
  std::size_t Length() const;
};

}  // namespace luakit
