// The script watchdog on a Lua state of its own: what it stops, what it lets run, and when it is
// not armed at all.
#include <gtest/gtest.h>

#include <string>

#include "host/luakit/luakit.h"
#include "src/framework/app_config.h"
#include "src/scripting/script_watchdog.h"

using namespace shell;

namespace {

class WatchdogTest : public ::testing::Test {
 protected:
  void TearDown() override { AppConfig::ResetToDefaults(); }

  // The error of a chunk that must be stopped.
  static std::string Stopped(luakit::LuaState& L, const std::string& code) {
    try {
      L.DoString(code, "=chunk");
    } catch (const luakit::LuaError& e) {
      return std::string(e.what()) + "\n" + e.traceback();
    }
    ADD_FAILURE() << "not stopped: " << code;
    return {};
  }
};

}  // namespace

TEST_F(WatchdogTest, StopsACallThatRunsTooLongAndNamesTheFunction) {
  AppConfig::WatchdogSeconds = 0.2;
  luakit::LuaState L;
  ASSERT_TRUE(ScriptWatchdog::Attach(L));
  EXPECT_TRUE(ScriptWatchdog::Attached(L.L()));
  EXPECT_FALSE(L.DoString("return jit.status()")[0].asBool());  // compiled loops would escape the hook

  struct Case {
    const char* code;
    const char* message;
  };
  const Case cases[] = {
      {"local function spin() while true do end end\nspin()", "chunk:1: the watchdog stopped function 'spin' after 0.2 s"},
      {"while true do end", "chunk:1: the watchdog stopped the main chunk after 0.2 s"},
      // Caught inside the call, it is raised again until the call leaves Lua.
      {"local n = 0\nwhile true do pcall(function() while true do n = n + 1 end end) end", "the watchdog stopped"},
      // A coroutine resumed inside the call counts as part of it.
      {"local co = coroutine.wrap(function() while true do end end)\nco()", "the watchdog stopped"},
  };
  for (const auto& c : cases) {
    std::string error = Stopped(L, c.code);
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_NE(error.find("(AppConfig.WatchdogSeconds)"), std::string::npos) << error;
    EXPECT_NE(error.find("stack traceback:"), std::string::npos) << error;
    // The next call has a budget of its own: a short one right after (a fixed count of
    // instructions, many hook checks, well under the limit even on a busy machine) is not stopped.
    EXPECT_EQ(L.DoString("local n = 0 for i = 1, 200000 do n = n + i end return 'short'", "=short")[0].asString(),
              "short");
  }
}

TEST_F(WatchdogTest, TheLimitIsReadWhenACallStarts) {
  AppConfig::WatchdogSeconds = 5;
  luakit::LuaState L;
  ASSERT_TRUE(ScriptWatchdog::Attach(L));
  // Lowered from inside a call: that call keeps its 5 s, the next one gets 0.1 s.
  L.DoString("shell_limit = 0.1", "=set");
  AppConfig::WatchdogSeconds = 0.1;
  EXPECT_NE(Stopped(L, "while true do end").find("after 0.1 s"), std::string::npos);
  // 0 lets the calls that start afterwards run unchecked.
  AppConfig::WatchdogSeconds = 0;
  EXPECT_EQ(L.DoString("local t = os.clock() while os.clock() - t < 0.3 do end return 'done'")[0].asString(), "done");
}

TEST_F(WatchdogTest, OffWhenTheLimitIsZeroAtTheStart) {
  AppConfig::WatchdogSeconds = 0;
  luakit::LuaState L;
  EXPECT_FALSE(ScriptWatchdog::Attach(L));
  EXPECT_FALSE(ScriptWatchdog::Attached(L.L()));
  EXPECT_TRUE(L.DoString("return jit.status()")[0].asBool());  // the compiler stays on
}
