#pragma once
// The script watchdog: a call from the shell into Lua (the main script, a per-frame function, a
// callback, a coroutine step) that runs longer than AppConfig::WatchdogSeconds is stopped with a
// Lua error that names the function it was in, so a script stuck in a loop fails like any other
// script error (with its traceback) instead of freezing the game.
//
// Attach arms a state when the limit is above 0 at that moment: LuaJIT's compiler is turned off
// for the state (a compiled loop never reaches a hook; the phone's interpreter-only VM behaves
// the same) and a count hook looks at the running call every kCheckInstructions instructions.
// The limit itself is read when the hook first sees a call, so a script may change it for the
// calls that follow; setting it to 0 lets every later call run unchecked. Once a call is stopped,
// the error is raised again at every instruction until the call is over, so a script that
// catches it (pcall) cannot keep the call running. A state made while the
// limit is 0 is not armed and keeps its compiler.

#include <string>

struct lua_State;

namespace luakit {
class LuaState;
}

namespace shell {

class ScriptWatchdog {
 public:
  static constexpr int kCheckInstructions = 1000;

  // Arms the state when AppConfig::WatchdogSeconds > 0; true when it did.
  static bool Attach(luakit::LuaState& state);
  // The state carries the watchdog's hook.
  static bool Attached(lua_State* L);
};

}  // namespace shell
