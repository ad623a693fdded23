// Binding kit conversions: numbers (any double, as its bits), 64-bit boxed integers and numeric
// texts read as every integer width, on the argument path (an argument error) and the C++ read
// path (LuaError), against a reference: a value is taken when it is integral and in range, and
// then exactly.
#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include "host/luakit/lua_error.h"
#include "host/luakit/lua_state.h"
#include "host/luakit/stack.h"

namespace {

[[noreturn]] void Fail(const char* what, const char* type) {
  std::fprintf(stderr, "binding kit: %s (%s)\n", what, type);
  std::abort();
}

template <class T>
std::optional<long double> ReferenceFromDouble(double d) {
  if (!std::isfinite(d) || std::trunc(d) != d) return std::nullopt;
  const long double end = std::ldexp(1.0L, std::numeric_limits<T>::digits);
  const long double low = std::is_signed_v<T> ? -end : 0.0L;
  if (static_cast<long double>(d) < low || static_cast<long double>(d) >= end) return std::nullopt;
  return static_cast<long double>(d);
}

template <class T>
std::optional<long double> ReferenceFromWide(__int128 v) {
  if (v < static_cast<__int128>(std::numeric_limits<T>::min()) || v > static_cast<__int128>(std::numeric_limits<T>::max()))
    return std::nullopt;
  return static_cast<long double>(v);
}

template <class T>
int CheckArgument(lua_State* L) {
  const T v = luakit::detail::CheckArg<T>(L, 1);
  lua_pushboolean(L, 1);
  *static_cast<T*>(lua_touserdata(L, lua_upvalueindex(1))) = v;
  return 1;
}

// The value on top of the stack through both paths, against `want`.
template <class T>
void Expect(lua_State* L, std::optional<long double> want, bool argumentOnly, const char* type) {
  const int top = lua_gettop(L);
  // Argument path: a protected call of a function taking one T.
  T got{};
  lua_pushlightuserdata(L, &got);
  lua_pushcclosure(L, &CheckArgument<T>, 1);
  lua_pushvalue(L, top);
  const bool ok = lua_pcall(L, 1, 1, 0) == 0;
  if (ok != want.has_value()) Fail(ok ? "an argument taken that should be refused" : "an argument refused that fits", type);
  if (ok && static_cast<long double>(got) != *want) Fail("an argument read as another value", type);
  if (!ok && !std::string(lua_tostring(L, -1)).starts_with("bad argument #1")) Fail("an argument error not naming the argument", type);
  lua_settop(L, top);
  if (argumentOnly) return;
  // C++ read path.
  std::optional<T> read;
  try {
    read = luakit::detail::ReadValue<T>(L, top, "field");
  } catch (const luakit::LuaError&) {
  }
  if (read.has_value() != want.has_value()) Fail(read ? "a read taken that should fail" : "a read failed that fits", type);
  if (read && static_cast<long double>(*read) != *want) Fail("a read gave another value", type);
  lua_settop(L, top);
}

template <class T>
void AllPaths(lua_State* L, double d, std::int64_t i, std::uint64_t u, const std::string& text, const char* type) {
  lua_pushnumber(L, d);
  Expect<T>(L, ReferenceFromDouble<T>(d), false, type);
  lua_pop(L, 1);
  luakit::detail::PushInt64(L, i);
  Expect<T>(L, ReferenceFromWide<T>(i), false, type);
  lua_pop(L, 1);
  luakit::detail::PushUInt64(L, u);
  Expect<T>(L, ReferenceFromWide<T>(static_cast<__int128>(u)), false, type);
  lua_pop(L, 1);
  // A numeric text is taken as an argument like the number it reads as.
  lua_pushlstring(L, text.data(), text.size());
  if (lua_isnumber(L, -1)) Expect<T>(L, ReferenceFromDouble<T>(lua_tonumber(L, -1)), true, type);
  lua_pop(L, 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static luakit::LuaState state;
  lua_State* L = state.L();
  FuzzedDataProvider in(data, size);
  const double d = std::bit_cast<double>(in.ConsumeIntegral<std::uint64_t>());
  const auto i = in.ConsumeIntegral<std::int64_t>();
  const auto u = in.ConsumeIntegral<std::uint64_t>();
  const std::string text = in.ConsumeBytesAsString(in.remaining_bytes());
  AllPaths<std::int8_t>(L, d, i, u, text, "int8");
  AllPaths<std::uint8_t>(L, d, i, u, text, "uint8");
  AllPaths<std::int16_t>(L, d, i, u, text, "int16");
  AllPaths<std::uint16_t>(L, d, i, u, text, "uint16");
  AllPaths<std::int32_t>(L, d, i, u, text, "int32");
  AllPaths<std::uint32_t>(L, d, i, u, text, "uint32");
  AllPaths<std::int64_t>(L, d, i, u, text, "int64");
  AllPaths<std::uint64_t>(L, d, i, u, text, "uint64");
  lua_gc(L, LUA_GCSTEP, 0);
  return 0;
}
