#include "src/boot/boot_components.h"

#include "src/framework/boot_command.h"
#include "src/framework/component_hub.h"
#include "src/framework/names.h"

namespace shell {

namespace {
template <class T>
BootPlan::Component Attach(const char* key) {
  return {key, [](const std::string& k) { GameHub::Instance().AttachComponent<T>(k); }};
}
}  // namespace

void InstallBootPlan() {
  BootPlan plan;
  // One line per component, in the boot order: ScriptHost, PanelHost, SoundPlayer,
  // TimerScheduler, NetService, BundleStore, LaunchManager, AvatarBridge, SdkManager,
  // LocalNotificationScheduler. Components join the list as they are built.
  BootCommand::SetPlan(std::move(plan));
}

}  // namespace shell
