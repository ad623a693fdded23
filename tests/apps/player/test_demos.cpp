// The scroll-view demos (sample/demos) packed and run headless: scripted clicks open each menu
// entry in turn and return with the demo's back button, as a person going through the menu would.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/samples/scroll/names.h"
#include "src/samples/scroll/scroll_demo_menu.h"
#include "tests/apps/player/game_tree.h"

namespace fs = std::filesystem;
using namespace apps_test;

namespace {

constexpr float kScreenHeight = 750;  // the player's default screen is 1334 x 750
constexpr int kBackX = 100, kBackY = 700;  // every demo's back button (top-left corner)

fs::path DemosTree() { return fs::path(SAMPLE_DIR) / "demos"; }

nlohmann::json ReadJson(const fs::path& p) { return nlohmann::json::parse(ReadWhole(p)); }

// The names of the scenes that content.json lists (each scene file's own "name").
std::set<std::string> ListedScenes() {
  std::set<std::string> names;
  const nlohmann::json content = ReadJson(DemosTree() / "content.json");
  for (const auto& path : content.at("scenes"))
    names.insert(ReadJson(DemosTree() / path.get<std::string>()).at("name").get<std::string>());
  return names;
}

const nlohmann::json* FindObject(const nlohmann::json& objects, const std::string& name) {
  for (const auto& o : objects) {
    if (o.value("name", "") == name) return &o;
    if (o.contains("children"))
      if (const nlohmann::json* found = FindObject(o["children"], name)) return found;
  }
  return nullptr;
}

struct Point {
  int x, y;
};

// The screen centres of the menu's buttons, in child order, read from the menu scene (buttons
// anchored at the canvas's top-left corner, pivot in their middle).
std::vector<Point> MenuButtonCentres() {
  const nlohmann::json menu = ReadJson(DemosTree() / "scenes" / (std::string(shell::demo_names::kMenuScene) + ".json"));
  const nlohmann::json* container = FindObject(menu.at("objects"), "ButtonContainer");
  std::vector<Point> out;
  if (!container) return out;
  for (const auto& button : container->at("children")) {
    for (const auto& c : button.at("components")) {
      if (c.value("type", "") != "RectTransform") continue;
      EXPECT_EQ(c.at("anchorMin"), nlohmann::json({0, 1})) << button;
      EXPECT_EQ(c.at("anchorMax"), nlohmann::json({0, 1})) << button;
      EXPECT_EQ(c.at("pivot"), nlohmann::json({0.5, 0.5})) << button;
      const auto& at = c.at("anchoredPosition");
      out.push_back({static_cast<int>(at[0].get<float>()), static_cast<int>(kScreenHeight + at[1].get<float>())});
    }
  }
  return out;
}

struct Visit {
  int entry;          // 0-based menu position
  std::string scene;  // the scene it opens
};

// The menu entries the run goes through: all of them, each scene listed in the content.
std::vector<Visit> EntriesToVisit() {
  const std::set<std::string> listed = ListedScenes();
  std::vector<Visit> visits;
  const auto& entries = shell::ScrollDemoMenu::DefaultEntries();
  for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
    EXPECT_TRUE(listed.count(entries[i].SceneName)) << "menu entry " << i << ": scene " << entries[i].SceneName
                                                    << " is not in sample/demos/content.json";
    visits.push_back({i, entries[i].SceneName});
  }
  return visits;
}

}  // namespace

TEST(Demos, EveryMenuEntryOpensByAClickAndReturnsWithBack) {
  const std::vector<Point> centres = MenuButtonCentres();
  ASSERT_EQ(centres.size(), static_cast<size_t>(shell::ScrollDemoMenu::kEntryCount));
  const std::vector<Visit> visits = EntriesToVisit();

  GameTree game(DemosTree());
  // A click on the entry, a second and a half in the demo, the back button, half a second in the
  // menu; then the next entry.
  constexpr int kFirstClick = 30, kInDemo = 75, kInMenu = 25;
  std::string input;
  int frame = kFirstClick;
  for (const Visit& v : visits) {
    const Point p = centres[static_cast<size_t>(v.entry)];
    input += "frame " + std::to_string(frame) + " click " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
    frame += kInDemo;
    input += "frame " + std::to_string(frame) + " click " + std::to_string(kBackX) + " " + std::to_string(kBackY) + "\n";
    frame += kInMenu;
  }
  game.Write("run-input.txt", input);

  RunOptions options;
  options.mergeOutput = true;
  options.timeoutSeconds = 240;
  ProgramRun r = game.PackAndRun({"--fixed-step", "0.02", "--frames", std::to_string(frame + 10), "--input",
                                  (game.src() / "run-input.txt").string()},
                                 options);
  EXPECT_EQ(r.exitCode, 0) << r.All();
  EXPECT_EQ(r.out.find("[Error]"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("[Exception]"), std::string::npos) << r.out;

  const std::string menu = "[demos] scene " + std::string(shell::demo_names::kMenuScene) + "\n";
  std::vector<std::string> shown = {"[demos] started", menu};
  for (const Visit& v : visits) {
    shown.push_back("[demos] scene " + v.scene + "\n");
    shown.push_back(menu);
  }
  EXPECT_TRUE(InOrder(r.out, shown));
}
