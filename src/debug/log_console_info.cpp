// LogConsole: the info page (build, device, screen, memory, dates, user, scene, engine
// version), the toolbar switches, the size slider and the build information.
#include <filesystem>
#include <initializer_list>
#include <utility>

#include "host/engine/core/clock.h"
#include "host/engine/core/log.h"
#include "host/engine/core/time.h"
#include "host/engine/imgui/gui.h"
#include "host/engine/imgui/gui_layout.h"
#include "host/engine/platform/application.h"
#include "host/engine/platform/screen.h"
#include "host/engine/platform/system_info.h"
#include "host/engine/web/web_request.h"
#include "src/debug/log_console.h"
#include "src/debug/names.h"

namespace shell {

using engine::GUI;
using engine::GUIContent;
using engine::GUILayout;
using engine::GUILayoutUtility;
using engine::Rect;
using engine::Vector2;

namespace {

// The switch has no default, so a compiler that checks enum switches can report a newly added
// type. Unknown, and a value outside the enum, reach the final return.
const char* DeviceTypeName(engine::DeviceType t) {
  switch (t) {
    case engine::DeviceType::Handheld: return "Handheld";
    case engine::DeviceType::Console: return "Console";
    case engine::DeviceType::Desktop: return "Desktop";
    case engine::DeviceType::Unknown: break;
  }
  return "Unknown";
}

// A text of an info row and whether a space of s comes before it.
struct RowText {
  // Owns its characters, because several info rows pass strings built in the call itself.
  std::string text;
  bool spaced = true;
};

}  // namespace

// Turns the device figures into stored texts, so DrawInfoPage can draw them on every GUI pass
// without querying or formatting them again. The graphics memory text is shown as stored here; the
// system memory text gets its unit when drawn.
void LogConsole::ReadDeviceFigures() {
  using engine::SystemInfo;
  deviceModel = SystemInfo::deviceModel();
  deviceTypeText = DeviceTypeName(SystemInfo::deviceType());
  deviceName = SystemInfo::deviceName();
  graphicsMemoryText = std::to_string(SystemInfo::graphicsMemorySize());
  maxTextureSizeText = std::to_string(SystemInfo::maxTextureSize());
  systemMemoryText = std::to_string(SystemInfo::systemMemorySize());
}

// The start date is taken once here and stays fixed, while the info page formats the current date
// anew beside it.
void LogConsole::Start() {
  startDate = engine::DateTime::Now().ToString();
  StartCoroutine(debug::kReadBuildInfoRoutine);
}

// Coroutine that fills buildInfo with the text of the build information file. Until the request
// ends, and after a failed one, buildInfo keeps its earlier value, so the page draws its row
// either way.
engine::Routine LogConsole::ReadBuildInfo() {
  std::string location = debug::kBuildInfoFile;
  // A location that already carries a scheme is requested as it stands; any other is treated as a
  // file name inside the streaming assets folder, or a folder beside the data path when that one
  // is empty.
  if (location.find(debug::kSchemeSeparator) == std::string::npos) {
    std::string folder = engine::Application::streamingAssetsPath();
    if (folder.empty()) folder = engine::Application::dataPath() + debug::kDataFolderSuffix;
    location = (std::filesystem::path(folder) / location).string();
  }
  // Tested again because the joined folder may itself be a URL, as streaming assets are on some
  // platforms; a second scheme in front would break it.
  if (location.find(debug::kSchemeSeparator) == std::string::npos) location = debug::kFileSchemePrefix + location;
  engine::WebRequest request = engine::WebRequest::Get(location);
  co_await request.SendWebRequest();
  std::string error = request.error();
  if (error.empty()) buildInfo = request.text();
  else engine::Debug::LogError(error);
}

// Draws the whole page in one scroll view. It runs for layout as well as for input and painting,
// so the sequence of controls must stay the same between those passes.
void LogConsole::DrawInfoPage() {
  float w = static_cast<float>(engine::Screen::width()), s = size.x, b = 2 * s;
  GUILayout::BeginArea(screenRect, backStyle);
  Vector2 d = GetDragDelta();
  // A press position of (0, 0) stands for no press.
  bool pressed = pressPosition != Vector2(0, 0);
  DragScroll(d.x, pressed, infoScroll.x, infoDrag.x, true);
  DragScroll(d.y, pressed, infoScroll.y, infoDrag.y, false);
  GUI::setSkin(&toolbarSkin);
  // The drag is applied before this call so the view already draws at the dragged position; the
  // result is stored back to keep what its scroll bars changed.
  infoScroll = GUILayout::BeginScrollView(infoScroll);
  GUILayout::Space(s);

  // One line of the page: an optional icon, then the texts. Without an icon two spaces take the
  // place of the icon and its gap, so texts line up in both cases: at size 32 they start 96 pixels
  // in, style margins aside.
  auto row = [&](const GUIContent* icon, std::initializer_list<RowText> texts) {
    GUILayout::BeginHorizontal();
    GUILayout::Space(s);
    if (icon) {
      GUILayout::Box(*icon, labelStyle, {GUILayout::Width(s), GUILayout::Height(s)});
      GUILayout::Space(s);
    } else {
      GUILayout::Space(s);
      GUILayout::Space(s);
    }
    bool first = true;
    for (const RowText& t : texts) {
      // No gap goes before the first text, nor before one marked as not spaced, such as the start
      // date, which follows the current date directly.
      if (!first && t.spaced) GUILayout::Space(s);
      first = false;
      GUILayout::Label(GUIContent(t.text), labelStyle, {GUILayout::Height(s)});
    }
    GUILayout::FlexibleSpace();
    GUILayout::EndHorizontal();
  };
  using engine::SystemInfo;
  const std::string mb = debug::kMegabyteSuffix;
  row(&buildIcon, {{buildInfo}});
  row(&systemIcon, {{deviceModel}, {deviceTypeText}, {deviceName}});
  row(&graphicsIcon, {{SystemInfo::graphicsDeviceName()}, {graphicsMemoryText}, {maxTextureSizeText}});
  row(nullptr, {{debug::kScreenWidthPrefix + std::to_string(engine::Screen::width())},
                {debug::kScreenHeightPrefix + std::to_string(engine::Screen::height())}});
  row(&memoryIcon, {{systemMemoryText + mb}});
  row(nullptr, {{debug::kEntriesMemoryPrefix + FormatNumber(debug::kNumberFormat1, entriesMemoryMb) + mb},
                {debug::kSamplesMemoryPrefix + FormatNumber(debug::kNumberFormat1, samplesMemoryMb) + mb}});
  row(&softwareIcon, {{SystemInfo::operatingSystem()}});
  row(&dateIcon, {{engine::DateTime::Now().ToString()}, {debug::kStartDatePrefix + startDate, false}});
  row(&timeIcon, {{FormatNumber(debug::kNumberFormat3, engine::Time::realtimeSinceStartup())}});
  row(&frameRateIcon, {{framesPerSecondText}});
  row(&userIcon, {{userText}});
  row(&sceneIcon, {{currentSceneName}});
  row(&sceneIcon, {{debug::kVersionPrefix + engine::Application::unityVersion()}});

  DrawToolbarSwitches();
  GUILayout::FlexibleSpace();

  GUILayout::BeginHorizontal();
  GUILayout::Space(s);
  GUILayout::Label(GUIContent(debug::kSizePrefix + FormatNumber(debug::kNumberFormat2, size.x)), labelStyle,
                   {GUILayout::Height(s)});
  GUILayout::Space(s);
  float value = GUILayout::HorizontalSlider(size.x, 16, 64, sliderStyle, sliderThumbStyle, {GUILayout::Width(w * 0.5f)});
  // An untouched slider returns the value it was given, so exact comparison is enough and the
  // styles are rebuilt only on a change. The locals s and b keep the old size for this pass: going
  // from 32 to 40, the back button is still 64 pixels here and 80 in the next.
  if (value != size.x) {
    // Every row, button and font follows the new size from the next pass on.
    size = {value, value};
    BuildStyles();
  }
  GUILayout::EndHorizontal();

  GUILayout::BeginHorizontal();
  GUILayout::Space(s);
  if (GUILayout::Button(backIcon, buttonStyle, {GUILayout::Width(b), GUILayout::Height(b)}))
    AfterPass([this] { currentPage = 1; });
  GUILayout::FlexibleSpace();
  GUILayout::EndHorizontal();

  GUILayout::EndScrollView();
  GUILayout::EndArea();
}

// Adds its two rows to the layout group the caller has open, so it must be called between
// DrawInfoPage's begin and end calls.
void LogConsole::DrawToolbarSwitches() {
  float s = size.x, b = 2 * s;
  GUILayout::BeginHorizontal();
  GUILayout::Space(s);
  GUILayout::Label(GUIContent(debug::kSwitchesHeading), labelStyle, {GUILayout::Height(s)});
  GUILayout::Space(s);
  GUILayout::FlexibleSpace();
  GUILayout::EndHorizontal();

  GUILayout::BeginHorizontal();
  GUILayout::Space(s);
  auto toggle = [&](const GUIContent& icon, bool& on) {
    // The style is picked before the click is known, so the new look appears on the next pass. The
    // flag can flip at once because it changes only a style on this page, not the number of
    // controls.
    if (GUILayout::Button(icon, on ? selectedButtonStyle : buttonStyle, {GUILayout::Width(b), GUILayout::Height(b)}))
      on = !on;
  };
  // Draws over the control laid out last, so it must directly follow its toggle. It takes no
  // layout space, and the buttons stay evenly placed whatever the text's length.
  auto overlay = [&](const std::string& text) { GUI::Label(GUILayoutUtility::GetLastRect(), GUIContent(text), overlayStyle); };
  toggle(clearOnSceneLoadIcon, clearOnSceneLoadSwitch);
  toggle(timeIcon, timeSwitch);
  overlay(FormatNumber(debug::kNumberFormat2, engine::Time::realtimeSinceStartup()));
  toggle(sceneIcon, sceneSwitch);
  overlay(currentSceneName);
  toggle(memoryIcon, memorySwitch);
  overlay(FormatNumber(debug::kNumberFormat2, heapMemoryMb));
  toggle(frameRateIcon, frameRateSwitch);
  overlay(framesPerSecondText);
  toggle(searchIcon, searchSwitch);
  // Shown only: the search text is changed on the toolbar.
  GUI::TextField(GUILayoutUtility::GetLastRect(), searchText, searchStyle);
  GUILayout::FlexibleSpace();
  GUILayout::EndHorizontal();
}

void LogConsole::DrawNoticePage() {
  float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height()), s = size.x;
  // Sets the full-screen rectangle itself, while DrawInfoPage uses screenRect as it finds it.
  screenRect = Rect(0, 0, w, h);
  GUILayout::BeginArea(screenRect, backStyle);
  GUILayout::BeginVertical();
  // This space and its partner at the end share the spare height, centring the rows: on a 720
  // pixel screen at size 32, three rows take 96 and leave 312 above and below, margins aside.
  GUILayout::FlexibleSpace();
  GUILayout::BeginHorizontal();
  GUILayout::FlexibleSpace();
  GUILayout::Label(GUIContent(debug::kNoticeText1), labelStyle, {GUILayout::Height(s)});
  GUILayout::FlexibleSpace();
  GUILayout::EndHorizontal();
  GUILayout::BeginHorizontal();
  GUILayout::Label(GUIContent(debug::kNoticeText2), labelStyle, {GUILayout::Height(s)});
  GUILayout::EndHorizontal();
  GUILayout::BeginHorizontal();
  GUILayout::FlexibleSpace();
  if (GUILayout::Button(backIcon, buttonStyle, {GUILayout::Width(s), GUILayout::Height(s)})) currentPage = 1;
  GUILayout::FlexibleSpace();
  GUILayout::EndHorizontal();
  GUILayout::FlexibleSpace();
  GUILayout::EndVertical();
  GUILayout::EndArea();
}

}  // namespace shell
