#pragma once
// Coroutines for scripts: Lua coroutines that wait on engine yields, run by a behaviour.
//
// RegisterCoroutines(state, runner) installs into the global table `tableName` (default the
// standard `coroutine` table):
//   co = coroutine.start(f, ...)    creates a Lua coroutine and runs it at once up to its first wait
//   coroutine.wait(seconds)         resumes on the first frame (after Update) when scaled time has
//                                   advanced by `seconds`
//   coroutine.step([frames])        resumes after `frames` (default 1) frames
//   coroutine.endOfFrame()          resumes at the end of the frame
//   coroutine.waitFor(op)           resumes when the AsyncOperation (a web request, a bundle or
//                                   scene load) is done
//   coroutine.waitUntil(fn)         resumes on the first frame fn() returns true
//   coroutine.stop(co)              stops a started coroutine
// The waits must be called inside a started coroutine (an error otherwise). Each wait runs as an
// engine coroutine of `runner`, so destroying or deactivating the runner stops the waits. A Lua
// error inside a coroutine is logged as an exception with the coroutine's traceback and ends it.

#include <string>

#include "host/engine/core/behaviour.h"
#include "host/luakit/lua_state.h"

namespace luakit {

void RegisterCoroutines(LuaState& state, engine::MonoBehaviour* runner, const std::string& tableName = "coroutine");

}  // namespace luakit
