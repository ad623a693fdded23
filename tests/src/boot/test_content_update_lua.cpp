/*
 * Runs Lua snippets in the booted player's own Lua state to reach the launch manager as content
 * scripts do: extraction and folder queries first, then an update, then a folder download. The
 * snippets share Lua globals (`lm`, `result`, `last`), so later steps rely on earlier ones. The
 * work itself goes on between snippets, while C++ steps the engine until a file appears or the
 * update ends.
 */
#include <gtest/gtest.h>

#include "host/engine/engine_lua.h"
#include "src/boot/launch_lua.h"
#include "src/scripting/names.h"
#include "tests/src/boot/update_fixture.h"

namespace shell {
namespace {

using testing::UpdateFixture;
namespace fs = std::filesystem;

class LaunchLuaTest : public UpdateFixture {
 protected:
  luakit::LuaState& Lua() {
    // Dereferenced unchecked, so call this only after Boot() has given the script host a state.
    auto& state = *scriptHost()->luaState();
    engine::lua::RegisterAll(state.L());
    BindLaunchLua(state.L(), scripting::kShellModule);
    return state;
  }
};

TEST_F(LaunchLuaTest, ScriptsReachTheLaunchManagerAndItsOperations) {
  Pack();
  Boot();
  ASSERT_TRUE(StepUntil([&] { return MainStarted(); })) << logs;
  auto& lua = Lua();
  // A null callback extracts silently.
  lua.DoString("lm = shell.LuaServices.GetLaunchManager(); lm:CheckShippedFiles(nil)");
  ASSERT_TRUE(StepUntil([&] { return fs::exists(root + boot::kFileListName); })) << logs;
  EXPECT_TRUE(lua.DoString("return lm:IsAnyFolderMissing('data|nope')")[0].asBool());
  EXPECT_FALSE(lua.DoString("return lm:IsAnyFolderMissing('data')")[0].asBool());
  EXPECT_EQ(lua.DoString("return lm:GetFoldersSize('data/')")[0].asNumber(), launch()->GetFoldersSize("data/"));
  EXPECT_EQ(lua.DoString("return shell.UpdateMessages.Failed")[0].asString(), boot::kUpdateMessage);
  // A folder name longer than the system allows is a missing folder, not the end of the player.
  EXPECT_TRUE(lua.DoString("return lm:IsAnyFolderMissing(string.rep('x', 5000))")[0].asBool());

  server->ServeFolder(App1Folder(), boot::kFileListName);
  lua.DoString("result = nil; lm:StartUpdate(function(done, text, n) if done then result = text end end)");
  ASSERT_TRUE(Run([&] { return UpdateEnded(); })) << logs;
  EXPECT_EQ(lua.DoString("return result")[0].asString(), boot::kUpToDateText);

  lua.DoString("last = nil; lm:DownloadFolders('data/', function(a, b) last = {a, b} end)");
  ASSERT_TRUE(Run([&] { return UpdateEnded(); })) << logs;
  auto last = lua.DoString("return last[1], last[2]");
  // The final progress call must report equal figures; the check above zero rules out a trivial 0
  // == 0.
  EXPECT_EQ(last[0].asNumber(), last[1].asNumber());
  EXPECT_GT(last[1].asNumber(), 0);
  EXPECT_EQ(errors, 0) << logs;
}

}  // namespace
}  // namespace shell
