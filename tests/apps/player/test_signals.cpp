// SIGINT and SIGTERM end a run at the end of the frame, with the shutdown it would have had,
// and exit 130 and 143.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include "tests/apps/player/game_tree.h"

using namespace apps_test;

TEST(PlayerSignals, EndTheRunCleanly) {
  GameTree game(MinimalGame());
  // The game waits for a click that never comes; the signal comes once its panel is open.
  game.Replace("scripts/main.lua", "  say(\"panel %s opened\", panel.name)\n",
               "  say(\"panel %s opened\", panel.name)\n  io.open(shell.AppUtil.WritableRoot .. 'ready', 'w'):close()\n");
  ASSERT_EQ(game.Pack().exitCode, 0);
  struct Case {
    int signal;
    int exitCode;
    bool realTime;
  };
  for (const Case& c : {Case{SIGINT, 130, true}, Case{SIGTERM, 143, true}, Case{SIGTERM, 143, false}}) {
    std::filesystem::remove_all(game.data());
    RunOptions o;
    o.mergeOutput = true;
    o.signal = c.signal;
    o.signalWhenExists = game.data() / "gameshell" / "ready";  // under the writable root
    std::vector<std::string> args = {"--set", "shell.log_level=log"};
    if (!c.realTime) args.insert(args.end(), {"--fixed-step", "0.02"});
    ProgramRun r = game.Run(args, o);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.All();
    // The shutdown ran: the launch manager's teardown and the network service's.
    EXPECT_TRUE(InOrder(r.out, {"[minimal] panel HelloPanel opened", "LaunchManager shut down"}));
  }
}
