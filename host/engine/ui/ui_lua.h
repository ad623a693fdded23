#pragma once
// Lua exports of the UI system, under the engine's namespace table (`engine`).
//
// RegisterUi(L) binds rect transforms, canvases, graphics, selectables, the event system, the
// scroll rect and the layout components, with their UnityEvent-style events. The engine's own
// exports (engine::lua::RegisterAll: Object, Component, Behaviour, MonoBehaviour, Transform,
// assets) must be bound first in the same state. The UI library sits above the engine library,
// so RegisterAll does not call this: the boot plan runs it as a binding of its own.
//
// From Lua:
//   local btn = panel.transform:Find("Footer/Ok"):GetComponent("Button")
//   btn.onClick:AddListener(function() ... end)      -- returns an id
//   btn.onClick:RemoveListener(fn_or_id)             -- by the same function, or by the id
//   btn.onClick:RemoveAllListeners(); btn.onClick:Invoke()
//   slider.onValueChanged:AddListener(function(v) ... end)
//   link.onClick:AddListener(function(text, id) ... end)  -- two arguments (UnityEventStringInt)
//   label.text = "Hello"; rt.sizeDelta = engine.Vector2(200, 40); scroll.normalizedPosition = ...
// The event classes: UnityEvent, UnityEventBool, UnityEventFloat, UnityEventInt, UnityEventString,
// UnityEventStringInt, UnityEventVector2, UnityEventEventData; other libraries bind their own event
// types with BindUnityEvent (unity_event_lua.h). Events are parts of their component: once the
// component is destroyed, they read as destroyed too. Event data handed to EventTrigger listeners is valid during the call only.

struct lua_State;

namespace engine::lua {

void RegisterUi(lua_State* L);

}  // namespace engine::lua
