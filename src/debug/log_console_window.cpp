// LogConsole: the window frame (areas, page dispatch), styles and skins, pointer input and drag
// scrolling, and the toolbar.
#include "host/engine/core/time.h"
#include "host/engine/imgui/gui.h"
#include "host/engine/imgui/gui_layout.h"
#include "host/engine/platform/application.h"
#include "host/engine/platform/input.h"
#include "host/engine/platform/screen.h"
#include "src/debug/log_console.h"
#include "src/debug/names.h"

namespace shell {

using engine::GUI;
using engine::GUILayout;
using engine::GUILayoutUtility;
using engine::Rect;
using engine::Vector2;

namespace {

bool TouchPlatform() {
  auto p = engine::Application::platform();
  return p == engine::RuntimePlatform::IPhonePlayer || p == engine::RuntimePlatform::Android;
}

float ScreenW() { return static_cast<float>(engine::Screen::width()); }
float ScreenH() { return static_cast<float>(engine::Screen::height()); }

}  // namespace

// Queues work that would change what is being drawn, such as the lists or the page, until
// DrawWindow is left.
void LogConsole::AfterPass(std::function<void()> work) { afterPass_.push_back(std::move(work)); }

// The queue is swapped out before it runs, so work that queues more work does not disturb the
// loop; the addition waits for the next run.
void LogConsole::RunAfterPass() {
  std::vector<std::function<void()>> work;
  work.swap(afterPass_);
  for (auto& w : work) w();
}

// The press position is refreshed first because all drag tests of the pass use it. At a height of
// 1000 and rows of 32 the toolbar takes 0 to 64, the list 64 to 750 and the lower part 750 to 968,
// which leaves one row for the bottom bar.
void LogConsole::DrawWindow() {
  if (!isOpen) return;
  float w = ScreenW(), h = ScreenH(), s = size.x;
  screenRect = Rect(0, 0, w, h);
  UpdatePressPosition();
  listRect = Rect(0, 2 * s, w, 0.75f * h - 2 * s);
  lowerRect = Rect(0, 0.75f * h, w, 0.25f * h - s);
  // The destructor runs the queued work on every way out of the function, after the page has
  // closed its areas and scroll views.
  struct AfterPassScope {
    LogConsole* console;
    ~AfterPassScope() { console->RunAfterPass(); }
  } scope{this};
  if (currentPage == 1) {
    DrawToolbar();
    DrawLogList();
  } else if (currentPage == 2) {
    DrawInfoPage();
  }
}

// All measures come from size.x, so a new size shows only after this has run again. A size of 32
// gives a font of 16 and a padding of 6, cut down from 6.4. The styles keep plain pointers to the
// textures, which must outlive them.
void LogConsole::BuildStyles() {
  using engine::GUIStyle;
  using engine::RectOffset;
  using engine::TextAnchor;
  using engine::TextClipping;
  float s = size.x;
  int font = static_cast<int>(s * 0.5f);
  int p = static_cast<int>(s * 0.2f);
  RectOffset one(1, 1, 1, 1), pad(p, p, p, p);
  engine::Texture2D* bar = textures.barTexture.get();
  engine::Texture2D* activeButton = textures.activeButtonTexture.get();
  engine::Texture2D* evenRow = textures.evenRowTexture.get();
  engine::Texture2D* oddRow = textures.oddRowTexture.get();
  engine::Texture2D* selected = textures.selectedTexture.get();

  buttonStyle = GUIStyle(debug::kButtonStyle);
  buttonStyle.border = one;
  buttonStyle.normal.background = bar;
  buttonStyle.active.background = activeButton;
  buttonStyle.alignment = TextAnchor::MiddleCenter;
  buttonStyle.margin = one;
  buttonStyle.clipping = TextClipping::Clip;
  buttonStyle.fontSize = font;

  selectedButtonStyle = GUIStyle(debug::kSelectedButtonStyle);
  selectedButtonStyle.border = one;
  selectedButtonStyle.normal.background = activeButton;
  selectedButtonStyle.alignment = TextAnchor::MiddleCenter;
  selectedButtonStyle.margin = one;
  selectedButtonStyle.fontSize = font;

  labelStyle = GUIStyle(debug::kLabelStyle);
  labelStyle.clipping = TextClipping::Clip;
  labelStyle.border = RectOffset();
  labelStyle.normal.background = nullptr;
  labelStyle.fontSize = font;
  labelStyle.alignment = TextAnchor::MiddleCenter;

  overlayStyle = GUIStyle(debug::kOverlayStyle);
  overlayStyle.clipping = TextClipping::Clip;
  overlayStyle.border = RectOffset();
  overlayStyle.normal.background = nullptr;
  overlayStyle.fontSize = font;
  overlayStyle.fontStyle = engine::FontStyle::Bold;
  overlayStyle.alignment = TextAnchor::LowerLeft;

  backStyle = GUIStyle(debug::kBackStyle);
  backStyle.normal.background = evenRow;
  backStyle.clipping = TextClipping::Clip;
  backStyle.fontSize = font;

  auto row = [&](const char* name, engine::Texture2D* background) {
    GUIStyle st(name);
    st.normal.background = background;
    // The list's fillers and the blocks in DrawRow count on rows exactly this high; another height
    // would shift them against the text.
    st.fixedHeight = s;
    st.clipping = TextClipping::Clip;
    st.alignment = TextAnchor::UpperLeft;
    st.imagePosition = engine::ImagePosition::ImageLeft;
    st.fontSize = font;
    return st;
  };
  evenRowStyle = row(debug::kEvenRowStyle, evenRow);
  oddRowStyle = row(debug::kOddRowStyle, oddRow);

  rowTextStyle = GUIStyle(debug::kRowTextStyle);
  rowTextStyle.fixedHeight = s;
  rowTextStyle.clipping = TextClipping::Clip;
  rowTextStyle.alignment = TextAnchor::UpperLeft;
  rowTextStyle.fontSize = font;
  rowTextStyle.padding = pad;

  selectedRowStyle = GUIStyle(debug::kSelectedRowStyle);
  selectedRowStyle.normal.background = selected;
  selectedRowStyle.fixedHeight = s;
  selectedRowStyle.clipping = TextClipping::Clip;
  selectedRowStyle.alignment = TextAnchor::UpperLeft;
  selectedRowStyle.normal.textColor = engine::Color::white();
  selectedRowStyle.fontSize = font;

  // A copy, so background, height and text colour match the selected row. Changes meant for both
  // must come before this line.
  selectedRowTextStyle = selectedRowStyle;
  selectedRowTextStyle.name = debug::kSelectedRowTextStyle;
  selectedRowTextStyle.padding = pad;

  detailStyle = GUIStyle(debug::kDetailStyle);
  // Wrapping without a fixed height lets a long message or stack trace grow downwards, and the
  // scroll view takes up the rest.
  detailStyle.wordWrap = true;
  detailStyle.fontSize = font;
  detailStyle.padding = pad;

  searchStyle = GUIStyle(debug::kSearchStyle);
  searchStyle.clipping = TextClipping::Clip;
  searchStyle.alignment = TextAnchor::LowerCenter;
  searchStyle.fontSize = font;
  searchStyle.wordWrap = true;

  sliderStyle = GUIStyle(debug::kSliderStyle);
  sliderStyle.normal.background = bar;
  sliderStyle.fixedHeight = s;
  sliderStyle.border = one;

  sliderThumbStyle = GUIStyle(debug::kSliderThumbStyle);
  sliderThumbStyle.normal.background = selected;
  sliderThumbStyle.fixedWidth = s;

  // Works on a copy of the shared skin, so each scroll view has its own bar sizes. A size of 0
  // leaves no visible bar: the toolbar has none, the list a vertical one and the strip a
  // horizontal one.
  auto scroller = [&](float verticalWidth, float horizontalHeight) {
    engine::GUISkin skin = textures.skin;
    skin.verticalScrollbar.fixedWidth = skin.verticalScrollbarThumb.fixedWidth = verticalWidth;
    skin.horizontalScrollbar.fixedHeight = skin.horizontalScrollbarThumb.fixedHeight = horizontalHeight;
    return skin;
  };
  toolbarSkin = scroller(0, 0);
  listSkin = scroller(2 * s, 0);
  stripSkin = scroller(0, 2 * s);
}

// Records only the start of a press. The position stays after the release, so later passes still
// know where the last press was.
void LogConsole::UpdatePressPosition() {
  using engine::Input;
  if (TouchPlatform()) {
    if (Input::touchCount() == 1) {
      engine::Touch t = Input::GetTouch(0);
      if (t.phase == engine::TouchPhase::Began) pressPosition = t.position;
    }
  } else if (Input::GetMouseButtonDown(0)) {
    engine::Vector3 m = Input::mousePosition();
    pressPosition = {m.x, m.y};
  }
}

// The distance from the start of the press, not from the last pass; it is zero when nothing is
// held, which lets DragScroll start afresh.
Vector2 LogConsole::GetDragDelta() {
  using engine::Input;
  if (TouchPlatform()) {
    if (Input::touchCount() == 1) return Input::GetTouch(0).position - pressPosition;
    return {0, 0};
  }
  if (Input::GetMouseButton(0)) {
    engine::Vector3 m = Input::mousePosition();
    pointerPosition = {m.x, m.y};
    return pointerPosition - pressPosition;
  }
  return {0, 0};
}

// Turns the total drag into steps: totals of 5 and then 12 scroll by 5 and then 7, and a second
// pass with the same 12 adds nothing. last is stored even when the test fails, so a drag never
// jumps.
void LogConsole::DragScroll(float delta, bool pressTest, float& scroll, float& last, bool subtract) {
  if (delta != 0 && pressTest) {
    float change = delta - last;
    scroll += subtract ? -change : change;
  }
  last = delta;
}

void LogConsole::DrawToolbar() {
  float w = ScreenW(), h = ScreenH(), s = size.x, b = 2 * s;
  toolbarRect = Rect(0, 0, w, b);
  GUI::setSkin(&toolbarSkin);
  Vector2 d = GetDragDelta();
  // A position of (0, 0) is taken as no press yet. y counts from the bottom, so the toolbar is the
  // band above h - b.
  DragScroll(d.x, pressPosition != Vector2(0, 0) && pressPosition.y > h - b, toolbarScroll.x, toolbarDragX, true);

  GUILayout::BeginArea(toolbarRect);
  toolbarScroll = GUILayout::BeginScrollView(toolbarScroll);
  GUILayout::BeginHorizontal(buttonStyle);

  auto button = [&](const engine::GUIContent& content, const engine::GUIStyle& style) {
    return GUILayout::Button(content, style, {GUILayout::Width(b), GUILayout::Height(b)});
  };
  auto styleFor = [&](bool on) -> const engine::GUIStyle& { return on ? selectedButtonStyle : buttonStyle; };
  // Reads the rect of the last control laid out, so it has to follow its button directly.
  auto overlay = [&](const std::string& text) { GUI::Label(GUILayoutUtility::GetLastRect(), text, overlayStyle); };

  if (button(clearIcon, buttonStyle)) AfterPass([this] { ClearAll(); });
  // Rebuilding the list here would change the rows that DrawLogList is about to lay out in the
  // same pass.
  if (button(collapseIcon, styleFor(collapse)))
    AfterPass([this] {
      collapse = !collapse;
      RebuildShownList();
    });
  if (clearOnSceneLoadSwitch && button(clearOnSceneLoadIcon, styleFor(clearOnSceneLoad)))
    clearOnSceneLoad = !clearOnSceneLoad;
  if (timeSwitch) {
    // Flipped at once, unlike collapse: the row blocks this shows have explicit rects and add
    // nothing to the layout.
    if (button(timeIcon, styleFor(showTime))) showTime = !showTime;
    overlay(FormatNumber(debug::kNumberFormat2, engine::Time::realtimeSinceStartup()));
  }
  if (sceneSwitch) {
    if (button(sceneIcon, styleFor(showScene))) showScene = !showScene;
    overlay(currentSceneName);
  }
  if (memorySwitch) {
    if (button(memoryIcon, styleFor(showMemory))) showMemory = !showMemory;
    overlay(FormatNumber(debug::kNumberFormat2, heapMemoryMb));
  }
  if (frameRateSwitch) {
    if (button(frameRateIcon, styleFor(showFrameRate))) showFrameRate = !showFrameRate;
    overlay(framesPerSecondText);
  }
  if (searchSwitch) {
    // The box reserves the square in the layout and the text field is then placed over it.
    GUILayout::Box(searchIcon, buttonStyle, {GUILayout::Width(b), GUILayout::Height(b)});
    std::string text = GUI::TextField(GUILayoutUtility::GetLastRect(), searchText, searchStyle);
    // Only a changed text queues a rebuild; the lambda holds its own copy because text is gone by
    // the time it runs.
    if (text != searchText)
      AfterPass([this, text] {
        searchText = text;
        RebuildShownList();
      });
  }
  if (button(infoIcon, buttonStyle)) AfterPass([this] { currentPage = 2; });
  GUILayout::FlexibleSpace();

  auto typeGroup = [&](const engine::GUIContent& icon, bool& on, int count, const engine::GUIStyle& offStyle) {
    // The count is a second button beside the icon, and both are called before their results are
    // combined, so each is laid out on every pass.
    GUILayout::BeginHorizontal(on ? selectedButtonStyle : offStyle);
    bool byIcon = button(icon, labelStyle);
    std::string countText = debug::kCountPrefix;
    countText += std::to_string(count);
    bool byCount = button(engine::GUIContent(countText), labelStyle);
    GUILayout::EndHorizontal();
    // on refers to a member of the console, not to a local, so the captured reference is still
    // valid when the work runs.
    if (byIcon || byCount)
      AfterPass([this, &on] {
        on = !on;
        RebuildShownList();
      });
  };
  // With collapsing on, the collapsed counters are shown in place of the full ones.
  typeGroup(logIcon, showLogs, collapse ? collapsedLogCount : logCount, buttonStyle);
  typeGroup(warningIcon, showWarnings, collapse ? collapsedWarningCount : warningCount, buttonStyle);
  typeGroup(errorIcon, showErrors, collapse ? collapsedErrorCount : errorCount, labelStyle);

  // Close destroys the component that drives this drawing, so it waits until the layout groups are
  // closed.
  if (button(closeIcon, buttonStyle)) AfterPass([this] { Close(); });

  GUILayout::EndHorizontal();
  GUILayout::EndScrollView();
  GUILayout::EndArea();
}

}  // namespace shell
