#pragma once
// Moving C++ values on and off the Lua stack: Stack<T>, the userdata boxes of bound classes,
// protected calls and LuaValue.
//
// Stack<T> has three parts:  Push(L, v);  Is(L, idx) (the exact type test used to pick
// overloads);  Get(L, idx) (the conversion, assuming Is).  detail::CheckArg<T> raises the Lua
// argument error ("bad argument #2 to 'engine.Debug.Log' (string expected, got nil)").
//
// Mapping:
//   bool, numbers, enums      boolean / number (enums as their integer value)
//   64-bit integers           a number while |v| <= 2^53; above that a LuaJIT boxed integer
//                             (int64_t / uint64_t cdata), so every value survives exactly; both
//                             forms (and any integral number) are read back
//   std::string, string_view  string (bytes exact); LuaByteBuffer is a byte buffer as a string
//   std::vector<T>            array table (1-based); std::map<std::string,T> table
//   std::optional<T>          nil or T
//   LuaRef/LuaFunctionRef/LuaTableRef/LuaValue   references and runtime-typed values
//   std::function<R(A...)>    a Lua function (see delegate.h); nil gives an empty function
//   T* / T& / engine::Ref<T>  userdata of a bound class. Engine objects (engine::Object) keep
//                             identity (one userdata per live object) and read as destroyed once
//                             the object is gone; nullptr and destroyed objects are pushed as nil
//   std::shared_ptr<T>        userdata that shares ownership
//   any other class T         a by-value userdata copy (value types: Vector3, Color, Rect, ...)

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

#include "host/engine/core/object.h"
#include "host/luakit/lua_api.h"
#include "host/luakit/lua_error.h"
#include "host/luakit/lua_ref.h"

namespace luakit {

// Bytes handed to Lua as a string and read back from one.
struct LuaByteBuffer {
  std::vector<std::uint8_t> data;
  LuaByteBuffer() = default;
  explicit LuaByteBuffer(std::vector<std::uint8_t> d) : data(std::move(d)) {}
  LuaByteBuffer(const void* p, std::size_t n)
      : data(static_cast<const std::uint8_t*>(p), static_cast<const std::uint8_t*>(p) + n) {}
  friend bool operator==(const LuaByteBuffer&, const LuaByteBuffer&) = default;
};

template <class T, class Enable = void>
struct Stack;

// Plain value types (math types and the like): specialise with kValue = true. Their boxes are
// a bare copy with no finaliser, the cheapest userdata Lua can make; pass them by value only.
template <class T>
struct ValueTraits {
  static constexpr bool kValue = false;
};

// ---------------------------------------------------------------------------------------------
// Class metadata and boxes
// ---------------------------------------------------------------------------------------------

struct ClassInfo {
  std::string luaName;                         // "engine.GameObject" once registered
  std::string cppName;                         // fallback for messages
  const ClassInfo* base = nullptr;             // registered base class
  void* (*toBase)(void*) = nullptr;            // this class's pointer -> base's pointer
  void* (*fromObject)(engine::Object*) = nullptr;  // engine classes: dynamic_cast
  int depth = 0;                               // number of registered bases
  bool registered = false;
  const char* name() const { return luaName.empty() ? cppName.c_str() : luaName.c_str(); }
};

namespace detail {
std::string DemangleType(const std::type_info& t);
void NoteEngineClass(ClassInfo* cls);  // candidates for objects of unregistered dynamic types
// The metadata of a class not registered yet (its C++ name only).
ClassInfo NewClassInfo(const std::type_info& t);
}  // namespace detail

// Every type test reads this: after the first use it is a load of the guard and the address.
template <class T>
[[gnu::always_inline]] inline ClassInfo& ClassOf() {
  static ClassInfo info = detail::NewClassInfo(typeid(T));
  return info;
}

// Value and Internal (kit helpers: callables, event views) boxes are not counted as bound objects.
// Dependent: a part of an engine object (a member), destroyed with it.
enum class BoxKind : std::uint8_t { Borrowed, Engine, Owned, Shared, Value, Internal, Dependent };

inline constexpr std::uint32_t kBoxMagic = 0x4C4B4258;  // "LKBX"

struct Box {
  std::uint32_t magic;
  BoxKind kind;
  const ClassInfo* cls;
  void* ptr;                           // the object as a pointer of `cls`
  engine::detail::ObjectSlot* slot;    // engine objects: cleared when the object dies
  void (*destroy)(Box*);               // releases storage (owned values, shared_ptr, slot)
  void* storage() { return reinterpret_cast<char*>(this) + sizeof(Box); }
};
static_assert(sizeof(Box) % 8 == 0);

namespace detail {

// Box at idx, or null when the value is not a kit userdata.
inline Box* ToBox(lua_State* L, int idx) {
  void* p = lua_touserdata(L, idx);
  // A light userdata has no length (0), so the length test also tells the kinds apart.
  if (!p || lua_objlen(L, idx) < sizeof(Box)) return nullptr;
  Box* b = static_cast<Box*>(p);
  return b->magic == kBoxMagic ? b : nullptr;
}
// Live object pointer (null when an engine object is destroyed).
inline void* BoxObject(const Box* b) { return (b->slot && !b->slot->object) ? nullptr : b->ptr; }
// Pointer converted from the box's class to `want`; null when not derived from it.
inline void* CastTo(const ClassInfo* have, void* p, const ClassInfo* want) {
  while (have && have != want) {
    if (!have->toBase) return nullptr;
    p = have->toBase(p);
    have = have->base;
  }
  return have ? p : nullptr;
}

// Pushes the class metatable (creating a bare one for classes not bound in this state).
void PushMetatable(lua_State* L, const ClassInfo* cls);
// New box with `extra` bytes of storage and the class metatable; leaves it on the stack.
Box* NewBox(lua_State* L, const ClassInfo* cls, BoxKind kind, std::size_t extra);
void PushBorrowed(lua_State* L, void* p, const ClassInfo* cls);
void PushEngineObject(lua_State* L, engine::Object* obj, const ClassInfo* staticCls, void* staticPtr);
void PushPolymorphic(lua_State* L, void* staticPtr, const ClassInfo* staticCls, const std::type_info& dyn,
                     void* mostDerived);
// Registered class of a dynamic type (polymorphic non-engine classes), or null.
const ClassInfo* FindDynamicClass(const std::type_info& t);
void RegisterDynamicClass(const std::type_info& t, const ClassInfo* cls);

// Lua errors raised from bound functions (never return).
[[noreturn]] void ArgError(lua_State* L, int idx, const char* expected);
[[noreturn]] void DestroyedError(lua_State* L, int idx, const Box* b);
[[noreturn]] void RaiseError(lua_State* L, const char* message);
// "string", "nil", or the bound class name of a box.
const char* TypeNameAt(lua_State* L, int idx);

// Protected call of the function below nargs arguments on top of the stack; on success the
// function and arguments are replaced by the results (returns their count); on failure the stack
// is restored and LuaError (message + traceback) is thrown.
int ProtectedCall(lua_State* L, int nargs, int nresults);
int TracebackHandler(lua_State* L);
// After a failed lua_pcall with TracebackHandler: takes the error on top, restores the stack to
// `top` and throws LuaError.
[[noreturn]] void ThrowCallError(lua_State* L, int top);

// 64-bit integers: push as number or boxed cdata; read kind of a cdata (0 none, 1 int64, 2 uint64).
void PushInt64(lua_State* L, std::int64_t v);
void PushUInt64(lua_State* L, std::uint64_t v);
int Int64Kind(lua_State* L, int idx);

// Integer conversions (see the integer Stack below).
enum class IntStatus : std::uint8_t { Ok, WrongType, NotIntegral, OutOfRange };
template <class T>
struct IntRange {
  static constexpr double kLow = static_cast<double>(std::numeric_limits<T>::min());
  // One past the largest value; exact as a double for every width (2^63 for int64_t).
  static constexpr double kEnd = 2.0 * static_cast<double>(std::numeric_limits<T>::max() / 2 + 1);
};
template <class T>
inline IntStatus NumberToInteger(double d, T& out) {
  if (d >= IntRange<T>::kLow && d < IntRange<T>::kEnd) [[likely]] {
    T v = static_cast<T>(d);  // in range: the cast is defined (it truncates)
    if (static_cast<double>(v) != d) return IntStatus::NotIntegral;
    out = v;
    return IntStatus::Ok;
  }
  return (d - d == 0 && std::trunc(d) == d) ? IntStatus::OutOfRange : IntStatus::NotIntegral;
}
template <class T, class V>
constexpr bool FitsIn(V v) {
  using Lim = std::numeric_limits<T>;
  if constexpr (std::is_signed_v<V>) {
    if (v < 0) return std::is_signed_v<T> && static_cast<std::int64_t>(v) >= static_cast<std::int64_t>(Lim::min());
  }
  return static_cast<std::uint64_t>(v) <= static_cast<std::uint64_t>(Lim::max());
}
template <class T>
IntStatus BoxedToInteger(lua_State* L, int idx, T& out) {
  const int kind = Int64Kind(L, idx);
  if (kind == 0) return IntStatus::WrongType;
  const void* p = lua_topointer(L, idx);
  if (kind == 1) {
    std::int64_t v;
    std::memcpy(&v, p, 8);
    if (!FitsIn<T>(v)) return IntStatus::OutOfRange;
    out = static_cast<T>(v);
  } else {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    if (!FitsIn<T>(v)) return IntStatus::OutOfRange;
    out = static_cast<T>(v);
  }
  return IntStatus::Ok;
}
template <class T>
IntStatus ToInteger(lua_State* L, int idx, T& out, bool strings) {
  const int t = lua_type(L, idx);
  if (t == LUA_TNUMBER || (strings && t == LUA_TSTRING && lua_isnumber(L, idx)))
    return NumberToInteger(lua_tonumber(L, idx), out);
  if (t == kLuaTypeCData) return BoxedToInteger(L, idx, out);
  return IntStatus::WrongType;
}
// "integer expected, got 1.5", "integer in [0, 255] expected, got 300", "number expected, got nil".
std::string IntegerProblem(lua_State* L, int idx, IntStatus s, std::int64_t low, std::uint64_t high,
                           const char* expected);
[[noreturn, gnu::cold]] void RaiseArgText(lua_State* L, int idx, const std::string& text);
[[noreturn, gnu::cold]] void ThrowReadText(const char* what, const std::string& text);
template <class T>
[[noreturn, gnu::cold]] void IntegerArgError(lua_State* L, int idx, IntStatus s, const char* expected) {
  RaiseArgText(L, idx,
               IntegerProblem(L, idx, s, static_cast<std::int64_t>(std::numeric_limits<T>::min()),
                              static_cast<std::uint64_t>(std::numeric_limits<T>::max()), expected));
}
template <class T>
[[noreturn, gnu::cold]] void ThrowIntegerRead(lua_State* L, int idx, const char* what, IntStatus s,
                                              const char* expected) {
  ThrowReadText(what, IntegerProblem(L, idx, s, static_cast<std::int64_t>(std::numeric_limits<T>::min()),
                                     static_cast<std::uint64_t>(std::numeric_limits<T>::max()), expected));
}
template <class T>
inline constexpr bool kIsInteger = (std::is_integral_v<T> && !std::is_same_v<T, bool>) || std::is_enum_v<T>;

template <class T>
T CheckArg(lua_State* L, int idx) {
  if constexpr (requires { Stack<T>::Check(L, idx); }) return Stack<T>::Check(L, idx);
  if (!Stack<T>::Is(L, idx)) ArgError(L, idx, Stack<T>::Name());
  return Stack<T>::Get(L, idx);
}
// Reading a value in C++ code (results, table fields): throws LuaError instead of raising.
[[noreturn, gnu::cold]] void ThrowReadError(lua_State* L, int idx, const char* what, const char* expected);
[[noreturn, gnu::cold]] void ThrowDestroyedRead(const char* what);
template <class T>
inline T ReadValue(lua_State* L, int idx, const char* what) {
  if constexpr (std::is_floating_point_v<T>) {  // one API call on the common path
    lua_Number n = lua_tonumber(L, idx);
    // lua_tonumber gives 0 for a value that is no number: only then (n is +0 or -0, told by its
    // bits without a floating-point compare) is the type asked.
    std::uint64_t bits;
    std::memcpy(&bits, &n, sizeof bits);
    if ((bits << 1) == 0 && lua_type(L, idx) != LUA_TNUMBER) [[unlikely]]
      ThrowReadError(L, idx, what, "number");
    return static_cast<T>(n);
  }
  if constexpr (kIsInteger<T>) {
    if (!Stack<T>::Is(L, idx)) [[unlikely]]
      ThrowReadError(L, idx, what, Stack<T>::Name());
    using I = typename std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>, std::type_identity<T>>::type;
    I v{};
    if (auto s = ToInteger(L, idx, v, false); s != IntStatus::Ok) [[unlikely]]
      ThrowIntegerRead<I>(L, idx, what, s, Stack<T>::Name());
    return static_cast<T>(v);
  }
  if constexpr (!std::is_arithmetic_v<T> && !std::is_enum_v<T>) {
    if (Box* b = ToBox(L, idx); b && !BoxObject(b)) {  // destroyed object: null for handles
      if constexpr (std::is_pointer_v<T> || std::is_default_constructible_v<T>) {
        if (Stack<T>::Is(L, idx)) return T{};
      }
      ThrowDestroyedRead(what);
    }
  }
  if (!Stack<T>::Is(L, idx)) [[unlikely]]
    ThrowReadError(L, idx, what, Stack<T>::Name());
  return Stack<T>::Get(L, idx);
}

template <class T>
T* CheckObject(lua_State* L, int idx, bool allowNil) {
  Box* b = ToBox(L, idx);
  if (b) {
    const ClassInfo* want = &ClassOf<T>();
    void* p = BoxObject(b);
    if (!p) DestroyedError(L, idx, b);
    if (b->cls == want) return static_cast<T*>(p);
    if (void* q = CastTo(b->cls, p, want)) return static_cast<T*>(q);
  } else if (allowNil && lua_isnoneornil(L, idx)) {
    return nullptr;
  }
  ArgError(L, idx, ClassOf<T>().name());
}
template <class T>
bool IsObject(lua_State* L, int idx, bool allowNil) {
  if (Box* b = ToBox(L, idx)) return b->cls == &ClassOf<T>() || CastTo(b->cls, b->ptr, &ClassOf<T>());
  return allowNil && lua_isnoneornil(L, idx);
}

template <class T>
void PushPointer(lua_State* L, T* p) {
  using U = std::remove_cv_t<T>;
  U* q = const_cast<U*>(p);
  if (!q) {
    lua_pushnil(L);
  } else if constexpr (std::is_base_of_v<engine::Object, U>) {
    PushEngineObject(L, static_cast<engine::Object*>(q), &ClassOf<U>(), q);
  } else if constexpr (std::is_polymorphic_v<U>) {
    PushPolymorphic(L, q, &ClassOf<U>(), typeid(*q), dynamic_cast<void*>(q));
  } else {
    PushBorrowed(L, q, &ClassOf<U>());
  }
}

template <class T>
void DestroyInline(Box* b) {
  static_cast<T*>(b->storage())->~T();
}

template <class T, class V>
void PushCopy(lua_State* L, V&& v, bool internal = false) {
  static_assert(alignof(T) <= 8, "bound value types must not need more than 8-byte alignment");
  constexpr bool trivial = std::is_trivially_destructible_v<T>;
  Box* b = NewBox(L, &ClassOf<T>(), internal ? BoxKind::Internal : trivial ? BoxKind::Value : BoxKind::Owned,
                  sizeof(T));
  b->ptr = new (b->storage()) T(std::forward<V>(v));
  if constexpr (!trivial) b->destroy = &DestroyInline<T>;
}

void PushSharedBox(lua_State* L, std::shared_ptr<void> owner, void* p, const ClassInfo* cls);
// A pointer into the object at ownerIdx: it reads as destroyed once that engine object is gone
// (a plain borrowed pointer when the owner is no engine object).
void PushDependent(lua_State* L, void* p, const ClassInfo* cls, int ownerIdx);
// The owner of a shared box, or null for other boxes.
const std::shared_ptr<void>* SharedOwner(const Box* b);

template <class T>
inline constexpr bool kIsBoundClass = std::is_class_v<T> && requires { Stack<T>::kBoundClass; };

}  // namespace detail

// ---------------------------------------------------------------------------------------------
// Stack specialisations
// ---------------------------------------------------------------------------------------------

// Any other class: a by-value copy in a userdata box of its bound class.
template <class T, class Enable>
struct Stack {
  static_assert(std::is_class_v<T>, "no Lua conversion for this type");
  static constexpr bool kBoundClass = true;
  static void Push(lua_State* L, const T& v) { detail::PushCopy<T>(L, v); }
  static void Push(lua_State* L, T&& v) { detail::PushCopy<T>(L, std::move(v)); }
  static bool Is(lua_State* L, int idx) { return detail::IsObject<T>(L, idx, false); }
  static const T& Get(lua_State* L, int idx) { return *detail::CheckObject<T>(L, idx, false); }
  static const char* Name() { return ClassOf<T>().name(); }
};

template <>
struct Stack<std::nullptr_t> {
  static void Push(lua_State* L, std::nullptr_t) { lua_pushnil(L); }
  static bool Is(lua_State* L, int idx) { return lua_isnoneornil(L, idx); }
  static std::nullptr_t Get(lua_State*, int) { return nullptr; }
  static const char* Name() { return "nil"; }
};

template <>
struct Stack<bool> {
  static void Push(lua_State* L, bool v) { lua_pushboolean(L, v); }
  static bool Is(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TBOOLEAN; }
  static bool Get(lua_State* L, int idx) { return lua_toboolean(L, idx) != 0; }
  static const char* Name() { return "boolean"; }
};

// Integers of every width read the same way: a Lua number is taken when it is integral and in
// the range of the type; NaN, the infinities, fractions and values out of range are an argument
// error naming the argument (never truncated, wrapped or saturated). A boxed 64-bit integer
// (int64_t / uint64_t cdata) is taken when its value is in range. Arguments also take numeric
// strings (like luaL_checkinteger); overload tests and values read in C++ take numbers and boxes.
// Integers up to 32 bits are named "number" in messages, 64-bit ones "integer".
template <class T>
struct Stack<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static void Push(lua_State* L, T v) {
    if constexpr (sizeof(T) < 8)
      lua_pushnumber(L, static_cast<lua_Number>(v));
    else if constexpr (std::is_signed_v<T>)
      detail::PushInt64(L, static_cast<std::int64_t>(v));
    else
      detail::PushUInt64(L, static_cast<std::uint64_t>(v));
  }
  static bool Is(lua_State* L, int idx) {
    int t = lua_type(L, idx);
    return t == LUA_TNUMBER || (t == kLuaTypeCData && detail::Int64Kind(L, idx) != 0);
  }
  // Assuming Is; a value that does not fit throws LuaError.
  static T Get(lua_State* L, int idx) {
    T v{};
    if (auto s = detail::ToInteger(L, idx, v, false); s != detail::IntStatus::Ok) [[unlikely]]
      detail::ThrowIntegerRead<T>(L, idx, nullptr, s, Name());
    return v;
  }
  // Argument path: one API call when the argument is a plain number that fits.
  static T Check(lua_State* L, int idx) {
    lua_Number d = lua_tonumber(L, idx);
    T v;
    if (detail::NumberToInteger(d, v) == detail::IntStatus::Ok && (v != 0 || lua_type(L, idx) == LUA_TNUMBER))
      [[likely]]
      return v;
    return CheckSlow(L, idx);
  }
  [[gnu::noinline]] static T CheckSlow(lua_State* L, int idx) {
    T v{};
    if (auto s = detail::ToInteger(L, idx, v, true); s != detail::IntStatus::Ok)
      detail::IntegerArgError<T>(L, idx, s, Name());
    return v;
  }
  static const char* Name() { return sizeof(T) < 8 ? "number" : "integer"; }
};

template <class T>
struct Stack<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static void Push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
  static bool Is(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TNUMBER; }
  static T Get(lua_State* L, int idx) { return static_cast<T>(lua_tonumber(L, idx)); }
  static T Check(lua_State* L, int idx) {
    lua_Number v = lua_tonumber(L, idx);
    if (v == 0 && !lua_isnumber(L, idx)) detail::ArgError(L, idx, "number");
    return static_cast<T>(v);
  }
  static const char* Name() { return "number"; }
};

// Enums: numbers, read like integers of the underlying type.
template <class T>
struct Stack<T, std::enable_if_t<std::is_enum_v<T>>> {
  using U = std::underlying_type_t<T>;
  static void Push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(static_cast<U>(v))); }
  static bool Is(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TNUMBER; }
  static T Get(lua_State* L, int idx) {
    U v{};
    if (auto s = detail::NumberToInteger(lua_tonumber(L, idx), v); s != detail::IntStatus::Ok) [[unlikely]]
      detail::ThrowIntegerRead<U>(L, idx, nullptr, s, Name());
    return static_cast<T>(v);
  }
  static T Check(lua_State* L, int idx) {
    U v{};
    if (lua_type(L, idx) != LUA_TNUMBER) [[unlikely]]
      detail::ArgError(L, idx, Name());
    if (auto s = detail::NumberToInteger(lua_tonumber(L, idx), v); s != detail::IntStatus::Ok) [[unlikely]]
      detail::IntegerArgError<U>(L, idx, s, Name());
    return static_cast<T>(v);
  }
  static const char* Name() { return "number (enum)"; }
};

template <>
struct Stack<std::string> {
  static void Push(lua_State* L, const std::string& v) { lua_pushlstring(L, v.data(), v.size()); }
  static bool Is(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TSTRING; }
  static std::string Get(lua_State* L, int idx) {
    size_t n = 0;
    const char* s = lua_tolstring(L, idx, &n);
    return std::string(s, n);
  }
  static const char* Name() { return "string"; }
};

// A view into the Lua string; valid while the value stays on the stack (the bound call).
template <>
struct Stack<std::string_view> {
  static void Push(lua_State* L, std::string_view v) { lua_pushlstring(L, v.data(), v.size()); }
  static bool Is(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TSTRING; }
  static std::string_view Get(lua_State* L, int idx) {
    size_t n = 0;
    const char* s = lua_tolstring(L, idx, &n);
    return std::string_view(s, n);
  }
  static const char* Name() { return "string"; }
};

template <>
struct Stack<const char*> {
  static void Push(lua_State* L, const char* v) {
    if (v)
      lua_pushstring(L, v);
    else
      lua_pushnil(L);
  }
  static bool Is(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TSTRING; }
  static const char* Get(lua_State* L, int idx) { return lua_tostring(L, idx); }
  static const char* Name() { return "string"; }
};
template <std::size_t N>
struct Stack<char[N]> : Stack<const char*> {};

template <>
struct Stack<LuaByteBuffer> {
  static void Push(lua_State* L, const LuaByteBuffer& v) {
    lua_pushlstring(L, reinterpret_cast<const char*>(v.data.data()), v.data.size());
  }
  static bool Is(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TSTRING; }
  static LuaByteBuffer Get(lua_State* L, int idx) {
    size_t n = 0;
    const char* s = lua_tolstring(L, idx, &n);
    return LuaByteBuffer(s, n);
  }
  static const char* Name() { return "string (bytes)"; }
};

template <>
struct Stack<LuaRef> {
  static void Push(lua_State* L, const LuaRef& v) { v.Push(L); }
  static bool Is(lua_State*, int) { return true; }
  static LuaRef Get(lua_State* L, int idx) { return LuaRef::FromStack(L, idx); }
  static const char* Name() { return "any value"; }
};
template <>
struct Stack<LuaFunctionRef> {
  static void Push(lua_State* L, const LuaFunctionRef& v) { v.Push(L); }
  static bool Is(lua_State* L, int idx) { return lua_isfunction(L, idx) || lua_isnoneornil(L, idx); }
  static LuaFunctionRef Get(lua_State* L, int idx) { return LuaFunctionRef(LuaRef::FromStack(L, idx)); }
  static const char* Name() { return "function"; }
};
template <>
struct Stack<LuaTableRef> {
  static void Push(lua_State* L, const LuaTableRef& v) { v.Push(L); }
  static bool Is(lua_State* L, int idx) { return lua_istable(L, idx) || lua_isnoneornil(L, idx); }
  static LuaTableRef Get(lua_State* L, int idx) { return LuaTableRef(LuaRef::FromStack(L, idx)); }
  static const char* Name() { return "table"; }
};

template <class T>
struct Stack<std::optional<T>> {
  static void Push(lua_State* L, const std::optional<T>& v) {
    if (v)
      Stack<T>::Push(L, *v);
    else
      lua_pushnil(L);
  }
  static bool Is(lua_State* L, int idx) { return lua_isnoneornil(L, idx) || Stack<T>::Is(L, idx); }
  static std::optional<T> Get(lua_State* L, int idx) {
    if (lua_isnoneornil(L, idx)) return std::nullopt;
    return T(Stack<T>::Get(L, idx));
  }
  static const char* Name() { return Stack<T>::Name(); }
};

template <class T>
struct Stack<std::vector<T>, std::enable_if_t<!std::is_same_v<T, bool>>> {
  static void Push(lua_State* L, const std::vector<T>& v) {
    lua_createtable(L, static_cast<int>(v.size()), 0);
    for (std::size_t i = 0; i < v.size(); ++i) {
      Stack<T>::Push(L, v[i]);
      lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
  }
  static bool Is(lua_State* L, int idx) { return lua_istable(L, idx); }
  // An element of another type throws LuaError (raised as a Lua error inside bound calls).
  static std::vector<T> Get(lua_State* L, int idx) {
    std::vector<T> out;
    int n = static_cast<int>(lua_objlen(L, idx));
    out.reserve(n);
    for (int i = 1; i <= n; ++i) {
      lua_rawgeti(L, idx, i);
      if (!Stack<T>::Is(L, -1)) {
        lua_pop(L, 1);
        throw LuaError(std::string("array element ") + std::to_string(i) + ": " + Stack<T>::Name() +
                       " expected");
      }
      try {
        out.push_back(T(Stack<T>::Get(L, -1)));
      } catch (const LuaError& e) {  // a value of the right type that does not fit (integers)
        lua_pop(L, 1);
        throw LuaError(std::string("array element ") + std::to_string(i) + ": " + e.what());
      }
      lua_pop(L, 1);
    }
    return out;
  }
  static const char* Name() { return "table (array)"; }
};

template <class T>
struct Stack<std::map<std::string, T>> {
  static void Push(lua_State* L, const std::map<std::string, T>& m) {
    lua_createtable(L, 0, static_cast<int>(m.size()));
    for (const auto& [k, v] : m) {
      lua_pushlstring(L, k.data(), k.size());
      Stack<T>::Push(L, v);
      lua_rawset(L, -3);
    }
  }
  static bool Is(lua_State* L, int idx) { return lua_istable(L, idx); }
  static std::map<std::string, T> Get(lua_State* L, int idx) {
    std::map<std::string, T> out;
    int t = idx < 0 ? lua_gettop(L) + idx + 1 : idx;
    const int base = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, t)) {
      if (lua_type(L, -2) == LUA_TSTRING && Stack<T>::Is(L, -1)) {
        size_t n = 0;
        const char* k = lua_tolstring(L, -2, &n);
        std::string key(k, n);
        try {
          out.emplace(key, T(Stack<T>::Get(L, -1)));
        } catch (const LuaError& e) {  // a value of the right type that does not fit (integers)
          lua_settop(L, base);
          throw LuaError("table field '" + key + "': " + e.what());
        }
      }
      lua_pop(L, 1);
    }
    return out;
  }
  static const char* Name() { return "table"; }
};

// Pointers to bound classes (nil <-> nullptr).
template <class T>
struct Stack<T*, std::enable_if_t<std::is_class_v<T>>> {
  using U = std::remove_cv_t<T>;
  static void Push(lua_State* L, T* p) { detail::PushPointer<U>(L, const_cast<U*>(p)); }
  static bool Is(lua_State* L, int idx) { return detail::IsObject<U>(L, idx, true); }
  static T* Get(lua_State* L, int idx) { return detail::CheckObject<U>(L, idx, true); }
  static const char* Name() { return ClassOf<U>().name(); }
};

template <class T>
struct Stack<engine::Ref<T>> {
  static void Push(lua_State* L, const engine::Ref<T>& r) { detail::PushPointer<T>(L, r.get()); }
  static bool Is(lua_State* L, int idx) { return detail::IsObject<T>(L, idx, true); }
  static engine::Ref<T> Get(lua_State* L, int idx) {
    Box* b = detail::ToBox(L, idx);
    if (b && !detail::BoxObject(b)) return engine::Ref<T>();  // destroyed reads as null here
    return engine::Ref<T>(detail::CheckObject<T>(L, idx, true));
  }
  static const char* Name() { return ClassOf<T>().name(); }
};

template <class T>
struct Stack<std::shared_ptr<T>> {
  static_assert(!ValueTraits<std::remove_cv_t<T>>::kValue, "value types are passed by value");
  static void Push(lua_State* L, const std::shared_ptr<T>& p) {
    if (!p) {
      lua_pushnil(L);
      return;
    }
    detail::PushSharedBox(L, std::static_pointer_cast<void>(std::const_pointer_cast<std::remove_cv_t<T>>(p)),
                          const_cast<std::remove_cv_t<T>*>(p.get()), &ClassOf<std::remove_cv_t<T>>());
  }
  static bool Is(lua_State* L, int idx) {
    if (lua_isnoneornil(L, idx)) return true;
    Box* b = detail::ToBox(L, idx);
    return b && detail::SharedOwner(b) && detail::IsObject<std::remove_cv_t<T>>(L, idx, false);
  }
  static std::shared_ptr<T> Get(lua_State* L, int idx) {
    if (lua_isnoneornil(L, idx)) return nullptr;
    T* p = detail::CheckObject<std::remove_cv_t<T>>(L, idx, false);
    return std::shared_ptr<T>(*detail::SharedOwner(detail::ToBox(L, idx)), p);
  }
  static const char* Name() { return ClassOf<std::remove_cv_t<T>>().name(); }
};

// ---------------------------------------------------------------------------------------------
// LuaValue: a runtime-typed value (arguments and results of dynamic calls)
// ---------------------------------------------------------------------------------------------

class LuaValue {
 public:
  enum class Type { Nil, Bool, Number, Int64, String, Table, Function, Other, Native };

  LuaValue() = default;
  LuaValue(std::nullptr_t) {}
  LuaValue(bool b) : v_(b) {}
  LuaValue(int n) : v_(static_cast<double>(n)) {}
  LuaValue(unsigned n) : v_(static_cast<double>(n)) {}
  LuaValue(float n) : v_(static_cast<double>(n)) {}
  LuaValue(double n) : v_(n) {}
  LuaValue(long n) : v_(static_cast<std::int64_t>(n)) {}
  LuaValue(long long n) : v_(static_cast<std::int64_t>(n)) {}
  LuaValue(const char* s) : v_(std::string(s ? s : "")) {}
  LuaValue(std::string s) : v_(std::move(s)) {}
  LuaValue(std::string_view s) : v_(std::string(s)) {}
  LuaValue(const LuaByteBuffer& b) : v_(std::string(b.data.begin(), b.data.end())) {}
  LuaValue(LuaTableRef t) : v_(std::move(t)) {}
  LuaValue(LuaFunctionRef f) : v_(std::move(f)) {}
  // Any other C++ value, pushed with its Stack<T> (objects, value types, vectors, ...).
  template <class T>
  static LuaValue From(T value) {
    LuaValue v;
    v.v_ = Native{[value = std::move(value)](lua_State* L) { Stack<std::decay_t<T>>::Push(L, value); }};
    return v;
  }
  // The value at idx; userdata and other kinds are kept as a reference (Type::Other).
  static LuaValue FromStack(lua_State* L, int idx);

  Type type() const { return static_cast<Type>(v_.index()); }
  bool isNil() const { return type() == Type::Nil; }
  bool asBool() const;  // Lua truthiness
  double asNumber() const;  // numbers and int64 (0 otherwise)
  std::int64_t asInt64() const;  // numbers saturate to the int64_t range (NaN gives 0)
  const std::string& asString() const;  // empty for non-strings
  LuaTableRef table() const;
  LuaFunctionRef function() const;
  LuaRef ref() const;  // the referenced value of Other/Table/Function

  // Reads the value as T through Lua (objects etc.); throws LuaError on a type mismatch.
  template <class T>
  T As(lua_State* L) const;

  void Push(lua_State* L) const;

 private:
  struct Native {
    std::function<void(lua_State*)> push;
  };
  std::variant<std::monostate, bool, double, std::int64_t, std::string, LuaTableRef, LuaFunctionRef, LuaRef,
               Native>
      v_;
};

template <>
struct Stack<LuaValue> {
  static void Push(lua_State* L, const LuaValue& v) { v.Push(L); }
  static bool Is(lua_State*, int) { return true; }
  static LuaValue Get(lua_State* L, int idx) { return LuaValue::FromStack(L, idx); }
  static const char* Name() { return "any value"; }
};

template <class T>
T LuaValue::As(lua_State* L) const {
  Push(L);
  try {
    T out = detail::ReadValue<T>(L, -1, "value");
    lua_pop(L, 1);
    return out;
  } catch (...) {
    lua_pop(L, 1);
    throw;
  }
}

// ---------------------------------------------------------------------------------------------
// Pushing several values, reading results, calling references
// ---------------------------------------------------------------------------------------------

namespace detail {

template <class T>
void PushOne(lua_State* L, T&& v) {
  using D = std::decay_t<T>;
  if constexpr (std::is_pointer_v<D> && std::is_same_v<std::remove_cv_t<std::remove_pointer_t<D>>, char>)
    Stack<const char*>::Push(L, v);
  else if constexpr (std::is_array_v<std::remove_reference_t<T>>)
    Stack<const char*>::Push(L, v);
  else
    Stack<D>::Push(L, std::forward<T>(v));
}

template <class T>
struct Results {
  static constexpr int kCount = 1;
  static T Read(lua_State* L, int first) { return ReadValue<T>(L, first, "result"); }
};
template <>
struct Results<void> {
  static constexpr int kCount = 0;
  static void Read(lua_State*, int) {}
};
template <class... T>
struct Results<std::tuple<T...>> {
  static constexpr int kCount = sizeof...(T);
  static std::tuple<T...> Read(lua_State* L, int first) {
    return ReadAll(L, first, std::index_sequence_for<T...>{});
  }
  template <std::size_t... I>
  static std::tuple<T...> ReadAll(lua_State* L, int first, std::index_sequence<I...>) {
    return std::tuple<T...>(ReadValue<T>(L, first + static_cast<int>(I), "result")...);
  }
};

// The main lua_State of a live reference, or throws LuaError.
[[noreturn]] void ThrowDeadRef(const char* what);
// Pushes the handler for a nested call on the call thread; returns its index.
int PushCallHandler(lua_State* L, StateCore* core);
inline lua_State* LiveState(const LuaRef& r, const char* what) {
  lua_State* L = r.state();
  if (!L) [[unlikely]]
    ThrowDeadRef(what);
  return L;
}

}  // namespace detail

namespace detail {
// An argument handed on to the general call path: scalars by copy, so that a caller's variable
// whose address only that cold path would take can stay in a register on the common one.
template <class A>
[[gnu::always_inline]] inline decltype(auto) PassOn(A&& a) {
  if constexpr (std::is_scalar_v<std::remove_cvref_t<A>>)
    return std::remove_cvref_t<A>(a);
  else
    return std::forward<A>(a);
}

// Sets the stack's top when the scope ends, also when reading a call's results throws. `top` is
// taken as lua_settop takes it: a height, or -(n + 1) to drop the n values on top.
struct RestoreTop {
  lua_State* L;
  int top;
  ~RestoreTop() { lua_settop(L, top); }
};
}  // namespace detail

template <class R, class... A>
[[gnu::always_inline]] inline R LuaFunctionRef::Call(A&&... args) const {
  detail::StateCore* core = core_;
  // The common case: a call from C++ while no other one runs (an outermost call, on the call
  // thread, whose first slot holds the handler: errfunc 1). A dead reference, a dead state and
  // any call made while another runs take the general path.
  if (!core || (core->callDepth | core->cppCallDepth) != 0) [[unlikely]]
    return CallNested<R>(detail::PassOn<A>(std::forward<A>(args))...);
  lua_State* L = core->callL;
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
  (detail::PushOne(L, std::forward<A>(args)), ...);
  constexpr int kResults = detail::Results<R>::kCount;
  // What a CppCallScope and the call-thread count would do for an outermost call.
  core->callDepth = 1;
  core->cppCallDepth = 1;
  ++core->cppCallSerial;
  const int status = lua_pcall(L, static_cast<int>(sizeof...(A)), kResults, 1);
  core->callDepth = 0;
  core->cppCallDepth = 0;
  if (status != 0) [[unlikely]]
    detail::ThrowCallError(L, lua_gettop(L) - 1);
  if constexpr (kResults != 0) {
    detail::RestoreTop restore{L, -kResults - 1};
    return detail::Results<R>::Read(L, -kResults);
  }
}

template <class R, class... A>
[[gnu::noinline]] R LuaFunctionRef::CallNested(A&&... args) const {
  detail::StateCore* core = core_;
  if (!core || !core->L) [[unlikely]]
    detail::ThrowDeadRef("call of a Lua function");
  // A call from a function that another call reached (or from a finaliser while the state
  // closes) pushes the handler below the function (one more value to drop).
  lua_State* L = core->callL ? core->callL : core->L;
  const int errfunc = detail::PushCallHandler(L, core);
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
  (detail::PushOne(L, std::forward<A>(args)), ...);
  constexpr int kResults = detail::Results<R>::kCount;
  int status;
  {
    detail::CppCallScope scope(core);
    ++core->callDepth;
    status = lua_pcall(L, static_cast<int>(sizeof...(A)), kResults, errfunc);
    --core->callDepth;
  }
  if (status != 0) [[unlikely]]
    detail::ThrowCallError(L, lua_gettop(L) - 2);
  detail::RestoreTop restore{L, -kResults - 2};
  return detail::Results<R>::Read(L, -kResults);
}

template <class T, class K>
T LuaTableRef::Get(const K& key, bool raw) const {
  lua_State* L = detail::LiveState(*this, "table read");
  const int top = lua_gettop(L);
  Push(L);
  detail::PushOne(L, key);
  if (raw) {
    lua_rawget(L, -2);
  } else {
    lua_pushcfunction(L, &detail::TracebackHandler);
    lua_insert(L, -3);
    lua_pushcfunction(L, [](lua_State* s) {
      lua_gettable(s, 1);
      return 1;
    });
    lua_insert(L, -3);
    if (lua_pcall(L, 2, 1, top + 1) != 0) detail::ThrowCallError(L, top);
  }
  detail::RestoreTop restore{L, top};
  if (lua_isnil(L, -1)) {
    if constexpr (std::is_default_constructible_v<T>) return T{};
  }
  return detail::ReadValue<T>(L, -1, "table field");
}

template <class K, class T>
void LuaTableRef::Set(const K& key, const T& value) const {
  lua_State* L = detail::LiveState(*this, "table write");
  Push(L);
  detail::PushOne(L, key);
  detail::PushOne(L, value);
  lua_rawset(L, -3);
  lua_pop(L, 1);
}

}  // namespace luakit
