#pragma once
// The scripts' way to the channel SDK (login, logout, privacy prompt, payment, role reports) and
// to the messenger results the native layer sends to the host object, plus requests carried out
// only on Android through the current activity. Requests store a Lua function that the result
// calls later on the main thread; stored functions stay until replaced. Main thread only.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/kits/quick_sdk.h"
#include "host/luakit/luakit.h"

namespace shell {

class SdkManager : public kits::QuickSDKListener {
 public:
  // --- requests (static: one set of callbacks per process) ---
  static void Login(const luakit::LuaFunctionRef& callback);
  static void Logout(const luakit::LuaFunctionRef& callback);
  static void SetLogoutCallback(const luakit::LuaFunctionRef& callback);
  static void ShowPrivacyPolicy(const luakit::LuaFunctionRef& callback);
  static void SetPrivacyCallback(const luakit::LuaFunctionRef& callback);
  static void SetAccountCallback(const luakit::LuaFunctionRef& callback);
  // Throws std::runtime_error on JSON that does not parse, a missing member or a member of the
  // wrong kind (the callback is stored first; no SDK call is made then).
  static void Pay(const std::string& json, const luakit::LuaFunctionRef& callback);
  // 1 create, 2 enter, 3 level-up; other types read the JSON and do nothing more.
  static void UpdateRoleInfo(int type, const std::string& json);
  static int GetPlatform();

  // The records as filled from JSON (exposed for tests of the tables).
  static kits::GameRoleInfo ReadRole(const std::string& json, bool allMembers);
  static kits::OrderInfo ReadOrder(const std::string& json);

  // --- Android-only requests ---
  static void ActivityRequestA(const luakit::LuaFunctionRef& callback);
  static void ActivityRequestB(const std::string& text, const luakit::LuaFunctionRef& callback);
  static void ActivityRequestC(const std::string& text, const luakit::LuaFunctionRef& callback);
  // The relative path must stay under the writable root; otherwise it is refused with a log line.
  static void ShareWithTexts(const std::string& title, const std::string& text, const std::string& link,
                             const std::string& relativePath, bool flag, const luakit::LuaFunctionRef& callback);
  static void ShareImage(const std::string& relativePath, int width, int height, bool flag,
                         const luakit::LuaFunctionRef& callback);
  static void ActivityRequestD(const std::string& text, const luakit::LuaFunctionRef& callback);
  static void ActivityRequestE(const luakit::LuaFunctionRef& callback);
  static void ActivityRequestF(const std::string& a, const std::string& b, const std::string& c,
                               const luakit::LuaFunctionRef& first, const luakit::LuaFunctionRef& second);
  static void ActivityRequestG(const luakit::LuaFunctionRef& callback);
  static void ActivityRequestH(const std::string& text, const luakit::LuaFunctionRef& callback);
  static void RegisterSharedMessage(const luakit::LuaFunctionRef& callback);
  static void RequestSharedMessage(const std::string& a, const std::string& b, const luakit::LuaFunctionRef& callback);
  static bool QueryActivityFlag();
  static std::string QueryActivityText();
  static void NotifyA(const std::string& value);
  static void NotifyB();
  static void NotifyC(const std::string& a, const std::string& b, const std::string& c, const std::string& d,
                      const std::string& e, double f, const std::string& g, const std::string& h);
  static void NotifyD(const std::string& a, const std::string& b);
  static void NotifyE(const std::string& value);
  static bool IsOkText(const std::string& text);

  // Forgets every stored callback and pending message (tests).
  static void ResetState();
  static const std::vector<std::string>& pendingMessages();

  // --- start-up ---
  void Start() override;

  // --- listener handlers ---
  void OnInitSuccess() override;
  void OnInitFailed(const kits::ErrorMsg& error) override;
  void OnLoginSuccess(const kits::UserInfo& user) override;
  void OnLoginFailed(const kits::ErrorMsg& error) override;
  void OnLogoutSuccess() override;
  void OnPaySuccess(const kits::PayResult& result) override;
  void OnPayCancel(const kits::PayResult& result) override;
  void OnPayFailed(const kits::PayResult& result) override;
  void OnPrivacyResult() override;
  void OnAccountResult() override;
  void OnSwitchAccountSuccess(const kits::UserInfo& user) override;
  void OnSwitchAccountFailed(const kits::ErrorMsg& error) override;
  void OnExitSuccess() override;
  void OnRealNameResult(const std::string& text) override;
  void OnSucceed(const std::string& text) override;
  void OnFailed(const std::string& text) override;

  // --- engine-message receivers ---
  void wx_login_message(const std::string& code);
  void wx_pay_message(const std::string& error);
  void wx_share_message(const std::string& text);
  // Calls the callback stored under the receiver's name with the text (nothing when none).
  void ReceiveText(const std::string& receiver, const std::string& text);
  void ReceiveSharedMessage(const std::string& text);
  void ReceiveResultF1();
  void ReceiveResultF2();
  void ReceiveResultG();
  void ReceiveLogin(int code, const std::string& text);
  void ReceivePay(int code, const std::string& text);
  void ReceiveLogout(const std::string& text);
  void ReceivePrivacy(const std::string& text);
  void ReceiveAccount(const std::string& text);
};

}  // namespace shell
