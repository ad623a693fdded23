#pragma once
// The LuaJIT C API, included from one place. LuaJIT headers live in /usr/include/luajit-2.1;
// the lua5.1 include folder of the native modules carries only their opener declarations.

#include <luajit-2.1/lua.hpp>

namespace luakit {
// LuaJIT's type tag of FFI cdata (not in the public headers).
inline constexpr int kLuaTypeCData = 10;
}  // namespace luakit
