#include <gtest/gtest.h>

#include "host/luakit/luakit.h"
#include "src/framework/app_config.h"
#include "src/framework/framework_lua.h"

namespace shell {
namespace {

TEST(FrameworkLuaTest, SettingsAndHelpersFromLua) {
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

}  // namespace
}  // namespace shell
