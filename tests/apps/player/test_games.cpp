// Games packed from content source trees and run headless: the minimal sample (the example of
// docs/content.md), fatal start-up errors, the watchdog and how script errors are reported.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "tests/apps/player/game_tree.h"

namespace fs = std::filesystem;
using namespace apps_test;

namespace {

std::size_t CountOf(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

RunOptions Merged() {
  RunOptions o;
  o.mergeOutput = true;
  return o;
}

const std::string kInput = (MinimalGame() / "input.txt").string();

}  // namespace

TEST(Games, TheMinimalSampleRunsToItsEnd) {
  GameTree game(MinimalGame());
  // Its scripted input clicks the panel's button; the timer then ends the game.
  ProgramRun r = game.PackAndRun({"--fixed-step", "0.02", "--frames", "2000", "--input", kInput}, Merged());
  EXPECT_EQ(r.exitCode, 0) << r.All();
  EXPECT_TRUE(InOrder(r.out, {"[minimal] started", "[minimal] panel HelloPanel opened", "[minimal] button clicked",
                              "[minimal] timer tick 1", "[minimal] timer tick 2", "[minimal] done"}));
  EXPECT_EQ(r.out.find("[Error]"), std::string::npos) << r.out;
  // Without the click the game waits for one until the frame limit, without an error.
  ProgramRun idle = game.Run({"--fixed-step", "0.02", "--frames", "300"});
  EXPECT_EQ(idle.exitCode, 0) << idle.All();
  EXPECT_NE(idle.out.find("[minimal] panel HelloPanel opened"), std::string::npos) << idle.All();
  EXPECT_EQ(idle.out.find("[minimal] button clicked"), std::string::npos) << idle.All();
}

TEST(Games, TheMinimalSampleRunsOnEveryPlatform) {
  GameTree game(MinimalGame());
  ProgramRun pack = game.Pack();
  ASSERT_EQ(pack.exitCode, 0) << pack.All();
  // The data folder is given relative to the working folder: the writable root must still lie
  // in it (absolute), whatever the platform, and nothing may land in the working folder.
  const fs::path work = game.data().parent_path() / "work";
  fs::create_directories(work);
  for (const char* platform : {"ios", "android", "editor", "osx", "windows", "linux", "7", "13"}) {
    const std::string data = std::string("../data_") + platform;
    RunOptions o = Merged();
    o.workingDir = work;
    ProgramRun r = RunProgram(PLAYER_BIN, {"--app", game.app().string(), "--data", data, "--platform", platform,
                                           "--fixed-step", "0.02", "--frames", "2000", "--input", kInput},
                              o);
    EXPECT_EQ(r.exitCode, 0) << platform << "\n" << r.All();
    EXPECT_TRUE(InOrder(r.out, {"[minimal] panel HelloPanel opened", "[minimal] button clicked", "[minimal] done"}))
        << platform;
    EXPECT_TRUE(fs::is_directory(work / data / "gameshell")) << platform;
  }
  EXPECT_TRUE(fs::is_empty(work)) << "files written to the working folder";
}

TEST(Games, FatalStartUpErrorsEndTheRunWithOneClearLine) {
  struct Case {
    const char* name;
    std::function<void(GameTree&)> breakIt;
    std::string firstLine;  // of stderr
  };
  const Case cases[] = {
      {"no main script", [](GameTree& g) { g.Remove("scripts/main.lua"), g.Write("scripts/other.lua", "x = 1\n"); },
       "[Error] the scripts did not start: script 'main' not found:"},
      {"an error in the main script",
       [](GameTree& g) { g.Replace("scripts/main.lua", "Main = {}", "Main = {}\nlocal broken = nil .. 'x'"); },
       "[Error] the scripts did not start: scripts/main.lua:4: attempt to concatenate a nil value"},
      {"no entry function", [](GameTree& g) { g.Replace("scripts/main.lua", "function Main.Start()", "function Main.Begin()"); },
       "[Error] the scripts did not start: entry function not found: Main.Start"},
      {"no entry behaviour",
       [](GameTree& g) { g.Replace("scenes/Boot.json", R"("type": "BootBehaviour")", R"("type": "Transform")"); },
       "[Error] the first scene ("},
      {"a disabled entry behaviour",
       [](GameTree& g) { g.Replace("scenes/Boot.json", R"("type": "BootBehaviour",)", R"("type": "BootBehaviour", "enabled": false,)"); },
       "[Error] the first scene ("},
      {"a scene that cannot load",
       [](GameTree& g) { g.Replace("scenes/Boot.json", R"("sortingOrder": 0)", R"("sortingOrder": "front")"); },
       "[Error] "},
  };
  for (const auto& c : cases) {
    GameTree game(MinimalGame(), std::string("_") + std::to_string(&c - cases));
    c.breakIt(game);
    // A limit the run would reach only if it went on after the error.
    ProgramRun r = game.PackAndRun({"--fixed-step", "0.02", "--seconds", "3600"});
    EXPECT_EQ(r.exitCode, 1) << c.name << "\n" << r.All();
    EXPECT_EQ(r.err.rfind(c.firstLine, 0), 0u) << c.name << "\n" << r.All();
    EXPECT_EQ(CountOf(r.err, "[Error]") + CountOf(r.err, "[Exception]"), 1u) << c.name << "\n" << r.All();
    EXPECT_LT(r.seconds, 60) << c.name;
  }
}

TEST(Games, TheWatchdogStopsALongLuaCall) {
  GameTree game(MinimalGame());
  // Every update spins for ever; the limit is lowered for the calls after the main script's.
  game.Replace("scripts/main.lua", "function Main.Start()\n", R"(local function spin()
  local n = 0
  while true do n = n + 1 end
end

function Main.Start()
  shell.AppConfig.WatchdogSeconds = 0.2
  UpdateBeat = setmetatable({}, { __call = function() spin() end })
)");
  game.Replace("scripts/main.lua", "local function beat() return setmetatable({}, { __call = function() end }) end",
               "local function beat() return setmetatable({}, { __call = function() end }) end\nframes = 0");
  game.Replace("scripts/main.lua", "UpdateBeat, LateUpdateBeat, FixedUpdateBeat = beat(), beat(), beat()",
               "UpdateBeat, FixedUpdateBeat = beat(), beat()\nLateUpdateBeat = setmetatable({}, { __call = function() frames = frames + 1 if frames == 3 then print('[minimal] late update 3') end end })");
  ProgramRun r = game.PackAndRun({"--fixed-step", "0.02", "--frames", "20"}, Merged());
  EXPECT_EQ(r.exitCode, 1) << r.All();
  const std::string stopped = ": the watchdog stopped function 'spin' after 0.2 s (AppConfig.WatchdogSeconds)";
  EXPECT_TRUE(InOrder(r.out, {"[Exception] scripts/main.lua:", stopped, "stack traceback:", "in function 'spin'",
                              "at LuaLooper.Update (GameManager)"}));
  // Each frame's update is stopped and the game goes on (its late updates still run).
  EXPECT_GE(CountOf(r.out, stopped), 3u) << r.out;
  EXPECT_NE(r.out.find("[minimal] late update 3"), std::string::npos) << r.out;

  // A limit of 0 turns it off for the calls that start afterwards: the updates then loop longer
  // than the limit the main chunk set and are not stopped.
  GameTree off(MinimalGame(), "_off");
  off.Replace("scripts/main.lua", "Main = {}", "Main = {}\nshell.AppConfig.WatchdogSeconds = 0.1");
  off.Replace("scripts/main.lua", "function Main.Start()\n", R"(function Main.Start()
  shell.AppConfig.WatchdogSeconds = 0
  local frames = 0
  UpdateBeat = setmetatable({}, { __call = function()
    frames = frames + 1
    local t = os.clock()
    while os.clock() - t < 0.3 do end
    if frames == 2 then print("[minimal] two long updates") shell.AppUtil.Quit(0) end
  end })
)");
  ProgramRun unchecked = off.PackAndRun({"--fixed-step", "0.02", "--frames", "400"}, Merged());
  EXPECT_EQ(unchecked.exitCode, 0) << unchecked.All();
  EXPECT_NE(unchecked.out.find("[minimal] two long updates"), std::string::npos) << unchecked.All();
  EXPECT_EQ(unchecked.out.find("the watchdog stopped"), std::string::npos) << unchecked.All();
}

TEST(Games, AScriptErrorIsReportedOnceWhereItWasRaised) {
  GameTree game(MinimalGame());
  game.Replace("scripts/main.lua", "function Main.OnClick()\n", R"(local function explode(n)
  local t = nil
  return t.field + n
end

function Main.OnClick()
  explode(1)
)");
  // Through a bound function: the script invokes the button's event, whose listener fails.
  game.Replace("scripts/main.lua", "  button.onClick:AddListener(Main.OnClick)\n",
               "  button.onClick:AddListener(Main.OnClick)\n  button.onClick:Invoke()\n");
  ProgramRun r = game.PackAndRun({"--fixed-step", "0.02", "--frames", "150"});
  EXPECT_EQ(r.exitCode, 1) << r.All();
  EXPECT_EQ(CountOf(r.err, "[Exception]") + CountOf(r.err, "[Error]"), 1u) << r.err;
  EXPECT_EQ(r.err.rfind("[Exception] scripts/main.lua:", 0), 0u) << r.err;
  EXPECT_EQ(CountOf(r.err.substr(0, r.err.find('\n')), "scripts/main.lua:"), 1u) << r.err;  // one position, not one per layer
  EXPECT_TRUE(InOrder(r.err, {": attempt to index local 't' (a nil value)\nstack traceback:", "in function 'explode'",
                              "[C]: in function 'Invoke'", "in a callback of the bundle assets/res/ui/hello.unity3d"}));

  // A person's click reaches the listener through the event system; its error is reported the
  // same way.
  GameTree clicked(MinimalGame(), "_clicked");
  clicked.Replace("scripts/main.lua", "function Main.OnClick()\n", "function Main.OnClick()\n  local t = nil\n  t.x = 1\n");
  ProgramRun c = clicked.PackAndRun({"--fixed-step", "0.02", "--frames", "150", "--input", kInput});
  EXPECT_EQ(c.exitCode, 1) << c.All();
  EXPECT_EQ(CountOf(c.err, "[Exception]") + CountOf(c.err, "[Error]"), 1u) << c.err;
  EXPECT_TRUE(InOrder(c.err, {"[Exception] scripts/main.lua:", ": attempt to index local 't' (a nil value)\nstack traceback:",
                              "in function <scripts/main.lua:"}));
}

TEST(Games, PrintAndTheLogKeepTheirOrderInOnePipe) {
  GameTree game(MinimalGame());
  game.Replace("scripts/main.lua", "function Main.Start()\n", R"(function Main.Start()
  print("[minimal] one")
  shell.AppUtil.LogError("two")
  print("[minimal] three")
  shell.AppUtil.Quit(0)
)");
  ProgramRun r = game.PackAndRun({"--fixed-step", "0.02", "--frames", "100", "--allow-errors"}, Merged());
  EXPECT_EQ(r.exitCode, 0) << r.All();
  EXPECT_TRUE(InOrder(r.out, {"[minimal] one\n", "[Error] two\n", "[minimal] three\n"}));
}
