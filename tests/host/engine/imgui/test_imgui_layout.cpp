// The immediate-mode GUI: layout, hit-testing of injected input and the draw records.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/engine/core/engine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/time.h"
#include "host/engine/imgui/gui.h"
#include "host/engine/imgui/gui_layout.h"
#include "host/engine/platform/input.h"
#include "host/engine/platform/screen.h"
#include "tests/host/engine/core/core_test_util.h"

namespace engine {
namespace {

// A behaviour whose OnGUI runs a test-supplied function.
class Drawer : public MonoBehaviour {
 public:
  std::function<void()> draw;
  void OnGUI() override {
    if (draw) draw();
  }
};

bool SameRect(Rect a, Rect b) {
  return std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f && std::abs(a.width - b.width) < 1e-3f &&
         std::abs(a.height - b.height) < 1e-3f;
}
#define EXPECT_RECT(a, b) EXPECT_TRUE(SameRect(a, b)) << (a).ToString() << " vs " << (b).ToString()

class ImguiTest : public testing::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    Input::ResetAll();
    GUI::ResetState();
    Screen::SetSize(800, 600);
  }
  void TearDown() override {
    Input::ResetAll();
    GUI::ResetState();
    Screen::Reset();
    CoreTest::TearDown();
  }
  Drawer* Make(std::function<void()> draw) {
    auto* d = GameObject::Create("gui")->AddComponent<Drawer>();
    d->draw = std::move(draw);
    Engine::Step(0.02f);  // started
    return d;
  }
  // GUI point (y down) to an input point (y up).
  static Vector2 In(float x, float y) { return {x, 600 - y}; }
  static void Click(float x, float y) {
    InputInjection::MouseDown(0, In(x, y));
    InputInjection::MouseUp(0, In(x, y));
  }
};

// Five 100 x 60 buttons in a horizontal group inside a scroll view inside a 400 x 80 area.
struct Toolbar {
  Vector2 scroll{100, 0};
  int pressed = -1, pressedFrame = -1;
  Rect rects[5];
  void Draw() {
    GUILayout::BeginArea(Rect(0, 0, 400, 80));
    scroll = GUILayout::BeginScrollView(scroll);
    GUILayout::BeginHorizontal();
    for (int i = 0; i < 5; ++i) {
      std::string label(1, 'B');
      label.append(std::to_string(i));
      if (GUILayout::Button(label, {GUILayout::Width(100), GUILayout::Height(60)})) {
        pressed = i;
        pressedFrame = Time::frameCount();
      }
      if (Event::current()->type == EventType::Repaint) rects[i] = GUILayoutUtility::GetLastRect();
    }
    GUILayout::EndHorizontal();
    GUILayout::EndScrollView();
    GUILayout::EndArea();
  }
};

TEST_F(ImguiTest, ToolbarInScrollViewReportsTheClickedButtonWithItsRects) {
  Toolbar bar;
  Make([&] { bar.Draw(); });
  // Button margins 4/2: x = 4, 108, 212, ... in the content; the scroll view shows x 100..500.
  EXPECT_RECT(bar.rects[0], Rect(4, 2, 100, 60));
  EXPECT_RECT(bar.rects[2], Rect(212, 2, 100, 60));
  EXPECT_RECT(bar.rects[4], Rect(420, 2, 100, 60));
  auto drawn = GUI::FindRecords("Button", "B2");
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_RECT(drawn[0].rect, Rect(112, 2, 100, 60));
  EXPECT_TRUE(drawn[0].visible());
  // Content 524 wide in a 400 wide view: a horizontal bar (15 high) under a 65 high view.
  auto hbar = GUI::FindRecords("HorizontalScrollbar");
  ASSERT_EQ(hbar.size(), 1u);
  EXPECT_RECT(hbar[0].rect, Rect(0, 65, 400, 15));
  EXPECT_TRUE(GUI::FindRecords("VerticalScrollbar").empty());
  EXPECT_EQ(bar.scroll.x, 100.0f);

  Click(150, 30);  // over the third button on screen
  Engine::Step(0.02f);
  EXPECT_EQ(bar.pressed, 2);
  EXPECT_EQ(bar.pressedFrame, Time::frameCount());
  EXPECT_RECT(bar.rects[2], Rect(212, 2, 100, 60));

  // Press on one frame, release on the next: pressed in the frame of the release.
  bar.pressed = -1;
  InputInjection::MouseDown(0, In(260, 30));  // fourth button (content x 316..416)
  Engine::Step(0.02f);
  EXPECT_EQ(bar.pressed, -1);
  auto held = GUI::FindRecords("Button", "B3");
  ASSERT_EQ(held.size(), 1u);
  EXPECT_TRUE(held[0].active);
  EXPECT_EQ(held[0].background, GUI::skin()->button.active.background);
  InputInjection::MouseUp(0, In(260, 30));
  Engine::Step(0.02f);
  EXPECT_EQ(bar.pressed, 3);

  // Released elsewhere: no press. Clicks outside the visible view hit nothing.
  bar.pressed = -1;
  InputInjection::MouseDown(0, In(150, 30));
  Engine::Step(0.02f);
  InputInjection::MouseUp(0, In(380, 30));
  Engine::Step(0.02f);
  Click(150, 70);  // on the scroll bar band, below the buttons' visible part
  Engine::Step(0.02f);
  EXPECT_EQ(bar.pressed, -1);

  // The wheel scrolls (20 px per unit) and clamps to the content.
  InputInjection::MouseMove(In(150, 30));
  InputInjection::MouseScroll({1, 0});
  Engine::Step(0.02f);
  EXPECT_EQ(bar.scroll.x, 120.0f);
  bar.scroll.x = 1000;
  Engine::Step(0.02f);
  EXPECT_EQ(bar.scroll.x, 124.0f);
}

TEST_F(ImguiTest, GroupsStretchFlexibleSpaceAndOptions) {
  Rect a, b, c, label, box;
  Make([&] {
    GUILayout::BeginArea(Rect(10, 20, 300, 200));
    GUILayout::BeginHorizontal();
    GUILayout::Button("a", {GUILayout::Width(50)});
    a = GUILayoutUtility::GetLastRect();
    GUILayout::FlexibleSpace();
    GUILayout::Button("b", {GUILayout::Width(50)});
    b = GUILayoutUtility::GetLastRect();
    GUILayout::EndHorizontal();
    GUILayout::Space(10);
    GUILayout::Button("wide");  // stretches across the area
    c = GUILayoutUtility::GetLastRect();
    GUILayout::Label("one two three four five six seven", {GUILayout::MaxWidth(120)});
    label = GUILayoutUtility::GetLastRect();
    GUILayout::Box("x", {GUILayout::Height(30), GUILayout::ExpandWidth(false)});
    box = GUILayoutUtility::GetLastRect();
    GUILayout::EndArea();
  });
  const GUISkin& skin = *GUI::skin();
  float buttonH = skin.button.CalcSize(GUIContent("a")).y;
  EXPECT_RECT(a, Rect(4, 2, 50, buttonH));
  EXPECT_RECT(b, Rect(300 - 4 - 50, 2, 50, buttonH));
  EXPECT_RECT(c, Rect(4, 2 + buttonH + 2 + 10 + 2, 292, buttonH));
  // The label wraps within its maximum width: several lines high.
  EXPECT_FLOAT_EQ(label.width, 120.0f);
  EXPECT_FLOAT_EQ(label.height, skin.label.CalcHeight(GUIContent("one two three four five six seven"), 120));
  EXPECT_GT(label.height, 2 * skin.label.lineHeight());
  EXPECT_FLOAT_EQ(box.height, 30.0f);
  EXPECT_FLOAT_EQ(box.width, skin.box.CalcSize(GUIContent("x")).x);
  // Records are on the screen: the area's offset applies.
  auto drawn = GUI::FindRecords("Button", "b");
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_RECT(drawn[0].rect, Rect(10 + 246, 22, 50, buttonH));
}

TEST_F(ImguiTest, TogglesTextFieldsSlidersAndWindows) {
  bool on = false;
  std::string text = "ab";
  float value = 0.5f;
  int windowCalls = 0;
  Make([&] {
    on = GUI::Toggle(Rect(0, 0, 100, 20), on, "t");
    text = GUI::TextField(Rect(0, 30, 200, 20), text, 4);
    value = GUI::HorizontalSlider(Rect(0, 60, 212, 12), value, 0, 10);
    GUI::Window(7, Rect(300, 100, 200, 150), [&](int id) {
      EXPECT_EQ(id, 7);
      ++windowCalls;
      GUILayout::Label("inside");
    }, "Title");
  });
  EXPECT_EQ(value, 0.5f);  // in range: kept
  Click(10, 10);
  Engine::Step(0.02f);
  EXPECT_TRUE(on);
  EXPECT_TRUE(GUI::FindRecords("Toggle")[0].on);

  Click(10, 40);  // focus the field, then type
  InputInjection::TypeText("cdé");
  Engine::Step(0.02f);
  EXPECT_EQ(text, "abcd");  // at most 4 characters
  InputInjection::KeyDown(KeyCode::Backspace);
  Engine::Step(0.02f);
  EXPECT_EQ(text, "abc");
  InputInjection::KeyUp(KeyCode::Backspace);
  InputInjection::TypeText("é");
  Engine::Step(0.02f);
  EXPECT_EQ(text, "abcé");
  EXPECT_TRUE(GUI::FindRecords("TextField", "abcé")[0].focused);

  // Slider: thumb 12 wide; x = 6 + f × 200.
  InputInjection::MouseDown(0, In(106, 65));
  Engine::Step(0.02f);
  EXPECT_NEAR(value, 5.0f, 1e-4f);
  InputInjection::MouseMove(In(500, 65));
  Engine::Step(0.02f);
  EXPECT_EQ(value, 10.0f);  // dragging goes on outside and clamps
  InputInjection::MouseUp(0, In(500, 65));
  Engine::Step(0.02f);

  EXPECT_GT(windowCalls, 0);
  auto win = GUI::FindRecords("Window", "Title");
  ASSERT_EQ(win.size(), 1u);
  EXPECT_RECT(win[0].rect, Rect(300, 100, 200, 150));
  auto inside = GUI::FindRecords("Label", "inside");
  ASSERT_EQ(inside.size(), 1u);
  const GUISkin& skin = *GUI::skin();
  EXPECT_FLOAT_EQ(inside[0].rect.x, 300 + skin.window.padding.left + skin.label.margin.left);
  EXPECT_FLOAT_EQ(inside[0].rect.y, 100 + skin.window.padding.top + skin.label.margin.top);
}

// A page laid out the way the log console lays out its own (a styled full-screen area, a skin
// copy without scroll bars, a scroll view, fixed-size buttons, a text field over a box's rect, a
// styled slider), driven by touches alone.
TEST_F(ImguiTest, AStyledPageWorksFromTouchesAlone) {
  GUISkin noBars = *GUI::skin();
  noBars.verticalScrollbar.fixedWidth = noBars.verticalScrollbarThumb.fixedWidth = 0;
  noBars.horizontalScrollbar.fixedHeight = noBars.horizontalScrollbarThumb.fixedHeight = 0;
  GUIStyle back("back"), button("button"), search("search"), slider("slider"), thumb("thumb");
  button.alignment = TextAnchor::MiddleCenter;
  button.margin = {1, 1, 1, 1};
  search.alignment = TextAnchor::LowerCenter;
  slider.fixedHeight = 32;
  thumb.fixedWidth = 32;
  Vector2 scroll;
  std::string text = "log";
  float size = 32;
  int clears = 0;
  Make([&] {
    GUI::setSkin(&noBars);
    GUILayout::BeginArea(Rect(0, 0, 800, 600), back);
    scroll = GUILayout::BeginScrollView(scroll);
    GUILayout::BeginHorizontal();
    if (GUILayout::Button("clear", button, {GUILayout::Width(64), GUILayout::Height(64)})) ++clears;
    GUILayout::Box("", button, {GUILayout::Width(64), GUILayout::Height(64)});
    text = GUI::TextField(GUILayoutUtility::GetLastRect(), text, search);
    GUILayout::EndHorizontal();
    size = GUILayout::HorizontalSlider(size, 16, 64, slider, thumb, {GUILayout::Width(400)});
    GUILayout::Space(2000);  // taller than the screen, yet no bars with this skin
    GUILayout::EndScrollView();
    GUILayout::EndArea();
  });
  EXPECT_TRUE(GUI::FindRecords("VerticalScrollbar").empty());
  auto tap = [](Rect r) {
    InputInjection::TouchBegin(0, In(r.center().x, r.center().y));
    Engine::Step(0.02f);
    InputInjection::TouchEnd(0);
    Engine::Step(0.02f);
  };
  ASSERT_EQ(GUI::FindRecords("Button", "clear").size(), 1u);
  tap(GUI::FindRecords("Button", "clear")[0].rect);
  EXPECT_EQ(clears, 1);

  ASSERT_EQ(GUI::FindRecords("TextField").size(), 1u);
  const Rect field = GUI::FindRecords("TextField")[0].rect;
  EXPECT_FLOAT_EQ(field.width, 64);
  tap(field);
  InputInjection::TypeText(" x");
  Engine::Step(0.02f);
  EXPECT_EQ(text, "log x");
  EXPECT_EQ(GUI::FindRecords("TextField")[0].style, "search");

  // The slider's thumb is 32 wide: value 16 + 48 × (x − left − 16) / 368.
  ASSERT_EQ(GUI::FindRecords("HorizontalSlider").size(), 1u);
  const Rect bar = GUI::FindRecords("HorizontalSlider")[0].rect;
  EXPECT_FLOAT_EQ(bar.width, 400);
  EXPECT_FLOAT_EQ(bar.height, 32);
  const float y = bar.center().y;
  InputInjection::TouchBegin(0, In(bar.x + 16 + 368 * 0.5f, y));
  Engine::Step(0.02f);
  EXPECT_NEAR(size, 40, 1e-3);
  InputInjection::TouchMove(0, In(bar.x + 16 + 368 * 0.25f, y));
  Engine::Step(0.02f);
  EXPECT_NEAR(size, 28, 1e-3);
  InputInjection::TouchMove(0, In(790, y));  // past the end: clamped
  Engine::Step(0.02f);
  EXPECT_FLOAT_EQ(size, 64);
  InputInjection::TouchEnd(0);
  Engine::Step(0.02f);
  EXPECT_FLOAT_EQ(size, 64);
}

TEST_F(ImguiTest, TouchesClickAndMismatchedPassesAreReported) {
  int clicks = 0;
  bool extra = false;
  int frame = 0;
  Make([&] {
    if (GUI::Button(Rect(0, 0, 100, 100), "b")) ++clicks;
    // A control only in the Layout pass breaks the layout of the later pass.
    if (Event::current()->type == EventType::Layout && extra) GUILayout::Button("only in layout");
    GUILayout::Button("next");
    ++frame;
  });
  InputInjection::TouchBegin(0, In(50, 50));
  Engine::Step(0.02f);
  InputInjection::TouchEnd(0, In(50, 50));
  Engine::Step(0.02f);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Count(LogType::Error), 0u);
  extra = true;
  Engine::Step(0.02f);
  EXPECT_GE(Count(LogType::Error), 1u);
  EXPECT_EQ(Event::current(), nullptr);
}

TEST_F(ImguiTest, AUsedEventStopsAtTheFirstBehaviourAndGroupStylesDraw) {
  int first = 0, second = 0;
  GUIStyle bar("bar");
  bar.padding = {5, 5, 5, 5};
  Texture2D* barTexture = Texture2D::Create(4, 4);
  bar.normal.background = barTexture;
  bar.normal.textColor = Color::red();
  Rect inner;
  Make([&] {
    if (GUI::Button(Rect(0, 0, 100, 100), "top")) ++first;
  });
  Make([&] {
    if (GUI::Button(Rect(50, 50, 100, 100), "under")) ++second;
    GUILayout::BeginArea(Rect(200, 200, 100, 100));
    GUILayout::BeginHorizontal(bar);
    GUILayout::Label("x", {GUILayout::Width(20)});
    inner = GUILayoutUtility::GetLastRect();
    GUILayout::EndHorizontal();
    GUILayout::EndArea();
  });
  Click(75, 75);  // over both: the first behaviour takes the click
  Engine::Step(0.02f);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  Click(125, 125);
  Engine::Step(0.02f);
  EXPECT_EQ(second, 1);
  auto group = GUI::FindRecords("Group");
  ASSERT_EQ(group.size(), 1u);
  EXPECT_EQ(group[0].style, "bar");
  EXPECT_EQ(group[0].background, barTexture);
  EXPECT_EQ(group[0].textColor, Color::red());
  EXPECT_EQ(group[0].rect.x, 200.0f);
  EXPECT_EQ(inner.x, 5.0f + GUI::skin()->label.margin.left);
}

TEST_F(ImguiTest, StylesMeasureAndSkinsCopy) {
  GUIStyle s("s");
  s.fontSize = 20;
  s.padding = {2, 3, 4, 5};
  // 'W' 0.9 × 20 = 18, 'i' 0.3 × 20 = 6; line height round(1.15 × 20) = 23.
  Vector2 size = s.CalcSize(GUIContent("Wi"));
  EXPECT_FLOAT_EQ(size.x, 18 + 6 + 5);
  EXPECT_FLOAT_EQ(size.y, 23 + 9);
  EXPECT_FLOAT_EQ(s.CalcSize(GUIContent("Wi\nW")).y, 2 * 23 + 9);
  s.fixedWidth = 40;
  EXPECT_FLOAT_EQ(s.CalcSize(GUIContent("Wi")).x, 40);
  Texture2D* icon = Texture2D::Create(16, 30);
  GUIStyle img;
  EXPECT_FLOAT_EQ(img.CalcSize(GUIContent("", icon)).y, 30);
  img.imagePosition = ImagePosition::ImageAbove;
  EXPECT_FLOAT_EQ(img.CalcSize(GUIContent("a", icon)).y, 30 + img.lineHeight());
  GUIStyle wrap;
  wrap.wordWrap = true;
  EXPECT_FLOAT_EQ(wrap.CalcHeight(GUIContent("aa aa aa"), 1000), wrap.lineHeight());
  EXPECT_FLOAT_EQ(wrap.CalcHeight(GUIContent("aa aa aa"), 20), 3 * wrap.lineHeight());

  GUISkin copy = *GUI::skin();
  copy.verticalScrollbar.fixedWidth = 0;
  EXPECT_EQ(GUI::skin()->verticalScrollbar.fixedWidth, 15.0f);
  EXPECT_EQ(copy.FindStyle("VerticalScrollbar"), &copy.verticalScrollbar);
  copy.customStyles.push_back(GUIStyle("mine"));
  EXPECT_EQ(copy.FindStyle("mine"), &copy.customStyles.back());
  EXPECT_EQ(copy.FindStyle("missing"), nullptr);
  EXPECT_EQ(&copy.GetStyle("missing"), &GUIStyle::none());
  EXPECT_EQ(Count(LogType::Warning), 1u);
}

}  // namespace
}  // namespace engine
