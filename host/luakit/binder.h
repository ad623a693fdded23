#pragma once
// The binder: exposing C++ functions, classes and values to Lua.
//
// Functions are bound at compile time (the function is a template argument), so each binding
// is a plain lua_CFunction with no look-up on the call path. Every bound function checks its
// arguments ("bad argument #1 to 'engine.Debug.Log' (string expected, got nil)") and turns a
// C++ exception into a Lua error carrying what(); the state stays usable.
//
//   luakit::Module m(L, "engine");                       // global table engine (created on demand)
//   m.Function<&Add>("Add")                              // engine.Add(1, 2)
//    .Function<&PickInt, &PickString>("Pick")            // overloads, picked by count and types
//    .Function("Hello", [] { return std::string("hi"); })  // runtime callable (slower path)
//    .Constant("Version", 3)
//    .Enum<engine::LogType>("LogType", {{"Error", engine::LogType::Error}, ...});
//
//   m.Class<engine::Vector3>("Vector3")                  // a value type: passed by copy
//    .Constructor<luakit::Ctor<>, luakit::Ctor<float, float, float>>()   // Vector3(1,2,3) / .New
//    .Property<&engine::Vector3::x>("x")                 // data member: read and write
//    .Property<&V::magnitude>("magnitude")               // getter only (read-only)
//    .Method<&engine::Vector3::Normalize>("Normalize")   // v:Normalize()
//    .Static<&engine::Vector3::Dot>("Dot")               // Vector3.Dot(a, b)
//    .StaticProperty<&GetZero>("zero")                   // Vector3.zero
//    .Meta<&AddV>("__add");                              // a + b
//
//   m.Class<engine::Transform, engine::Component>("Transform")   // with its (registered) base
//    .Property<&engine::Transform::position, &engine::Transform::setPosition>("position")
//    .Event<&Widget::onClick>("onClick");                // luakit::Event<...> member
//
//   if (auto t = m.Extend<engine::Transform>()) t->Method<&Shake>("DOShake");   // members added later
//
// Methods may also be free functions whose first parameter is the object (T&, const T&, T*).
// Getters: data member, `R (T::*)() const`, or `R (*)(const T&)`; setters: `void (T::*)(V)` or
// `void (*)(T&, V)`. Static getters `R (*)()`, static setters `void (*)(V)`.
// Objects: pointers/references to engine objects are userdata with identity and read as
// destroyed once the object is gone (calls raise "attempt to use a destroyed ..."; IsNull(o) is
// true). Returning T& / T* passes a pointer; returning T by value passes a copy.
// Member objects of a bound class type (a data member such as an event object, or a method
// returning T&) are handed out by reference and read as destroyed with their engine-object
// owner; value types are copied. Bases must be bound before derived classes in the same state.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <vector>
#include <string>
#include <utility>

#include "host/luakit/api_catalog.h"
#include "host/luakit/stack.h"
#include "host/luakit/stack_guard.h"

namespace luakit {

template <class... A>
struct Ctor {};

namespace detail {

template <class F>
struct FnTraits;
template <class R, class... A>
struct FnTraits<R (*)(A...)> {
  using Ret = R;
  using Class = void;
  using Args = std::tuple<A...>;
  static constexpr bool kMember = false;
};
template <class R, class... A>
struct FnTraits<R (*)(A...) noexcept> : FnTraits<R (*)(A...)> {};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...)> {
  using Ret = R;
  using Class = C;
  using Args = std::tuple<A...>;
  static constexpr bool kMember = true;
};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...) const> : FnTraits<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...) noexcept> : FnTraits<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...) const noexcept> : FnTraits<R (C::*)(A...)> {};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsTuple : std::false_type {};
template <class... T>
struct IsTuple<std::tuple<T...>> : std::true_type {};
template <class A, class B>
struct IsTuple<std::pair<A, B>> : std::true_type {};

// Overload tests work on Lua type bits: bit (lua_type + 1), so "none" (-1) is bit 0.
constexpr std::uint32_t TypeBit(int t) { return 1u << (t + 1); }
inline constexpr std::uint32_t kNoneOrNil = TypeBit(LUA_TNONE) | TypeBit(LUA_TNIL);
inline constexpr std::uint32_t kAnyType = (1u << (kLuaTypeCData + 2)) - 1;

template <class T, template <class...> class Tmpl>
struct IsSpecOf : std::false_type {};
template <template <class...> class Tmpl, class... A>
struct IsSpecOf<Tmpl<A...>, Tmpl> : std::true_type {};

// The Lua types that Stack<D>::Is may accept (`accept`), and those for which it is true without
// a further look (`sure`); the other accepted types need the full test (a class check of a
// userdata, the kind of a cdata). Mirrors the Stack specialisations; any other type is tested in full.
struct TypeMask {
  std::uint32_t accept, sure;
};
template <class D>
constexpr TypeMask MaskOf() {
  constexpr std::uint32_t kNum = TypeBit(LUA_TNUMBER), kStr = TypeBit(LUA_TSTRING), kTab = TypeBit(LUA_TTABLE),
                          kFn = TypeBit(LUA_TFUNCTION), kUd = TypeBit(LUA_TUSERDATA);
  if constexpr (std::is_same_v<D, bool>) {
    return {TypeBit(LUA_TBOOLEAN), TypeBit(LUA_TBOOLEAN)};
  } else if constexpr (std::is_integral_v<D>) {
    return {kNum | TypeBit(kLuaTypeCData), kNum};
  } else if constexpr (std::is_floating_point_v<D> || std::is_enum_v<D>) {
    return {kNum, kNum};
  } else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view> ||
                       std::is_same_v<D, const char*> || std::is_same_v<D, LuaByteBuffer>) {
    return {kStr, kStr};
  } else if constexpr (std::is_same_v<D, LuaRef> || std::is_same_v<D, LuaValue>) {
    return {kAnyType, kAnyType};
  } else if constexpr (std::is_same_v<D, LuaFunctionRef> || IsSpecOf<D, std::function>::value) {
    return {kFn | kNoneOrNil, kFn | kNoneOrNil};
  } else if constexpr (std::is_same_v<D, LuaTableRef>) {
    return {kTab | kNoneOrNil, kTab | kNoneOrNil};
  } else if constexpr (std::is_same_v<D, std::nullptr_t>) {
    return {kNoneOrNil, kNoneOrNil};
  } else if constexpr (IsSpecOf<D, std::optional>::value) {
    constexpr TypeMask in = MaskOf<typename D::value_type>();
    return {in.accept | kNoneOrNil, in.sure | kNoneOrNil};
  } else if constexpr ((IsSpecOf<D, std::vector>::value && !std::is_same_v<D, std::vector<bool>>) ||
                       (IsSpecOf<D, std::map>::value && requires { requires std::is_same_v<typename D::key_type, std::string>; })) {
    return {kTab, kTab};
  } else if constexpr ((std::is_pointer_v<D> && std::is_class_v<std::remove_pointer_t<D>>) ||
                       IsSpecOf<D, engine::Ref>::value || IsSpecOf<D, std::shared_ptr>::value) {
    return {kUd | kNoneOrNil, kNoneOrNil};
  } else if constexpr (kIsBoundClass<D>) {
    return {kUd, 0};
  } else {
    return {kAnyType, 0};
  }
}

// The object at idx once an overload test found a box of T (or of a class derived from it)
// there: CheckObject without testing the value again.
template <class T>
T* CheckedObject(lua_State* L, int idx) {
  Box* b = static_cast<Box*>(lua_touserdata(L, idx));
  void* p = BoxObject(b);
  if (!p) DestroyedError(L, idx, b);
  const ClassInfo* want = &ClassOf<T>();
  return static_cast<T*>(b->cls == want ? p : CastTo(b->cls, p, want));
}

template <class P>
struct Param {
  using D = std::remove_cvref_t<P>;
  static constexpr bool kRefToBound = std::is_reference_v<P> && kIsBoundClass<D>;
  static constexpr bool kOptional = IsOptional<D>::value;
  static constexpr TypeMask kMask = kRefToBound ? TypeMask{TypeBit(LUA_TUSERDATA), 0} : MaskOf<D>();
  static bool Is(lua_State* L, int i) {
    if constexpr (kRefToBound)
      return IsObject<D>(L, i, false);
    else
      return Stack<D>::Is(L, i);
  }
  // Types whose Lua type alone settles the conversion: once an overload test has seen that type,
  // the value is read without testing it again (kChecked).
  static constexpr bool kTypeSettles = std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view> ||
                                       std::is_same_v<D, const char*> || std::is_same_v<D, LuaByteBuffer> ||
                                       std::is_same_v<D, bool> || std::is_floating_point_v<D>;
  template <bool kChecked = false>
  static decltype(auto) Read(lua_State* L, int i) {
    if constexpr (kRefToBound && kChecked)
      return static_cast<D&>(*CheckedObject<D>(L, i));
    else if constexpr (kRefToBound)
      return static_cast<D&>(*CheckObject<D>(L, i, false));
    else if constexpr (kChecked && kTypeSettles)
      return Stack<D>::Get(L, i);
    else
      return CheckArg<D>(L, i);
  }
};

// The parameter list of an overload: a cheap test on the arguments' Lua type bits (count and
// types), then the full test only where the types leave it open.
template <class Args>
struct Signature;
template <class... A>
struct Signature<std::tuple<A...>> {
  static constexpr int kMax = sizeof...(A);
  static constexpr int MinArity() {
    constexpr bool opt[] = {Param<A>::kOptional..., false};
    int m = kMax;
    while (m > 0 && opt[m - 1]) --m;
    return m;
  }
  static constexpr int kMin = MinArity();
  static constexpr std::uint32_t kAccept[] = {Param<A>::kMask.accept..., 0};
  static constexpr std::uint32_t kSure[] = {Param<A>::kMask.sure..., 0};
  // bits[i]: the type bit of argument i (n arguments).
  static bool Cheap(int n, const std::uint32_t* bits) {
    if (n < kMin || n > kMax) return false;
    for (int i = 0; i < n; ++i)
      if (!(bits[i] & kAccept[i])) return false;
    return true;
  }
  static bool Full(lua_State* L, int first, int n, const std::uint32_t* bits) {
    return FullAll(L, first, n, bits, std::index_sequence_for<A...>{});
  }
  template <std::size_t... I>
  static bool FullAll(lua_State* L, int first, int n, const std::uint32_t* bits, std::index_sequence<I...>) {
    (void)L, (void)first, (void)n, (void)bits;
    return ((static_cast<int>(I) >= n || (bits[I] & kSure[I]) || Param<A>::Is(L, first + static_cast<int>(I))) &&
            ...);
  }
};

template <class R>
int PushReturn(lua_State* L, R&& v, int ownerIdx = 0) {
  using D = std::remove_cvref_t<R>;
  if constexpr (std::is_lvalue_reference_v<R> && kIsBoundClass<D>) {
    if constexpr (!std::is_base_of_v<engine::Object, D> && !ValueTraits<D>::kValue) {
      if (ownerIdx) {
        PushDependent(L, const_cast<D*>(&v), &ClassOf<D>(), ownerIdx);
        return 1;
      }
    }
    PushPointer<D>(L, const_cast<D*>(&v));
    return 1;
  } else if constexpr (IsTuple<D>::value) {
    std::apply([L](auto&&... e) { (PushOne(L, e), ...); }, v);
    return static_cast<int>(std::tuple_size<D>::value);
  } else {
    PushOne(L, std::forward<R>(v));
    return 1;
  }
}

[[noreturn]] void RaiseCppError(lua_State* L, const char* what);
// Keeps the message of a caught exception until it is raised (outside the handler).
void StorePendingError(const char* what);
// The same for a Lua error that crossed a bound function (a Lua callback that failed inside it):
// it goes on as it was raised, without a second position, and the handler of the outer call
// reports its traceback (which holds the frames of both calls).
void StorePendingLuaError(const char* what, const std::string& traceback);
[[noreturn]] void RaisePendingError(lua_State* L);
[[noreturn]] void NoOverloadError(lua_State* L);

// Runs a bound body; a C++ exception becomes a Lua error with its message.
template <class Body>
inline int Guarded(lua_State* L, Body&& body) {
  try {
    return body();
  } catch (const LuaError& e) {
    StorePendingLuaError(e.what(), e.traceback());
  } catch (const std::exception& e) {
    StorePendingError(e.what());
  }
  RaisePendingError(L);
}

template <class F, class R, class Args, int kFirstArg>
struct Invoker;
template <class F, class R, class... A, int kFirstArg>
struct Invoker<F, R, std::tuple<A...>, kFirstArg> {
  template <bool kChecked = false, class Fn, std::size_t... I>
  static int Run(lua_State* L, Fn&& fn, std::index_sequence<I...>) {
    (void)L;
    if constexpr (std::is_void_v<R>) {
      fn(Param<A>::template Read<kChecked>(L, kFirstArg + static_cast<int>(I))...);
      return 0;
    } else {
      // Methods (kFirstArg == 2): a returned reference lives as long as the object at 1.
      return PushReturn<R>(L, fn(Param<A>::template Read<kChecked>(L, kFirstArg + static_cast<int>(I))...),
                           kFirstArg == 2 ? 1 : 0);
    }
  }
};

// A function (free or member) as a Lua-callable body.
template <auto F>
struct Thunk {
  using T = FnTraits<decltype(F)>;
  using Args = typename T::Args;
  static constexpr std::size_t N = std::tuple_size_v<Args>;
  static int Call(lua_State* L) {
    return Guarded(L, [L] { return Body(L); });
  }
  // After this overload's test passed.
  static int CallChecked(lua_State* L) {
    return Guarded(L, [L] { return Body<true>(L); });
  }
  template <bool kChecked = false>
  static int Body(lua_State* L) {
    if constexpr (T::kMember) {
      using C = typename T::Class;
      C* self = kChecked ? CheckedObject<C>(L, 1) : CheckObject<C>(L, 1, false);
      return Invoker<decltype(F), typename T::Ret, Args, 2>::template Run<kChecked>(
          L, [self](auto&&... a) -> decltype(auto) { return (self->*F)(std::forward<decltype(a)>(a)...); },
          std::make_index_sequence<N>{});
    } else {
      return Invoker<decltype(F), typename T::Ret, Args, 1>::template Run<kChecked>(
          L, [](auto&&... a) -> decltype(auto) { return F(std::forward<decltype(a)>(a)...); },
          std::make_index_sequence<N>{});
    }
  }
  // Stack slots the overload test looks at (the object and the arguments).
  static constexpr int kSlots = static_cast<int>(N) + (T::kMember ? 1 : 0);
  // bits[i]: the type bit of stack slot i + 1; top: the number of values on the stack.
  static bool Accepts(lua_State* L, int top, const std::uint32_t* bits) {
    using S = Signature<Args>;
    if constexpr (T::kMember) {
      if (top < 1 || !(bits[0] & TypeBit(LUA_TUSERDATA)) || !S::Cheap(top - 1, bits + 1)) return false;
      return IsObject<typename T::Class>(L, 1, false) && S::Full(L, 2, top - 1, bits + 1);
    } else {
      return S::Cheap(top, bits) && S::Full(L, 1, top, bits);
    }
  }
};

// Type bits of the first `slots` stack values (at most the stack's top).
template <int kSlots>
struct ArgTypes {
  std::uint32_t bits[kSlots > 0 ? kSlots : 1];
  int top;
  explicit ArgTypes(lua_State* L) : top(lua_gettop(L)) {
    const int m = top < kSlots ? top : kSlots;
    for (int i = 0; i < m; ++i) bits[i] = TypeBit(lua_type(L, i + 1));
  }
};
template <class... C>
constexpr int MaxSlots() {
  int m = 0;
  ((m = C::kSlots > m ? C::kSlots : m), ...);
  return m;
}

// Overloads: the first candidate (in the order bound) that takes the arguments.
template <auto... Fs>
int OverloadCall(lua_State* L) {
  ArgTypes<MaxSlots<Thunk<Fs>...>()> a(L);
  int r = 0;
  if (((Thunk<Fs>::Accepts(L, a.top, a.bits) && ((r = Thunk<Fs>::CallChecked(L)), true)) || ...)) return r;
  NoOverloadError(L);
}

template <auto... Fs>
constexpr lua_CFunction CFunctionOf() {
  if constexpr (sizeof...(Fs) == 1)
    return (&Thunk<Fs>::Call, ...);
  else
    return &OverloadCall<Fs...>;
}

// Runtime callables (std::function-like, capturing lambdas): kept in a userdata upvalue.
template <class Sig>
struct CallableTraits;
template <class R, class... A>
struct CallableTraits<std::function<R(A...)>> {
  using Ret = R;
  using Args = std::tuple<A...>;
  using Fn = std::function<R(A...)>;
  static int Call(lua_State* L) {
    return Guarded(L, [L] {
      Box* b = static_cast<Box*>(lua_touserdata(L, lua_upvalueindex(3)));
      Fn& f = *static_cast<Fn*>(b->ptr);
      if (!f) RaiseError(L, "call of an empty delegate");
      return Invoker<Fn, R, Args, 1>::Run(L, f, std::index_sequence_for<A...>{});
    });
  }
};
template <class F>
auto ToStdFunction(F&& f) {
  return std::function(std::forward<F>(f));
}

// Pushes a C function with the kit's upvalues: 1 the full name (messages), 2 whether it is a
// method (argument numbering), plus `extra` values already on the stack.
void PushBound(lua_State* L, lua_CFunction f, const std::string& name, bool method, int extra = 0);

template <class Fn>
void PushCallable(lua_State* L, Fn fn, const std::string& name) {
  using Traits = CallableTraits<Fn>;
  PushCopy<Fn>(L, std::move(fn), true);
  PushBound(L, &Traits::Call, name, false, 1);
}

// Getters and setters from the accepted forms.
template <auto G>
struct Getter {
  using P = decltype(G);
  static int Call(lua_State* L) {
    return Guarded(L, [L] {
      if constexpr (std::is_member_object_pointer_v<P>) {
        using C = typename MemberClass<P>::type;
        using V = std::remove_cv_t<typename MemberClass<P>::value>;
        C* self = CheckObject<C>(L, 1, false);
        if constexpr (kIsBoundClass<V> && !ValueTraits<V>::kValue && !std::is_base_of_v<engine::Object, V>) {
          // A member object (an event, a nested part): by reference, alive with its owner.
          PushDependent(L, const_cast<V*>(&(self->*G)), &ClassOf<V>(), 1);
        } else {
          PushOne(L, self->*G);
        }
        return 1;
      } else {
        return Thunk<G>::Body(L);
      }
    });
  }
  template <class M>
  struct MemberClass;
  template <class C, class V>
  struct MemberClass<V C::*> {
    using type = C;
    using value = V;
  };
};
template <auto S>
struct Setter {
  using P = decltype(S);
  static int Call(lua_State* L) {
    return Guarded(L, [L] {
      if constexpr (std::is_member_object_pointer_v<P>) {
        using M = typename Getter<S>::template MemberClass<P>;
        typename M::type* self = CheckObject<typename M::type>(L, 1, false);
        self->*S = Param<const typename M::value&>::Read(L, 2);
        return 0;
      } else {
        return Thunk<S>::Body(L);
      }
    });
  }
};

template <class T, class... A>
struct CtorThunk {
  static constexpr int kSlots = sizeof...(A);
  static bool Accepts(lua_State* L, int top, const std::uint32_t* bits) {
    using S = Signature<std::tuple<A...>>;
    return S::Cheap(top, bits) && S::Full(L, 1, top, bits);
  }
  static int Call(lua_State* L) {
    return Guarded(L, [L] {
      return Invoker<void, T, std::tuple<A...>, 1>::Run(
          L, [](auto&&... a) { return T(std::forward<decltype(a)>(a)...); }, std::index_sequence_for<A...>{});
    });
  }
};
template <class T, class C>
struct CtorOf;
template <class T, class... A>
struct CtorOf<T, Ctor<A...>> : CtorThunk<T, A...> {};

template <class T, class... Cs>
int CtorCall(lua_State* L) {
  ArgTypes<MaxSlots<CtorOf<T, Cs>...>()> a(L);
  int r = 0;
  if (((CtorOf<T, Cs>::Accepts(L, a.top, a.bits) && ((r = CtorOf<T, Cs>::Call(L)), true)) || ...)) return r;
  NoOverloadError(L);
}

// Recording for ApiCatalog (nothing happens while no catalog records).
template <auto F, bool kMethod>
ApiSignature ApiSigOf() {
  using T = FnTraits<decltype(F)>;
  ApiSignature s;
  if constexpr (kMethod && !T::kMember)
    s.params = ApiParams<typename T::Args, 1>();  // the first parameter is the object
  else
    s.params = ApiParams<typename T::Args>();
  s.result = ApiResult<typename T::Ret>();
  return s;
}
template <class Fn>
ApiSignature ApiSigOfCallable() {
  using Traits = CallableTraits<Fn>;
  ApiSignature s;
  s.params = ApiParams<typename Traits::Args>();
  s.result = ApiResult<typename Traits::Ret>();
  return s;
}
template <class T, class C>
struct ApiCtor;
template <class T, class... A>
struct ApiCtor<T, Ctor<A...>> {
  static ApiSignature Get() {
    ApiSignature s;
    s.params = ApiParams<std::tuple<A...>>();
    s.result = &ApiTypeOf<T>;
    return s;
  }
};
template <auto G>
ApiTypeFn ApiGetterType() {
  using P = decltype(G);
  if constexpr (std::is_member_object_pointer_v<P>)
    return &ApiTypeOf<typename Getter<G>::template MemberClass<P>::value>;
  else
    return &ApiTypeOf<typename FnTraits<P>::Ret>;
}
inline ApiEntry ApiEntryOf(ApiKind kind, const std::string& module, const ClassInfo* owner, const char* name) {
  ApiEntry e;
  e.kind = kind;
  e.module = module;
  e.owner = owner;
  e.name = name;
  return e;
}
template <bool kMethod, auto... Fs>
void NoteCallable(ApiKind kind, const std::string& module, const ClassInfo* owner, const char* name,
                  const Doc& doc) {
  ApiCatalog* c = ApiCatalog::Current();
  if (!c) [[likely]]
    return;
  ApiEntry e = ApiEntryOf(kind, module, owner, name);
  e.doc = ApiDoc::From(doc);
  (e.overloads.push_back(ApiSigOf<Fs, kMethod>()), ...);
  c->Add(std::move(e));
}
inline void NoteText(ApiKind kind, const std::string& module, const ClassInfo* owner, const char* name,
                     const char* text, const Doc& doc = {}) {
  ApiCatalog* c = ApiCatalog::Current();
  if (!c) [[likely]]
    return;
  ApiEntry e = ApiEntryOf(kind, module, owner, name);
  e.doc = ApiDoc::From(doc);
  // Overloads are separated by " | ".
  std::string_view all = text && *text ? text : "(...)";
  for (std::size_t at = 0;;) {
    const std::size_t bar = all.find(" | ", at);
    e.overloads.push_back(ApiSignature{{}, nullptr, std::string(all.substr(at, bar == std::string_view::npos ? bar : bar - at))});
    if (bar == std::string_view::npos) break;
    at = bar + 3;
  }
  c->Add(std::move(e));
}
template <class Fn>
void NoteCallableFn(ApiKind kind, const std::string& module, const ClassInfo* owner, const char* name,
                    const Doc& doc) {
  if (ApiCatalog* c = ApiCatalog::Current()) [[unlikely]] {
    ApiEntry e = ApiEntryOf(kind, module, owner, name);
    e.doc = ApiDoc::From(doc);
    e.overloads.push_back(ApiSigOfCallable<Fn>());
    c->Add(std::move(e));
  }
}
// The value on top of the stack, about to be stored as a constant.
inline void NoteConstant(lua_State* L, const std::string& module, const ClassInfo* owner, const char* name,
                         const Doc& doc) {
  if (ApiCatalog* c = ApiCatalog::Current()) [[unlikely]] {
    ApiEntry e = ApiEntryOf(ApiKind::Constant, module, owner, name);
    e.doc = ApiDoc::From(doc);
    DescribeConstant(L, e);
    c->Add(std::move(e));
  }
}
inline void NoteProperty(ApiKind kind, const ClassInfo* owner, const char* name, ApiTypeFn type, bool writable,
                         const Doc& doc) {
  if (ApiCatalog* c = ApiCatalog::Current()) [[unlikely]] {
    ApiEntry e = ApiEntryOf(kind, {}, owner, name);
    e.doc = ApiDoc::From(doc);
    e.type = type;
    e.writable = writable;
    c->Add(std::move(e));
  }
}

// Class registration steps (non-template parts). The builder keeps its tables in the registry.
struct ClassTables {
  int mt = LUA_NOREF, methods = LUA_NOREF, getters = LUA_NOREF, setters = LUA_NOREF;
  int cls = LUA_NOREF, sgetters = LUA_NOREF, ssetters = LUA_NOREF;
};
ClassTables BeginClass(lua_State* L, int moduleRef, const std::string& modulePath, const std::string& name,
                       ClassInfo* info);
// The tables of a class bound earlier in this state; false (nothing taken) when it is not bound.
bool ReopenClass(lua_State* L, const ClassInfo* info, ClassTables& t);
void EndClass(lua_State* L, const ClassTables& t, ClassInfo* info);
void SetInTable(lua_State* L, int tableRef, const char* key);  // pops the value on top into t[key]

template <class T>
bool EqualsOf(const void* a, const void* b) {
  return *static_cast<const T*>(a) == *static_cast<const T*>(b);
}
template <class T>
std::string ToStringOf(const void* a) {
  return static_cast<const T*>(a)->ToString();
}

// Pushes a new table of the members' values by their names.
template <class E>
void PushEnumTable(lua_State* L, std::initializer_list<std::pair<const char*, E>> members) {
  lua_createtable(L, 0, static_cast<int>(members.size()));
  for (const auto& [k, v] : members) {
    Stack<E>::Push(L, v);
    lua_setfield(L, -2, k);
  }
}

}  // namespace detail

// Extra per-class behaviour used by the generic metamethods.
struct ClassHooks {
  bool (*equals)(const void*, const void*) = nullptr;
  std::string (*toString)(const void*) = nullptr;
  bool gc = true;           // boxes need __gc (false for plain value types)
  bool hasGetters = false;  // the class or a base has properties
};
namespace detail {
ClassHooks& HooksOf(const ClassInfo* c);
}

template <class T>
class ClassBuilder {
 public:
  ClassBuilder(lua_State* L, detail::ClassTables t) : L_(L), t_(t) {}
  ClassBuilder(ClassBuilder&& o) noexcept : L_(o.L_), t_(o.t_) { o.L_ = nullptr; }
  ClassBuilder(const ClassBuilder&) = delete;
  ~ClassBuilder() {
    if (L_) detail::EndClass(L_, t_, &ClassOf<T>());
  }

  template <class... Cs>
  ClassBuilder& Constructor(const Doc& doc = {}) {
    detail::PushBound(L_, &detail::CtorCall<T, Cs...>, Full("New"), false);
    detail::SetInTable(L_, t_.cls, "New");
    if (ApiCatalog* c = ApiCatalog::Current()) [[unlikely]] {
      ApiEntry e = detail::ApiEntryOf(ApiKind::Constructor, {}, &ClassOf<T>(), "New");
      e.doc = ApiDoc::From(doc);
      (e.overloads.push_back(detail::ApiCtor<T, Cs>::Get()), ...);
      c->Add(std::move(e));
    }
    return *this;
  }
  template <auto... Fs>
  ClassBuilder& Method(const char* name, const Doc& doc = {}) {
    detail::PushBound(L_, detail::CFunctionOf<Fs...>(), Full(name), true);
    detail::SetInTable(L_, t_.methods, name);
    detail::NoteCallable<true, Fs...>(ApiKind::Method, {}, &ClassOf<T>(), name, doc);
    return *this;
  }
  template <auto... Fs>
  ClassBuilder& Static(const char* name, const Doc& doc = {}) {
    detail::PushBound(L_, detail::CFunctionOf<Fs...>(), Full(name), false);
    detail::SetInTable(L_, t_.cls, name);
    detail::NoteCallable<false, Fs...>(ApiKind::Static, {}, &ClassOf<T>(), name, doc);
    return *this;
  }
  template <class Fn>
  ClassBuilder& Static(const char* name, Fn fn, const Doc& doc = {}) {
    auto f = detail::ToStdFunction(std::move(fn));
    detail::NoteCallableFn<decltype(f)>(ApiKind::Static, {}, &ClassOf<T>(), name, doc);
    detail::PushCallable(L_, std::move(f), Full(name));
    detail::SetInTable(L_, t_.cls, name);
    return *this;
  }
  // A raw lua_CFunction as Class.name (it works on the stack itself); `signature` is how the
  // reference shows its parameters and results ("(table) -> table", overloads apart by " | ").
  ClassBuilder& RawStatic(const char* name, lua_CFunction f, const char* signature, const Doc& doc = {}) {
    detail::PushBound(L_, f, Full(name), false);
    detail::SetInTable(L_, t_.cls, name);
    detail::NoteText(ApiKind::Static, {}, &ClassOf<T>(), name, signature, doc);
    return *this;
  }
  template <auto G, auto S = nullptr>
  ClassBuilder& Property(const char* name, const Doc& doc = {}) {
    detail::PushBound(L_, &detail::Getter<G>::Call, Full(name), true);
    detail::SetInTable(L_, t_.getters, name);
    if constexpr (std::is_member_object_pointer_v<decltype(G)> && std::is_same_v<decltype(S), std::nullptr_t>) {
      detail::PushBound(L_, &detail::Setter<G>::Call, Full(name), true);
      detail::SetInTable(L_, t_.setters, name);
    } else if constexpr (!std::is_same_v<decltype(S), std::nullptr_t>) {
      detail::PushBound(L_, &detail::Setter<S>::Call, Full(name), true);
      detail::SetInTable(L_, t_.setters, name);
    }
    detail::NoteProperty(ApiKind::Property, &ClassOf<T>(), name, detail::ApiGetterType<G>(),
                         std::is_member_object_pointer_v<decltype(G)> || !std::is_same_v<decltype(S), std::nullptr_t>,
                         doc);
    return *this;
  }
  // A data member exposed read-only.
  template <auto G>
  ClassBuilder& ReadOnly(const char* name, const Doc& doc = {}) {
    detail::PushBound(L_, &detail::Getter<G>::Call, Full(name), true);
    detail::SetInTable(L_, t_.getters, name);
    detail::NoteProperty(ApiKind::Property, &ClassOf<T>(), name, detail::ApiGetterType<G>(), false, doc);
    return *this;
  }
  template <auto G, auto S = nullptr>
  ClassBuilder& StaticProperty(const char* name, const Doc& doc = {}) {
    detail::PushBound(L_, &detail::Thunk<G>::Call, Full(name), false);
    detail::SetInTable(L_, t_.sgetters, name);
    if constexpr (!std::is_same_v<decltype(S), std::nullptr_t>) {
      detail::PushBound(L_, &detail::Thunk<S>::Call, Full(name), false);
      detail::SetInTable(L_, t_.ssetters, name);
    }
    detail::NoteProperty(ApiKind::StaticProperty, &ClassOf<T>(), name, detail::ApiGetterType<G>(),
                         !std::is_same_v<decltype(S), std::nullptr_t>, doc);
    return *this;
  }
  template <class V>
  ClassBuilder& Constant(const char* name, const V& value, const Doc& doc = {}) {
    detail::PushOne(L_, value);
    detail::NoteConstant(L_, {}, &ClassOf<T>(), name, doc);
    detail::SetInTable(L_, t_.cls, name);
    return *this;
  }
  // A metamethod ("__add", "__mul", "__unm", "__lt", "__le", "__len", "__call", "__concat").
  template <auto... Fs>
  ClassBuilder& Meta(const char* name, const Doc& doc = {}) {
    detail::PushBound(L_, detail::CFunctionOf<Fs...>(), Full(name), false);
    detail::SetInTable(L_, t_.mt, name);
    detail::NoteCallable<false, Fs...>(ApiKind::Meta, {}, &ClassOf<T>(), name, doc);
    return *this;
  }
  // A luakit::Event<...> data member: Lua sees an event with AddListener / RemoveListener /
  // RemoveAllListeners / Invoke (and `obj.e = obj.e + fn` / `- fn`).
  // The Doc's parameter names are those of the listeners' arguments.
  template <auto E>
  ClassBuilder& Event(const char* name, const Doc& doc = {});

 private:
  std::string Full(const char* n) const { return ClassOf<T>().luaName + "." + n; }
  lua_State* L_;
  detail::ClassTables t_;
};

class Module {
 public:
  // The global table at `path` ("engine", "engine.ui"), created when missing.
  Module(lua_State* L, std::string path);
  ~Module();
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  const std::string& path() const { return path_; }
  lua_State* state() const { return L_; }

  template <auto... Fs>
  Module& Function(const char* name, const Doc& doc = {}) {
    detail::PushBound(L_, detail::CFunctionOf<Fs...>(), Full(name), false);
    detail::SetInTable(L_, ref_, name);
    detail::NoteCallable<false, Fs...>(ApiKind::Function, path_, nullptr, name, doc);
    return *this;
  }
  // A runtime callable (lambda with captures, std::function): one extra indirection per call.
  template <class Fn>
  Module& Function(const char* name, Fn fn, const Doc& doc = {}) {
    auto f = detail::ToStdFunction(std::move(fn));
    detail::NoteCallableFn<decltype(f)>(ApiKind::Function, path_, nullptr, name, doc);
    detail::PushCallable(L_, std::move(f), Full(name));
    detail::SetInTable(L_, ref_, name);
    return *this;
  }
  // A raw lua_CFunction (for functions that work on the stack themselves); `signature` is how
  // the API reference shows its parameters and results ("(any) -> boolean").
  Module& RawFunction(const char* name, lua_CFunction f, const std::string& signature = {}, const Doc& doc = {}) {
    detail::PushBound(L_, f, Full(name), false);
    detail::SetInTable(L_, ref_, name);
    detail::NoteText(ApiKind::Function, path_, nullptr, name, signature.c_str(), doc);
    return *this;
  }
  template <class V>
  Module& Constant(const char* name, const V& value, const Doc& doc = {}) {
    detail::PushOne(L_, value);
    detail::NoteConstant(L_, path_, nullptr, name, doc);
    detail::SetInTable(L_, ref_, name);
    return *this;
  }
  // A table of named integer constants: module.Name.Member.
  template <class E>
  Module& Enum(const char* name, std::initializer_list<std::pair<const char*, E>> members, const Doc& doc = {}) {
    detail::PushEnumTable(L_, members);
    detail::SetInTable(L_, ref_, name);
    if (ApiCatalog* c = ApiCatalog::Current()) [[unlikely]] {
      ApiEntry e = detail::ApiEntryOf(ApiKind::Enum, path_, nullptr, name);
      e.doc = ApiDoc::From(doc);
      for (const auto& [k, v] : members)
        e.members.emplace_back(k, std::to_string(static_cast<long long>(static_cast<std::underlying_type_t<E>>(v))));
      c->NoteEnumType(typeid(E), path_ + "." + name);
      c->Add(std::move(e));
    }
    return *this;
  }
  // Binds class T (with registered base Base) as module.Name.
  template <class T, class Base = void>
  ClassBuilder<T> Class(const char* name, const Doc& doc = {}) {
    ClassInfo* info = &ClassOf<T>();
    if constexpr (!std::is_void_v<Base>) {
      static_assert(std::is_base_of_v<Base, T>);
      info->base = &ClassOf<Base>();
      info->toBase = [](void* p) -> void* { return static_cast<Base*>(static_cast<T*>(p)); };
    }
    if constexpr (std::is_base_of_v<engine::Object, T>) {
      info->fromObject = [](engine::Object* o) -> void* { return dynamic_cast<T*>(o); };
      detail::NoteEngineClass(info);
    } else if constexpr (std::is_polymorphic_v<T>) {
      detail::RegisterDynamicClass(typeid(T), info);
    }
    ClassHooks& hooks = detail::HooksOf(info);
    if constexpr (requires(const T& a, const T& b) { bool(a == b); }) hooks.equals = &detail::EqualsOf<T>;
    if constexpr (requires(const T& a) { std::string(a.ToString()); }) hooks.toString = &detail::ToStringOf<T>;
    if constexpr (ValueTraits<T>::kValue) {
      static_assert(std::is_trivially_destructible_v<T> && !std::is_polymorphic_v<T>,
                    "value types are plain data");
      hooks.gc = false;
    }
    ClassBuilder<T> builder(L_, detail::BeginClass(L_, ref_, path_, name, info));
    if (ApiCatalog* c = ApiCatalog::Current()) [[unlikely]] {
      ApiEntry e = detail::ApiEntryOf(ApiKind::Class, path_, nullptr, name);
      e.doc = ApiDoc::From(doc);
      e.cls = info;
      e.base = info->base;
      e.classKind = ValueTraits<T>::kValue ? "Value type (passed by copy)"
                    : std::is_base_of_v<engine::Object, T>
                        ? "Engine object (one userdata per object; reads as null once destroyed)"
                        : "Object";
      c->Add(std::move(e));
    }
    return builder;
  }
  // Adds members to class T, bound earlier in this state (by any module): a library above the
  // one that bound T gives it methods of its own. Empty when T is not bound in this state.
  template <class T>
  std::optional<ClassBuilder<T>> Extend() {
    detail::ClassTables t;
    if (!detail::ReopenClass(L_, &ClassOf<T>(), t)) return std::nullopt;
    return std::optional<ClassBuilder<T>>(std::in_place, L_, t);
  }
  Module Sub(const char* name) { return Module(L_, path_ + "." + name); }
  // Registry reference of the module table (valid while the Module lives).
  int tableRef() const { return ref_; }

 private:
  std::string Full(const char* n) const { return path_ + "." + n; }
  lua_State* L_;
  std::string path_;
  int ref_;
};

// A table of named enum values, for nested enums set on a class table (engine.Image.Type.Filled).
template <class E>
LuaTableRef EnumTable(lua_State* L, std::initializer_list<std::pair<const char*, E>> members) {
  detail::PushEnumTable(L, members);
  LuaTableRef t(LuaRef::FromStack(L, -1));
  lua_pop(L, 1);
  return t;
}

}  // namespace luakit
