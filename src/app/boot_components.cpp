/*
 * Assembles what the shell needs before its hub boots: the registered types, the list of Lua
 * bindings and the plan of hub components. Nothing is attached and no Lua state is touched here,
 * since both the bindings and the components are stored as functions to be run later.
 * BootBehaviour::Start calls InstallBootPlan just before GameHub's Boot, and that order matters
 * because the plan has to be in place by then.
 */
#include "src/app/boot_components.h"

#include "host/engine/engine_lua.h"
#include "host/engine/ui/ui_lua.h"
#include "host/kits/kits_lua.h"

#include "src/assets/assets_lua.h"
#include "src/assets/bundle_store.h"
#include "src/assets/panel_host.h"
#include "src/boot/launch_lua.h"
#include "src/boot/launch_manager.h"
#include "src/boot/script_order_util_lua.h"
#include "src/app/shell_types.h"
#include "src/boot/update_message_view.h"
#include "src/util/sound_player.h"
#include "src/util/timer_scheduler.h"
#include "src/framework/boot_command.h"
#include "src/framework/component_hub.h"
#include "src/framework/framework_lua.h"
#include "src/framework/names.h"
#include "src/net/net_lua.h"
#include "src/net/net_message_command.h"
#include "src/net/net_service.h"
#include "src/platform/avatar_bridge.h"
#include "src/platform/local_notification_scheduler.h"
#include "src/platform/platform_lua.h"
#include "src/platform/sdk_manager.h"
#include "src/scripting/lua_bindings.h"
#include "src/scripting/names.h"
#include "src/scripting/script_host.h"
#include "src/scripting/scripting_lua.h"
#include "src/ui/scroll/recycled_scroll_rect_lua.h"
#include "src/ui/scroll/scroll_lua.h"
#include "src/ui/widgets/rich_text_lua.h"
#include "src/ui/widgets/script_components_lua.h"
#include "src/ui/widgets/widgets_lua.h"
#include "src/util/util_lua.h"

namespace shell {

namespace {
// Pairs a registry key with a function that attaches a T under the key it is given. The type is
// fixed here at compile time, so the plan can hold components of different types in one list. The
// lambda captures nothing and finds the hub only when it runs.
template <class T>
BootPlan::Component Attach(const char* key) {
  return {key, [](const std::string& k) { GameHub::Instance().AttachComponent<T>(k); }};
}

void InstallLuaBindings() {
  // Every Lua state gets these, in this order (bases before the classes that derive from them).
  LuaBindings::Add("engine", [](lua_State* L) { engine::lua::RegisterAll(L); });
  LuaBindings::Add("ui", [](lua_State* L) { engine::lua::RegisterUi(L); });
  LuaBindings::Add("kits", [](lua_State* L) { kits::lua::RegisterKits(L); });
  // From here on the classes go into the shell's own module, whose name each binder receives; the
  // three entries above take only the Lua state.
  LuaBindings::Add("framework", [](lua_State* L) { BindFrameworkLua(L, scripting::kShellModule); });
  LuaBindings::Add("scripting", [](lua_State* L) { BindScriptingLua(L, scripting::kShellModule); });
  LuaBindings::Add("uievents", [](lua_State* L) { BindUiEventBinderLua(L, scripting::kShellModule); });
  LuaBindings::Add("util", [](lua_State* L) { BindUtilLua(L, scripting::kShellModule); });
  LuaBindings::Add("launch", [](lua_State* L) { BindLaunchLua(L, scripting::kShellModule); });
  LuaBindings::Add("script_order", [](lua_State* L) { BindScriptOrderUtilLua(L, scripting::kShellModule); });
  LuaBindings::Add("assets", [](lua_State* L) { BindAssetsLua(L, scripting::kShellModule); });
  LuaBindings::Add("net", [](lua_State* L) { BindNetLua(L, scripting::kShellModule); });
  LuaBindings::Add("platform", [](lua_State* L) { BindPlatformLua(L, scripting::kShellModule); });
  LuaBindings::Add("richtext", [](lua_State* L) { BindRichTextLua(L, scripting::kShellModule); });
  LuaBindings::Add("scroll", [](lua_State* L) { BindScrollLua(L, scripting::kShellModule); });
  LuaBindings::Add("scrollrect", [](lua_State* L) { BindRecycledScrollRectLua(L, scripting::kShellModule); });
  LuaBindings::Add("widgets", [](lua_State* L) { BindWidgetsLua(L, scripting::kShellModule); });
  LuaBindings::Add("scriptwidgets", [](lua_State* L) { BindScriptComponentsLua(L, scripting::kShellModule); });
}
}  // namespace

// Types come first, so that they are known by name before any binding or component is used. The
// plan is built locally and handed over complete at the end.
void InstallBootPlan() {
  RegisterShellTypes();
  InstallLuaBindings();
  BootPlan plan;
  plan.addUpdateView = [](engine::GameObject& bootView) { bootView.AddComponent<UpdateMessageView>(); };
  // One line per component, in the boot order: ScriptHost, PanelHost, SoundPlayer,
  // TimerScheduler, NetService, BundleStore, LaunchManager, AvatarBridge, SdkManager,
  // LocalNotificationScheduler. Components join the list as they are built.
  plan.components.push_back(Attach<ScriptHost>(names::kScriptHostKey));
  // The key is also how others find the component: the Lua getters for PanelHost and BundleStore
  // look them up with these same constants, so both sides must use the same one.
  plan.components.push_back(Attach<PanelHost>(names::kPanelHostKey));
  plan.components.push_back(Attach<SoundPlayer>(names::kSoundPlayerKey));
  plan.components.push_back(Attach<TimerScheduler>(names::kTimerSchedulerKey));
  plan.components.push_back(Attach<NetService>(names::kNetServiceKey));
  plan.components.push_back(Attach<BundleStore>(names::kBundleStoreKey));
  plan.components.push_back(Attach<LaunchManager>(names::kLaunchManagerKey));
  plan.components.push_back(Attach<AvatarBridge>(names::kAvatarBridgeKey));
  plan.components.push_back(Attach<SdkManager>(names::kSdkManagerKey));
  plan.components.push_back(Attach<LocalNotificationScheduler>(names::kLocalNotificationKey));
  // Passes the command as a type rather than an object, so no command is created here.
  plan.netMessageCommand = CommandType::Of<NetMessageCommand>();
  // The plan is moved out, so it must not be used after this line.
  BootCommand::SetPlan(std::move(plan));
}

}  // namespace shell
