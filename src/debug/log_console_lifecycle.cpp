// LogConsole: initialisation, the single instance, opening (stored flag and circle gesture) and
// the settings in player preferences.
#include <algorithm>
#include <cmath>

#include "host/engine/assets/player_prefs.h"
#include "host/engine/assets/scene_manager.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/log.h"
#include "host/engine/core/time.h"
#include "host/engine/platform/application.h"
#include "host/engine/platform/input.h"
#include "host/engine/platform/screen.h"
#include "src/debug/log_console.h"
#include "src/debug/log_console_toggle.h"
#include "src/debug/names.h"

namespace shell {

namespace {

bool TouchPlatform() {
  auto p = engine::Application::platform();
  return p == engine::RuntimePlatform::IPhonePlayer || p == engine::RuntimePlatform::Android;
}

// The stored size: the slider's range; a value that is no size at all (0, negative, not a
// number) is ignored.
constexpr float kMinSize = 16, kMaxSize = 64;

// An absent key yields the default; a stored value counts as true only when it is exactly 1, the
// number SaveSettings writes for true.
bool LoadBool(const char* key, bool defaultValue) {
  return engine::PlayerPrefs::GetInt(key, defaultValue ? 1 : 0) == 1;
}

}  // namespace

// The test keeps a repeated wake from running the set-up twice.
void LogConsole::HandleWake() {
  if (!initialised) Initialize();
}

// A duplicate that Initialize has just destroyed stops here, before it touches any list.
void LogConsole::HandleEnable() {
  if (destroyed() || !initialised) return;
  if (entries.empty()) ClearAll();
}

// Sets the console up in a fixed order: the init notification may choose a size, LoadSettings may
// replace it with the stored one, and BuildStyles then measures every style from the result.
// Moving BuildStyles ahead of either would leave the styles at a stale size.
void LogConsole::Initialize() {
  if (instanceCreated.load()) {
    engine::Debug::LogWarning(debug::kSecondConsoleWarning);
    // Only the duplicate's own object goes: its art may be shared with the running console.
    engine::Object::DestroyImmediate(gameObject(), false);
    return;
  }
  Notify(debug::kInitNotification);
  // A negative count would turn into a huge size_t, hence the lower bound of 0.
  sceneNames.assign(static_cast<std::size_t>(std::max(0, engine::SceneManager::sceneCountInBuildSettings())), {});
  currentSceneName = engine::SceneManager::GetActiveScene().name;
  engine::Object::DontDestroyOnLoad(gameObject());

  // The callback holds the shared list and not the console, so a message logged on another thread
  // still has a live list to go to while the console is being destroyed.
  std::shared_ptr<PendingList> pending = pendingEntries;
  logCallback_ = engine::Logger::Instance().AddThreadedCallback(
      [pending](std::string_view message, std::string_view stack, engine::LogType type) {
        pending->Push(message, stack, static_cast<int>(type));
      });
  // The scene callback goes through a Ref and tests it on each call, so it does nothing once the
  // console can no longer be reached.
  engine::Ref<LogConsole> self(this);
  sceneLoadedCallback_ = engine::SceneManager::AddSceneLoadedCallback([self](const engine::Scene&, engine::LoadSceneMode) {
    if (LogConsole* console = self.get()) console->HandleSceneLoaded();
  });
  // Marks this console as the one that owns the two callbacks and the instance flag. A duplicate
  // returns before this point.
  subscribed_ = true;
  instanceCreated = true;

  CreateIcons();
  LoadSettings();
  BuildStyles();
  initialised = true;
  // LoadSettings has already set isOpen from the stored flag; Open adds the drawing component that
  // goes with it, and puts the page back to 1 whatever page was stored.
  if (isOpen) Open();
  ReadDeviceFigures();
}

void LogConsole::OnDestroy() {
  // Without this test the destruction of a duplicate would clear instanceCreated while the first
  // console is still running.
  if (!subscribed_) return;
  // The console lives as long as the application; should its object go all the same, the log
  // stops calling into it and another console may take its place.
  engine::Logger::Instance().RemoveThreadedCallback(logCallback_);
  engine::SceneManager::RemoveSceneLoadedCallback(sceneLoadedCallback_);
  subscribed_ = false;
  instanceCreated = false;
}

// Saves on the way into a pause, not on the way out. The initialised test keeps a console that has
// not loaded its settings from writing over the stored ones.
void LogConsole::OnApplicationPause(bool paused) {
  if (paused && initialised) SaveSettings();
}

void LogConsole::OnApplicationQuit() {
  if (initialised) SaveSettings();
}

// Each call adds a toggle component and Close destroys the one it finds, so the two calls have to
// alternate.
void LogConsole::Open() {
  isOpen = true;
  currentPage = 1;
  gameObject()->AddComponent<LogConsoleToggle>();
  Notify(debug::kOpenNotification);
}

// isOpen is cleared before SaveSettings, so the console is stored as closed and stays closed at
// the next start.
void LogConsole::Close() {
  isOpen = false;
  if (auto* toggle = gameObject()->GetComponent<LogConsoleToggle>()) engine::Object::DestroyImmediate(toggle);
  Notify(debug::kCloseNotification);
  SaveSettings();
}

// Each call takes at most one pointer sample, then measures the whole collected path afresh. A
// circle is a path that is long but ends near its start; circlesToOpen of them within one press
// give true.
bool LogConsole::DetectCircleGesture() {
  auto collect = [this](engine::Vector2 p) {
    // Points 10 pixels or less from the last one are dropped, so a resting pointer does not fill
    // the list.
    if (gesturePoints.empty() || (p - gesturePoints.back()).magnitude() > 10.0f) gesturePoints.push_back(p);
  };
  if (TouchPlatform()) {
    if (engine::Input::touchCount() != 1) {
      gesturePoints.clear();
      // Whole circles count only within one unbroken single touch; no touch or a second finger
      // starts the count again.
      circleCount = 0;
    } else {
      engine::Touch t = engine::Input::GetTouch(0);
      if (t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled) gesturePoints.clear();
      else if (t.phase == engine::TouchPhase::Moved) collect(t.position);
    }
  } else {
    if (engine::Input::GetMouseButtonUp(0)) {
      gesturePoints.clear();
      circleCount = 0;
    } else if (engine::Input::GetMouseButton(0)) {
      engine::Vector3 m = engine::Input::mousePosition();
      collect({m.x, m.y});
    }
  }

  if (gesturePoints.size() < 10) return false;
  gestureSum = {0, 0};
  gestureLength = 0;
  // The zero start makes the first dot product 0, so the first segment can't be taken for a sharp
  // turn.
  engine::Vector2 previous{0, 0};
  for (std::size_t i = 0; i + 2 < gesturePoints.size(); ++i) {
    engine::Vector2 d = gesturePoints[i + 1] - gesturePoints[i];
    gestureLength += d.magnitude();
    gestureSum = gestureSum + d;
    if (d.x * previous.x + d.y * previous.y < 0) {  // a turn of more than 90 degrees
      gesturePoints.clear();
      circleCount = 0;
      return false;
    }
    previous = d;
  }
  int w = engine::Screen::width(), h = engine::Screen::height();
  int quarter = (w + h) / 4, eighth = (w + h) / 8;
  // On a 1920 by 1080 screen quarter is 750 and eighth is 375. A path of 800 pixels that ends 100
  // from its start passes; a straight swipe of 800 has a sum of 800 and fails.
  if (gestureLength > static_cast<float>(quarter) && gestureSum.magnitude() < static_cast<float>(eighth)) {
    // The points go but the count stays, so the next circle is measured from nothing and still
    // adds to this one.
    gesturePoints.clear();
    ++circleCount;
    return circleCount >= circlesToOpen;
  }
  return false;
}

bool LogConsole::DetectDoubleTap() {
  if (TouchPlatform()) {
    if (engine::Input::touchCount() != 1) {
      lastTapTime = -1;
      return false;
    }
    if (engine::Input::GetTouch(0).phase != engine::TouchPhase::Began) return false;
  } else if (!engine::Input::GetMouseButtonDown(0)) {
    return false;
  }
  float t = engine::Time::realtimeSinceStartup();
  // -1 stands for no earlier tap. Mouse presses at 5.00 and 5.15 seconds make a pair; with 5.00
  // and 5.30 the second becomes the start of a new one.
  if (lastTapTime != -1 && t - lastTapTime < 0.2f) {
    // Forgetting the pair keeps a third quick tap from forming another pair with the second.
    lastTapTime = -1;
    return true;
  }
  lastTapTime = t;
  return false;
}

// Reads the same keys that SaveSettings writes, so a new setting needs a line in both. On a first
// run the type filters and toolbar switches are on, and the row extras are off.
void LogConsole::LoadSettings() {
  using engine::PlayerPrefs;
  currentPage = PlayerPrefs::GetInt(debug::kPrefCurrentPage, 1);
  isOpen = LoadBool(debug::kPrefOpen, false);
  collapse = LoadBool(debug::kPrefCollapse, false);
  clearOnSceneLoad = LoadBool(debug::kPrefClearOnSceneLoad, false);
  showTime = LoadBool(debug::kPrefShowTime, false);
  showScene = LoadBool(debug::kPrefShowScene, false);
  showMemory = LoadBool(debug::kPrefShowMemory, false);
  showFrameRate = LoadBool(debug::kPrefShowFrameRate, false);
  showSampleStrip = LoadBool(debug::kPrefShowSampleStrip, false);
  showLogs = LoadBool(debug::kPrefShowLogs, true);
  showWarnings = LoadBool(debug::kPrefShowWarnings, true);
  showErrors = LoadBool(debug::kPrefShowErrors, true);
  searchText = PlayerPrefs::GetString(debug::kPrefSearchText, "");
  // Without a stored size the console keeps the one it has (the scaler's, else 32).
  if (PlayerPrefs::HasKey(debug::kPrefSize)) {
    float stored = PlayerPrefs::GetFloat(debug::kPrefSize, size.x);
    if (std::isfinite(stored) && stored > 0) {
      // A stored 10 becomes 16 and a stored 100 becomes 64. Both sides of size get the same value,
      // which is why saving size.x alone is enough.
      float s = std::clamp(stored, kMinSize, kMaxSize);
      size = {s, s};
    }
  }
  clearOnSceneLoadSwitch = LoadBool(debug::kPrefClearOnSceneLoadSwitch, true);
  timeSwitch = LoadBool(debug::kPrefTimeSwitch, true);
  sceneSwitch = LoadBool(debug::kPrefSceneSwitch, true);
  memorySwitch = LoadBool(debug::kPrefMemorySwitch, true);
  frameRateSwitch = LoadBool(debug::kPrefFrameRateSwitch, true);
  searchSwitch = LoadBool(debug::kPrefSearchSwitch, true);
}

void LogConsole::SaveSettings() {
  using engine::PlayerPrefs;
  auto b = [](bool v) { return v ? 1 : 0; };
  PlayerPrefs::SetInt(debug::kPrefCurrentPage, currentPage);
  PlayerPrefs::SetInt(debug::kPrefOpen, b(isOpen));
  PlayerPrefs::SetInt(debug::kPrefCollapse, b(collapse));
  PlayerPrefs::SetInt(debug::kPrefClearOnSceneLoad, b(clearOnSceneLoad));
  PlayerPrefs::SetInt(debug::kPrefShowTime, b(showTime));
  PlayerPrefs::SetInt(debug::kPrefShowScene, b(showScene));
  PlayerPrefs::SetInt(debug::kPrefShowMemory, b(showMemory));
  PlayerPrefs::SetInt(debug::kPrefShowFrameRate, b(showFrameRate));
  PlayerPrefs::SetInt(debug::kPrefShowSampleStrip, b(showSampleStrip));
  PlayerPrefs::SetInt(debug::kPrefShowLogs, b(showLogs));
  PlayerPrefs::SetInt(debug::kPrefShowWarnings, b(showWarnings));
  PlayerPrefs::SetInt(debug::kPrefShowErrors, b(showErrors));
  PlayerPrefs::SetString(debug::kPrefSearchText, searchText);
  PlayerPrefs::SetFloat(debug::kPrefSize, size.x);
  PlayerPrefs::SetInt(debug::kPrefClearOnSceneLoadSwitch, b(clearOnSceneLoadSwitch));
  PlayerPrefs::SetInt(debug::kPrefTimeSwitch, b(timeSwitch));
  PlayerPrefs::SetInt(debug::kPrefSceneSwitch, b(sceneSwitch));
  PlayerPrefs::SetInt(debug::kPrefMemorySwitch, b(memorySwitch));
  PlayerPrefs::SetInt(debug::kPrefFrameRateSwitch, b(frameRateSwitch));
  PlayerPrefs::SetInt(debug::kPrefSearchSwitch, b(searchSwitch));
  PlayerPrefs::Save();
}

void LogConsole::CreateIcons() {
  // The order is a contract: entry i takes texture i and tooltip i. The list must also name
  // kConsoleIconCount icons, since a missing one would be a null pointer that the loop writes
  // through.
  engine::GUIContent* contents[kConsoleIconCount] = {
      &clearIcon, &collapseIcon, &clearOnSceneLoadIcon, &timeIcon, &sceneIcon, &userIcon, &memoryIcon,
      &softwareIcon, &dateIcon, &frameRateIcon, &infoIcon, &searchIcon, &closeIcon, &buildIcon,
      &systemIcon, &graphicsIcon, &backIcon, &logIcon, &warningIcon, &errorIcon};
  for (int i = 0; i < kConsoleIconCount; ++i)
    *contents[i] = engine::GUIContent(std::string(), textures.icons[i].get(), debug::kTooltips[i]);
}

}  // namespace shell
