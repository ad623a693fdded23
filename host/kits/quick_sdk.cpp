/*
 * Answers channel requests with a message to the listener's game object and turns such messages
 * into typed handler calls. A request on QuickSDK is logged in calls_, then Answer looks up its
 * operation in answers_ and posts a receiver name and a text to the object named by setListener.
 * The registration table ties that name to an on... method, which reads the text where needed and
 * calls the On... virtual. setListener must therefore come before any request whose answer
 * matters.
 */
#include "host/kits/quick_sdk.h"

#include <nlohmann/json.hpp>

#include "host/engine/core/engine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/log.h"
#include "host/engine/core/type_registry.h"

namespace kits {

namespace {
// Message handlers take their text by value (a copy of the message argument).
template <void (QuickSDKListener::*F)(const std::string&)>
std::function<void(QuickSDKListener&, const std::any&)> Text() {
  // The receiver is a template argument, so the lambda captures nothing. The on... method it calls
  // is not virtual; overriding happens one step later, in the On... handlers.
  return [](QuickSDKListener& self, const std::any& arg) { (self.*F)(engine::detail::AnyArg<std::string>(arg)); };
}
}  // namespace

// The names are the constants that the default answers use too, so sender and receiver cannot
// differ in spelling. A new receiver needs an entry here besides its method.
ENGINE_REGISTER_COMPONENT(QuickSDKListener, "QuickSDKListener", engine::MonoBehaviour) {
  t.Method(receivers::kInitSuccess, Text<&QuickSDKListener::onInitSuccess>())
      .Method(receivers::kInitFailed, Text<&QuickSDKListener::onInitFailed>())
      .Method(receivers::kLoginSuccess, Text<&QuickSDKListener::onLoginSuccess>())
      .Method(receivers::kLoginFailed, Text<&QuickSDKListener::onLoginFailed>())
      .Method(receivers::kLogoutSuccess, Text<&QuickSDKListener::onLogoutSuccess>())
      .Method(receivers::kPaySuccess, Text<&QuickSDKListener::onPaySuccess>())
      .Method(receivers::kPayCancel, Text<&QuickSDKListener::onPayCancel>())
      .Method(receivers::kPayFailed, Text<&QuickSDKListener::onPayFailed>())
      .Method(receivers::kPrivacyResult, Text<&QuickSDKListener::onPrivacyResult>())
      .Method(receivers::kAccountResult, Text<&QuickSDKListener::onAccountResult>())
      .Method(receivers::kSwitchAccountSuccess, Text<&QuickSDKListener::onSwitchAccountSuccess>())
      .Method(receivers::kSwitchAccountFailed, Text<&QuickSDKListener::onSwitchAccountFailed>())
      .Method(receivers::kExitSuccess, Text<&QuickSDKListener::onExitSuccess>())
      .Method(receivers::kRealNameResult, Text<&QuickSDKListener::onRealNameResult>())
      .Method(receivers::kSucceed, Text<&QuickSDKListener::onSucceed>())
      .Method(receivers::kFailed, Text<&QuickSDKListener::onFailed>());
}

namespace {
using nlohmann::json;

std::optional<json> ParseObject(const char* receiver, const std::string& text) {
  // The false argument turns exceptions off: malformed or empty text comes back as a discarded
  // value, which the next test catches.
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    engine::Debug::LogError(std::string("QuickSDK ") + receiver + ": not a JSON object: " + text);
    return std::nullopt;
  }
  return j;
}
// A text member; absent members are empty, members of another kind are refused.
bool Text(const json& j, const char* key, std::string& out) {
  auto it = j.find(key);
  // A null counts as absent. The output is left untouched, which means empty because the callers
  // pass fresh records.
  if (it == j.end() || it->is_null()) return true;
  if (it->is_string()) {
    out = it->get<std::string>();
    return true;
  }
  // Numbers are taken as their JSON text, so {"uid":10001} and {"uid":"10001"} both give "10001".
  if (it->is_number()) {
    out = it->dump();
    return true;
  }
  // A boolean, array or object ends here, and the caller then refuses the whole record.
  return false;
}
// Missing members do not refuse a record: "{}" yields a user with three empty texts, so a login
// handler must be ready for an empty uid.
std::optional<UserInfo> ReadUser(const char* receiver, const std::string& text) {
  auto j = ParseObject(receiver, text);
  if (!j) return std::nullopt;
  UserInfo u;
  if (!Text(*j, "uid", u.uid) || !Text(*j, "userName", u.userName) || !Text(*j, "token", u.token)) {
    engine::Debug::LogError(std::string("QuickSDK ") + receiver + ": bad user record: " + text);
    return std::nullopt;
  }
  return u;
}
std::optional<ErrorMsg> ReadError(const char* receiver, const std::string& text) {
  auto j = ParseObject(receiver, text);
  if (!j) return std::nullopt;
  ErrorMsg e;
  // The JSON member is "msg" although the field is errMsg.
  if (!Text(*j, "msg", e.errMsg)) {
    engine::Debug::LogError(std::string("QuickSDK ") + receiver + ": bad error record: " + text);
    return std::nullopt;
  }
  return e;
}
// Shared by the success, cancel and failure receivers; the member names must match those Answer
// writes for "pay".
std::optional<PayResult> ReadPay(const char* receiver, const std::string& text) {
  auto j = ParseObject(receiver, text);
  if (!j) return std::nullopt;
  PayResult p;
  if (!Text(*j, "orderId", p.orderId) || !Text(*j, "cpOrderId", p.cpOrderId) ||
      !Text(*j, "extraParam", p.extraParam)) {
    engine::Debug::LogError(std::string("QuickSDK ") + receiver + ": bad pay record: " + text);
    return std::nullopt;
  }
  return p;
}
}  // namespace

// The text is ignored here, so even malformed JSON reaches the handler; the logout, privacy,
// account and exit receivers do the same.
void QuickSDKListener::onInitSuccess(const std::string&) { OnInitSuccess(); }
void QuickSDKListener::onInitFailed(const std::string& t) {
  if (auto e = ReadError(receivers::kInitFailed, t)) OnInitFailed(*e);
}
void QuickSDKListener::onLoginSuccess(const std::string& t) {
  if (auto u = ReadUser(receivers::kLoginSuccess, t)) OnLoginSuccess(*u);
}
void QuickSDKListener::onLoginFailed(const std::string& t) {
  if (auto e = ReadError(receivers::kLoginFailed, t)) OnLoginFailed(*e);
}
void QuickSDKListener::onLogoutSuccess(const std::string&) { OnLogoutSuccess(); }
void QuickSDKListener::onPaySuccess(const std::string& t) {
  if (auto p = ReadPay(receivers::kPaySuccess, t)) OnPaySuccess(*p);
}
void QuickSDKListener::onPayCancel(const std::string& t) {
  if (auto p = ReadPay(receivers::kPayCancel, t)) OnPayCancel(*p);
}
void QuickSDKListener::onPayFailed(const std::string& t) {
  if (auto p = ReadPay(receivers::kPayFailed, t)) OnPayFailed(*p);
}
void QuickSDKListener::onPrivacyResult(const std::string&) { OnPrivacyResult(); }
void QuickSDKListener::onAccountResult(const std::string&) { OnAccountResult(); }
void QuickSDKListener::onSwitchAccountSuccess(const std::string& t) {
  if (auto u = ReadUser(receivers::kSwitchAccountSuccess, t)) OnSwitchAccountSuccess(*u);
}
void QuickSDKListener::onSwitchAccountFailed(const std::string& t) {
  if (auto e = ReadError(receivers::kSwitchAccountFailed, t)) OnSwitchAccountFailed(*e);
}
void QuickSDKListener::onExitSuccess(const std::string&) { OnExitSuccess(); }
// This receiver and the two after it pass the raw text on unparsed, so the handler has to check
// it.
void QuickSDKListener::onRealNameResult(const std::string& t) { OnRealNameResult(t); }
void QuickSDKListener::onSucceed(const std::string& t) { OnSucceed(t); }
void QuickSDKListener::onFailed(const std::string& t) { OnFailed(t); }

// --- facade ---

QuickSDK& QuickSDK::getInstance() {
  static QuickSDK sdk;
  return sdk;
}

// Sharing Reset gives a new instance and a reset one the same default answers.
QuickSDK::QuickSDK() { Reset(); }

void QuickSDK::Reset() {
  calls_.clear();
  // The listener is forgotten too, so setListener must be called again before further answers can
  // arrive.
  listenerObject_.clear();
  channelType_ = 0;
  answers_.clear();
  answers_["init"] = {receivers::kInitSuccess, "{}"};
  answers_["login"] = {receivers::kLoginSuccess, R"({"uid":"10001","userName":"player","token":"token-10001"})"};
  answers_["logout"] = {receivers::kLogoutSuccess, "{}"};
  answers_["showPrivacyPolicy"] = {receivers::kPrivacyResult, "{}"};
  // The empty text tells Answer to build the reply from the order.
  answers_["pay"] = {receivers::kPaySuccess, ""};
}

// The entry stays for all later calls of the operation. For example, "login" with
// receivers::kLoginFailed and {"msg":"busy"} makes each login reach OnLoginFailed with errMsg
// "busy".
void QuickSDK::SetAnswer(const std::string& operation, std::string receiver, std::string text) {
  answers_[operation] = {std::move(receiver), std::move(text)};
}

void QuickSDK::setListener(QuickSDKListener* listener) {
  calls_.push_back({"setListener", std::nullopt, std::nullopt});
  // Only the name is kept, so no pointer can dangle, but a later rename of the object is not
  // followed. A null listener, or one without an object, clears the name.
  listenerObject_ = listener && listener->gameObject() ? listener->gameObject()->name() : std::string();
}

void QuickSDK::Answer(const std::string& operation, const OrderInfo* order) {
  auto it = answers_.find(operation);
  // Tested before the listener, so an operation set to give no answer logs no warning.
  if (it == answers_.end() || it->second.first.empty()) return;
  if (listenerObject_.empty()) {
    engine::Debug::LogWarning("QuickSDK: no listener set; the answer to " + operation + " is dropped");
    return;
  }
  // A copy, so the table entry stays empty and the next payment gets a reply from its own order.
  std::string text = it->second.second;
  // Only pay passes an order; elsewhere an empty text is sent as it is. A cpOrderID of "A7" gives
  // the orderId "sdk-A7".
  if (text.empty() && order)
    text = nlohmann::json{{"orderId", "sdk-" + order->cpOrderID}, {"cpOrderId", order->cpOrderID},
                          {"extraParam", order->extrasParams}}
               .dump();
  engine::Engine::PostMessageToObject(listenerObject_, it->second.first, text);
}

// As in the other requests, the call is logged before the answer, so calls() shows it even when
// the answer is dropped.
void QuickSDK::init() {
  calls_.push_back({"init", std::nullopt, std::nullopt});
  Answer("init", nullptr);
}
void QuickSDK::login() {
  calls_.push_back({"login", std::nullopt, std::nullopt});
  Answer("login", nullptr);
}
void QuickSDK::logout() {
  calls_.push_back({"logout", std::nullopt, std::nullopt});
  Answer("logout", nullptr);
}
void QuickSDK::showPrivacyPolicy() {
  calls_.push_back({"showPrivacyPolicy", std::nullopt, std::nullopt});
  Answer("showPrivacyPolicy", nullptr);
}
void QuickSDK::pay(const OrderInfo& order, const GameRoleInfo& role) {
  // The log holds copies of the order and the role, so the caller may change its own afterwards.
  calls_.push_back({"pay", order, role});
  Answer("pay", &order);
}
// The three role reports never go through Answer, so a SetAnswer entry for them has no effect.
void QuickSDK::createRole(const GameRoleInfo& role) { calls_.push_back({"createRole", std::nullopt, role}); }
void QuickSDK::enterGame(const GameRoleInfo& role) { calls_.push_back({"enterGame", std::nullopt, role}); }
void QuickSDK::updateRole(const GameRoleInfo& role) { calls_.push_back({"updateRole", std::nullopt, role}); }

}  // namespace kits
