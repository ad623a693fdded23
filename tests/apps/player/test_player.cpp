// Runs the player (and the player with fixture components) as a child process on the fixture
// app folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/apps/run_program.h"

namespace fs = std::filesystem;
using namespace apps_test;

namespace {

size_t CountOf(const std::string& text, const std::string& what) {
  // The search resumes one character after each match, so overlapping matches count too: "aa" is
  // found twice in "aaa".
  size_t n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// Gives each test its own data folder, named after the process id and the test, so tests running
// in parallel processes share no saved state. Runs within one test do share the folder, which the
// prefs test relies on.
class PlayerTest : public ::testing::Test {
 protected:
  fs::path data;
  void SetUp() override {
    data = fs::temp_directory_path() / ("player_test_data_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Only clears leftovers and does not create the folder, since a test checks that the player
    // does so.
    fs::remove_all(data);
  }
  void TearDown() override { fs::remove_all(data); }
  std::string App(const char* name) { return std::string(FIXTURES_DIR) + "/" + name; }
  RunOptions Merged() {
    RunOptions o;
    o.mergeOutput = true;
    return o;
  }
};

}  // namespace

TEST_F(PlayerTest, RunsAnAppHeadlessAndExitsZero) {
  // 30 frames at a fixed step of 0.02 s are 0.6 s of game time.
  ProgramRun r = RunProgram(PLAYER_TEST_HOST_BIN,
                            {"--app", App("basic"), "--data", data.string(), "--fixed-step", "0.02", "--frames", "30"});
  EXPECT_EQ(r.exitCode, 0) << r.All();
  EXPECT_TRUE(fs::is_directory(data));  // the data folder is created
}

// The component throws in each of the 20 frames. Twenty exceptions, the last one at frame 20, show
// that the loop reached its limit instead of stopping at the first; the logged errors still turn
// the exit code into 1.
TEST_F(PlayerTest, ThrowingUpdateIsLoggedAndTheLoopGoesOn) {
  std::vector<std::string> args = {"--app", App("throwing"), "--data", data.string(), "--fixed-step", "0.02",
                                   "--frames", "20"};
  ProgramRun r = RunProgram(PLAYER_TEST_HOST_BIN, args);
  EXPECT_EQ(r.exitCode, 1) << r.All();
  EXPECT_EQ(CountOf(r.err, "[Exception]"), 20u) << r.err;  // one per frame
  EXPECT_NE(r.err.find("boom at frame 20"), std::string::npos);
  EXPECT_NE(r.err.find("[Log] frame 20"), std::string::npos);  // other components keep running

  // The arguments are otherwise the same, so the change from exit code 1 to 0 comes from this flag
  // alone.
  args.push_back("--allow-errors");
  ProgramRun allowed = RunProgram(PLAYER_TEST_HOST_BIN, args);
  EXPECT_EQ(allowed.exitCode, 0) << allowed.All();
}

TEST_F(PlayerTest, QuitSettingsPlatformAndPrefsAcrossRuns) {
  // The 1000 frames are only an upper limit, as the app quits by itself at frame 3. The setting is
  // split at its first "=", so the key is "greeting" and the value "hello=world".
  std::vector<std::string> args = {"--app",      App("quitting"),  "--data", data.string(), "--fixed-step",
                                   "0.02",       "--frames",       "1000",   "--set",       "greeting=hello=world",
                                   "--platform", "11"};
  ProgramRun first = RunProgram(PLAYER_TEST_HOST_BIN, args);
  EXPECT_EQ(first.exitCode, 0) << first.All();
  EXPECT_NE(first.err.find("quitting at frame 3"), std::string::npos) << first.All();
  EXPECT_EQ(first.err.find("frame 4"), std::string::npos);
  EXPECT_NE(first.err.find("runs 1"), std::string::npos);
  EXPECT_NE(first.err.find("greeting hello=world"), std::string::npos);
  EXPECT_NE(first.err.find("platform 11 editor 0"), std::string::npos);

  // Uses the same data folder, so the run count goes from 1 to 2 only if the first run saved it.
  // No frame limit is given here: the run ends through the app's own quit.
  ProgramRun second = RunProgram(PLAYER_TEST_HOST_BIN, {"--app", App("quitting"), "--data", data.string(), "--fixed-step",
                                                       "0.02", "--editor"});
  EXPECT_EQ(second.exitCode, 0) << second.All();
  EXPECT_NE(second.err.find("runs 2"), std::string::npos) << second.All();  // prefs saved at quit
  EXPECT_NE(second.err.find("platform 0 editor 1"), std::string::npos);
}

TEST_F(PlayerTest, BadSceneFailsNamingFileAndPlace) {
  ProgramRun r = RunProgram(PLAYER_BIN, {"--app", App("badscene"), "--data", data.string(), "--fixed-step", "0.02", "--frames", "5"});
  EXPECT_EQ(r.exitCode, 1) << r.All();
  EXPECT_NE(r.err.find("scenes/Main.json"), std::string::npos) << r.All();
  // The place is a path with indexes from 0: the second object, its first component, the field
  // localScale.
  EXPECT_NE(r.err.find("/objects/1/components/0/localScale"), std::string::npos) << r.All();
}

TEST_F(PlayerTest, RealTimeLimit) {
  // Without --fixed-step, --seconds is checked against real time. The lower bound is exact because
  // start-up can only add to the measured time; the upper one is loose so that a slow machine
  // still passes.
  ProgramRun timed = RunProgram(PLAYER_TEST_HOST_BIN, {"--app", App("basic"), "--data", data.string(), "--seconds", "0.25"});
  EXPECT_EQ(timed.exitCode, 0) << timed.All();
  EXPECT_GE(timed.seconds, 0.25);
  EXPECT_LT(timed.seconds, 10.0);
}

TEST_F(PlayerTest, BootsTheShellFromTheEntryBehaviour) {
  // The fixture is a content source tree: pack it, then run the player on the packed app.
  fs::path app = data.string() + "_app";
  // The packed app lies beside the data folder, not in it, so TearDown does not delete it and the
  // test removes it at its end. It is packed once and serves all the runs below.
  ProgramRun pack = RunProgram(CONTENTPACK_BIN, {App("boot"), app.string()});
  ASSERT_EQ(pack.exitCode, 0) << pack.All();
  ProgramRun r = RunProgram(PLAYER_BIN, {"--app", app.string(), "--data", data.string(), "--fixed-step", "0.02", "--frames",
                                         "300", "--set", "shell.log_level=log"});
  EXPECT_EQ(r.exitCode, 0) << r.All();
  EXPECT_NE(r.err.find("Boot: attaching ScriptHost"), std::string::npos) << r.All();
  EXPECT_NE(r.err.find("main script started"), std::string::npos) << r.All();
  // By default the entry behaviour restricts the log to errors; "warning" keeps warnings too.
  struct Level {
    const char* setting;
    bool logs, warnings;
  };
  // A null setting leaves out --set, and its expectations equal those of "error", which pins down
  // the default. The other rows let one more kind of message through at each step: "warning" adds
  // warnings, "log" adds plain logs as well.
  for (const Level& level : {Level{nullptr, false, false}, Level{"shell.log_level=error", false, false},
                             Level{"shell.log_level=warning", false, true}, Level{"shell.log_level=log", true, true}}) {
    std::vector<std::string> args = {"--app", app.string(), "--data", data.string(), "--fixed-step", "0.02", "--frames", "300"};
    if (level.setting) args.insert(args.end(), {"--set", level.setting});
    ProgramRun run = RunProgram(PLAYER_BIN, args);
    EXPECT_EQ(run.exitCode, 0) << run.All();
    // Comparing "was it found" with the expected flag checks both directions, so a message that
    // should have been filtered out fails the test as well.
    EXPECT_EQ(run.err.find("[Log] main script started") != std::string::npos, level.logs) << level.setting << "\n" << run.err;
    EXPECT_EQ(run.err.find("[Warning] fixture warning") != std::string::npos, level.warnings) << level.setting << "\n" << run.err;
  }
  // An unknown level keeps errors only and says so before the filter applies.
  ProgramRun unknown = RunProgram(PLAYER_BIN, {"--app", app.string(), "--data", data.string(), "--fixed-step", "0.02",
                                               "--frames", "300", "--set", "shell.log_level=verbose"});
  EXPECT_EQ(unknown.exitCode, 0) << unknown.All();
  // The complaint has to show up although the run then keeps errors only; the next check proves
  // that filter by the absent fixture warning.
  EXPECT_NE(unknown.err.find("shell.log_level is error, warning or log, not \"verbose\""), std::string::npos) << unknown.err;
  EXPECT_EQ(unknown.err.find("[Warning] fixture warning"), std::string::npos) << unknown.err;
  fs::remove_all(app);
}

// Both refusals exit with 1, unlike the usage errors of the command line, which exit with 2. The
// command line itself is valid here and the app folder is what gets refused.
TEST_F(PlayerTest, RefusesMissingAppsAndUnpackedSourceTrees) {
  ProgramRun missing = RunProgram(PLAYER_BIN, {"--app", "/nonexistent/app", "--data", data.string(), "--frames", "1"});
  EXPECT_EQ(missing.exitCode, 1) << missing.All();
  EXPECT_EQ(missing.FirstLine(), "[Error] player: the app folder /nonexistent/app does not exist");
  ProgramRun source = RunProgram(PLAYER_BIN, {"--app", App("boot"), "--data", data.string(), "--frames", "1"});
  EXPECT_EQ(source.exitCode, 1) << source.All();
  // rfind with position 0 can match only at the start, so a result of 0 means "begins with". The
  // rest of the line after the contentpack command is left unchecked.
  EXPECT_EQ(source.FirstLine().rfind("[Error] player: " + App("boot") + " is a content source tree, not a packed app: pack it with `contentpack", 0), 0u)
      << source.All();
}
