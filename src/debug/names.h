#pragma once
// Fixed texts of the log console and the test behaviours; one constant per text.

namespace shell::debug {

// --- log console: store ---
// Number formats (printf): the first for frame rates, sample times and memory figures, the
// second for the toolbar's time and memory texts and the size, the third for the running time.
inline constexpr const char* kNumberFormat1 = "%.1f";
inline constexpr const char* kNumberFormat2 = "%.2f";
inline constexpr const char* kNumberFormat3 = "%.0f";
// "Memory limit of <limit> MB passed: the console was cleared"
inline constexpr const char* kMemoryLimitPrefix = "LogConsole: the memory limit of ";
inline constexpr const char* kMemoryLimitSuffix = " MB was passed, the console was cleared";
// "Scene loaded: <name>."
inline constexpr const char* kSceneLoadedPrefix = "LogConsole: scene loaded: ";
inline constexpr const char* kSceneLoadedSuffix = ".";
// Names the console shows for a sample taken in a scene outside the build list, and in a
// build-list scene whose name was not seen yet.
inline constexpr const char* kSceneOutsideBuildList = "(not in the build list)";
inline constexpr const char* kSceneNotNamedYet = "(unnamed scene)";

// --- log console: notifications sent to the console's own object ---
inline constexpr const char* kInitNotification = "OnLogConsoleInit";
inline constexpr const char* kOpenNotification = "OnLogConsoleOpen";
inline constexpr const char* kCloseNotification = "OnLogConsoleClose";
inline constexpr const char* kEntryNotification = "OnLogConsoleEntry";
// The handler the engine may call by name to store the settings.
inline constexpr const char* kSaveSettingsMessage = "SaveSettings";
// The build-information coroutine, started by its name.
inline constexpr const char* kReadBuildInfoRoutine = "ReadBuildInfo";

// --- log console: window ---
// Tooltips of the twenty icons, in the order of the icon table.
inline constexpr const char* kTooltips[20] = {
    "Clear the log",
    "Collapse repeated messages",
    "Clear the log when a scene loads",
    "Show the time of each message",
    "Show the scene of each message",
    "User",
    "Show the memory of each message",
    "Operating system",
    "Date",
    "Show the frame rate of each message",
    "Information",
    "Search",
    "Close the console",
    "Build",
    "Device",
    "Graphics",
    "Back",
    "Show plain logs",
    "Show warnings",
    "Show errors",
};
// Put before each count of the type groups; the list and the sample strip use it as a filler.
inline constexpr const char* kCountPrefix = "#";
// Text of the list's leading filler.
inline constexpr const char* kLeadingFiller = " ";
inline constexpr const char* kMegabyteSuffix = " MB";
// Logged (as an exception) when the detail view cannot read the selected entry's sample.
inline constexpr const char* kSampleUnreadable = "LogConsole: no frame sample at index ";

// Names of the console's styles (shown in the GUI's draw records).
inline constexpr const char* kButtonStyle = "LogConsole.button";
inline constexpr const char* kSelectedButtonStyle = "LogConsole.selectedButton";
inline constexpr const char* kLabelStyle = "LogConsole.label";
inline constexpr const char* kOverlayStyle = "LogConsole.overlay";
inline constexpr const char* kBackStyle = "LogConsole.back";
inline constexpr const char* kEvenRowStyle = "LogConsole.evenRow";
inline constexpr const char* kOddRowStyle = "LogConsole.oddRow";
inline constexpr const char* kRowTextStyle = "LogConsole.rowText";
inline constexpr const char* kSelectedRowStyle = "LogConsole.selectedRow";
inline constexpr const char* kSelectedRowTextStyle = "LogConsole.selectedRowText";
inline constexpr const char* kDetailStyle = "LogConsole.detail";
inline constexpr const char* kSearchStyle = "LogConsole.search";
inline constexpr const char* kSliderStyle = "LogConsole.slider";
inline constexpr const char* kSliderThumbStyle = "LogConsole.sliderThumb";
inline constexpr const char* kFillerStyle = "LogConsole.filler";

// --- log console: info page ---
inline constexpr const char* kSwitchesHeading = "Toolbar items";
inline constexpr const char* kScreenWidthPrefix = "Screen width ";
inline constexpr const char* kScreenHeightPrefix = "Screen height ";
inline constexpr const char* kEntriesMemoryPrefix = "Entries ";
inline constexpr const char* kSamplesMemoryPrefix = "Samples ";
inline constexpr const char* kStartDatePrefix = "  started ";
inline constexpr const char* kVersionPrefix = "Engine ";
inline constexpr const char* kSizePrefix = "Size ";
inline constexpr const char* kNoticeText1 = "The console is not available here.";
inline constexpr const char* kNoticeText2 = "Go back to the log.";
// Build information: a file in the streaming-assets folder (or, when the engine reports that
// folder as empty, under the data folder with the suffix), read with a web request.
inline constexpr const char* kBuildInfoFile = "build_info.txt";
inline constexpr const char* kSchemeSeparator = "://";
inline constexpr const char* kFileSchemePrefix = "file://";
inline constexpr const char* kDataFolderSuffix = "/StreamingAssets";

// --- log console: lifecycle ---
inline constexpr const char* kSecondConsoleWarning = "LogConsole: another console is running; this one is removed";
inline constexpr const char* kScalerUserText = "tester";

// Player-preference keys of the twenty settings, in their order.
inline constexpr const char* kPrefCurrentPage = "LogConsole.currentPage";
inline constexpr const char* kPrefOpen = "LogConsole.open";
inline constexpr const char* kPrefCollapse = "LogConsole.collapse";
inline constexpr const char* kPrefClearOnSceneLoad = "LogConsole.clearOnSceneLoad";
inline constexpr const char* kPrefShowTime = "LogConsole.showTime";
inline constexpr const char* kPrefShowScene = "LogConsole.showScene";
inline constexpr const char* kPrefShowMemory = "LogConsole.showMemory";
inline constexpr const char* kPrefShowFrameRate = "LogConsole.showFrameRate";
inline constexpr const char* kPrefShowSampleStrip = "LogConsole.showSampleStrip";
inline constexpr const char* kPrefShowLogs = "LogConsole.showLogs";
inline constexpr const char* kPrefShowWarnings = "LogConsole.showWarnings";
inline constexpr const char* kPrefShowErrors = "LogConsole.showErrors";
inline constexpr const char* kPrefSearchText = "LogConsole.searchText";
inline constexpr const char* kPrefSize = "LogConsole.size";
inline constexpr const char* kPrefClearOnSceneLoadSwitch = "LogConsole.clearOnSceneLoadButton";
inline constexpr const char* kPrefTimeSwitch = "LogConsole.timeButton";
inline constexpr const char* kPrefSceneSwitch = "LogConsole.sceneButton";
inline constexpr const char* kPrefMemorySwitch = "LogConsole.memoryButton";
inline constexpr const char* kPrefFrameRateSwitch = "LogConsole.frameRateButton";
inline constexpr const char* kPrefSearchSwitch = "LogConsole.searchButton";

// --- test behaviours ---
inline constexpr const char* kThreadTestStarted = "ThreadTest: started";
inline constexpr const char* kThreadTestLog = "ThreadTest: a plain message from the main thread";
inline constexpr const char* kThreadTestWarning = "ThreadTest: a warning from the main thread";
inline constexpr const char* kThreadTestError = "ThreadTest: an error from the main thread";
inline constexpr const char* kWorkerLog = "ThreadTest: a plain message from the worker thread";
inline constexpr const char* kWorkerWarning = "ThreadTest: a warning from the worker thread";
inline constexpr const char* kWorkerError = "ThreadTest: an error from the worker thread";
inline constexpr const char* kFrameLog = "ThreadTest: frame message ";
inline constexpr const char* kFrameError = "ThreadTest: frame error ";
inline constexpr const char* kFrameWarning = "ThreadTest: frame warning ";
inline constexpr const char* kSecondTick = "ThreadTest: one more second";
inline constexpr const char* kThreadTestLabel1 = "Draw a circle on the screen to open the console";
inline constexpr const char* kThreadTestLabel2 =
    "The log is flooded from the main thread and from a worker thread; the buttons below load other scenes";
inline constexpr const char* kThreadTestScenes[3] = {"ThreadTest1", "ThreadTest2", "ThreadTest3"};
inline constexpr const char* kThreadTestFrameRatePrefix = "Frame rate: ";

inline constexpr const char* kCacheKeys[8] = {"k1", "k2", "k3", "k4", "k5", "k6", "k7", "k8"};
inline constexpr const char* kCacheTextValue = "three";
inline constexpr const char* kCacheCountPrefix = "CollectionTest: live count ";
inline constexpr const char* kCacheStatePrefix = "CollectionTest: ";

inline constexpr const char* kCaptureIdsMessage = "CaptureIds";
inline constexpr const char* kResolveIdsMessage = "ResolveIds";
inline constexpr const char* kEmptyTestMessage1 = "OnTestMessage";
inline constexpr const char* kEmptyTestMessage2 = "OnOtherTestMessage";
inline constexpr const char* kCollectionTestMessage1 = "OnCollectionTestMessage";
inline constexpr const char* kCollectionTestMessage2 = "OnOtherCollectionTestMessage";

}  // namespace shell::debug
