#include "src/app/boot_behaviour.h"

#include "host/engine/assets/scene_manager.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/log.h"
#include "host/engine/core/settings.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/platform/application.h"
#include "host/engine/platform/system_info.h"
#include "host/engine/player_runtime.h"
#include "src/app/boot_components.h"
#include "src/boot/names.h"
#include "src/framework/app_config.h"
#include "src/framework/component_hub.h"

namespace shell {

namespace {

// A headless run whose first scene has no working entry behaviour has nothing to start the game.
const int kStartCheck = engine::AddPlayerStartCheck([]() -> std::string {
  for (BootBehaviour* boot : engine::GameObject::FindObjectsOfType<BootBehaviour>())
    if (boot->isActiveAndEnabled()) return {};
  return boot::kNoBootBehaviourText + engine::SceneManager::GetActiveScene().path + boot::kNoBootBehaviourEnd;
});

// Errors only unless the setting asks for more ("warning": warnings too, "log": everything).
void RestrictLog() {
  const std::string level = engine::Settings::Get(boot::kLogLevelSetting, boot::kLogLevelError);
  if (level == boot::kLogLevelAll) return;
  if (level == boot::kLogLevelWarning) {
    engine::Logger::Instance().setFilterLogType(engine::LogType::Warning);
    return;
  }
  if (level != boot::kLogLevelError)
    engine::Debug::LogWarning(std::string(boot::kLogLevelUnknown) + level + "\"; errors only");
  engine::Logger::Instance().setFilterLogType(engine::LogType::Error);
}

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
  // more says so with the setting shell.log_level=warning or shell.log_level=log.
  RestrictLog();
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
