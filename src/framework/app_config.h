#pragma once
// Process-wide settings with built-in defaults. The entry behaviour overwrites a few of them at
// start-up; the scripts read and write all of them; the services read them when they need a
// server address, a port, a cache size or the debug and development switches. Main thread only.

#include <cstdint>
#include <string>

namespace shell {

struct AppConfig {
  static inline bool UpdateSuffixEnabled = true;
  static inline bool DebugMode = true;
  static inline bool SwitchA = true;
  static inline bool SwitchB = false;
  static inline bool SwitchC = false;
  static inline bool DevelopmentMode = false;
  static inline std::string TextA;
  static inline std::string TextB = "default";
  static inline std::int32_t NumberA = 80;
  static inline std::int32_t ServerPort = 10000;
  static inline std::string ServerHost;
  static inline std::int32_t NumberB = 80;
  static inline std::string AvatarServiceUrl;
  static inline std::string ContentServerUrl;
  static inline std::string ContentPath = "/content";
  static inline std::string TextC = "desktop";
  static inline std::string DeviceId;
  static inline std::string EntryText;
  static inline std::int32_t CacheCapacity = 1000;

  // Limits the shell adds for safety (settings, readable and writable like the others).
  // Largest TCP frame body accepted from a game server; a larger declared length closes the
  // connection.
  static inline std::int64_t MaxFrameLength = 16 * 1024 * 1024;
  // How often one content file download is tried before the update fails.
  static inline std::int32_t DownloadRetryLimit = 5;
  // Limits of every content transfer (the update's list and files, folder downloads): seconds to
  // connect (the TLS handshake included), and a low-speed limit: a transfer that moves fewer than
  // DownloadLowSpeedLimit bytes a second, on average, for DownloadLowSpeedTime seconds fails like
  // any other failed transfer. 0 turns a limit off.
  static inline std::int32_t DownloadConnectTimeout = 15;
  static inline std::int32_t DownloadLowSpeedLimit = 1024;
  static inline std::int32_t DownloadLowSpeedTime = 20;
  // Network events of one TCP connection that may wait for the scripts, by count and by payload
  // bytes: above either the connection stops reading (the peer is slowed by TCP flow control)
  // until the scripts have taken half of them.
  static inline std::int32_t MaxQueuedNetEvents = 65536;
  static inline std::int64_t MaxQueuedNetBytes = 32 * 1024 * 1024;
  // Time in milliseconds that one frame spends handing network events to the scripts at most.
  static inline double NetDeliveryBudgetMs = 4.0;
  // Bytes a TCP connection may hold for sending; a send beyond them closes the connection.
  static inline std::int64_t MaxPendingSendBytes = 8 * 1024 * 1024;
  // Longest run of one call from the shell into Lua, in seconds, before the script host stops it
  // with a Lua error; 0 turns the watchdog off. Read when a call starts.
  static inline double WatchdogSeconds = 5.0;

  // The engine's data path joined with the fixed project folders (editor use).
  static std::string ProjectRoot();
  static std::string ProjectRootB();

  // Text constants, exported to Lua as read-only values; shared with the scripts and the content
  // build.
  static constexpr const char* AssetFolderPrefix = "assets/res/";
  static constexpr const char* ConstantA = "res";
  static constexpr const char* BundlePrefixB = "scenes/";
  static constexpr const char* BundlePrefixA = "sub_";
  static constexpr const char* ConstantB = "ui";
  static constexpr const char* ConstantC = "audio";
  static constexpr const char* ConstantD = "effect";
  static constexpr const char* AppFolderName = "GameShell";
  static constexpr const char* KitScriptPrefix = "lua/";
  static constexpr const char* ConstantE = "config";
  static constexpr const char* BundleExtension = ".unity3d";
  static constexpr const char* ManifestBundleName = "manifest";
  static constexpr const char* ConstantF = "font";
  static constexpr const char* ConstantG = "atlas";
  static constexpr const char* ConstantH = "data";

  // Back to the built-in defaults (tests).
  static void ResetToDefaults();
};

}  // namespace shell
