#pragma once
// The channel SDK's engine plug-in: the facade the game calls (QuickSDK) and the listener base
// (QuickSDKListener) whose result handlers a game component overrides. The SDK answers every
// request later, as a JSON text sent by the engine's message sending to the listener's object,
// whose text receivers (onLoginSuccess, ...) parse it and call the handlers.
// The stand-in records every call and answers from a table tests (or the player's settings)
// configure; by default initialisation, login, logout, the privacy prompt and payments succeed.
// Main thread only.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/engine/core/behaviour.h"

namespace kits {

// The payment order (ten members in the plug-in's order).
struct OrderInfo {
  std::string goodsID;       // 1
  std::string goodsName;     // 2
  std::string goodsDesc;     // 3
  std::string quantifier;    // 4
  std::string cpOrderID;     // 5
  std::string callbackUrl;   // 6
  std::string extrasParams;  // 7
  double price = 0;          // 8
  double amount = 0;         // 9
  std::int32_t count = 0;    // 10
};

// The role record (seventeen texts in the plug-in's order).
struct GameRoleInfo {
  std::string serverID;         // 1
  std::string serverName;       // 2
  std::string gameRoleName;     // 3
  std::string gameRoleID;       // 4
  std::string gameRoleBalance;  // 5
  std::string vipLevel;         // 6
  std::string gameRoleLevel;    // 7
  std::string partyName;        // 8
  std::string roleCreateTime;   // 9
  std::string gameRoleGender;   // 10
  std::string gameRolePower;    // 11
  std::string partyId;          // 12
  std::string professionId;     // 13
  std::string profession;       // 14
  std::string friendlist;       // 15
  std::string partyRoleId;      // 16
  std::string partyRoleName;    // 17
};

struct UserInfo {
  std::string uid;
  std::string userName;
  std::string token;
};

struct ErrorMsg {
  std::string errMsg;
};

// Member names of the SDK's pay reply: "orderId", "cpOrderId", "extraParam".
struct PayResult {
  std::string orderId;
  std::string cpOrderId;
  std::string extraParam;
};

class QuickSDKListener;

class QuickSDK {
 public:
  static QuickSDK& getInstance();

  // Hands the SDK's native bridge the name of the listener's game object.
  void setListener(QuickSDKListener* listener);
  void init();
  void login();
  void logout();
  void showPrivacyPolicy();
  void pay(const OrderInfo& order, const GameRoleInfo& role);
  void createRole(const GameRoleInfo& role);
  void enterGame(const GameRoleInfo& role);
  void updateRole(const GameRoleInfo& role);
  int channelType() const { return channelType_; }

  // --- the stand-in's controls ---
  struct Call {
    std::string operation;  // "init", "login", "logout", "showPrivacyPolicy", "pay", "createRole", ...
    std::optional<OrderInfo> order;
    std::optional<GameRoleInfo> role;
  };
  const std::vector<Call>& calls() const { return calls_; }
  const std::string& listenerObject() const { return listenerObject_; }
  void SetChannelType(int type) { channelType_ = type; }
  // The answer to an operation: the receiver method and its text. An empty receiver: no answer.
  // For "pay" an empty text is filled from the order as the SDK's pay reply.
  void SetAnswer(const std::string& operation, std::string receiver, std::string text = {});
  void Reset();

 private:
  QuickSDK();
  void Answer(const std::string& operation, const OrderInfo* order);
  std::vector<Call> calls_;
  std::string listenerObject_;
  int channelType_ = 0;
  std::map<std::string, std::pair<std::string, std::string>> answers_;
};

// Names of the listener's receivers of the SDK's result texts.
namespace receivers {
inline constexpr const char* kInitSuccess = "onInitSuccess";
inline constexpr const char* kInitFailed = "onInitFailed";
inline constexpr const char* kLoginSuccess = "onLoginSuccess";
inline constexpr const char* kLoginFailed = "onLoginFailed";
inline constexpr const char* kLogoutSuccess = "onLogoutSuccess";
inline constexpr const char* kPaySuccess = "onPaySuccess";
inline constexpr const char* kPayCancel = "onPayCancel";
inline constexpr const char* kPayFailed = "onPayFailed";
inline constexpr const char* kPrivacyResult = "onPrivacyResult";
inline constexpr const char* kAccountResult = "onAccountResult";
inline constexpr const char* kSwitchAccountSuccess = "onSwitchAccountSuccess";
inline constexpr const char* kSwitchAccountFailed = "onSwitchAccountFailed";
inline constexpr const char* kExitSuccess = "onExitSuccess";
inline constexpr const char* kRealNameResult = "onRealNameResult";
inline constexpr const char* kSucceed = "onSucceed";
inline constexpr const char* kFailed = "onFailed";
}  // namespace receivers

// The listener base: text receivers (parse the SDK's JSON) in front of overridable handlers.
// A text that is not the expected JSON is logged at error level and reaches no handler.
class QuickSDKListener : public engine::MonoBehaviour {
 public:
  // --- receivers (engine messages from the SDK's native bridge) ---
  void onInitSuccess(const std::string& text);
  void onInitFailed(const std::string& text);
  void onLoginSuccess(const std::string& text);
  void onLoginFailed(const std::string& text);
  void onLogoutSuccess(const std::string& text);
  void onPaySuccess(const std::string& text);
  void onPayCancel(const std::string& text);
  void onPayFailed(const std::string& text);
  void onPrivacyResult(const std::string& text);
  void onAccountResult(const std::string& text);
  void onSwitchAccountSuccess(const std::string& text);
  void onSwitchAccountFailed(const std::string& text);
  void onExitSuccess(const std::string& text);
  void onRealNameResult(const std::string& text);
  void onSucceed(const std::string& text);
  void onFailed(const std::string& text);

  // --- handlers ---
  virtual void OnInitSuccess() {}
  virtual void OnInitFailed(const ErrorMsg& error) { (void)error; }
  virtual void OnLoginSuccess(const UserInfo& user) { (void)user; }
  virtual void OnLoginFailed(const ErrorMsg& error) { (void)error; }
  virtual void OnLogoutSuccess() {}
  virtual void OnPaySuccess(const PayResult& result) { (void)result; }
  virtual void OnPayCancel(const PayResult& result) { (void)result; }
  virtual void OnPayFailed(const PayResult& result) { (void)result; }
  virtual void OnPrivacyResult() {}
  virtual void OnAccountResult() {}
  virtual void OnSwitchAccountSuccess(const UserInfo& user) { (void)user; }
  virtual void OnSwitchAccountFailed(const ErrorMsg& error) { (void)error; }
  virtual void OnExitSuccess() {}
  virtual void OnRealNameResult(const std::string& text) { (void)text; }
  virtual void OnSucceed(const std::string& text) { (void)text; }
  virtual void OnFailed(const std::string& text) { (void)text; }
};

}  // namespace kits
