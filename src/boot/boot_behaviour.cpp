#include "src/boot/boot_behaviour.h"

#include "host/engine/core/log.h"
#include "host/engine/core/settings.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/platform/application.h"
#include "host/engine/platform/system_info.h"
#include "src/boot/boot_components.h"
#include "src/framework/app_config.h"
#include "src/framework/component_hub.h"

namespace shell {

namespace {
constexpr const char* kLogLevelSetting = "shell.log_level";
}  // namespace

ENGINE_REGISTER_COMPONENT(BootBehaviour, "BootBehaviour", engine::MonoBehaviour) {
  t.Field("entryText", &BootBehaviour::entryText)
      .Field("developmentSetting", &BootBehaviour::developmentSetting)
      .Field("debugSetting", &BootBehaviour::debugSetting)
      .Field("modeSetting", &BootBehaviour::modeSetting);
}

void BootBehaviour::Awake() {
  if (!entryText.empty()) AppConfig::EntryText = entryText;
  AppConfig::UpdateSuffixEnabled = false;
  // Errors only from here on (the engine's error log type is 0). A desktop run that wants to read
  // the whole log says so with the setting shell.log_level=log.
  if (engine::Settings::Get(kLogLevelSetting, "error") != "log") {
    engine::Logger::Instance().setFilterLogType(engine::LogType::Error);
  }
  AppConfig::DeviceId = engine::SystemInfo::deviceUniqueIdentifier();
  AppConfig::SwitchA = modeSetting != 1;
  AppConfig::SwitchB = modeSetting == 2;
  AppConfig::DebugMode = debugSetting == 0;
  AppConfig::DevelopmentMode = engine::Application::isEditor() && developmentSetting == 0;
}

void BootBehaviour::Start() {
  InstallBootPlan();
  GameHub::Instance().Boot();
}

}  // namespace shell
