// Runs the player (and the player with fixture components) as a child process on the fixture
// app folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/apps/player/run_program.h"

namespace fs = std::filesystem;

namespace {

using player_test::CountOf;
using player_test::RunResult;
using player_test::Start;

class PlayerTest : public ::testing::Test {
 protected:
  fs::path data;
  void SetUp() override {
    data = fs::temp_directory_path() / ("player_test_data_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(data);
  }
  void TearDown() override { fs::remove_all(data); }
  std::string App(const char* name) { return std::string(FIXTURES_DIR) + "/" + name; }
};

}  // namespace

TEST_F(PlayerTest, RunsAnAppHeadlessAndExitsZero) {
  RunResult r = Start(PLAYER_BIN, {"--app", App("basic"), "--data", data.string(), "--fixed-step", "0.02", "--frames", "30"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(fs::is_directory(data));  // the data folder is created
}

TEST_F(PlayerTest, ThrowingUpdateIsLoggedAndTheLoopGoesOn) {
  std::vector<std::string> args = {"--app", App("throwing"), "--data", data.string(), "--fixed-step", "0.02",
                                   "--frames", "20"};
  RunResult r = Start(PLAYER_TEST_HOST_BIN, args);
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_EQ(CountOf(r.output, "[Exception]"), 20u) << r.output;  // one per frame
  EXPECT_NE(r.output.find("boom at frame 20"), std::string::npos);
  EXPECT_NE(r.output.find("[Log] frame 20"), std::string::npos);  // other components keep running

  args.push_back("--allow-errors");
  RunResult allowed = Start(PLAYER_TEST_HOST_BIN, args);
  EXPECT_EQ(allowed.exitCode, 0) << allowed.output;
}

TEST_F(PlayerTest, QuitSettingsPlatformAndPrefsAcrossRuns) {
  std::vector<std::string> args = {"--app",      App("quitting"),  "--data", data.string(), "--fixed-step",
                                   "0.02",       "--frames",       "1000",   "--set",       "greeting=hello=world",
                                   "--platform", "11"};
  RunResult first = Start(PLAYER_TEST_HOST_BIN, args);
  EXPECT_EQ(first.exitCode, 0) << first.output;
  EXPECT_NE(first.output.find("quitting at frame 3"), std::string::npos) << first.output;
  EXPECT_EQ(first.output.find("frame 4"), std::string::npos);
  EXPECT_NE(first.output.find("runs 1"), std::string::npos);
  EXPECT_NE(first.output.find("greeting hello=world"), std::string::npos);
  EXPECT_NE(first.output.find("platform 11 editor 0"), std::string::npos);

  RunResult second = Start(PLAYER_TEST_HOST_BIN, {"--app", App("quitting"), "--data", data.string(), "--fixed-step",
                                            "0.02", "--editor"});
  EXPECT_EQ(second.exitCode, 0) << second.output;
  EXPECT_NE(second.output.find("runs 2"), std::string::npos) << second.output;  // prefs saved at quit
  EXPECT_NE(second.output.find("platform 0 editor 1"), std::string::npos);
}

TEST_F(PlayerTest, BadSceneFailsNamingFileAndPlace) {
  RunResult r = Start(PLAYER_BIN, {"--app", App("badscene"), "--data", data.string(), "--fixed-step", "0.02", "--frames", "5"});
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("scenes/Main.json"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("/objects/1/components/0/localScale"), std::string::npos) << r.output;
}

TEST_F(PlayerTest, BadOptionsAndMissingApp) {
  struct Case {
    std::vector<std::string> args;
    int code;
  };
  const Case cases[] = {
      {{"--data", "x"}, 2},
      {{"--app", App("basic")}, 2},
      {{"--app", App("basic"), "--data", "x", "--frames", "-3"}, 2},
      {{"--app", App("basic"), "--data", "x", "--frames", "3", "--seconds", "1"}, 2},
      {{"--app", App("basic"), "--data", "x", "--set", "novalue"}, 2},
      {{"--app", App("basic"), "--data", "x", "--bogus"}, 2},
      {{"--app", App("basic"), "--data", "x", "--fixed-step", "0"}, 2},
  };
  for (const auto& c : cases) {
    RunResult r = Start(PLAYER_BIN, c.args);
    EXPECT_EQ(r.exitCode, c.code) << r.output;
    EXPECT_NE(r.output.find("usage:"), std::string::npos);
  }
  RunResult missing = Start(PLAYER_BIN, {"--app", "/nonexistent/app", "--data", data.string(), "--frames", "1"});
  EXPECT_EQ(missing.exitCode, 1) << missing.output;
  EXPECT_NE(missing.output.find("/nonexistent/app"), std::string::npos);
}

TEST_F(PlayerTest, RealTimeLimitAndInterrupt) {
  RunResult timed = Start(PLAYER_BIN, {"--app", App("basic"), "--data", data.string(), "--seconds", "0.25"});
  EXPECT_EQ(timed.exitCode, 0) << timed.output;
  EXPECT_GE(timed.seconds, 0.25);
  EXPECT_LT(timed.seconds, 10.0);

  RunResult interrupted = Start(PLAYER_BIN, {"--app", App("basic"), "--data", data.string()}, 300);
  EXPECT_EQ(interrupted.exitCode, 0) << interrupted.output;
}

TEST_F(PlayerTest, BootsTheShellFromTheEntryBehaviour) {
  // The fixture is a content source tree: pack it, then run the player on the packed app.
  fs::path app = data.string() + "_app";
  RunResult pack = Start(CONTENTPACK_BIN, {App("boot"), app.string()});
  ASSERT_EQ(pack.exitCode, 0) << pack.output;
  RunResult r = Start(PLAYER_BIN, {"--app", app.string(), "--data", data.string(), "--fixed-step", "0.02", "--frames", "300",
                                   "--set", "shell.log_level=log"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("Boot: attaching ScriptHost"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("main script started"), std::string::npos) << r.output;
  // By default the entry behaviour restricts the log to errors.
  RunResult quiet = Start(PLAYER_BIN, {"--app", app.string(), "--data", data.string(), "--fixed-step", "0.02", "--frames", "300"});
  EXPECT_EQ(quiet.exitCode, 0) << quiet.output;
  EXPECT_EQ(quiet.output.find("Boot: attaching"), std::string::npos) << quiet.output;
  fs::remove_all(app);
}
