/*
 * Checks the script-facing SDK calls from both ends: what reaches QuickSDK or the Android
 * activity, and what comes back to the Lua callback. A request stores its callback in SdkManager,
 * and the answer arrives later as an engine message to the host object, so most tests call Frames
 * between the request and the check. The Lua function record gathers the callback arguments, and
 * ResultCount and ResultText read them back. SdkManager's state, QuickSDK and AndroidActivity
 * outlive a single test, so the fixture resets all three before and after each one.
 */
#include <nlohmann/json.hpp>

#include "host/kits/quick_sdk.h"
#include "host/phoneos/android_bridge.h"
#include "platform_fixture.h"
#include "src/platform/names.h"
#include "src/platform/sdk_manager.h"

namespace shell {
namespace {

using nlohmann::json;
namespace pn = platform_names;

class SdkManagerTest : public testing::PlatformFixture {
 protected:
  void SetUp() override {
    PlatformFixture::SetUp();
    // These resets come before the component is added, since its Start registers with the SDK and
    // would otherwise meet calls and callbacks left by an earlier test.
    kits::QuickSDK::getInstance().Reset();
    SdkManager::ResetState();
    phoneos::AndroidActivity::Reset();
    host = MakeHost();
    manager = host->AddComponent<SdkManager>();
    Frames(2);  // Start: listener set, init answered
    // Each call of record appends one table holding its arguments, so results[2][1] is the first
    // argument of the second callback.
    Lua().DoString(R"(
      results = {}
      function record(...) results[#results + 1] = {...} end
    )");
  }
  void TearDown() override {
    SdkManager::ResetState();
    kits::QuickSDK::getInstance().Reset();
    phoneos::AndroidActivity::Reset();
    PlatformFixture::TearDown();
  }
  int ResultCount() { return static_cast<int>(Lua().DoString("return #results")[0].asNumber()); }
  // Both indexes count from 1, as in Lua. The value goes through tostring, so the number 0 reads
  // as "0", a boolean as "true" and an absent argument as "nil". An i beyond ResultCount would
  // index nil and raise a Lua error, so tests assert the count first.
  std::string ResultText(int i, int field) {
    return Lua().DoString("return tostring(results[" + std::to_string(i) + "][" + std::to_string(field) + "])")[0].asString();
  }
  // Returns copies in call order, so the result stays unchanged while later steps record more SDK
  // calls.
  std::vector<kits::QuickSDK::Call> Calls(const std::string& op) {
    std::vector<kits::QuickSDK::Call> out;
    for (auto& c : kits::QuickSDK::getInstance().calls())
      if (c.operation == op) out.push_back(c);
    return out;
  }
  // A complete, valid payment: nine role members, all texts, and eight order members, of which
  // price, amount and count are numbers. Tests break one member at a time, so anything added here
  // must be valid too.
  static json PayJson() {
    return json{{"serverId", "s1"}, {"serverName", "Server"}, {"roleName", "Hero"}, {"roleId", "r7"},
                {"balance", "100"},  {"vipLevel", "3"},       {"roleLevel", "12"},  {"partyName", "Guild"},
                {"createTime", "1700000000"}, {"goodsId", "g1"}, {"goodsName", "Gems"}, {"goodsDesc", "60 gems"},
                {"orderId", "cp-1"}, {"extra", "x"}, {"price", 6}, {"amount", 6}, {"count", 60}};
  }
  // Derived from the payment: the eight order members go and four role members come in, 17 - 8 + 4
  // = 13, all of them texts. UpdateRoleInfo needs these 13, while Pay does without the last four.
  static json RoleJson() {
    json j = PayJson();
    for (const char* k : {"goodsId", "goodsName", "goodsDesc", "orderId", "extra", "price", "amount", "count"}) j.erase(k);
    j["partyId"] = "p1";
    j["professionId"] = "5";
    j["friendList"] = "f";
    j["partyRoleId"] = "pr";
    return j;
  }
  // The long bracket hands the JSON to Lua without escaping: quotes and backslashes pass as they
  // are, and only ]==] would end the text early.
  void Pay(const json& j) { Lua().DoString("shell.SdkManager.Pay([==[" + j.dump() + "]==], record)"); }

  engine::GameObject* host = nullptr;
  SdkManager* manager = nullptr;
};

TEST_F(SdkManagerTest, StartRegistersListenerAndInitialises) {
  auto& sdk = kits::QuickSDK::getInstance();
  EXPECT_EQ(sdk.listenerObject(), names::kHostObject);
  // Exactly one init shows that the two frames run in SetUp do not initialise the SDK twice.
  EXPECT_EQ(Calls("init").size(), 1u);
  EXPECT_EQ(host->scene(), engine::kDontDestroyOnLoadScene);
}

TEST_F(SdkManagerTest, PayJsonTable) {
  struct Case {
    const char* what;
    std::function<void(json&)> change;
  };
  // Each row spoils one member of an otherwise valid payment, so a rejection can only come from
  // that member. The count 4294967296 is 2 to the power 32 and would turn into 0 if it were cut to
  // 32 bits; price and amount must be whole numbers even though the order stores them as doubles.
  const Case bad[] = {
      {"missing order member", [](json& j) { j.erase("goodsId"); }},
      {"missing role member", [](json& j) { j.erase("roleName"); }},
      {"text given as number", [](json& j) { j["goodsName"] = 5; }},
      {"integer given as text", [](json& j) { j["price"] = "6"; }},
      {"price with a fraction", [](json& j) { j["price"] = 6.5; }},
      {"amount with a fraction", [](json& j) { j["amount"] = 0.5; }},
      {"count with a fraction", [](json& j) { j["count"] = 1.25; }},
      {"count beyond 32 bits", [](json& j) { j["count"] = 4294967296LL; }},
      {"boolean integer", [](json& j) { j["count"] = true; }},
  };
  for (const Case& c : bad) {
    SCOPED_TRACE(c.what);
    json j = PayJson();
    c.change(j);
    EXPECT_THROW(Pay(j), luakit::LuaError);
  }
  EXPECT_THROW(Lua().DoString("shell.SdkManager.Pay('{not json', record)"), luakit::LuaError);
  EXPECT_THROW(Lua().DoString("shell.SdkManager.Pay('[1,2]', record)"), luakit::LuaError);
  // Parsing fails before the SDK is called, so a bad payment leaves no half-filled order behind.
  EXPECT_TRUE(Calls("pay").empty());

  // The callback was stored before the failure: a result still reaches it.
  manager->OnPayCancel({});
  // The count of 1 also shows that none of the 11 rejected payments called the callback itself;
  // they only raised a Lua error.
  ASSERT_EQ(ResultCount(), 1);
  EXPECT_EQ(ResultText(1, 1), "1");

  Pay(PayJson());
  auto pays = Calls("pay");
  ASSERT_EQ(pays.size(), 1u);
  const kits::OrderInfo& o = *pays[0].order;
  EXPECT_EQ(o.goodsID, "g1");
  EXPECT_EQ(o.goodsName, "Gems");
  EXPECT_EQ(o.goodsDesc, "60 gems");
  EXPECT_EQ(o.cpOrderID, "cp-1");
  EXPECT_EQ(o.extrasParams, "x");
  EXPECT_DOUBLE_EQ(o.price, 6.0);
  EXPECT_DOUBLE_EQ(o.amount, 6.0);
  EXPECT_EQ(o.count, 60);
  // The JSON has no member for these two, so they stay empty, as does partyId below, which only
  // role updates carry.
  EXPECT_TRUE(o.quantifier.empty());
  EXPECT_TRUE(o.callbackUrl.empty());
  const kits::GameRoleInfo& r = *pays[0].role;
  EXPECT_EQ(r.serverID, "s1");
  EXPECT_EQ(r.roleCreateTime, "1700000000");
  EXPECT_TRUE(r.partyId.empty());
}

TEST_F(SdkManagerTest, UpdateRoleInfoTable) {
  // Five types lead to three SDK calls with a role, so two of the types are accepted without an
  // error and without any such call.
  for (int type : {1, 2, 3, 4, 0}) {
    Lua().DoString("shell.SdkManager.UpdateRoleInfo(" + std::to_string(type) + ", [==[" + RoleJson().dump() + "]==])");
  }
  const auto& calls = kits::QuickSDK::getInstance().calls();
  std::vector<std::string> ops;
  for (auto& c : calls)
    if (c.role) ops.push_back(c.operation);
  EXPECT_EQ(ops, (std::vector<std::string>{"createRole", "enterGame", "updateRole"}));
  // Reads the last recorded call, which must be one that carries a role.
  const kits::GameRoleInfo& r = *calls.back().role;
  EXPECT_EQ(r.partyId, "p1");
  EXPECT_EQ(r.professionId, "5");
  EXPECT_EQ(r.friendlist, "f");
  EXPECT_EQ(r.partyRoleId, "pr");
  // These four fields are filled with fixed values, since the JSON offers no member for them.
  EXPECT_EQ(r.gameRoleGender, pn::kRoleFixedA);
  EXPECT_EQ(r.gameRolePower, pn::kRoleFixedB);
  EXPECT_EQ(r.profession, pn::kRoleFixedA);
  EXPECT_EQ(r.partyRoleName, pn::kRoleFixedA);

  size_t before = calls.size();
  // The loop walks this untouched copy; erasing from the object being iterated would invalidate
  // the iterator.
  const json full = RoleJson();
  for (auto it = full.begin(); it != full.end(); ++it) {
    const std::string key = it.key();
    SCOPED_TRACE(key);
    json j = RoleJson();
    j.erase(key);
    EXPECT_THROW(Lua().DoString("shell.SdkManager.UpdateRoleInfo(1, [==[" + j.dump() + "]==])"), luakit::LuaError);
    j = RoleJson();
    // The members are all texts, so the number 1 has the wrong type for each. With the erased
    // variant above, the loop makes 2 x 13 = 26 rejected calls.
    j[key] = 1;
    EXPECT_THROW(Lua().DoString("shell.SdkManager.UpdateRoleInfo(1, [==[" + j.dump() + "]==])"), luakit::LuaError);
  }
  EXPECT_EQ(RoleJson().size(), 13u);
  // None of the rejected updates reached the SDK.
  EXPECT_EQ(kits::QuickSDK::getInstance().calls().size(), before);
}

TEST_F(SdkManagerTest, LoginResultsReachTheCallback) {
  auto& sdk = kits::QuickSDK::getInstance();
  sdk.SetChannelType(9);
  Lua().DoString("shell.SdkManager.Login(record)");
  Frames(1);
  ASSERT_EQ(ResultCount(), 1);
  // The first callback argument is a result code: 0 for success, 1 for cancelled and 2 for failed,
  // for payments as well as logins. The second is JSON on success and plain text otherwise.
  EXPECT_EQ(ResultText(1, 1), "0");
  json j = json::parse(ResultText(1, 2));
  // Comparing parsed values ignores member order but still fails on any extra member. The channel
  // type is the 9 set on the SDK above.
  EXPECT_EQ(j, (json{{pn::kUid, "10001"}, {pn::kToken, "token-10001"}, {pn::kChannelType, 9}}));

  sdk.SetAnswer("login", kits::receivers::kLoginFailed, R"({"msg":"network down"})");
  Lua().DoString("shell.SdkManager.Login(record)");
  Frames(1);
  ASSERT_EQ(ResultCount(), 2);
  EXPECT_EQ(ResultText(2, 1), "2");
  // Only the msg value of the SDK's reply is passed on, not the JSON around it.
  EXPECT_EQ(ResultText(2, 2), "network down");

  // A cancelled login gets no answer.
  sdk.SetAnswer("login", "");
  Lua().DoString("shell.SdkManager.Login(record)");
  Frames(2);
  EXPECT_EQ(ResultCount(), 2);

  // The receivers are exported: a result text goes through the plug-in's parsing.
  auto pass = Lua().DoString(R"(return function(m) m:onLoginFailed('{"msg":"from script"}') end)")[0].function();
  // Calling the receiver directly runs the callback stored by the last Login before returning, so
  // no frame is needed here.
  pass.Call(static_cast<SdkManager*>(manager));
  ASSERT_EQ(ResultCount(), 3);
  EXPECT_EQ(ResultText(3, 2), "from script");
}

TEST_F(SdkManagerTest, PayResultsReachTheCallback) {
  auto& sdk = kits::QuickSDK::getInstance();
  Pay(PayJson());
  Frames(1);
  ASSERT_EQ(ResultCount(), 1);
  EXPECT_EQ(ResultText(1, 1), "0");
  json j = json::parse(ResultText(1, 2));
  // The payment result is rebuilt with three members, and cpOrderId and extraParam return the
  // orderId and extra given in the request.
  EXPECT_EQ(j.size(), 3u);
  EXPECT_EQ(j["cpOrderId"], "cp-1");
  EXPECT_TRUE(j.contains("orderId"));
  EXPECT_EQ(j["extraParam"], "x");

  sdk.SetAnswer("pay", kits::receivers::kPayCancel, "{}");
  Pay(PayJson());
  // An answer is fixed when Pay is called, not when it is delivered: both payments are answered in
  // the same frame below, yet the first is cancelled and the second fails.
  sdk.SetAnswer("pay", kits::receivers::kPayFailed, "{}");
  Pay(PayJson());
  Frames(1);
  ASSERT_EQ(ResultCount(), 3);
  EXPECT_EQ(ResultText(2, 1), "1");
  // For cancelled and failed payments the text is a constant, because the replies hold no message
  // to pass on.
  EXPECT_EQ(ResultText(2, 2), pn::kPayCancelledText);
  EXPECT_EQ(ResultText(3, 1), "2");
  EXPECT_EQ(ResultText(3, 2), pn::kPayFailedText);

  // A malformed SDK reply is an error line, no callback.
  engine::Engine::PostMessageToObject(names::kHostObject, kits::receivers::kPaySuccess, "not json");
  Frames(1);
  EXPECT_EQ(ResultCount(), 3);
  EXPECT_GE(Count(engine::LogType::Error, "not json"), 1);
}

TEST_F(SdkManagerTest, LogoutPrivacyAccountAndNotifications) {
  Lua().DoString("shell.SdkManager.Logout(record); shell.SdkManager.ShowPrivacyPolicy(record)");
  Frames(1);
  ASSERT_EQ(ResultCount(), 2);
  EXPECT_EQ(ResultText(1, 1), "true");
  EXPECT_EQ(ResultText(2, 1), "true");
  Lua().DoString("shell.SdkManager.SetAccountCallback(record)");
  engine::Engine::PostMessageToObject(names::kHostObject, kits::receivers::kAccountResult, "{}");
  engine::Engine::PostMessageToObject(names::kHostObject, kits::receivers::kExitSuccess, "{}");
  Frames(1);
  // Of the two messages only the account result calls back, 2 + 1 = 3; the exit message just
  // leaves a log line.
  EXPECT_EQ(ResultCount(), 3);
  EXPECT_EQ(Count(engine::LogType::Log, pn::kExitSuccessLog), 1);
}

TEST_F(SdkManagerTest, SharedMessagesArriveInOrder) {
  engine::Engine::PostMessageToObject(names::kHostObject, pn::kOnSharedMessage, "first");
  engine::Engine::PostMessageToObject(names::kHostObject, pn::kOnSharedMessage, "second");
  Frames(1);
  // With no callback registered, messages wait in a list instead of being lost.
  EXPECT_EQ(SdkManager::pendingMessages().size(), 2u);
  Lua().DoString("shell.SdkManager.RegisterSharedMessage(record)");
  // Registering hands over the waiting messages at once, oldest first, without a frame in between.
  // Later ones, such as "third", go straight to the callback.
  ASSERT_EQ(ResultCount(), 2);
  EXPECT_EQ(ResultText(1, 1), "first");
  EXPECT_EQ(ResultText(2, 1), "second");
  EXPECT_TRUE(SdkManager::pendingMessages().empty());
  engine::Engine::PostMessageToObject(names::kHostObject, pn::kOnSharedMessage, "third");
  Frames(1);
  ASSERT_EQ(ResultCount(), 3);
  EXPECT_EQ(ResultText(3, 1), "third");
}

TEST_F(SdkManagerTest, MessengerResultsCallTheStoredRequest) {
  // Nothing stored: nothing happens, no error.
  engine::Engine::PostMessageToObject(names::kHostObject, pn::kWxLoginMessage, "code-1");
  Frames(1);
  EXPECT_EQ(Count(engine::LogType::Error), 0);
  EXPECT_EQ(Count(engine::LogType::Exception), 0);
  // On iOS the requests only store their callbacks.
  Lua().DoString("shell.SdkManager.ActivityRequestA(record); shell.SdkManager.ActivityRequestB('order', record)");
  Lua().DoString("shell.SdkManager.ShareImage('shot.png', 1, 2, true, record)");
  EXPECT_TRUE(phoneos::AndroidActivity::calls().empty());
  engine::Engine::PostMessageToObject(names::kHostObject, pn::kWxLoginMessage, "code-1");
  engine::Engine::PostMessageToObject(names::kHostObject, pn::kWxPayMessage, "declined");
  engine::Engine::PostMessageToObject(names::kHostObject, pn::kWxShareMessage, "ios_ok");
  Frames(1);
  ASSERT_EQ(ResultCount(), 3);
  // Each message finds the callback of its own request, and its text is passed on unchanged,
  // including "declined"; judging it is left to the script.
  EXPECT_EQ(ResultText(1, 1), "code-1");
  EXPECT_EQ(ResultText(2, 1), "declined");
  EXPECT_EQ(ResultText(3, 1), "ios_ok");
}

TEST_F(SdkManagerTest, AndroidRequestsGoToTheActivity) {
  engine::Application::setPlatform(engine::RuntimePlatform::Android);
  phoneos::AndroidActivity::SetAnswer(pn::kAndroidQueryFlag, true);
  phoneos::AndroidActivity::SetAnswer(pn::kAndroidQueryText, std::string("activity text"));
  Lua().DoString(R"(
    local S = shell.SdkManager
    S.ActivityRequestB('order-7', record)
    S.ActivityRequestH('mid', record)
    S.ShareWithTexts('t', 'x', 'l', 'shots/a.png', true, record)
    S.ShareImage('../outside.png', 10, 20, false, record)
    S.ShareImage('/etc/passwd', 10, 20, false, record)
    S.ActivityRequestG(record)
    assert(S.QueryActivityFlag() == true)
    assert(S.QueryActivityText() == 'activity text')
  )");
  const auto& calls = phoneos::AndroidActivity::calls();
  std::vector<std::string> methods;
  for (auto& c : calls) methods.push_back(c.method);
  // Eight requests give six activity calls: the two ShareImage calls are refused because one path
  // climbs out with .. and the other is absolute. Each refusal logs an error instead of raising
  // one, so the script runs on.
  EXPECT_EQ(methods, (std::vector<std::string>{pn::kAndroidRequestB, pn::kAndroidRequestH, pn::kAndroidShareTexts,
                                               pn::kAndroidRequestG, pn::kAndroidQueryFlag, pn::kAndroidQueryText}));
  EXPECT_EQ(std::get<std::string>(calls[0].arguments[0]), "order-7");
  // Request H puts a fixed text first and moves the caller's argument to second place.
  EXPECT_EQ(std::get<std::string>(calls[1].arguments[0]), pn::kRequestHText);
  EXPECT_EQ(std::get<std::string>(calls[1].arguments[1]), "mid");
  // A relative image path is joined to the root folder before it leaves for the activity.
  EXPECT_EQ(std::get<std::string>(calls[2].arguments[3]), root + "shots/a.png");
  EXPECT_EQ(Count(engine::LogType::Error, pn::kRefusedPathLog), 2);

  // Results come back as engine messages.
  engine::Engine::PostMessageToObject(names::kHostObject, pn::kOnResultB, "paid");
  engine::Engine::PostMessageToObject(names::kHostObject, pn::kOnResultG, "");
  engine::Engine::PostMessageToObject(names::kHostObject, pn::kOnLoginCancelMessage, "later");
  Lua().DoString("shell.SdkManager.SetLogoutCallback(record)");
  // The cancel message is already posted, but it is delivered in the next frame, so the callback
  // stored here still receives it.
  Lua().DoString("shell.SdkManager.Login(record)");
  kits::QuickSDK::getInstance().SetAnswer("login", "");
  Frames(1);
  engine::Engine::PostMessageToObject(names::kHostObject, pn::kOnLogoutMessage, pn::kOkText);
  engine::Engine::PostMessageToObject(names::kHostObject, pn::kOnLogoutMessage, "nope");
  Frames(1);
  std::vector<std::string> texts;
  for (int i = 1; i <= ResultCount(); ++i) texts.push_back(ResultText(i, 1) + "|" + ResultText(i, 2));
  EXPECT_EQ(texts[0], "paid|nil");
  // The callback of request G receives the text the activity was set to answer with above.
  EXPECT_EQ(texts[1], "activity text|nil");
  EXPECT_EQ(texts[2], "1|later");
  // The logout results are read from the end of the list, so whatever else the login adds in
  // between does not shift them. The ok text becomes true, any other text tried here false.
  EXPECT_EQ(texts.back(), "false|nil");
  EXPECT_EQ(texts[texts.size() - 2], "true|nil");
}

TEST_F(SdkManagerTest, OffPhoneAnswersAndOkText) {
  engine::Application::setPlatform(engine::RuntimePlatform::LinuxPlayer);
  auto r = Lua().DoString(R"(
    local S = shell.SdkManager
    S.RequestSharedMessage('a', 'b', record)
    return S.QueryActivityFlag(), S.QueryActivityText(), S.GetPlatform(), S.IsOkText('ok'), S.IsOkText('OK')
  )");
  EXPECT_FALSE(r[0].asBool());
  EXPECT_EQ(r[1].asString(), pn::kNoActivityText);
  EXPECT_EQ(r[2].asNumber(), 13);
  // The comparison is case-sensitive: "ok" counts, "OK" does not.
  EXPECT_TRUE(r[3].asBool());
  EXPECT_FALSE(r[4].asBool());
  // Off the phone there is no activity to wait for, so the callback runs within the request
  // itself, without a frame.
  ASSERT_EQ(ResultCount(), 1);
  EXPECT_EQ(ResultText(1, 1), pn::kNoSharedMessageText);
}

}  // namespace
}  // namespace shell
