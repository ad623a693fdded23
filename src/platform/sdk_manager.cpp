/*
 * Connects the scripts to the channel SDK and to the Android activity. A request stores the
 * script's callback in one shared record and then starts the SDK or activity call. The answer
 * comes back either through the SDK's listener methods or as an engine message dispatched by
 * receiver name, and both look the callback up in that record. Login and payment answers carry 0
 * for success, 1 for cancel and 2 for failure on either route. Start must run first, since it sets
 * the listener and initialises the SDK.
 */
#include "src/platform/sdk_manager.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "host/engine/core/game_object.h"
#include "host/engine/core/log.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/platform/application.h"
#include "host/phoneos/android_bridge.h"
#include "src/platform/names.h"
#include "src/platform/writable_path.h"

namespace shell {

namespace pn = platform_names;
using nlohmann::json;

namespace {
// Lives outside the component, so all SdkManager instances share it. There is one slot per kind of
// answer: a newer request replaces the older callback, and a slot is not cleared after an answer,
// so a repeated answer calls the same function again.
struct Callbacks {
  luakit::LuaFunctionRef login, logout, pay, privacy, account, shared;
  // The key is the receiver name the answer arrives under, such as "OnResultA".
  std::map<std::string, luakit::LuaFunctionRef> byReceiver;  // Android-only requests
  // Shared messages that came while no valid callback was set, oldest first.
  std::vector<std::string> pending;
};
// A function-local static is built on first use, so the record does not depend on the
// initialisation order of other files.
Callbacks& C() {
  static Callbacks c;
  return c;
}

bool OnAndroid() { return engine::Application::platform() == engine::RuntimePlatform::Android; }
bool OnIos() { return engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer; }

// Off Android the call is dropped silently. The requests below store their callback first, so
// there it stays stored without an answer from the activity.
void CallActivity(const char* method, std::vector<phoneos::JavaValue> args = {}) {
  if (!OnAndroid()) return;
  phoneos::AndroidActivity::Current().Call(method, std::move(args));
}

void Store(const char* receiver, const luakit::LuaFunctionRef& callback) { C().byReceiver[receiver] = callback; }

// The false argument makes nlohmann return a discarded value instead of throwing its own
// exception, so errors carry this class's text. A text like "[1]" parses but is refused, because
// the member lookups need an object.
json Parse(const std::string& text) {
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded()) throw std::runtime_error("SdkManager: the JSON text does not parse");
  if (!j.is_object()) throw std::runtime_error("SdkManager: the JSON text is not an object");
  return j;
}
// The reference points into j, so j must outlive its use; the readers below keep the parsed object
// in a local.
const json& Member(const json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end()) throw std::runtime_error(std::string("SdkManager: missing member \"") + key + "\"");
  return *it;
}
// Nothing is converted: "vipLevel": "5" is accepted, "vipLevel": 5 throws.
std::string String(const json& j, const char* key) {
  const json& v = Member(j, key);
  if (!v.is_string()) throw std::runtime_error(std::string("SdkManager: member \"") + key + "\" is not a string");
  return v.get<std::string>();
}
// The parser stores non-negative integers as unsigned, so those are checked first: a value above
// 2^63 - 1 would not survive the cast to signed. Negative integers take the second path, and a
// number written as 6.0 is a float and is refused.
std::int64_t Integer(const json& j, const char* key) {
  const json& v = Member(j, key);
  if (v.is_number_unsigned()) {
    auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      throw std::runtime_error(std::string("SdkManager: member \"") + key + "\" is out of range");
    return static_cast<std::int64_t>(u);
  }
  if (!v.is_number_integer())
    throw std::runtime_error(std::string("SdkManager: member \"") + key + "\" is not an integer");
  return v.get<std::int64_t>();
}

// This and the three helpers below drop the answer when no valid function is set, so handlers can
// call them without checking.
void CallCode(const luakit::LuaFunctionRef& f, int code, const std::string& text) {
  if (f.valid()) f.Call(code, text);
}
void CallBool(const luakit::LuaFunctionRef& f, bool ok) {
  if (f.valid()) f.Call(ok);
}
void CallText(const luakit::LuaFunctionRef& f, const std::string& text) {
  if (f.valid()) f.Call(text);
}
void CallNone(const luakit::LuaFunctionRef& f) {
  if (f.valid()) f.Call();
}

// Receivers that call the callback stored under their own name with the text.
void AddTextReceiver(engine::TypeBuilder<SdkManager>& t, const char* receiver) {
  // The lambda outlives this call, so it captures its own copy of the name.
  std::string name = receiver;
  t.Method(name, std::function<void(SdkManager&, const std::any&)>([name](SdkManager& self, const std::any& arg) {
    self.ReceiveText(name, engine::detail::AnyArg<std::string>(arg));
  }));
}
}  // namespace

// Wraps a member function that takes a text as a message handler, unpacking the text from the
// std::any argument. The member is a template argument, so the lambda needs no capture.
template <void (SdkManager::*F)(const std::string&)>
std::function<void(SdkManager&, const std::any&)> TextHandler() {
  return [](SdkManager& self, const std::any& arg) { (self.*F)(engine::detail::AnyArg<std::string>(arg)); };
}

// Ties each engine-message name to its receiver. ReceiveResultF1, ReceiveResultF2 and
// ReceiveResultG take no argument and bind directly; the others need the text unpacked first.
ENGINE_REGISTER_COMPONENT(SdkManager, pn::kSdkManagerType, kits::QuickSDKListener) {
  t.Method(pn::kWxLoginMessage, TextHandler<&SdkManager::wx_login_message>())
      .Method(pn::kWxPayMessage, TextHandler<&SdkManager::wx_pay_message>())
      .Method(pn::kWxShareMessage, TextHandler<&SdkManager::wx_share_message>())
      .Method(pn::kOnSharedMessage, TextHandler<&SdkManager::ReceiveSharedMessage>())
      .Method(pn::kOnResultF1, &SdkManager::ReceiveResultF1)
      .Method(pn::kOnResultF2, &SdkManager::ReceiveResultF2)
      .Method(pn::kOnResultG, &SdkManager::ReceiveResultG)
      .Method(pn::kOnLogoutMessage, TextHandler<&SdkManager::ReceiveLogout>())
      .Method(pn::kOnPrivacyMessage, TextHandler<&SdkManager::ReceivePrivacy>())
      .Method(pn::kOnAccountMessage, TextHandler<&SdkManager::ReceiveAccount>());
  // These requests differ only in which callback they answer, so a generic receiver that looks it
  // up by its own name serves them all.
  for (const char* r : {pn::kOnResultA, pn::kOnResultB, pn::kOnResultC, pn::kOnShareResult, pn::kOnResultD,
                        pn::kOnResultE, pn::kOnResultH})
    AddTextReceiver(t, r);
  using Fn = std::function<void(SdkManager&, const std::any&)>;
  // Three messages share one receiver, and the code tells them apart. The codes must match those
  // the listener methods below pass, since scripts get both through the same callback.
  const std::pair<const char*, int> logins[] = {
      {pn::kOnLoginSuccessMessage, 0}, {pn::kOnLoginCancelMessage, 1}, {pn::kOnLoginFailedMessage, 2}};
  // The init-capture copies the code into the handler; C++17 does not allow a lambda to capture a
  // structured binding directly.
  for (const auto& [name, result] : logins)
    t.Method(name, Fn([code = result](SdkManager& s, const std::any& a) { s.ReceiveLogin(code, engine::detail::AnyArg<std::string>(a)); }));
  const std::pair<const char*, int> pays[] = {
      {pn::kOnPaySuccessMessage, 0}, {pn::kOnPayCancelMessage, 1}, {pn::kOnPayFailedMessage, 2}};
  for (const auto& [name, result] : pays)
    t.Method(name, Fn([code = result](SdkManager& s, const std::any& a) { s.ReceivePay(code, engine::detail::AnyArg<std::string>(a)); }));
}

// --- requests ---

void SdkManager::Login(const luakit::LuaFunctionRef& callback) {
  // Stored before the SDK is called, so an answer that arrives during the call already finds its
  // callback. The other requests keep the same order.
  C().login = callback;
  engine::Debug::Log(pn::kSdkLoginLog);
  kits::QuickSDK::getInstance().login();
}

void SdkManager::Logout(const luakit::LuaFunctionRef& callback) {
  C().logout = callback;
  kits::QuickSDK::getInstance().logout();
}
// Fills the same slot as Logout without starting one, so a logout the script did not ask for can
// be reported too. A later Logout replaces this callback.
void SdkManager::SetLogoutCallback(const luakit::LuaFunctionRef& callback) { C().logout = callback; }

void SdkManager::ShowPrivacyPolicy(const luakit::LuaFunctionRef& callback) {
  C().privacy = callback;
  kits::QuickSDK::getInstance().showPrivacyPolicy();
}
void SdkManager::SetPrivacyCallback(const luakit::LuaFunctionRef& callback) { C().privacy = callback; }
// No request in this class fills the account slot; it only hears the SDK's or the activity's
// account results.
void SdkManager::SetAccountCallback(const luakit::LuaFunctionRef& callback) { C().account = callback; }

// Without allMembers just the nine common members are read, which is what Pay needs. With it, four
// more become required and four fields get fixed texts. The first missing or non-string member
// throws, so a caller never gets a half-filled role.
kits::GameRoleInfo SdkManager::ReadRole(const std::string& text, bool allMembers) {
  json j = Parse(text);
  kits::GameRoleInfo role;
  role.serverID = String(j, pn::kServerId);
  role.serverName = String(j, pn::kServerName);
  role.gameRoleName = String(j, pn::kRoleName);
  role.gameRoleID = String(j, pn::kRoleId);
  role.gameRoleBalance = String(j, pn::kRoleBalance);
  role.vipLevel = String(j, pn::kVipLevel);
  role.gameRoleLevel = String(j, pn::kRoleLevel);
  role.partyName = String(j, pn::kPartyName);
  role.roleCreateTime = String(j, pn::kCreateTime);
  if (allMembers) {
    role.gameRoleGender = pn::kRoleFixedA;
    role.gameRolePower = pn::kRoleFixedB;
    role.partyId = String(j, pn::kPartyId);
    role.professionId = String(j, pn::kProfessionId);
    role.profession = pn::kRoleFixedA;
    role.friendlist = String(j, pn::kFriendList);
    role.partyRoleId = String(j, pn::kPartyRoleId);
    role.partyRoleName = pn::kRoleFixedA;
  }
  return role;
}

kits::OrderInfo SdkManager::ReadOrder(const std::string& text) {
  json j = Parse(text);
  kits::OrderInfo order;
  order.goodsID = String(j, pn::kGoodsId);
  order.goodsName = String(j, pn::kGoodsName);
  order.goodsDesc = String(j, pn::kGoodsDesc);
  order.cpOrderID = String(j, pn::kOrderId);
  order.extrasParams = String(j, pn::kExtra);
  // Price and amount must be JSON integers and are widened only for the SDK's fields: 6 becomes
  // 6.0, while 6.5 throws.
  order.price = static_cast<double>(Integer(j, pn::kPrice));
  order.amount = static_cast<double>(Integer(j, pn::kAmount));
  // Checked in 64 bits before narrowing: 2147483648 throws instead of wrapping to a negative
  // count.
  std::int64_t count = Integer(j, pn::kCount);
  if (count < std::numeric_limits<std::int32_t>::min() || count > std::numeric_limits<std::int32_t>::max())
    throw std::runtime_error(std::string("SdkManager: member \"") + pn::kCount + "\" is out of range");
  order.count = static_cast<std::int32_t>(count);
  return order;
}

// One JSON object carries both the role and the order members. Both are read before the SDK is
// called, so a malformed text throws without starting a payment.
void SdkManager::Pay(const std::string& text, const luakit::LuaFunctionRef& callback) {
  C().pay = callback;
  kits::GameRoleInfo role = ReadRole(text, false);
  kits::OrderInfo order = ReadOrder(text);
  kits::QuickSDK::getInstance().pay(order, role);
}

// The text is read before the type is looked at, so a bad text throws for any type, while an
// unknown type with a good text does nothing.
void SdkManager::UpdateRoleInfo(int type, const std::string& text) {
  kits::GameRoleInfo role = ReadRole(text, true);
  auto& sdk = kits::QuickSDK::getInstance();
  switch (type) {
    case 1: sdk.createRole(role); break;
    case 2: sdk.enterGame(role); break;
    case 3: sdk.updateRole(role); break;
    default: break;
  }
}

// Scripts get the numeric value of engine::RuntimePlatform, so they must compare with the same
// numbering.
int SdkManager::GetPlatform() { return static_cast<int>(engine::Application::platform()); }

// --- Android-only requests ---

void SdkManager::ActivityRequestA(const luakit::LuaFunctionRef& callback) {
  Store(pn::kOnResultA, callback);
  CallActivity(pn::kAndroidRequestA);
}
void SdkManager::ActivityRequestB(const std::string& text, const luakit::LuaFunctionRef& callback) {
  Store(pn::kOnResultB, callback);
  CallActivity(pn::kAndroidRequestB, {text});
}
void SdkManager::ActivityRequestC(const std::string& text, const luakit::LuaFunctionRef& callback) {
  Store(pn::kOnResultC, callback);
  CallActivity(pn::kAndroidRequestC, {text});
}
void SdkManager::ShareWithTexts(const std::string& title, const std::string& text, const std::string& link,
                                const std::string& relativePath, bool flag, const luakit::LuaFunctionRef& callback) {
  Store(pn::kOnShareResult, callback);
  if (!OnAndroid()) return;
  // The script gives a path relative to the writable folder, and the activity gets the resolved
  // one. A path that does not resolve there is logged and nothing is shared, so the callback gets
  // no answer.
  auto path = ResolveUnderWritableRoot(relativePath);
  if (!path) {
    engine::Debug::LogError(std::string(pn::kRefusedPathLog) + relativePath);
    return;
  }
  CallActivity(pn::kAndroidShareTexts, {title, text, link, *path, flag});
}
void SdkManager::ShareImage(const std::string& relativePath, int width, int height, bool flag,
                            const luakit::LuaFunctionRef& callback) {
  Store(pn::kOnShareResult, callback);
  if (!OnAndroid()) return;
  // Follows the same path rule as ShareWithTexts. Both requests also share one callback slot, so
  // the later of the two receives the next share result.
  auto path = ResolveUnderWritableRoot(relativePath);
  if (!path) {
    engine::Debug::LogError(std::string(pn::kRefusedPathLog) + relativePath);
    return;
  }
  CallActivity(pn::kAndroidShareImage, {*path, width, height, flag});
}
void SdkManager::ActivityRequestD(const std::string& text, const luakit::LuaFunctionRef& callback) {
  Store(pn::kOnResultD, callback);
  CallActivity(pn::kAndroidRequestD, {text});
}
void SdkManager::ActivityRequestE(const luakit::LuaFunctionRef& callback) {
  Store(pn::kOnResultE, callback);
  CallActivity(pn::kAndroidRequestE);
}
// One request with two possible answers: the receiver name that comes back, not a code, decides
// which of the two callbacks runs.
void SdkManager::ActivityRequestF(const std::string& a, const std::string& b, const std::string& c,
                                  const luakit::LuaFunctionRef& first, const luakit::LuaFunctionRef& second) {
  Store(pn::kOnResultF1, first);
  Store(pn::kOnResultF2, second);
  CallActivity(pn::kAndroidRequestF, {a, b, c});
}
// The answer message has no text of its own; ReceiveResultG fetches it from the activity when the
// message arrives.
void SdkManager::ActivityRequestG(const luakit::LuaFunctionRef& callback) {
  Store(pn::kOnResultG, callback);
  CallActivity(pn::kAndroidRequestG);
}
void SdkManager::ActivityRequestH(const std::string& text, const luakit::LuaFunctionRef& callback) {
  Store(pn::kOnResultH, callback);
  CallActivity(pn::kAndroidRequestH, {std::string(pn::kRequestHText), text, std::string(pn::kRequestHText)});
}

// Messages that arrived before registration are delivered here at once, in order of arrival. The
// queue is swapped out first, so a callback that registers again or causes a new message cannot
// change the list being walked, and no message is delivered twice.
void SdkManager::RegisterSharedMessage(const luakit::LuaFunctionRef& callback) {
  C().shared = callback;
  std::vector<std::string> pending;
  pending.swap(C().pending);
  for (const std::string& text : pending) CallText(callback, text);
}

// Off iOS the callback runs before this method returns. On iOS the answer comes later through
// ReceiveSharedMessage. Either way the callback stays set for later shared messages, while those
// already queued wait for RegisterSharedMessage.
void SdkManager::RequestSharedMessage(const std::string&, const std::string&, const luakit::LuaFunctionRef& callback) {
  C().shared = callback;
  if (!OnIos()) CallText(callback, pn::kNoSharedMessageText);
}

// This query and the next return the activity's answer directly, with no callback involved; off
// Android they give a fixed value without touching the activity.
bool SdkManager::QueryActivityFlag() {
  if (!OnAndroid()) return false;
  return phoneos::AndroidActivity::Current().CallBool(pn::kAndroidQueryFlag);
}

std::string SdkManager::QueryActivityText() {
  if (!OnAndroid()) return pn::kNoActivityText;
  return phoneos::AndroidActivity::Current().CallString(pn::kAndroidQueryText);
}

void SdkManager::NotifyA(const std::string& value) { CallActivity(pn::kAndroidNotifyA, {value}); }
void SdkManager::NotifyB() { CallActivity(pn::kAndroidNotifyB); }
void SdkManager::NotifyC(const std::string& a, const std::string& b, const std::string& c, const std::string& d,
                         const std::string& e, double f, const std::string& g, const std::string& h) {
  // The arguments are passed by position, and f goes as a number among texts, so order and types
  // must agree with the activity's method.
  CallActivity(pn::kAndroidNotifyC, {a, b, c, d, e, f, g, h});
}
void SdkManager::NotifyD(const std::string& a, const std::string& b) { CallActivity(pn::kAndroidNotifyD, {a, b}); }
void SdkManager::NotifyE(const std::string& value) { CallActivity(pn::kAndroidNotifyE, {value}); }

// The comparison is exact, so "OK" or "ok " counts as a failure.
bool SdkManager::IsOkText(const std::string& text) { return text == pn::kOkText; }

// Replaces the whole record, dropping the callbacks and the queued shared messages together.
// Answers to requests still running then find no callback and are ignored.
void SdkManager::ResetState() { C() = Callbacks{}; }
// Refers to the live queue, which grows with new messages and is emptied by RegisterSharedMessage;
// copy it to keep a snapshot.
const std::vector<std::string>& SdkManager::pendingMessages() { return C().pending; }

// --- start-up ---

void SdkManager::Start() {
  engine::Debug::Log(pn::kSdkInitLog);
  // The SDK is given a plain pointer to this component below, so its object has to survive scene
  // changes.
  engine::Object::DontDestroyOnLoad(gameObject());
  auto& sdk = kits::QuickSDK::getInstance();
  // The listener is set before init so that the result of the initialisation has somewhere to go.
  sdk.setListener(this);
  sdk.init();
}

// --- listener handlers ---

void SdkManager::OnInitSuccess() {}
// A failed start is only logged; no script callback hears of it.
void SdkManager::OnInitFailed(const kits::ErrorMsg& error) {
  engine::Debug::Log(std::string(pn::kSdkInitFailedPrefix) + error.errMsg);
}
// The script gets the user's id and token plus the channel type, which comes from the SDK and not
// from the user record, as one JSON text.
void SdkManager::OnLoginSuccess(const kits::UserInfo& user) {
  json j = {{pn::kUid, user.uid}, {pn::kToken, user.token},
            {pn::kChannelType, kits::QuickSDK::getInstance().channelType()}};
  CallCode(C().login, 0, j.dump());
}
// The listener route reports login as 0 or 2; code 1 comes from the Android cancel message.
void SdkManager::OnLoginFailed(const kits::ErrorMsg& error) { CallCode(C().login, 2, error.errMsg); }
void SdkManager::OnLogoutSuccess() { CallBool(C().logout, true); }
// Here "orderId" is the SDK's own orderId field. The member of that name in Pay's text went into
// cpOrderID, so the same name stands for different fields in the two texts.
void SdkManager::OnPaySuccess(const kits::PayResult& r) {
  json j = {{"orderId", r.orderId}, {"cpOrderId", r.cpOrderId}, {"extraParam", r.extraParam}};
  CallCode(C().pay, 0, j.dump());
}
void SdkManager::OnPayCancel(const kits::PayResult&) { CallCode(C().pay, 1, pn::kPayCancelledText); }
void SdkManager::OnPayFailed(const kits::PayResult&) { CallCode(C().pay, 2, pn::kPayFailedText); }
// The SDK calls this without a result, so the script always hears true; the Android message
// ReceivePrivacy can also give false. The account result below works the same way.
void SdkManager::OnPrivacyResult() { CallBool(C().privacy, true); }
void SdkManager::OnAccountResult() { CallBool(C().account, true); }
// This handler and the five after it only write a log line; the data they receive is not passed on
// to the scripts.
void SdkManager::OnSwitchAccountSuccess(const kits::UserInfo&) { engine::Debug::Log(pn::kSwitchAccountSuccessLog); }
void SdkManager::OnSwitchAccountFailed(const kits::ErrorMsg&) { engine::Debug::Log(pn::kSwitchAccountFailedLog); }
void SdkManager::OnExitSuccess() { engine::Debug::Log(pn::kExitSuccessLog); }
void SdkManager::OnRealNameResult(const std::string&) { engine::Debug::Log(pn::kRealNameLog); }
void SdkManager::OnSucceed(const std::string&) { engine::Debug::Log(pn::kSucceedLog); }
void SdkManager::OnFailed(const std::string&) { engine::Debug::Log(pn::kFailedLog); }

// --- engine-message receivers ---

// The messenger login and payment answer the requests that start them on the activity
// (ActivityRequestA: messenger login, ActivityRequestB: messenger payment); shares answer the
// share requests.
void SdkManager::wx_login_message(const std::string& code) { ReceiveText(pn::kOnResultA, code); }
void SdkManager::wx_pay_message(const std::string& error) { ReceiveText(pn::kOnResultB, error); }
void SdkManager::wx_share_message(const std::string& text) { ReceiveText(pn::kOnShareResult, text); }

// A text for a receiver with no stored callback is dropped. Using find instead of operator[]
// avoids adding an empty entry for it.
void SdkManager::ReceiveText(const std::string& receiver, const std::string& text) {
  auto it = C().byReceiver.find(receiver);
  if (it != C().byReceiver.end()) CallText(it->second, text);
}

// A message may come before the scripts have registered, so it is queued instead of dropped.
// RegisterSharedMessage delivers the queue later.
void SdkManager::ReceiveSharedMessage(const std::string& text) {
  if (C().shared.valid())
    CallText(C().shared, text);
  else
    C().pending.push_back(text);
}

void SdkManager::ReceiveResultF1() {
  auto it = C().byReceiver.find(pn::kOnResultF1);
  if (it != C().byReceiver.end()) CallNone(it->second);
}
void SdkManager::ReceiveResultF2() {
  auto it = C().byReceiver.find(pn::kOnResultF2);
  if (it != C().byReceiver.end()) CallNone(it->second);
}
// The callback is checked before the query, so the activity is not asked for a text that nobody
// would receive.
void SdkManager::ReceiveResultG() {
  auto it = C().byReceiver.find(pn::kOnResultG);
  if (it != C().byReceiver.end() && it->second.valid()) CallText(it->second, QueryActivityText());
}
// The code was fixed at registration by the message name. The callback slot is the one
// OnLoginSuccess and OnLoginFailed use, so scripts cannot tell which route answered.
void SdkManager::ReceiveLogin(int code, const std::string& text) { CallCode(C().login, code, text); }
void SdkManager::ReceivePay(int code, const std::string& text) { CallCode(C().pay, code, text); }
// The activity reports success as a text: "ok" becomes true and any other text false. The privacy
// and account receivers follow the same rule.
void SdkManager::ReceiveLogout(const std::string& text) { CallBool(C().logout, IsOkText(text)); }
void SdkManager::ReceivePrivacy(const std::string& text) { CallBool(C().privacy, IsOkText(text)); }
void SdkManager::ReceiveAccount(const std::string& text) { CallBool(C().account, IsOkText(text)); }

}  // namespace shell
