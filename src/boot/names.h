#pragma once
// Fixed texts of start-up and the content update. The shipped list and the content server's list
// use the same file list name; the content build (apps/contentpack) writes it.

#include "src/framework/names.h"

namespace shell::boot {

inline constexpr const char* kFileListName = "files.txt";
inline constexpr const char* kVersionMarkerName = "version.txt";
inline constexpr const char* kDownloadFolderName = "download/";

inline constexpr const char* kKeychainService = "com.gameshell.device";
inline constexpr const char* kKeychainKey = "device_id";
inline constexpr const char* kAndroidPlatformText = "android";
inline constexpr const char* kIosPlatformText = "ios";

// Texts handed to the scripts' callbacks.
inline constexpr const char* kPresentText = "shipped files present";
// After the traceback of a Lua error in a callback of the launch manager.
inline constexpr const char* kCallbackContext = "in a callback of LaunchManager";
// Fatal start-up errors: the scripts did not start (+ the reason), no script host.
inline constexpr const char* kScriptsDidNotStart = "the scripts did not start: ";
inline constexpr const char* kNoBootBehaviourText = "the first scene (";
inline constexpr const char* kNoBootBehaviourEnd = ") has no active BootBehaviour: nothing would start the game";

// The setting that chooses how much of the log stays after start-up, and its values.
inline constexpr const char* kLogLevelSetting = "shell.log_level";
inline constexpr const char* kLogLevelError = "error";
inline constexpr const char* kLogLevelWarning = "warning";
inline constexpr const char* kLogLevelAll = "log";
inline constexpr const char* kLogLevelUnknown = "BootBehaviour: shell.log_level is error, warning or log, not \"";
inline constexpr const char* kNoScriptHostText = "LaunchManager: no script host to start the scripts";
inline constexpr const char* kFailureText = "extraction failed";
inline constexpr const char* kExtractProgressText = "extracting shipped files";
inline constexpr const char* kExtractDoneText = "shipped files extracted";
inline constexpr const char* kShutdownText = "LaunchManager shut down";

// Content update.
inline constexpr const char* kUpdateSuffix = "/update";
inline constexpr const char* kPlatformFolderAndroid = "/android/";
inline constexpr const char* kPlatformFolderIos = "/ios/";
inline constexpr const char* kPlatformFolderEditor = "/editor/";
inline constexpr const char* kPlatformFolderOther = "/other/";
inline constexpr const char* kCheckingText = "checking content";
inline constexpr const char* kUpToDateText = "content up to date";
inline constexpr const char* kListFailureText = "content list not available";
inline constexpr const char* kUpdateDoneText = "content updated";
inline constexpr const char* kUpdateFailurePrefix = "update failed: ";
inline constexpr const char* kWrittenPrefix = "downloaded ";
inline constexpr const char* kUpdateMessage = names::kUpdateMessage;
inline constexpr const char* kUpdateBusyText = "an update is already running";

}  // namespace shell::boot
