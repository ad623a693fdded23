#pragma once
// The Lua binding kit over LuaJIT, in one include.
//
//   luakit::LuaFileLoader loader;                 // becomes LuaFileLoader::Current()
//   loader.AddSearchPath("/abs/scripts");         // or setBundleMode(true) + AddBundle / SetReader
//   luakit::LuaState state;                       // std libs, bit, jit, ffi (preload), the kit
//   luakit::OpenNativeModules(state.L());         // lpeg, bit, cjson, cjson.safe
//   engine::lua::RegisterAll(state.L());          // engine exports (host/engine/engine_lua.h)
//   state.Start();
//   state.DoFile("main");                         // through the loader; chunk name = file name
//   if (auto f = state.GetFunction("Game.Start")) f.Call();         // dotted name, cached
//   int n = state.GetFunction("Game.Count").Call<int>("x", 2);      // typed results
//   auto all = state.Call("Game.Info", {luakit::LuaValue(1)});      // runtime-typed, optional
//   auto [a, b] = fn.Call<std::tuple<int, std::string>>();          // several results
//
// Errors: a Lua error reaches C++ as luakit::LuaError (what() + traceback()); a C++ exception in
// a bound function becomes a Lua error with its message. References (LuaFunctionRef,
// LuaTableRef) may be dropped on any thread; the looper releases them once per frame.
// Binding classes, value types, delegates and events: see binder.h and delegate.h.
// Per-frame driver: lua_looper.h; script coroutines on engine yields: lua_coroutine.h.
#include "host/luakit/binder.h"
#include "host/luakit/delegate.h"
#include "host/luakit/lua_error.h"
#include "host/luakit/lua_loader.h"
#include "host/luakit/lua_ref.h"
#include "host/luakit/lua_state.h"
#include "host/luakit/native_modules.h"
#include "host/luakit/stack.h"
#include "host/luakit/stack_guard.h"
