#pragma once
// UnityEvent-style events in Lua, for every argument list (0 to 2 arguments): the UI exports
// bind the engine's own event types with it, and other libraries bind theirs (a component's
// event type derived from UnityEvent<...>) the same way:
//
//   engine::lua::BindUnityEvent<engine::UnityEvent<const std::string&, int>>(m, "UnityEventStringInt");
//   engine::lua::BindUnityEvent<RichTextLinkEvent>(m, "RichTextLinkEvent");   // derived types too
//
// From Lua:
//   local id = ev:AddListener(function(text, id) ... end)   -- returns the listener id
//   ev:RemoveListener(fn_or_id)                             -- by the same function, or by the id
//   ev:RemoveAllListeners(); ev:GetListenerCount(); ev:Invoke("a", 2)
// A Lua listener is kept in a shared holder owned by the event's callback; a side table
// remembers (event, holder, id) weakly so that RemoveListener(fn) finds the listener by the
// function's identity (the most recently added one of that function). Entries whose holder is
// gone (listener removed, event destroyed) are skipped and dropped. Event data arguments
// (BaseEventData and derived) reach Lua by reference, valid during the call only; the rest by
// value. A Lua error in a listener leaves Invoke as a LuaError and reaches the code that raised
// the event.

#include <memory>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "host/engine/ui/event_system.h"
#include "host/engine/ui/unity_event.h"
#include "host/luakit/binder.h"

namespace engine::lua {

namespace detail {

struct LuaListener {
  luakit::LuaFunctionRef fn;
};

// The side table: per event address, its Lua listeners.
void RememberListener(const void* event, const std::shared_ptr<LuaListener>& listener, ListenerId id);
// The id of the most recently added live listener of `fn` on the event (forgotten from the
// table), or 0 when there is none.
ListenerId ForgetListener(const void* event, const luakit::LuaFunctionRef& fn);
void ForgetAllListeners(const void* event);

template <class... A>
UnityEvent<A...>* EventBaseOf(UnityEvent<A...>*);

// Arguments as Lua sees them: event data by pointer (valid during the call), the rest by value.
template <class T>
decltype(auto) ToLua(T& v) {
  if constexpr (std::is_base_of_v<BaseEventData, std::remove_cv_t<T>>)
    return &v;
  else
    return (v);
}

template <class Ev, class Base>
struct EventBinding;

template <class Ev, class... A>
struct EventBinding<Ev, UnityEvent<A...>> {
  static ListenerId AddListener(Ev& ev, luakit::LuaFunctionRef fn) {
    if (!fn.valid() || fn.type() != LUA_TFUNCTION) throw std::invalid_argument("AddListener: a function is required");
    auto holder = std::make_shared<LuaListener>(LuaListener{std::move(fn)});
    ListenerId id = ev.AddListener([holder](A... a) { holder->fn.template Call<void>(ToLua(a)...); });
    RememberListener(&ev, holder, id);
    return id;
  }
  static bool RemoveByFunction(Ev& ev, luakit::LuaFunctionRef fn) {
    ListenerId id = ForgetListener(&ev, fn);
    return id != 0 && ev.RemoveListener(id);
  }
  static bool RemoveById(Ev& ev, ListenerId id) { return ev.RemoveListener(id); }
  static void RemoveAll(Ev& ev) {
    ev.RemoveAllListeners();
    ForgetAllListeners(&ev);
  }
  static int Count(const Ev& ev) { return ev.GetListenerCount(); }
  static void Invoke(const Ev& ev, A... a) { ev.Invoke(a...); }

  static void Bind(luakit::Module& m, const char* name) {
    auto b = m.Class<Ev>(name, "An event of a UI component: Lua functions listen to it and get its arguments when it is raised.");
    b.template Method<&AddListener>("AddListener", {"Adds a Lua listener, called with the event's arguments each time it is raised.",
                                                       {"fn: the listener", "-> the listener's id (for RemoveListener)"}})
        .template Method<&RemoveById, &RemoveByFunction>(
            "RemoveListener", {"Removes a listener by its id, or the latest one added with a function.",
                               {"id: the id AddListener returned", "|", "fn: the function given to AddListener",
                                "-> true when a listener was removed"}})
        .template Method<&RemoveAll>("RemoveAllListeners", "Removes every listener, Lua's and the engine's.")
        .template Method<&Count>("GetListenerCount", {"The number of listeners.", {"-> the count"}});
    // (A Doc's names live as long as the call they are written in.)
    if constexpr (sizeof...(A) == 0)
      b.template Method<&Invoke>("Invoke", "Calls every listener now.");
    else if constexpr (sizeof...(A) == 1)
      b.template Method<&Invoke>("Invoke", {"Calls every listener now with an argument.", {"value: passed to each listener"}});
    else
      b.template Method<&Invoke>("Invoke", {"Calls every listener now with the given arguments.",
                                            {"first: passed first", "second: passed second"}});
  }
};

}  // namespace detail

// Binds the event type Ev (UnityEvent<A...> or a type derived from one) as module.name.
template <class Ev>
void BindUnityEvent(luakit::Module& m, const char* name) {
  using Base = std::remove_pointer_t<decltype(detail::EventBaseOf(static_cast<Ev*>(nullptr)))>;
  detail::EventBinding<Ev, Base>::Bind(m, name);
}

}  // namespace engine::lua
