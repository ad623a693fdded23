// The console's window, read through the immediate-mode GUI's draw records and driven by injected
// mouse and touch input: the virtualised list, the toolbar, the detail view, the sample strip,
// the info page and drag scrolling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "host/engine/imgui/gui.h"
#include "host/engine/platform/system_info.h"
#include "tests/src/debug/console_fixture.h"

namespace shell::testing {
namespace {

using engine::GUI;
using engine::GUIDrawRecord;
using engine::InputInjection;
using engine::LogType;

std::vector<GUIDrawRecord> Records(std::string_view kind, std::string_view style = {}) {
  std::vector<GUIDrawRecord> out;
  for (const auto& r : GUI::drawRecords())
    if (r.kind == kind && (style.empty() || r.style == style)) out.push_back(r);
  return out;
}
std::vector<GUIDrawRecord> RowGroups() {
  std::vector<GUIDrawRecord> out;
  for (const auto& r : GUI::drawRecords())
    if (r.kind == "Group" && (r.style == debug::kEvenRowStyle || r.style == debug::kOddRowStyle ||
                              r.style == debug::kSelectedRowStyle))
      out.push_back(r);
  return out;
}
// The toolbar's controls: everything drawn in the top band of 2 x 32 pixels.
std::vector<GUIDrawRecord> Toolbar(std::string_view kind) {
  std::vector<GUIDrawRecord> out;
  for (const auto& r : Records(kind))
    if (r.rect.y < 64) out.push_back(r);
  return out;
}
const GUIDrawRecord* ByTooltip(ConsoleIcon icon) {
  for (const auto& r : GUI::drawRecords())
    if (r.kind == "Button" && r.tooltip == debug::kTooltips[static_cast<int>(icon)]) return &r;
  return nullptr;
}
std::vector<std::string> CountTexts() {
  std::vector<std::string> out;
  for (const auto& r : Toolbar("Button"))
    if (r.style == debug::kLabelStyle && !r.text.empty()) out.push_back(r.text);
  return out;
}

class ConsoleWindowTest : public ConsoleTest {
 protected:
  LogConsole* OpenConsole(int rows) {
    LogConsole* c = MakeConsole();
    c->ClearAll();
    for (int i = 0; i < rows; ++i) c->StoreLog("row " + std::to_string(i), "", 3);
    c->logScroll.y = 0;
    c->Open();
    Frames(2);
    return c;
  }
  void ClickRecord(const GUIDrawRecord* r) {
    ASSERT_NE(r, nullptr);
    Click(r->rect.center());
  }
};

TEST_F(ConsoleWindowTest, OnlyVisibleRowsAreDrawnAndFillersKeepTheListHeight) {
  LogConsole* c = OpenConsole(100);
  ASSERT_EQ(c->VisibleRows(), 14);  // int(600 x 0.75 / 32)
  const float s = 32;
  // The last case asks for more than the view allows: the scroll view clamps at 3200 - 386.
  for (float scroll : {0.0f, 32.0f * 10 + 5, 32.0f * 50, 1e6f}) {
    SCOPED_TRACE(scroll);
    c->logScroll.y = scroll;
    Frames(2);
    const int n = 100, f = c->firstVisibleRow, visible = std::min(14, n - f);
    auto rows = RowGroups();
    auto fillers = Records("Group", debug::kFillerStyle);
    ASSERT_EQ(static_cast<int>(rows.size()), visible);
    float fillerHeight = 0;
    for (const auto& r : fillers) fillerHeight += r.rect.height;
    EXPECT_FLOAT_EQ(fillerHeight + s * static_cast<float>(rows.size()), s * n);
    // Leading filler s x f (none at the top), trailing one for the rows below.
    const float before = s * f, after = s * (n - visible - f);
    ASSERT_EQ(fillers.size(), static_cast<std::size_t>((before >= 1) + (after > 0)));
    if (before >= 1) {
      EXPECT_FLOAT_EQ(fillers.front().rect.height, before);
    }
    if (after > 0) {
      EXPECT_FLOAT_EQ(fillers.back().rect.height, after);
    }
    // Rows sit where the full list would have them, alternating by their index.
    const float top = 2 * s - c->logScroll.y;
    for (int k = 0; k < visible; ++k) {
      EXPECT_FLOAT_EQ(rows[k].rect.y, top + s * (f + k)) << k;
      EXPECT_FLOAT_EQ(rows[k].rect.height, s);
      EXPECT_EQ(rows[k].style, (f + k) % 2 == 0 ? debug::kEvenRowStyle : debug::kOddRowStyle);
      ASSERT_FALSE(Records("Button", debug::kRowTextStyle).empty());
    }
    EXPECT_EQ(Records("Button", debug::kRowTextStyle).front().text, "row " + std::to_string(f));
  }
  EXPECT_EQ(c->firstVisibleRow, (3200 - 386) / 32);
  EXPECT_EQ(Count(LogType::Error), 0u);

  // An empty list: no rows, no fillers.
  c->ClearAll();
  Frames(2);
  EXPECT_TRUE(RowGroups().empty());
  EXPECT_TRUE(Records("Group", debug::kFillerStyle).empty());
  // Nothing selected and no strip: the lower area and the bottom row are empty backgrounds.
  auto areas = Records("Area", debug::kBackStyle);
  ASSERT_EQ(areas.size(), 3u);
  EXPECT_EQ(areas[1].rect, engine::Rect(0, 450, 800, 150 - 32));
  EXPECT_EQ(areas[2].rect, engine::Rect(0, 600 - 32, 800, 32));
  for (const auto& r : GUI::drawRecords())
    if (r.kind == "Label" || r.kind == "Box") {
      EXPECT_LT(r.rect.y, 450) << r.kind << " " << r.text;
    }
}

TEST_F(ConsoleWindowTest, CountBlocksAndStatisticsSitAtTheRightEdge) {
  const float s = 32;
  for (int rows : {3, 100}) {
    SCOPED_TRACE(rows);
    engine::Engine::Reset();
    engine::GUI::ResetState();
    LogConsole* c = MakeConsole();
    c->ClearAll();
    c->collapse = true;
    for (int i = 0; i < rows; ++i) c->StoreLog("row " + std::to_string(i), "", 3);
    c->StoreLog("row 0", "", 3);
    c->logScroll.y = 0;
    c->showTime = true;
    c->Open();
    Frames(2);
    auto counts = Records("Label", debug::kButtonStyle);
    ASSERT_FALSE(counts.empty());
    EXPECT_EQ(counts[0].text, "2");
    const float w = c->buttonStyle.CalcSize(engine::GUIContent("2")).x + 3;
    // All rows fit: at the edge; otherwise left of the list's 2 x s scroll bar. No filler at the
    // top: no offset.
    const float right = rows == 3 ? 800 : 800 - 2 * s;
    EXPECT_FLOAT_EQ(counts[0].rect.x, right - w);
    EXPECT_FLOAT_EQ(counts[0].rect.y, 2 * s);
    EXPECT_FLOAT_EQ(counts[0].rect.width, w);
    // The time block left of the count: icon then text.
    const auto& sample = c->samples[c->shownEntries[0]->sampleIndex];
    const std::string time = FormatNumber(debug::kNumberFormat1, sample.sampleTime);
    auto texts = Records("Label", debug::kEvenRowStyle);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0].text, time);
    const float t = c->evenRowStyle.CalcSize(engine::GUIContent(time)).x;
    EXPECT_FLOAT_EQ(texts[0].rect.x, right - w - t);
    auto icons = Records("Box", debug::kEvenRowStyle);
    ASSERT_FALSE(icons.empty());
    EXPECT_FLOAT_EQ(icons[0].rect.x, right - w - t - s);
  }
}

TEST_F(ConsoleWindowTest, ToolbarShowsItsSwitchesAndCounts) {
  LogConsole* c = OpenConsole(0);
  c->StoreLog("plain", "", 3);
  c->StoreLog("plain", "", 3);
  c->StoreLog("warn", "", 2);
  c->StoreLog("odd", "", 7);
  Frames(1);
  EXPECT_EQ(CountTexts(), (std::vector<std::string>{"#2", "#1", "#1"}));
  EXPECT_EQ(Toolbar("Button").size(), 15u);
  EXPECT_EQ(Toolbar("TextField").size(), 1u);
  EXPECT_EQ(Records("Label", debug::kOverlayStyle).size(), 4u);
  c->collapse = true;
  Frames(1);
  EXPECT_EQ(CountTexts(), (std::vector<std::string>{"#1", "#1", "#1"}));

  // Without the six optional items: clear, collapse, info, the type groups and close.
  c->clearOnSceneLoadSwitch = c->timeSwitch = c->sceneSwitch = c->memorySwitch = c->frameRateSwitch =
      c->searchSwitch = false;
  Frames(1);
  std::vector<std::string> tips;
  for (const auto& r : Toolbar("Button"))
    if (r.style != debug::kLabelStyle) tips.push_back(r.tooltip);
  EXPECT_EQ(tips, (std::vector<std::string>{debug::kTooltips[0], debug::kTooltips[1], debug::kTooltips[10],
                                            debug::kTooltips[12]}));
  EXPECT_TRUE(Toolbar("TextField").empty());
  EXPECT_TRUE(Records("Label", debug::kOverlayStyle).empty());
  c->timeSwitch = true;
  Frames(1);
  EXPECT_EQ(Records("Label", debug::kOverlayStyle).size(), 1u);

  // Type groups: on = selected look; hidden logs and warnings keep the bar, hidden errors none.
  struct Case {
    bool logs, warnings, errors;
    std::vector<std::string> styles;
  };
  const Case cases[] = {
      {true, true, true, {debug::kSelectedButtonStyle, debug::kSelectedButtonStyle, debug::kSelectedButtonStyle}},
      {false, false, false, {debug::kButtonStyle, debug::kButtonStyle, debug::kLabelStyle}},
      {true, false, false, {debug::kSelectedButtonStyle, debug::kButtonStyle, debug::kLabelStyle}},
  };
  for (const Case& k : cases) {
    c->showLogs = k.logs;
    c->showWarnings = k.warnings;
    c->showErrors = k.errors;
    Frames(1);
    auto groups = Toolbar("Group");
    ASSERT_EQ(groups.size(), 4u);  // the bar, then the three type groups
    EXPECT_EQ(groups[0].style, debug::kButtonStyle);
    EXPECT_EQ((std::vector<std::string>{groups[1].style, groups[2].style, groups[3].style}), k.styles);
  }
}

TEST_F(ConsoleWindowTest, ClicksChangeTheListAtTheEndOfTheirPass) {
  LogConsole* c = OpenConsole(0);
  for (auto [type, text] : std::vector<std::pair<int, const char*>>{{3, "a"}, {3, "a"}, {2, "b"}, {0, "c"}})
    c->StoreLog(text, "at stack()", type);
  Frames(1);
  ASSERT_EQ(c->shownEntries.size(), 4u);

  ClickRecord(ByTooltip(ConsoleIcon::Collapse));
  EXPECT_TRUE(c->collapse);
  EXPECT_EQ(c->shownEntries.size(), 3u);
  Frames(1);
  EXPECT_EQ(RowGroups().size(), 3u);
  EXPECT_EQ(CountTexts(), (std::vector<std::string>{"#1", "#1", "#1"}));

  ClickRecord(ByTooltip(ConsoleIcon::Warning));
  EXPECT_FALSE(c->showWarnings);
  EXPECT_EQ(c->shownEntries.size(), 2u);

  // Typing into the search field filters the list.
  auto field = Toolbar("TextField");
  ASSERT_EQ(field.size(), 1u);
  Click(field[0].rect.center());
  InputInjection::TypeText("c");
  Frames(1);
  EXPECT_EQ(c->searchText, "c");
  ASSERT_EQ(c->shownEntries.size(), 1u);
  EXPECT_EQ(c->shownEntries[0]->message, "c");

  // A row picked by its text shows in the detail view with its stack trace.
  Frames(1);
  auto rowTexts = Records("Button", debug::kRowTextStyle);
  ASSERT_EQ(rowTexts.size(), 1u);
  Click(rowTexts[0].rect.center());
  EXPECT_EQ(c->selectedEntry, c->shownEntries[0]);
  Frames(1);
  EXPECT_EQ(Records("Label", debug::kSelectedRowTextStyle).size(), 1u);
  auto detail = Records("Label", debug::kDetailStyle);
  ASSERT_EQ(detail.size(), 2u);
  EXPECT_EQ(detail[0].text, "c");
  EXPECT_EQ(detail[1].text, "at stack()");
  EXPECT_GE(detail[0].rect.y, 450.0f);

  ClickRecord(ByTooltip(ConsoleIcon::Clear));
  EXPECT_TRUE(c->entries.empty());
  EXPECT_EQ(c->selectedEntry, nullptr);
  Frames(1);
  EXPECT_EQ(CountTexts(), (std::vector<std::string>{"#0", "#0", "#0"}));
  // Every pass matched its layout pass.
  EXPECT_EQ(Count(LogType::Error), 0u);

  // Closing (the toolbar is wider than the screen: scrolled to its end first): the toggle goes,
  // the settings are stored.
  c->toolbarScroll.x = 1e6f;
  Frames(1);
  ClickRecord(ByTooltip(ConsoleIcon::Close));
  EXPECT_FALSE(c->isOpen);
  EXPECT_EQ(c->gameObject()->GetComponent<LogConsoleToggle>(), nullptr);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(debug::kPrefOpen, -1), 0);
  EXPECT_EQ(engine::PlayerPrefs::GetString(debug::kPrefSearchText), "c");
  Frames(1);
  EXPECT_TRUE(GUI::drawRecords().empty());
}

TEST_F(ConsoleWindowTest, DragsScrollTheAreaWhereTheyBegan) {
  LogConsole* c = OpenConsole(100);
  // A drag in the list: the content follows the pointer (up the screen = further down the list).
  InputInjection::MouseDown(0, In(400, 300));
  Frames(1);
  InputInjection::MouseMove(In(400, 200));
  Frames(1);
  EXPECT_FLOAT_EQ(c->logScroll.y, 100);
  InputInjection::MouseMove(In(400, 250));
  Frames(1);
  EXPECT_FLOAT_EQ(c->logScroll.y, 50);
  InputInjection::MouseUp(0, In(400, 250));
  Frames(1);
  EXPECT_FLOAT_EQ(c->logScroll.y, 50);

  // Begun in the toolbar band: only the toolbar scrolls, sideways, even over the list.
  InputInjection::MouseDown(0, In(400, 30));
  Frames(1);
  InputInjection::MouseMove(In(300, 300));
  Frames(1);
  EXPECT_FLOAT_EQ(c->toolbarScroll.x, 100);
  EXPECT_FLOAT_EQ(c->logScroll.y, 50);
  InputInjection::MouseUp(0, In(300, 300));
  Frames(1);

  // On a touch screen two fingers stop every drag.
  engine::Application::setPlatform(engine::RuntimePlatform::IPhonePlayer);
  InputInjection::TouchBegin(0, In(400, 300));
  Frames(1);
  InputInjection::TouchMove(0, In(400, 280));
  Frames(1);
  EXPECT_FLOAT_EQ(c->logScroll.y, 70);
  InputInjection::TouchBegin(1, In(100, 300));
  InputInjection::TouchMove(0, In(400, 200));
  Frames(1);
  InputInjection::TouchMove(0, In(400, 100));
  Frames(1);
  EXPECT_FLOAT_EQ(c->logScroll.y, 70);
  EXPECT_EQ(Count(LogType::Error), 0u);
}

TEST_F(ConsoleWindowTest, RowsShowAOneLinePreviewAndTheDetailViewTheWholeMessage) {
  LogConsole* c = MakeConsole();
  c->ClearAll();
  const std::string longLine(100 * 1024, 'x');
  const std::string lines = "first line\nsecond line";
  const std::string wide = std::string(2000, '\xe6') + "tail";  // stray bytes: one character each
  for (const std::string* m : {&longLine, &lines, &wide}) c->StoreLog(*m, "trace", 3);
  c->logScroll.y = 0;
  c->Open();
  Frames(2);
  auto rows = Records("Button", debug::kRowTextStyle);
  ASSERT_EQ(rows.size(), 3u);
  // A row 800 pixels wide shows at most 801 characters, and only the first line.
  EXPECT_EQ(rows[0].text, longLine.substr(0, 801));
  EXPECT_EQ(rows[1].text, "first line");
  EXPECT_EQ(rows[2].text, wide.substr(0, 801));
  EXPECT_EQ(RowPreview("", 800), "");
  EXPECT_EQ(RowPreview("\xe6\x97\xa5\xe6\x9c\xac", 1), "\xe6\x97\xa5\xe6\x9c\xac");  // whole characters
  EXPECT_EQ(RowPreview("a\r\nb", 800), "a");

  // Selected, the row shows the same preview; the detail view shows all of the message.
  c->selectedEntry = c->shownEntries[0];
  Frames(2);
  auto selected = Records("Label", debug::kSelectedRowTextStyle);
  ASSERT_EQ(selected.size(), 1u);
  EXPECT_EQ(selected[0].text, longLine.substr(0, 801));
  auto detail = Records("Label", debug::kDetailStyle);
  ASSERT_EQ(detail.size(), 2u);
  EXPECT_EQ(detail[0].text, longLine);
  EXPECT_EQ(detail[1].text, "trace");
}

TEST_F(ConsoleWindowTest, SampleStripShowsTheRangeOfTheVisibleSamples) {
  LogConsole* c = OpenConsole(0);
  c->ClearAll();
  c->showSampleStrip = true;
  Frames(1);
  auto labels = [] {
    std::vector<std::string> out;
    for (const auto& r : Records("Label", debug::kLabelStyle))
      if (r.rect.y >= 450) out.push_back(r.text);
    return out;
  };
  // No sample at all: the initial range, and no bottom row for the picked sample.
  EXPECT_EQ(labels(), (std::vector<std::string>{"0.0", "0.0", "100000.0", "100000.0"}));
  static const std::string rateTexts[] = {"30.0", "10.0", "20.0"};  // the samples view their texts
  for (float mb : {3.0f, 1.0f, 2.0f}) {
    LogConsole::FrameSample smp;
    smp.memoryMb = mb;
    smp.frameRate = 10 * mb;
    smp.frameRateText = rateTexts[static_cast<int>(mb) % 3];
    EXPECT_EQ(smp.frameRateText, FormatNumber(debug::kNumberFormat1, smp.frameRate));
    c->samples.push_back(smp);
  }
  Frames(1);
  // The picked sample (0) on the bottom row, then maxima and minima.
  EXPECT_EQ(labels(), (std::vector<std::string>{"0.00", debug::kSceneOutsideBuildList, "3.0", "30.0", "3.0", "30.0",
                                                "1.0", "10.0"}));
  // A press in the strip picks the sample under it: 4 pixels per sample.
  InputInjection::MouseDown(0, In(9, 500));
  Frames(1);
  EXPECT_EQ(c->pickedSample, 2);
  InputInjection::MouseUp(0, In(9, 500));
  Frames(1);
  EXPECT_EQ(labels()[2], "2.0");
  for (const auto& e : Logs(LogType::Error)) ADD_FAILURE() << e.message;
}

TEST_F(ConsoleWindowTest, InfoPageShowsTheDeviceAndSetsSwitchesAndSize) {
  engine::SystemInfo::setDeviceModel("Phone9,1");
  LogConsole* c = OpenConsole(3);
  Frames(3);  // the build information arrives
  EXPECT_EQ(c->buildInfo, "build 42");
  ClickRecord(ByTooltip(ConsoleIcon::Info));
  EXPECT_EQ(c->currentPage, 2);
  Frames(1);
  auto has = [](const std::string& text) { return !GUI::FindRecords("Label", text).empty(); };
  EXPECT_TRUE(has("build 42"));
  EXPECT_TRUE(has("Phone9,1"));
  EXPECT_TRUE(has(debug::kScalerUserText));
  EXPECT_TRUE(has(std::string(debug::kVersionPrefix) + engine::Application::unityVersion()));
  EXPECT_TRUE(has(std::string(debug::kScreenWidthPrefix) + "800"));

  // The search switch off here removes the field from the toolbar; the text stays in force.
  c->searchText = "row 1";
  c->RebuildShownList();
  ClickRecord(ByTooltip(ConsoleIcon::Search));
  EXPECT_FALSE(c->searchSwitch);

  // The slider sets the size: pressed at its right end, 64; styles follow.
  auto slider = Records("HorizontalSlider", debug::kSliderStyle);
  ASSERT_EQ(slider.size(), 1u);
  EXPECT_FLOAT_EQ(slider[0].rect.width, 400);
  Click({slider[0].rect.xMax() - 1, slider[0].rect.center().y});
  EXPECT_FLOAT_EQ(c->size.x, 64);
  EXPECT_FLOAT_EQ(c->size.y, 64);
  EXPECT_EQ(c->buttonStyle.fontSize, 32);
  EXPECT_FLOAT_EQ(c->evenRowStyle.fixedHeight, 64);
  // The page is taller than the screen now: a drag that starts anywhere scrolls it.
  Frames(1);
  InputInjection::MouseDown(0, In(700, 300));
  Frames(1);
  InputInjection::MouseMove(In(700, 100));
  Frames(1);
  EXPECT_FLOAT_EQ(c->infoScroll.y, 200);
  InputInjection::MouseUp(0, In(700, 100));
  c->infoScroll.y = 1e6f;  // to the end, where the back button is
  Frames(2);
  const GUIDrawRecord* back = ByTooltip(ConsoleIcon::Back);
  ASSERT_NE(back, nullptr);
  EXPECT_FLOAT_EQ(back->rect.width, 128);
  ClickRecord(back);
  EXPECT_EQ(c->currentPage, 1);
  Frames(1);
  EXPECT_TRUE(Toolbar("TextField").empty());
  EXPECT_EQ(c->shownEntries.size(), 1u);
  // Rows follow the new size.
  auto rows = RowGroups();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_FLOAT_EQ(rows[0].rect.height, 64);
  EXPECT_EQ(Count(LogType::Error), 0u);
}

}  // namespace
}  // namespace shell::testing
