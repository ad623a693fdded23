// `player --input`: scripted clicks go through the engine's input and the event system like a
// person's, so a button that is not interactable takes none, while a script's Invoke still fires.
#include <gtest/gtest.h>

#include <string>

#include "tests/apps/player/game_tree.h"

using namespace apps_test;

TEST(ScriptedInput, ClicksGoThroughTheEventSystem) {
  GameTree game(std::string(FIXTURES_DIR) + "/clicks");
  // Screen 1334 x 750: "Open" is centred at (467, 375), "Locked" at (867, 375). A tap is a
  // touch; the drag starts on "Open" and ends off it, which is no click.
  game.Write("input.txt",
             "# clicks on both buttons, then a tap and a drag\n"
             "frame 30 click 467 375\n"
             "frame 40 click 867 375\n"
             "time 1.0 tap 470 380\n"
             "frame 60 drag 467 375 467 600 5\n");
  RunOptions o;
  o.mergeOutput = true;
  ProgramRun r = game.PackAndRun({"--fixed-step", "0.02", "--frames", "400", "--input", (game.src() / "input.txt").string()}, o);
  EXPECT_EQ(r.exitCode, 0) << r.All();
  EXPECT_TRUE(InOrder(r.out, {"[clicks] Locked clicked (frame 0)", "[clicks] ready",
                              // released on the frame after the press
                              "[clicks] Open clicked (frame ", "[clicks] Open clicked (frame ", "[clicks] end"}));
  EXPECT_EQ(r.out.find("[clicks] Locked clicked (frame 0)"), r.out.rfind("[clicks] Locked clicked")) << r.out;
  std::size_t opens = 0;
  for (std::size_t p = r.out.find("[clicks] Open clicked"); p != std::string::npos; p = r.out.find("[clicks] Open clicked", p + 1)) ++opens;
  EXPECT_EQ(opens, 2u) << r.out;  // the click and the tap; the drag that leaves the button is none

  // A bad input file is a start-up error naming the line.
  game.Write("bad.txt", "frame 10 click 1 2\nframe 11 wiggle 3 4\n");
  ProgramRun bad = game.Run({"--fixed-step", "0.02", "--frames", "10", "--input", (game.src() / "bad.txt").string()});
  EXPECT_EQ(bad.exitCode, 1) << bad.All();
  EXPECT_EQ(bad.err.rfind("[Error] player: " + (game.src() / "bad.txt").string() + ":2: unknown action \"wiggle\"", 0), 0u) << bad.err;
}
