/*
 * Boots a packed app folder through the launch manager and checks what ends up on disk under the
 * writable root. A first start extracts just the scripts; the rest waits for CheckShippedFiles,
 * which reports to a Lua callback, and a later start finds the file list in place and extracts
 * nothing. Extraction spans frames, so its results are awaited with StepUntil. The closing tests
 * feed in damaged file lists and restart the app to see which device identifier survives.
 */
#include "src/boot/launch_manager.h"

#include <gtest/gtest.h>

#include "host/engine/core/file_util.h"
#include "host/engine/platform/screen.h"
#include "host/phoneos/keychain.h"
#include "src/boot/names.h"
#include "src/native/device_helpers.h"
#include "tests/src/boot/launch_fixture.h"

namespace shell {
namespace {

using testing::LaunchFixture;
namespace fs = std::filesystem;

class LaunchManagerTest : public LaunchFixture {
};

TEST_F(LaunchManagerTest, FirstStartExtractsScriptsAndStartsMain) {
  Pack();
  std::ofstream(base + "/keep-me.txt") << "x";
  fs::create_directories(root);
  std::ofstream(root + "avatar.jpg") << "user data";  // written by the scripts earlier
  // Left by an update of an earlier installation: a first start never moves it into place.
  fs::create_directories(root + boot::kDownloadFolderName + "scripts");
  // Running this copy would raise a Lua error, so if it were moved over the packed main.lua,
  // MainStarted or the error count at the end would show it.
  std::ofstream(root + boot::kDownloadFolderName + "scripts/main.lua") << "error('stale')";
  Boot();
  EXPECT_EQ(engine::Screen::sleepTimeout(), engine::SleepTimeout::NeverSleep);
  EXPECT_EQ(engine::Application::targetFrameRate(), 60);
  ASSERT_TRUE(StepUntil([&] { return MainStarted(); })) << logs;
  // Only the scripts were extracted, and the copied list was removed again.
  EXPECT_TRUE(fs::exists(root + "luabundles/lua.unity3d"));
  EXPECT_FALSE(fs::exists(root + "data/config.txt"));
  EXPECT_FALSE(fs::exists(root + boot::kFileListName));
  EXPECT_TRUE(fs::exists(root + "avatar.jpg")) << "files beside the content survive a first start";
  EXPECT_FALSE(fs::exists(root + boot::kDownloadFolderName)) << "a first start clears the download folder";
  EXPECT_EQ(errors, 0) << logs;
}

TEST_F(LaunchManagerTest, CheckShippedFilesExtractsEverythingWithProgressThenReportsPresent) {
  Pack();
  Boot();
  ASSERT_TRUE(StepUntil([&] { return MainStarted(); })) << logs;
  std::vector<std::tuple<bool, std::string, double>> calls;
  auto& state = *scriptHost()->luaState();
  luakit::LuaFunctionRef cb = state.DoString(R"(
    calls = {}
    return function(done, text, n) calls[#calls + 1] = {done, text, n} end
  )")[0].function();
  launch()->CheckShippedFiles(cb);
  ASSERT_TRUE(StepUntil([&] { return state.DoString("return #calls > 0 and calls[#calls][1]")[0].asBool(); })) << logs;
  // Walks the calls before the last one: none may be flagged done, and the number may repeat but
  // not drop. Starting prev at -1 lets a first number of 0 pass. The last call is checked apart,
  // as it must carry the done text and 1.
  auto summary = state.DoString(R"(
    local prev, monotone = -1, true
    for i = 1, #calls - 1 do
      if calls[i][1] then monotone = false end
      if calls[i][3] < prev then monotone = false end
      prev = calls[i][3]
    end
    local last = calls[#calls]
    return monotone, last[2], last[3], prev
  )");
  EXPECT_TRUE(summary[0].asBool());
  EXPECT_EQ(summary[1].asString(), boot::kExtractDoneText);
  EXPECT_EQ(summary[2].asNumber(), 1);
  EXPECT_LE(summary[3].asNumber(), 1.0);
  EXPECT_TRUE(fs::exists(root + "data/config.txt"));
  EXPECT_TRUE(fs::exists(root + boot::kFileListName));
  std::string marker;
  ASSERT_TRUE(engine::files::ReadFile(root + boot::kVersionMarkerName, marker));
  EXPECT_EQ(marker, engine::Application::unityVersion());

  // Present now: answered at once.
  state.DoString("calls = {}");
  launch()->CheckShippedFiles(cb);
  auto present = state.DoString("return #calls, calls[1][1], calls[1][2], calls[1][3]");
  EXPECT_EQ(present[0].asNumber(), 1);
  EXPECT_TRUE(present[1].asBool());
  EXPECT_EQ(present[2].asString(), boot::kPresentText);

  // Another engine version: a full extraction again, and the marker follows the engine.
  engine::Application::setUnityVersion("9999.1");
  state.DoString("calls = {}");
  launch()->CheckShippedFiles(cb);
  // Content that is present gives a single call, so waiting for more than one proves that files
  // were extracted again and not merely found.
  ASSERT_TRUE(StepUntil([&] { return state.DoString("return #calls > 1 and calls[#calls][1]")[0].asBool(); })) << logs;
  ASSERT_TRUE(engine::files::ReadFile(root + boot::kVersionMarkerName, marker));
  EXPECT_EQ(marker, "9999.1");
  EXPECT_EQ(errors, 0) << logs;
}

TEST_F(LaunchManagerTest, LaterStartSkipsExtraction) {
  Pack();
  Boot();
  ASSERT_TRUE(StepUntil([&] { return MainStarted(); })) << logs;
  launch()->CheckShippedFiles({});
  ASSERT_TRUE(StepUntil([&] { return fs::exists(root + boot::kFileListName); }));
  // Next run: the list is there; a file the scripts wrote stays; start-up does not extract.
  std::ofstream(root + "notes.txt") << "mine";
  // An extraction would bring this file back, so its absence after the second start shows that
  // none ran.
  fs::remove(root + "data/config.txt");
  Teardown();
  Boot();
  ASSERT_TRUE(StepUntil([&] { return MainStarted(); })) << logs;
  EXPECT_FALSE(fs::exists(root + "data/config.txt"));
  EXPECT_TRUE(fs::exists(root + "notes.txt"));
}

TEST_F(LaunchManagerTest, BadListLinesFailTheExtractionWithAReport) {
  Pack();
  Boot();
  ASSERT_TRUE(StepUntil([&] { return MainStarted(); })) << logs;
  // Each list opens with a good line, so the failure has to come from the second one. For example,
  // data/config.txt|x has two fields and no size, while not/shipped.txt is well formed but has no
  // file behind it.
  struct {
    const char* what;
    const char* list;
  } cases[] = {
      {"too few fields", "luabundles/lua.unity3d|abc|1|3\ndata/config.txt|x\n"},
      {"size not a number", "luabundles/lua.unity3d|abc|1|3\ndata/config.txt|x|big\n"},
      {"climbs out", "luabundles/lua.unity3d|abc|1|3\n../../escape.txt|x|1\n"},
      {"absolute", "luabundles/lua.unity3d|abc|1|3\n/tmp/escape.txt|x|1\n"},
      {"missing source", "luabundles/lua.unity3d|abc|1|3\nnot/shipped.txt|x|1\n"},
  };
  auto& state = *scriptHost()->luaState();
  luakit::LuaFunctionRef cb = state.DoString("return function(done, text, n) last = {done, text, n} end")[0].function();
  for (const auto& c : cases) {
    std::ofstream(base + "/app/StreamingAssets/" + boot::kFileListName, std::ios::binary) << c.list;
    // With the local list gone the check has to extract again, and so reads the damaged list just
    // written into the app folder.
    fs::remove(root + boot::kFileListName);
    state.DoString("last = nil");
    errors = 0;
    launch()->CheckShippedFiles(cb);
    ASSERT_TRUE(StepUntil([&] { return state.DoString("return last ~= nil and last[1]")[0].asBool(); })) << c.what;
    auto last = state.DoString("return last[2], last[3]");
    // A failure also ends with done set, so a caller has to tell it from success by the text and
    // by the number 0 instead of 1.
    EXPECT_EQ(last[0].asString(), boot::kFailureText) << c.what;
    EXPECT_EQ(last[1].asNumber(), 0) << c.what;
    EXPECT_GE(errors, 1) << c.what;
    EXPECT_FALSE(fs::exists(root + boot::kFileListName)) << c.what;
  }
  EXPECT_FALSE(fs::exists(base + "/escape.txt"));
  EXPECT_FALSE(fs::exists("/tmp/escape.txt"));
}

TEST_F(LaunchManagerTest, DeviceIdentifierIsKeptInTheKeychainOnThePhone) {
  Pack();
  phoneos::Keychain::Instance().SetStorePath("");
  // An identifier stored earlier would win over first-id, so the store is emptied before the first
  // start.
  phoneos::Keychain::Instance().Clear();
  AppConfig::DeviceId = "first-id";
  Boot();
  EXPECT_EQ(TakeNativeText(KeychainGetValue(boot::kKeychainService, boot::kKeychainKey)), "first-id");
  EXPECT_EQ(AppConfig::TextC, boot::kIosPlatformText);
  Teardown();
  // Plays a run in which the device reports another identifier: the start must put the stored
  // first-id back over it.
  AppConfig::DeviceId = "second-id";
  Boot();
  EXPECT_EQ(AppConfig::DeviceId, "first-id");
}

}  // namespace
}  // namespace shell
