// The player's command line: help, version, usage errors (exit 2, with a hint) and a good run.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/apps/run_program.h"

namespace fs = std::filesystem;
using namespace apps_test;

// Packs the boot fixture into a temporary folder first, because the last case really runs the
// packed app. The table then pairs arguments with an expected exit code and text.
TEST(PlayerCommandLine, Cases) {
  const fs::path root = fs::temp_directory_path() / ("player_cli_" + std::to_string(::getpid()));
  fs::remove_all(root);
  const std::string app = (root / "app").string(), data = (root / "data").string();
  ProgramRun pack = RunProgram(CONTENTPACK_BIN, {std::string(FIXTURES_DIR) + "/boot", app});
  ASSERT_EQ(pack.exitCode, 0) << pack.All();
  const std::vector<std::string> base = {"--app", app, "--data", data};
  // Works on a copy of the base arguments, so the cases stay independent: with({"--bogus"}) gives
  // --app, its folder, --data, its folder, --bogus. Cases about a missing --app or a missing
  // --data value spell out their whole list instead.
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> all = base;
    all.insert(all.end(), more.begin(), more.end());
    return all;
  };
  // The two --set cases belong together: one --set takes a single KEY=VALUE, so "b=2" after "a=1"
  // is refused, while repeating the option, as the good run does, is accepted. That run simulates
  // 300 frames of 0.02 s, which is 6 s of game time.
  ExpectCommandCases(PLAYER_BIN,
                     {
                         {{"--help"}, 0, "Runs a packed game headless"},
                         {{"-h"}, 0, "Runs a packed game headless"},
                         {{"--version"}, 0, std::string("player ") + SHELL_VERSION},
                         {with({"--bogus"}), 2, "The following argument was not expected: --bogus"},
                         {{"--app", app, "--data"}, 2, "--data: 1 required DIR missing"},
                         {{"--data", data}, 2, "--app is required"},
                         {with({"--frames", "x"}), 2, "--frames: needs a whole number >= 0, got \"x\""},
                         {with({"--frames", "-3"}), 2, "--frames: needs a whole number >= 0, got \"-3\""},
                         {with({"--seconds", "soon"}), 2, "--seconds: needs a number of seconds >= 0"},
                         {with({"--frames", "3", "--seconds", "1"}), 2, "--frames excludes --seconds"},
                         {with({"--fixed-step", "0"}), 2, "--fixed-step: needs a number of seconds > 0 and <= 10"},
                         {with({"--platform", "mars"}), 2, "--platform: needs a platform number or name"},
                         {with({"--set", "novalue"}), 2, "--set: needs KEY=VALUE, got \"novalue\""},
                         {with({"--set", "a=1", "b=2"}), 2, "The following argument was not expected: b=2"},
                         {with({"--input"}), 2, "--input: 1 required FILE missing"},
                         {with({"--fixed-step", "0.02", "--frames", "300", "--set", "a=1", "--set", "b=2"}), 0,
                          "boot fixture: main script started"},
                     });
  // The help names the scripted input's actions and points at the reference.
  ProgramRun help = RunProgram(PLAYER_BIN, {"--help"});
  // The check uses EXPECT and not ASSERT, so a single run reports each word the help lacks.
  for (const char* word : {"click X Y", "drag X1 Y1 X2 Y2", "tap X Y", "touch begin", "key [down|up] NAME", "type TEXT",
                           "axis NAME VALUE", "button NAME down|up", "docs/lua-api.md"})
    EXPECT_NE(help.out.find(word), std::string::npos) << word << "\n" << help.out;
  fs::remove_all(root);
}
