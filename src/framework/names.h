#pragma once
// Fixed texts of the framework core: registry keys, hub message names and the texts of the
// static helpers. One constant per text; every place that uses a text uses its constant.

namespace shell::names {

// The host object of the hub components; also the registry key of the launch manager and the
// object the native side addresses its messages to.
inline constexpr const char* kHostObject = "GameManager";

// Registry keys of the hub components.
inline constexpr const char* kScriptHostKey = "ScriptHost";
inline constexpr const char* kPanelHostKey = "PanelHost";
inline constexpr const char* kSoundPlayerKey = "SoundPlayer";
inline constexpr const char* kTimerSchedulerKey = "TimerScheduler";
inline constexpr const char* kNetServiceKey = "NetService";
inline constexpr const char* kBundleStoreKey = "BundleStore";
inline constexpr const char* kLaunchManagerKey = kHostObject;
inline constexpr const char* kAvatarBridgeKey = "AvatarBridge";
inline constexpr const char* kSdkManagerKey = "SdkManager";
inline constexpr const char* kLocalNotificationKey = "LocalNotificationScheduler";

// Hub message names (the scripts read them as SharedConstants).
inline constexpr const char* kBootMessage = "boot";
inline constexpr const char* kNetMessage = "net_message";
// The update's messages: the six the update view listens to, in the order of its ListMessages
// (the sixth is the message of a failed download), and the download worker's extraction task.
inline constexpr const char* kUpdateBeginMessage = "update_begin";
inline constexpr const char* kUpdateProgressMessage = "update_progress";
inline constexpr const char* kUpdateListMessage = "update_list";
inline constexpr const char* kUpdateSpeedMessage = "update_speed";
inline constexpr const char* kUpdateDoneMessage = "update_done";
inline constexpr const char* kUpdateMessage = "update_message";
inline constexpr const char* kDownloadTaskKey = "download_file";

// Scene object that receives the update view at boot.
inline constexpr const char* kBootViewObject = "UpdateView";

// Text form of a hub message: prefix, name, separator, body, separator, type.
inline constexpr const char* kHubMessagePrefix = "HubMessage: ";
inline constexpr const char* kHubMessageSeparator = " | ";
inline constexpr const char* kHubMessagePlaceholder = "(none)";

}  // namespace shell::names
