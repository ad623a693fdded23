#include "host/engine/core/behaviour.h"
#include "host/luakit/luakit.h"
#include "src/platform/platform_lua.h"
#include "src/platform/sdk_manager.h"

namespace shell {

namespace {
using F = luakit::LuaFunctionRef;
// The listener's receivers of the SDK's result texts (parse, then the handler).
#define SHELL_SDK_RECEIVER(name) \
  void Receive_##name(SdkManager& self, const std::string& text) { self.name(text); }
SHELL_SDK_RECEIVER(onInitSuccess)
SHELL_SDK_RECEIVER(onInitFailed)
SHELL_SDK_RECEIVER(onLoginSuccess)
SHELL_SDK_RECEIVER(onLoginFailed)
SHELL_SDK_RECEIVER(onLogoutSuccess)
SHELL_SDK_RECEIVER(onPaySuccess)
SHELL_SDK_RECEIVER(onPayCancel)
SHELL_SDK_RECEIVER(onPayFailed)
SHELL_SDK_RECEIVER(onPrivacyResult)
SHELL_SDK_RECEIVER(onAccountResult)
SHELL_SDK_RECEIVER(onSwitchAccountSuccess)
SHELL_SDK_RECEIVER(onSwitchAccountFailed)
SHELL_SDK_RECEIVER(onExitSuccess)
SHELL_SDK_RECEIVER(onRealNameResult)
SHELL_SDK_RECEIVER(onSucceed)
SHELL_SDK_RECEIVER(onFailed)
#undef SHELL_SDK_RECEIVER
}  // namespace

void BindSdkManagerLua(lua_State* L, const char* moduleName) {
  luakit::Module module(L, moduleName);
  module.Class<SdkManager, engine::MonoBehaviour>("SdkManager")
      .Static<&SdkManager::Login>("Login")
      .Static<&SdkManager::Logout>("Logout")
      .Static<&SdkManager::SetLogoutCallback>("SetLogoutCallback")
      .Static<&SdkManager::ShowPrivacyPolicy>("ShowPrivacyPolicy")
      .Static<&SdkManager::SetPrivacyCallback>("SetPrivacyCallback")
      .Static<&SdkManager::SetAccountCallback>("SetAccountCallback")
      .Static<&SdkManager::Pay>("Pay")
      .Static<&SdkManager::UpdateRoleInfo>("UpdateRoleInfo")
      .Static<&SdkManager::GetPlatform>("GetPlatform")
      .Static<&SdkManager::ActivityRequestA>("ActivityRequestA")
      .Static<&SdkManager::ActivityRequestB>("ActivityRequestB")
      .Static<&SdkManager::ActivityRequestC>("ActivityRequestC")
      .Static<&SdkManager::ShareWithTexts>("ShareWithTexts")
      .Static<&SdkManager::ShareImage>("ShareImage")
      .Static<&SdkManager::ActivityRequestD>("ActivityRequestD")
      .Static<&SdkManager::ActivityRequestE>("ActivityRequestE")
      .Static<&SdkManager::ActivityRequestF>("ActivityRequestF")
      .Static<&SdkManager::ActivityRequestG>("ActivityRequestG")
      .Static<&SdkManager::ActivityRequestH>("ActivityRequestH")
      .Static<&SdkManager::RegisterSharedMessage>("RegisterSharedMessage")
      .Static<&SdkManager::RequestSharedMessage>("RequestSharedMessage")
      .Static<&SdkManager::QueryActivityFlag>("QueryActivityFlag")
      .Static<&SdkManager::QueryActivityText>("QueryActivityText")
      .Static<&SdkManager::NotifyA>("NotifyA")
      .Static<&SdkManager::NotifyB>("NotifyB")
      .Static<&SdkManager::NotifyC>("NotifyC")
      .Static<&SdkManager::NotifyD>("NotifyD")
      .Static<&SdkManager::NotifyE>("NotifyE")
      .Static<&SdkManager::IsOkText>("IsOkText")
      .Method<&Receive_onInitSuccess>("onInitSuccess")
      .Method<&Receive_onInitFailed>("onInitFailed")
      .Method<&Receive_onLoginSuccess>("onLoginSuccess")
      .Method<&Receive_onLoginFailed>("onLoginFailed")
      .Method<&Receive_onLogoutSuccess>("onLogoutSuccess")
      .Method<&Receive_onPaySuccess>("onPaySuccess")
      .Method<&Receive_onPayCancel>("onPayCancel")
      .Method<&Receive_onPayFailed>("onPayFailed")
      .Method<&Receive_onPrivacyResult>("onPrivacyResult")
      .Method<&Receive_onAccountResult>("onAccountResult")
      .Method<&Receive_onSwitchAccountSuccess>("onSwitchAccountSuccess")
      .Method<&Receive_onSwitchAccountFailed>("onSwitchAccountFailed")
      .Method<&Receive_onExitSuccess>("onExitSuccess")
      .Method<&Receive_onRealNameResult>("onRealNameResult")
      .Method<&Receive_onSucceed>("onSucceed")
      .Method<&Receive_onFailed>("onFailed");
}

}  // namespace shell
