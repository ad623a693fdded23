#pragma once
// Delegates and multicast events.
//
// A parameter of type std::function<R(A...)> accepts a Lua function (or nil for an empty
// delegate); calling it calls the Lua function (a Lua error is thrown as LuaError to the C++
// caller). A std::function returned or pushed to Lua becomes a callable Lua function.
//
// luakit::Event<A...> (event.h, free of Lua) is a multicast event. Bound with
// ClassBuilder::Event<&T::member>("name"), Lua sees `obj.name` with AddListener(fn),
// RemoveListener(fn), RemoveAllListeners(), Invoke(...), and the delegate idiom
// `obj.name = obj.name + fn` / `obj.name - fn`; assigning a function replaces every listener,
// assigning nil clears them.

#include <algorithm>
#include <functional>
#include <vector>

#include "host/luakit/binder.h"
#include "host/luakit/event.h"

namespace luakit {

template <class R, class... A>
struct Stack<std::function<R(A...)>> {
  using Fn = std::function<R(A...)>;
  static void Push(lua_State* L, const Fn& f) {
    if (!f)
      lua_pushnil(L);
    else
      detail::PushCallable(L, f, "delegate");
  }
  static bool Is(lua_State* L, int idx) { return lua_isfunction(L, idx) || lua_isnoneornil(L, idx); }
  static Fn Get(lua_State* L, int idx) {
    if (lua_isnoneornil(L, idx)) return Fn();
    LuaFunctionRef ref(LuaRef::FromStack(L, idx));
    return [ref](A... a) -> R { return ref.template Call<R>(std::forward<A>(a)...); };
  }
  static const char* Name() { return "function"; }
};

namespace detail {

std::string NextEventClassName();

template <class... A>
struct EventProxy {
  luakit::Event<A...>* ev;
  LuaRef owner;  // keeps the owning userdata alive; its object must still live
};

template <class... A>
struct EventBinding {
  using Ev = luakit::Event<A...>;
  using Proxy = EventProxy<A...>;

  static Ev* Target(lua_State* L) {
    Proxy* p = CheckObject<Proxy>(L, 1, false);
    p->owner.Push(L);
    Box* b = ToBox(L, -1);
    if (b && !BoxObject(b)) DestroyedError(L, -1, b);
    lua_pop(L, 1);
    return p->ev;
  }
  static void Add(lua_State* L, Ev* ev, int fnIdx) {
    if (!lua_isfunction(L, fnIdx)) ArgError(L, fnIdx, "function");
    ev->AddListener(Stack<std::function<void(A...)>>::Get(L, fnIdx), lua_topointer(L, fnIdx));
  }
  static int AddListener(lua_State* L) {
    Add(L, Target(L), 2);
    return 0;
  }
  static int RemoveListener(lua_State* L) {
    Ev* ev = Target(L);
    lua_pushboolean(L, ev->RemoveListener(lua_topointer(L, 2)));
    return 1;
  }
  static int RemoveAll(lua_State* L) {
    Target(L)->RemoveAllListeners();
    return 0;
  }
  static int Invoke(lua_State* L) {
    Ev* ev = Target(L);
    return Guarded(L, [&] {
      Invoker<void, void, std::tuple<A...>, 2>::Run(
          L, [ev](auto&&... a) { ev->Invoke(std::forward<decltype(a)>(a)...); }, std::index_sequence_for<A...>{});
      return 0;
    });
  }
  static int Count(lua_State* L) {
    lua_pushnumber(L, static_cast<lua_Number>(Target(L)->size()));
    return 1;
  }
  static int AddOp(lua_State* L) {
    Add(L, Target(L), 2);
    lua_settop(L, 1);
    return 1;
  }
  static int SubOp(lua_State* L) {
    Target(L)->RemoveListener(lua_topointer(L, 2));
    lua_settop(L, 1);
    return 1;
  }
  static void EnsureClass(lua_State* L) {
    static std::string name = NextEventClassName();
    PushMetatable(L, &ClassOf<Proxy>());
    lua_getfield(L, -1, "__methods");
    bool bound = !lua_isnil(L, -1);
    lua_pop(L, 2);
    if (bound) return;
    {
      Module m(L, "luakit.events");
      m.Class<Proxy>(name.c_str());
    }
    PushMetatable(L, &ClassOf<Proxy>());
    lua_getfield(L, -1, "__methods");
    const std::pair<const char*, lua_CFunction> methods[] = {{"AddListener", &AddListener},
                                                             {"RemoveListener", &RemoveListener},
                                                             {"RemoveAllListeners", &RemoveAll},
                                                             {"Invoke", &Invoke},
                                                             {"GetListenerCount", &Count}};
    for (auto& [n, f] : methods) {
      PushBound(L, f, name + "." + n, true);
      lua_setfield(L, -2, n);
    }
    lua_pop(L, 1);
    PushBound(L, &AddOp, name + ".__add", true);
    lua_setfield(L, -2, "__add");
    PushBound(L, &SubOp, name + ".__sub", true);
    lua_setfield(L, -2, "__sub");
    lua_pop(L, 1);
  }

  template <auto E>
  static int Get(lua_State* L) {
    using M = typename Getter<E>::template MemberClass<decltype(E)>;
    using C = typename M::type;
    C* self = CheckObject<C>(L, 1, false);
    EnsureClass(L);
    PushCopy<Proxy>(L, Proxy{&(self->*E), LuaRef::FromStack(L, 1)}, true);
    return 1;
  }
  template <auto E>
  static int Set(lua_State* L) {
    using M = typename Getter<E>::template MemberClass<decltype(E)>;
    using C = typename M::type;
    C* self = CheckObject<C>(L, 1, false);
    Ev& ev = self->*E;
    if (lua_isnoneornil(L, 2)) {
      ev.RemoveAllListeners();
    } else if (lua_isfunction(L, 2)) {
      ev.RemoveAllListeners();
      Add(L, &ev, 2);
    } else {
      Proxy* p = CheckObject<Proxy>(L, 2, false);
      if (p->ev != &ev) RaiseError(L, "an event can only be assigned from itself (use AddListener)");
    }
    return 0;
  }
};

template <class T>
struct EventOf;
template <class C, class... A>
struct EventOf<luakit::Event<A...> C::*> {
  using Binding = EventBinding<A...>;
  // The listeners' parameters, "(integer, string)".
  static std::string Params(const ApiCatalog& c) {
    std::string s = "(";
    bool first = true;
    ((s += std::string(first ? "" : ", ") + ApiTypeOf<A>(c), first = false), ...);
    return s + ")";
  }
};

}  // namespace detail

template <class T>
template <auto E>
ClassBuilder<T>& ClassBuilder<T>::Event(const char* name, const Doc& doc) {
  using B = typename detail::EventOf<decltype(E)>::Binding;
  detail::PushBound(L_, &B::template Get<E>, Full(name), true);
  detail::SetInTable(L_, t_.getters, name);
  detail::PushBound(L_, &B::template Set<E>, Full(name), true);
  detail::SetInTable(L_, t_.setters, name);
  detail::NoteProperty(ApiKind::Event, &ClassOf<T>(), name, &detail::EventOf<decltype(E)>::Params, true,
                       doc);
  return *this;
}

}  // namespace luakit

namespace luakit {

// A Lua function as a C++ delegate of signature Sig; with `self`, the function is called as a
// method (self first). An empty reference gives an empty delegate.
template <class Sig>
std::function<Sig> ToDelegate(LuaFunctionRef fn, LuaRef self = {});
template <class R, class... A>
struct DelegateMaker {
  static std::function<R(A...)> Make(LuaFunctionRef fn, LuaRef self) {
    if (!fn.valid()) return {};
    if (!self.valid()) return [fn](A... a) -> R { return fn.template Call<R>(std::forward<A>(a)...); };
    return [fn, self](A... a) -> R { return fn.template Call<R>(self, std::forward<A>(a)...); };
  }
};
template <class R, class... A>
struct DelegateMaker<R(A...)> : DelegateMaker<R, A...> {};
template <class Sig>
std::function<Sig> ToDelegate(LuaFunctionRef fn, LuaRef self) {
  return DelegateMaker<Sig>::Make(std::move(fn), std::move(self));
}

// Named delegate types for scripts.
//   DelegateFactory::Init(L)                 luakit.Delegate(fn) / luakit.Delegate(target, fn)
//   DelegateFactory::Register<void(engine::Vector2)>(L, "engine.ui.PointerHandler")
//       -> Lua: local h = engine.ui.PointerHandler(self, self.OnDown)   (or (fn))
// A delegate is a Lua function, so it can be passed wherever a std::function parameter is taken
// and added to events (`e = e + h`). Register also checks in Lua that a function was given.
class DelegateFactory {
 public:
  static void Init(lua_State* L);
  template <class Sig>
  static void Register(lua_State* L, const std::string& dottedName, const Doc& doc = {}) {
    auto dot = dottedName.rfind('.');
    std::string path = dot == std::string::npos ? std::string("_G") : dottedName.substr(0, dot);
    std::string name = dot == std::string::npos ? dottedName : dottedName.substr(dot + 1);
    if (path == "_G") {
      PushConstructor(L, dottedName);
      lua_setglobal(L, name.c_str());
      return;
    }
    Module m(L, path);
    PushConstructor(L, dottedName);
    detail::SetInTable(L, ModuleRef(m), name.c_str());
    if (ApiCatalog* c = ApiCatalog::Current()) [[unlikely]] {
      ApiEntry e = detail::ApiEntryOf(ApiKind::Delegate, path, nullptr, name.c_str());
      e.doc = ApiDoc::From(doc);
      e.overloads.push_back(ApiSignature{{}, nullptr, detail::ApiTypeName<std::function<Sig>>::Get(*c)});
      c->Add(std::move(e));
    }
  }

 private:
  static void PushConstructor(lua_State* L, const std::string& name);
  static int ModuleRef(const Module& m) { return m.tableRef(); }
};

}  // namespace luakit
