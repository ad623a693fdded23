#pragma once
// StackGuard: checks in debug builds that a scope leaves the Lua stack as it found it
// (plus `expectedDelta` values). Compiles to nothing with NDEBUG.
//
//   int MyExport(lua_State* L) { luakit::StackGuard g(L, 1); ...; lua_pushnumber(L, x); return 1; }

#include <cassert>
#include <cstdio>

#include "host/luakit/lua_api.h"

namespace luakit {

#ifndef NDEBUG
class StackGuard {
 public:
  explicit StackGuard(lua_State* L, int expectedDelta = 0)
      : L_(L), top_(lua_gettop(L)), delta_(expectedDelta) {}
  ~StackGuard() {
    int now = lua_gettop(L_);
    if (now != top_ + delta_) {
      std::fprintf(stderr, "luakit: unbalanced Lua stack: %d values, expected %d\n", now, top_ + delta_);
      assert(false && "unbalanced Lua stack");
    }
  }
  // Expect a different delta from here on (for example after an early return path).
  void expect(int expectedDelta) { delta_ = expectedDelta; }
  StackGuard(const StackGuard&) = delete;
  StackGuard& operator=(const StackGuard&) = delete;

 private:
  lua_State* L_;
  int top_;
  int delta_;
};
#else
class StackGuard {
 public:
  explicit StackGuard(lua_State*, int = 0) {}
  void expect(int) {}
};
#endif

}  // namespace luakit
