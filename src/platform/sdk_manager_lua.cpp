/*
 * Publishes SdkManager to Lua as one class, so that a script can start a request and hand over the
 * function its result will call. Requests are bound as static entries and need no object, while
 * the SDK's results come in as texts on an SdkManager object. A small forwarder passes such a text
 * to the listener's lower-case method, which parses it and goes on to the typed handler. Request
 * and result meet in the callbacks that SdkManager stores for the whole process; nothing is kept
 * here, so the binding can be read as a plain table of names.
 */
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
// A line here makes one free function: onPayCancel gives Receive_onPayCancel(self, text), whose
// body is self.onPayCancel(text). SdkManager itself declares the typed handlers with a capital O,
// such as OnPayCancel(const kits::PayResult&), so the lower-case name is looked up in its base,
// kits::QuickSDKListener. The case of the first letter therefore decides whether a text or an
// already parsed record is expected. The object comes first in the parameter list because these
// functions are bound as methods below. A new result needs both a line here and a Method entry;
// with the line alone, scripts have no name to call it by.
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

// The quoted names are the contract with the scripts, and the template arguments are the C++
// functions behind them. A C++ method can be renamed without touching any script as long as its
// quoted name stays, whereas changing the quoted name breaks the scripts that use it. The
// functions are given by address at compile time, so adding a second overload of a bound method
// makes its entry ambiguous and stops the build. ReadRole, ReadOrder, ResetState, pendingMessages
// and the wx_ and Receive... members of SdkManager are left out of this table.
void BindSdkManagerLua(lua_State* L, const char* moduleName) {
  // The module object is a local that lives until the function returns, and the class is filled in
  // by the single chained statement below. Class has to come first, because the Static and Method
  // calls are made on what it returns. The order among the entries themselves carries no meaning,
  // so a new one can go beside its relatives.
  luakit::Module module(L, moduleName);
  // The Lua base is given as engine::MonoBehaviour, although the direct C++ base is
  // kits::QuickSDKListener; the listener's text methods therefore get entries of their own through
  // the Receive_ forwarders. In the help texts the braces hold a description and then one string
  // per parameter, with "->" marking a returned value; NotifyB has neither and passes a bare
  // string. The callback shapes differ: login and payment give a code and a text, while logout,
  // privacy and account give a boolean. For example, a failure text sent to onLoginFailed ends in
  // the stored login function being called with 2 and the message.
  module.Class<SdkManager, engine::MonoBehaviour>("SdkManager", "The scripts' way to the channel SDK (login, payment, privacy, role reports) and to the Android activity's requests.")
      .Static<&SdkManager::Login>("Login", {"Starts the channel SDK's login.", {"callback: called with a result code (0 success, 1 cancelled, 2 failed) and a text (the user's JSON on success)"}})
      .Static<&SdkManager::Logout>("Logout", {"Starts the channel SDK's logout.", {"callback: called with whether it succeeded"}})
      .Static<&SdkManager::SetLogoutCallback>("SetLogoutCallback", {"Sets the function that hears of logouts.", {"callback: called with whether it succeeded"}})
      .Static<&SdkManager::ShowPrivacyPolicy>("ShowPrivacyPolicy", {"Shows the channel SDK's privacy prompt.", {"callback: called with whether it was accepted"}})
      .Static<&SdkManager::SetPrivacyCallback>("SetPrivacyCallback", {"Sets the function that hears the privacy prompt's result.", {"callback: called with whether it was accepted"}})
      .Static<&SdkManager::SetAccountCallback>("SetAccountCallback", {"Sets the function that hears the account result.", {"callback: called with whether it succeeded"}})
      .Static<&SdkManager::Pay>("Pay", {"Starts a payment with the order and role read from JSON; raises an error on JSON that does not parse or lacks a member.", {"json: the order and role as a JSON object", "callback: called with a result code (0 success, 1 cancelled, 2 failed) and a text"}})
      .Static<&SdkManager::UpdateRoleInfo>("UpdateRoleInfo", {"Reports the player's role to the channel SDK.", {"type: 1 created, 2 entered the game, 3 levelled up", "json: the role as a JSON object"}})
      .Static<&SdkManager::GetPlatform>("GetPlatform", {"The engine's runtime platform as a number.", {"-> the platform's number"}})
      .Static<&SdkManager::ActivityRequestA>("ActivityRequestA", {"Starts the messenger login on the Android activity.", {"callback: called with the login code text"}})
      .Static<&SdkManager::ActivityRequestB>("ActivityRequestB", {"Starts the messenger payment on the Android activity.", {"text: the payment's text", "callback: called with the result text"}})
      .Static<&SdkManager::ActivityRequestC>("ActivityRequestC", {"Sends a request with a text to the Android activity.", {"text: the request's text", "callback: called with the result text"}})
      .Static<&SdkManager::ShareWithTexts>("ShareWithTexts", {"Shares a title, text, link and image on Android; a path outside the writable data folder is refused.", {"title: the title", "text: the text", "link: the link", "relativePath: the image's path under the writable data folder", "flag: a switch passed on to the activity", "callback: called with the result text"}})
      .Static<&SdkManager::ShareImage>("ShareImage", {"Shares an image on Android; a path outside the writable data folder is refused.", {"relativePath: the image's path under the writable data folder", "width: the image's width", "height: the image's height", "flag: a switch passed on to the activity", "callback: called with the result text"}})
      .Static<&SdkManager::ActivityRequestD>("ActivityRequestD", {"Sends a request with a text to the Android activity.", {"text: the request's text", "callback: called with the result text"}})
      .Static<&SdkManager::ActivityRequestE>("ActivityRequestE", {"Sends a request to the Android activity.", {"callback: called with the result text"}})
      .Static<&SdkManager::ActivityRequestF>("ActivityRequestF", {"Sends a request with three texts to the Android activity.", {"a: the first text", "b: the second text", "c: the third text", "first: called without arguments on the first result", "second: called without arguments on the second result"}})
      .Static<&SdkManager::ActivityRequestG>("ActivityRequestG", {"Sends a request to the Android activity.", {"callback: called with the activity's text when answered"}})
      .Static<&SdkManager::ActivityRequestH>("ActivityRequestH", {"Sends a request with a text to the Android activity.", {"text: the request's text", "callback: called with the result text"}})
      .Static<&SdkManager::RegisterSharedMessage>("RegisterSharedMessage", {"Sets the function that hears shared messages, passing it those that arrived before.", {"callback: called with each message's text"}})
      .Static<&SdkManager::RequestSharedMessage>("RequestSharedMessage", {"Asks for the shared message (answered at once with a fixed text outside iOS).", {"a: not used", "b: not used", "callback: called with the message's text"}})
      .Static<&SdkManager::QueryActivityFlag>("QueryActivityFlag", {"Asks the Android activity for its flag (false elsewhere).", {"-> the flag"}})
      .Static<&SdkManager::QueryActivityText>("QueryActivityText", {"Asks the Android activity for its text (a fixed text elsewhere).", {"-> the text"}})
      .Static<&SdkManager::NotifyA>("NotifyA", {"Sends a value to the Android activity.", {"value: the text"}})
      .Static<&SdkManager::NotifyB>("NotifyB", "Sends a notice to the Android activity.")
      .Static<&SdkManager::NotifyC>("NotifyC", {"Sends eight values to the Android activity.", {"a: the first text", "b: the second text", "c: the third text", "d: the fourth text", "e: the fifth text", "f: the number", "g: the seventh text", "h: the eighth text"}})
      .Static<&SdkManager::NotifyD>("NotifyD", {"Sends two values to the Android activity.", {"a: the first text", "b: the second text"}})
      .Static<&SdkManager::NotifyE>("NotifyE", {"Sends a value to the Android activity.", {"value: the text"}})
      .Static<&SdkManager::IsOkText>("IsOkText", {"Whether a result text is the success text.", {"text: the result text", "-> true on success"}})
      .Method<&Receive_onInitSuccess>("onInitSuccess", {"Receives the SDK's init success.", {"text: the SDK's result text"}})
      .Method<&Receive_onInitFailed>("onInitFailed", {"Receives the SDK's init failure (logged).", {"text: the SDK's result text"}})
      .Method<&Receive_onLoginSuccess>("onLoginSuccess", {"Receives the SDK's login success and calls the login function with 0 and the user's JSON.", {"text: the SDK's result text"}})
      .Method<&Receive_onLoginFailed>("onLoginFailed", {"Receives the SDK's login failure and calls the login function with 2 and the message.", {"text: the SDK's result text"}})
      .Method<&Receive_onLogoutSuccess>("onLogoutSuccess", {"Receives the SDK's logout and calls the logout function with true.", {"text: the SDK's result text"}})
      .Method<&Receive_onPaySuccess>("onPaySuccess", {"Receives the SDK's payment success and calls the payment function with 0 and the order's JSON.", {"text: the SDK's result text"}})
      .Method<&Receive_onPayCancel>("onPayCancel", {"Receives the SDK's payment cancellation and calls the payment function with 1.", {"text: the SDK's result text"}})
      .Method<&Receive_onPayFailed>("onPayFailed", {"Receives the SDK's payment failure and calls the payment function with 2.", {"text: the SDK's result text"}})
      .Method<&Receive_onPrivacyResult>("onPrivacyResult", {"Receives the SDK's privacy result and calls the privacy function with true.", {"text: the SDK's result text"}})
      .Method<&Receive_onAccountResult>("onAccountResult", {"Receives the SDK's account result and calls the account function with true.", {"text: the SDK's result text"}})
      .Method<&Receive_onSwitchAccountSuccess>("onSwitchAccountSuccess", {"Receives the SDK's account switch success (logged).", {"text: the SDK's result text"}})
      .Method<&Receive_onSwitchAccountFailed>("onSwitchAccountFailed", {"Receives the SDK's account switch failure (logged).", {"text: the SDK's result text"}})
      .Method<&Receive_onExitSuccess>("onExitSuccess", {"Receives the SDK's exit success (logged).", {"text: the SDK's result text"}})
      .Method<&Receive_onRealNameResult>("onRealNameResult", {"Receives the SDK's real-name result (logged).", {"text: the SDK's result text"}})
      .Method<&Receive_onSucceed>("onSucceed", {"Receives the SDK's general success (logged).", {"text: the SDK's result text"}})
      .Method<&Receive_onFailed>("onFailed", {"Receives the SDK's general failure (logged).", {"text: the SDK's result text"}});
}

}  // namespace shell
