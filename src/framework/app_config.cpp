/*
 * Builds the project folder paths from the engine's data path and puts every mutable AppConfig
 * setting back to its default. The settings are process-wide statics, so a changed value stays
 * until it is written again or ResetToDefaults runs.
 */
#include "src/framework/app_config.h"

#include "host/engine/platform/application.h"

namespace shell {

namespace {
constexpr const char* kProjectFolder = "../Project/Scripts";
constexpr const char* kProjectFolderB = "../Project/Tools";

// Adds a slash only where one is missing: "/game/Data" and "/game/Data/" both give
// "/game/Data/../Project/Scripts". The ".." is left in the result, and an empty data path leaves
// the relative path alone.
std::string JoinDataPath(const char* relative) {
  std::string base = engine::Application::dataPath();
  if (!base.empty() && base.back() != '/') base += '/';
  return base + relative;
}
}  // namespace

std::string AppConfig::ProjectRoot() { return JoinDataPath(kProjectFolder); }
std::string AppConfig::ProjectRootB() { return JoinDataPath(kProjectFolderB); }

// Repeats the initialisers in the header; a default changed in one place must be changed in the
// other, or a reset gives other values than a fresh start.
void AppConfig::ResetToDefaults() {
  UpdateSuffixEnabled = true;
  DebugMode = true;
  SwitchA = true;
  SwitchB = false;
  SwitchC = false;
  DevelopmentMode = false;
  TextA.clear();
  TextB = "default";
  NumberA = 80;
  ServerPort = 10000;
  ServerHost.clear();
  NumberB = 80;
  AvatarServiceUrl.clear();
  ContentServerUrl.clear();
  ContentPath = "/content";
  TextC = "desktop";
  DeviceId.clear();
  EntryText.clear();
  CacheCapacity = 1000;
  MaxFrameLength = 16 * 1024 * 1024;
  DownloadRetryLimit = 5;
  DownloadConnectTimeout = 15;
  DownloadLowSpeedLimit = 1024;
  DownloadLowSpeedTime = 20;
  MaxQueuedNetEvents = 65536;
  MaxQueuedNetBytes = 32 * 1024 * 1024;
  NetDeliveryBudgetMs = 4.0;
  MaxPendingSendBytes = 8 * 1024 * 1024;
  WatchdogSeconds = 5.0;
}

}  // namespace shell
