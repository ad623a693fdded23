#pragma once
// LogConsole: the on-screen console of the engine's log, an engine behaviour placed on a scene
// object together with LogConsoleScaler (and, while it is open, LogConsoleToggle).
//
// Data side (log_console.cpp): every message of the engine's log, from any thread, is queued
// under the pending list's lock by the threaded log callback; once per frame the main thread
// drains the list under the same (re-entrant) lock and stores each message: texts interned,
// one frame sample per entry, repeats of a (message, stack trace) pair collapsed onto the pair's
// first entry, counters per class, the shown list filtered by the type switches and the search
// text, and a memory estimate that clears everything when it passes its limit.
//
// Window (log_console_window.cpp, log_console_list.cpp, log_console_info.cpp): drawn with the
// immediate-mode GUI while the console is open: toolbar, virtualised log list, detail view or
// sample strip, and an info page. Lifecycle, the circle gesture that opens it and the settings
// kept in player preferences: log_console_lifecycle.cpp.
//
// Everything but QueueLog runs on the main thread.

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "host/engine/assets/texture2d.h"
#include "host/engine/core/behaviour.h"
#include "host/engine/core/coroutine.h"
#include "host/engine/imgui/gui_content.h"
#include "host/engine/imgui/gui_skin.h"
#include "host/engine/imgui/gui_style.h"
#include "host/engine/math/rect.h"
#include "host/engine/math/vector2.h"

namespace shell {

// The console's icons, in the order of their textures and tooltips.
enum class ConsoleIcon {
  Clear, Collapse, ClearOnSceneLoad, Time, Scene, User, Memory, Software, Date, FrameRate,
  Info, Search, Close, Build, System, Graphics, Back, Log, Warning, Error,
};
inline constexpr int kConsoleIconCount = 20;

// The console's art, set in the inspector: one texture per icon, five backgrounds and the skin
// whose scroll-bar styles the console's scroller skins copy. Any textures serve (none too).
struct LogConsoleTextures {
  std::array<engine::Ref<engine::Texture2D>, kConsoleIconCount> icons;
  engine::Ref<engine::Texture2D> barTexture;
  engine::Ref<engine::Texture2D> activeButtonTexture;
  engine::Ref<engine::Texture2D> evenRowTexture;
  engine::Ref<engine::Texture2D> oddRowTexture;
  engine::Ref<engine::Texture2D> selectedTexture;
  engine::GUISkin skin;
};

// Interned texts: one copy of every distinct text, packed into large blocks and found through
// an open-addressing table, so a short text costs little more than its bytes. The views it hands
// out stay valid until clear().
class TextInterner {
 public:
  TextInterner() = default;
  TextInterner(const TextInterner&) = delete;
  TextInterner& operator=(const TextInterner&) = delete;

  // The interned copy of the text; *added tells whether it was new.
  std::string_view Intern(std::string_view text, bool* added = nullptr);
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  void clear();

 private:
  struct Header {
    std::size_t length;
    std::uint32_t hash;
  };
  static std::string_view TextAt(const char* record);
  static std::uint32_t HashAt(const char* record);
  char* Allocate(std::size_t bytes);
  void Grow();

  std::vector<std::unique_ptr<char[]>> blocks_;
  char* free_ = nullptr;  // the rest of the newest block
  std::size_t freeBytes_ = 0;
  std::vector<const char*> slots_;  // records (header, then the text); null: empty
  std::size_t count_ = 0;
};

class LogConsole : public engine::MonoBehaviour {
 public:
  // One stored message. The texts are views of the console's interned texts: valid while the
  // entry is stored (until the next ClearAll).
  struct Entry {
    int repeatCount = 1;
    int logType = 3;
    std::string_view message;
    std::string_view stackTrace;
    int sampleIndex = 0;

    // Estimated bytes: 12 + 2 x (message length + stack-trace length), lengths in characters.
    float GetMemoryUsage() const;
    Entry Copy() const { return *this; }
  };

  // The statistics of the moment an entry was stored.
  struct FrameSample {
    float sampleTime = 0;
    std::uint8_t sceneIndex = 0;
    float memoryMb = 0;
    float frameRate = 0;
    std::string_view frameRateText;  // interned by the console

    static constexpr int MemorySize = 13;
    // The name of the sample's build-list scene; fixed texts for a scene outside the build list
    // and for one whose name was not seen yet.
    std::string GetSceneName() const;
  };

  // A message waiting for the main thread. Messages logged on the main thread while a receiver
  // of the entry notification runs are marked: they are stored but not announced again, so a
  // receiver that fails (or logs) on every entry cannot keep a drain going for ever.
  struct PendingEntry {
    std::string message;
    std::string stackTrace;
    int logType = 3;
    bool fromNotification = false;
    double bytes = 0;  // the estimate of storing it: entry, both texts, its sample
  };
  // The hand-over from the logging threads: shared with the log callback, so a message logged
  // on another thread while the console goes away never finds it gone. Bounded like the store:
  // an entry that would take the estimate of the entries still waiting past the limit drops
  // them and itself (a list holding none keeps it whatever its size), and the next drain clears
  // the store and logs the limit notice.
  struct PendingList {
    std::recursive_mutex mutex;
    std::vector<PendingEntry> entries;
    std::atomic<std::size_t> count{0};  // entries.size(), readable without the lock
    std::atomic<float> limitMb{20};     // the console's memoryLimitMb, copied every frame
    // Under the lock:
    std::size_t taken = 0;  // entries the running drain has taken
    double bytes = 0;       // estimate of the entries from `taken` on
    bool overflowed = false;
    void Push(std::string_view message, std::string_view stackTrace, int logType);
  };
  // The first entry of every (message, stack trace) pair. The texts are interned, so a pair is
  // known by the addresses of its two texts: one open-addressing table of entries.
  class EntryIndex {
   public:
    Entry* Find(std::string_view message, std::string_view stackTrace) const;
    bool ContainsKey(std::string_view message, std::string_view stackTrace) const {
      return Find(message, stackTrace) != nullptr;
    }
    void Add(Entry* first);
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    void clear();

   private:
    static std::size_t Hash(const char* message, const char* stackTrace);
    std::vector<Entry*> slots_;
    std::size_t count_ = 0;
  };

  LogConsole();
  ~LogConsole() override;

  // ---------------------------------------------------------------- store (log_console.cpp)
  std::vector<FrameSample> samples;
  std::deque<Entry> entries;
  std::vector<Entry*> collapsedEntries;
  std::vector<Entry*> shownEntries;
  EntryIndex entryIndex;
  TextInterner textCache;
  std::shared_ptr<PendingList> pendingEntries = std::make_shared<PendingList>();
  int logCount = 0, warningCount = 0, errorCount = 0;
  int collapsedLogCount = 0, collapsedWarningCount = 0, collapsedErrorCount = 0;
  bool collapse = false;
  bool showLogs = true, showWarnings = true, showErrors = true;
  std::string searchText;
  bool clearOnSceneLoad = false;
  Entry* selectedEntry = nullptr;
  float entriesMemoryMb = 0;
  float samplesMemoryMb = 0;
  float memoryLimitMb = 20;
  std::string currentSceneName;
  float heapMemoryMb = 0;
  float framesPerSecond = 0;
  std::string framesPerSecondText;
  int frameCount = 0;
  float lastRateTime = 0;
  bool firstFrame = true;
  engine::Vector2 size{32, 32};
  engine::Vector2 logScroll{0, 0};
  int firstVisibleRow = 0;
  static std::vector<std::string> sceneNames;
  static std::atomic<bool> instanceCreated;

  // The threaded log callback's work: queue the message (any thread).
  void QueueLog(std::string_view message, std::string_view stackTrace, int logType);
  // Stores at once (main thread); nothing subscribes it.
  void ReceiveLog(std::string_view message, std::string_view stackTrace, int logType);
  // The per-frame step.
  void FrameUpdate();
  void StoreLog(std::string_view message, std::string_view stackTrace, int logType);
  void RecordSample();
  void ClearAll();
  void RebuildShownList();
  void UpdateFirstVisibleRow();
  void HandleSceneLoaded();
  float TotalMemoryUsage() const { return entriesMemoryMb + samplesMemoryMb; }
  // Rows the list can show: int(screen height x 0.75 / row height).
  int VisibleRows() const;
  float rowHeight() const { return size.y; }

  // The managed-heap figure the console samples (the runtime's by default).
  static void SetHeapSourceForTesting(std::function<std::int64_t()> source);

  // -------------------------------------------------------- window (log_console_window.cpp)
  LogConsoleTextures textures;
  int currentPage = 1;
  engine::Rect screenRect, toolbarRect, listRect, lowerRect, bottomRect;
  engine::Vector2 toolbarScroll, detailScroll, infoScroll;
  float toolbarDragX = 0, listDragY = 0, detailDragY = 0;
  engine::Vector2 infoDrag;
  engine::Vector2 pressPosition;
  engine::Vector2 pointerPosition;

  engine::GUIStyle buttonStyle, selectedButtonStyle, labelStyle, overlayStyle, backStyle, evenRowStyle, oddRowStyle,
      rowTextStyle, selectedRowStyle, selectedRowTextStyle, detailStyle, searchStyle, sliderStyle, sliderThumbStyle;
  engine::GUISkin toolbarSkin, listSkin, stripSkin;

  engine::GUIContent clearIcon, collapseIcon, clearOnSceneLoadIcon, timeIcon, sceneIcon, userIcon, memoryIcon,
      softwareIcon, dateIcon, frameRateIcon, infoIcon, searchIcon, closeIcon, buildIcon, systemIcon, graphicsIcon,
      backIcon, logIcon, warningIcon, errorIcon;

  // Toolbar items shown (set on the info page) and row statistics shown.
  bool clearOnSceneLoadSwitch = true, timeSwitch = true, sceneSwitch = true, memorySwitch = true,
       frameRateSwitch = true, searchSwitch = true;
  bool showTime = false, showScene = false, showMemory = false, showFrameRate = false;

  void DrawWindow();
  void BuildStyles();
  void UpdatePressPosition();
  engine::Vector2 GetDragDelta();
  void DrawToolbar();
  void Close();

  // ---------------------------------------------------------- list (log_console_list.cpp)
  engine::GUIContent measureContent;
  engine::Rect stripRect, stripMaxRect, stripMinRect;
  engine::Vector2 stripScroll;
  float stripDragX = 0;
  float stripStep = 4;
  int stripFirstSample = 0;
  int pickedSample = 0;
  float stripMaxFrameRate = 0, stripMinFrameRate = 0, stripMaxMemory = 0, stripMinMemory = 0;
  bool showSampleStrip = false;

  void DrawLogList();
  void DrawDetail();
  void DrawSampleStrip();

  // ---------------------------------------------------------- info page (log_console_info.cpp)
  std::string deviceModel, deviceTypeText, deviceName, graphicsMemoryText, maxTextureSizeText, systemMemoryText;
  std::string buildInfo;
  std::string startDate;
  std::string userText;

  void DrawInfoPage();
  void DrawToolbarSwitches();
  void DrawNoticePage();
  engine::Routine ReadBuildInfo();
  void ReadDeviceFigures();

  // ------------------------------------------------- lifecycle (log_console_lifecycle.cpp)
  bool isOpen = false;
  bool initialised = false;
  std::vector<engine::Vector2> gesturePoints;
  engine::Vector2 gestureSum;
  float gestureLength = 0;
  int circleCount = 0;
  int circlesToOpen = 1;
  float lastTapTime = -1;

  void HandleWake();
  void Initialize();
  void HandleEnable();
  void Open();
  bool DetectCircleGesture();
  bool DetectDoubleTap();
  void LoadSettings();
  void SaveSettings();
  void CreateIcons();

  // Engine messages.
  void Awake() override { HandleWake(); }
  void OnEnable() override { HandleEnable(); }
  void Start() override;
  void Update() override { FrameUpdate(); }
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  // Sends a notification to the console's own object; receivers' exceptions are logged.
  void Notify(const char* name);
  // The entry notification; messages its receivers log are marked (PendingEntry).
  void NotifyEntry(const Entry& entry);
  void Store(std::string_view message, std::string_view stackTrace, int logType, bool announce);
  void Drain();
  void LogMemoryLimitNotice();
  void UpdateFrameRate();
  // Work of a GUI pass that changes what the window draws (the shown list, the selection, the
  // page): it runs when the pass is over, so every control of the pass matches its layout.
  void AfterPass(std::function<void()> work);
  void RunAfterPass();
  void DragScroll(float delta, bool pressTest, float& scroll, float& last, bool subtract);
  bool PassesFilter(const Entry& e, const std::string& loweredSearch) const;
  bool PassesTypeSwitch(int logType) const;
  const engine::GUIContent& TypeIcon(int logType) const;
  const FrameSample* SampleOf(const Entry& e) const;
  void DrawStatBar(const FrameSample* sample, const char* timeFormat, bool trailingSpace);
  void DrawRow(Entry& e, int i, int j, int visible, int n, bool fillerDrawn);

  int logCallback_ = 0;
  int sceneLoadedCallback_ = 0;
  bool subscribed_ = false;
  std::vector<std::function<void()>> afterPass_;
  const Entry* unreadableSampleReported_ = nullptr;
  TextInterner frameRateTexts_;  // the samples' frame-rate texts
};

// Lower-case text as the console's search compares it (ASCII, Latin-1, Greek and Cyrillic
// letters; other characters unchanged).
std::string LowerForSearch(std::string_view text);
// Length in characters (UTF-16 code units) of UTF-8 text.
std::size_t TextLength(std::string_view text);
// What a list row shows of a message: its first line, cut after as many characters as a row
// `width` pixels wide can show.
std::string_view RowPreview(std::string_view message, float width);
// printf-style formatting of one float.
std::string FormatNumber(const char* format, double value);

}  // namespace shell
