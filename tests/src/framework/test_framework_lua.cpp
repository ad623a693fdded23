/*
 * Drives the framework's Lua bindings from both sides: a script runs in a fresh LuaState after
 * BindFrameworkLua has filled the `shell` table, and the C++ statics behind it are then read back,
 * or the other way round. The Lua state is local to a test, while the AppConfig settings and the
 * vibration counter are static and outlive it, so the tests that change them also reset them.
 */
#include <gtest/gtest.h>

#include "host/engine/platform/system_info.h"
#include "host/luakit/luakit.h"
#include "src/framework/app_config.h"
#include "src/framework/app_util.h"
#include "src/framework/framework_lua.h"

namespace shell {
namespace {

TEST(FrameworkLuaTest, SettingsAndHelpersFromLua) {
  // The settings are static, so a value left by an earlier test would break the script's check
  // that ServerPort starts at 10000.
  AppConfig::ResetToDefaults();
  luakit::LuaState state;
  BindFrameworkLua(state.L(), "shell");
  auto r = state.DoString(R"(
    local C, U = shell.AppConfig, shell.AppUtil
    assert(C.ServerPort == 10000 and C.BundleExtension == ".unity3d")
    C.ServerHost = "127.0.0.1"
    C.ServerPort = 4321
    return U.TextMd5(""), U.ToFloat(0.125), U.SuffixAfterUnderscore("a_b"), C.DebugMode
  )");
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(AppConfig::ServerHost, "127.0.0.1");
  EXPECT_EQ(AppConfig::ServerPort, 4321);
  AppConfig::ResetToDefaults();
  EXPECT_THROW(state.DoString("shell.AppUtil.TextMd5(nil)"), luakit::LuaError);
  EXPECT_THROW(state.DoString("shell.AppUtil.FileMd5('/nonexistent/file')"), luakit::LuaError);
}

// The text constants are read-only: a write is a Lua error and the value stays.
TEST(FrameworkLuaTest, TextConstantsRefuseWrites) {
  luakit::LuaState state;
  BindFrameworkLua(state.L(), "shell");
  for (const char* name : {"AssetFolderPrefix", "ConstantA", "BundlePrefixB", "BundlePrefixA", "ConstantB", "ConstantC",
                           "ConstantD", "AppFolderName", "KitScriptPrefix", "ConstantE", "BundleExtension",
                           "ManifestBundleName", "ConstantF", "ConstantG", "ConstantH", "ProjectRoot", "ProjectRootB"}) {
    SCOPED_TRACE(name);
    const std::string before = state.DoString(std::string("return shell.AppConfig.") + name)[0].asString();
    EXPECT_FALSE(before.empty());
    try {
      state.DoString(std::string("shell.AppConfig.") + name + " = 'zz'");
      // ADD_FAILURE records the failure without leaving the loop, so the names after an accepted
      // write are still checked.
      ADD_FAILURE() << "the write was accepted";
    } catch (const luakit::LuaError& e) {
      EXPECT_NE(std::string(e.what()).find(std::string("read-only '") + name + "'"), std::string::npos) << e.what();
    }
    EXPECT_EQ(state.DoString(std::string("return shell.AppConfig.") + name)[0].asString(), before);
  }
  EXPECT_EQ(AppConfig::BundleExtension, std::string(".unity3d"));
}

TEST(FrameworkLuaTest, VibrateRunsTheEngineVibration) {
  luakit::LuaState state;
  BindFrameworkLua(state.L(), "shell");
  // The count starts from zero here: one call from C++ makes 1, and the two calls from Lua bring
  // it to 3.
  engine::Handheld::Reset();
  AppUtil::Vibrate();
  EXPECT_EQ(engine::Handheld::vibrateCount(), 1);
  state.DoString("shell.AppUtil.Vibrate() shell.AppUtil.Vibrate()");
  EXPECT_EQ(engine::Handheld::vibrateCount(), 3);
  engine::Handheld::Reset();
}

// ToDelegate wraps the Lua function in the fixed delegate type; calling the delegate calls it.
TEST(FrameworkLuaTest, ToDelegateCallsTheLuaFunction) {
  luakit::LuaState state;
  BindFrameworkLua(state.L(), "shell");
  state.DoString("calls = 0 function bump() calls = calls + 1 end function fail() error('boom') end");
  AppUtil::Action action = AppUtil::ToDelegate(state.GetFunction("bump"));
  ASSERT_TRUE(action);
  action();
  action();
  EXPECT_EQ(state.DoString("return calls")[0].asNumber(), 2);
  // The second pair of parentheses calls the delegate, so the error raised inside `fail` has to
  // cross it and reach the C++ caller as a LuaError.
  EXPECT_THROW(AppUtil::ToDelegate(state.GetFunction("fail"))(), luakit::LuaError);
  // An empty function reference gives an empty delegate, which a caller can test before calling.
  EXPECT_FALSE(AppUtil::ToDelegate(luakit::LuaFunctionRef()));
  // From Lua: the delegate is callable and reaches the function through C++.
  EXPECT_EQ(state.DoString("local d = shell.AppUtil.ToDelegate(bump) d() return calls, type(d)")[0].asNumber(), 3);
}

}  // namespace
}  // namespace shell
