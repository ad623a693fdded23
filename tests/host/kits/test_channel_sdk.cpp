/*
 * Checks two SDK doubles: QuickSDK, which answers calls with JSON messages to a listener
 * component, and SMPCQuickSDK, which validates its configuration and records app events. In the
 * first test a call is queued, the next engine frame delivers its answer to the listener's object
 * by receiver name, and the listener notes it as a line of text. The second test sends the same
 * messages straight to the object to try the parsing alone. Both SDKs are singletons, so the
 * fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "host/engine/core/engine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/log.h"
#include "host/engine/core/type_registry.h"
#include "host/kits/channel_sdk_native.h"
#include "host/kits/quick_sdk.h"

namespace kits {
namespace {

// Flattens each callback into one string, so a test can compare order and content at once. Fields
// are joined by single spaces, so an empty userName shows up as two spaces in a row.
class RecordingListener : public QuickSDKListener {
 public:
  std::vector<std::string> seen;
  void OnInitSuccess() override { seen.push_back("init"); }
  void OnLoginSuccess(const UserInfo& u) override { seen.push_back("login " + u.uid + " " + u.userName + " " + u.token); }
  void OnLoginFailed(const ErrorMsg& e) override { seen.push_back("login failed " + e.errMsg); }
  void OnLogoutSuccess() override { seen.push_back("logout"); }
  void OnPaySuccess(const PayResult& p) override { seen.push_back("pay " + p.orderId + " " + p.cpOrderId + " " + p.extraParam); }
  void OnPayCancel(const PayResult&) override { seen.push_back("pay cancel"); }
  void OnPrivacyResult() override { seen.push_back("privacy"); }
};
ENGINE_REGISTER_COMPONENT(RecordingListener, "RecordingListener", QuickSDKListener) {}

class ChannelSdkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    QuickSDK::getInstance().Reset();
    SMPCQuickSDK::defaultInstance().Reset();
    // The callback captures the fixture, so TearDown has to remove it by this id before the
    // fixture is destroyed. Only Error lines are counted; warnings and plain logs pass unnoticed.
    errorsId = engine::Logger::Instance().AddThreadedCallback([this](std::string_view, std::string_view, engine::LogType t) {
      if (t == engine::LogType::Error) ++errors;
    });
    listener = engine::GameObject::Create("SdkHost")->AddComponent<RecordingListener>();
  }
  void TearDown() override {
    engine::Logger::Instance().RemoveThreadedCallback(errorsId);
    QuickSDK::getInstance().Reset();
    SMPCQuickSDK::defaultInstance().Reset();
    engine::Engine::Reset();
  }
  void Frame() { engine::Engine::Step(0.02f); }
  RecordingListener* listener = nullptr;
  int errors = 0, errorsId = 0;
};

TEST_F(ChannelSdkTest, AnswersArriveAsJsonMessagesToTheListenersObject) {
  auto& sdk = QuickSDK::getInstance();
  sdk.setListener(listener);
  EXPECT_EQ(sdk.listenerObject(), "SdkHost");
  sdk.init();
  sdk.login();
  EXPECT_TRUE(listener->seen.empty());  // answers come later, on the main thread
  Frame();
  EXPECT_EQ(listener->seen, (std::vector<std::string>{"init", "login 10001 player token-10001"}));

  OrderInfo order;
  order.cpOrderID = "cp-9";
  order.extrasParams = "extra";
  sdk.pay(order, GameRoleInfo{});
  // Set between two pays that share a frame: the first still reports success, so an answer is
  // fixed when the call is made, not when it is delivered.
  sdk.SetAnswer("pay", receivers::kPayCancel, "{}");
  sdk.pay(order, GameRoleInfo{});
  // An empty receiver name silences logout. Neither it nor createRole adds a line, which leaves
  // five: init, login, two pays and privacy.
  sdk.SetAnswer("logout", "");
  sdk.logout();
  sdk.showPrivacyPolicy();
  sdk.createRole(GameRoleInfo{});
  Frame();
  EXPECT_EQ(listener->seen.size(), 5u);
  EXPECT_EQ(listener->seen[2], "pay sdk-cp-9 cp-9 extra");
  EXPECT_EQ(listener->seen[3], "pay cancel");
  EXPECT_EQ(listener->seen[4], "privacy");

  std::vector<std::string> ops;
  for (const auto& c : sdk.calls()) ops.push_back(c.operation);
  EXPECT_EQ(ops, (std::vector<std::string>{"setListener", "init", "login", "pay", "pay", "logout", "showPrivacyPolicy",
                                           "createRole"}));
  // Index 3 is the first pay, because setListener is logged as a call too.
  EXPECT_EQ(sdk.calls()[3].order->cpOrderID, "cp-9");
  EXPECT_EQ(errors, 0);
}

TEST_F(ChannelSdkTest, ReceiversParseTheSdkTexts) {
  struct Case {
    const char* receiver;
    const char* text;
    const char* seen;  // null: refused with an error line
  };
  // A numeric uid is accepted as text and a missing userName becomes empty, hence "login 42  t"
  // with two spaces. A uid that is itself an object is refused. Logout never looks at its text.
  const Case cases[] = {
      {receivers::kLoginSuccess, R"({"uid":"7","userName":"n","token":"t"})", "login 7 n t"},
      {receivers::kLoginSuccess, R"({"uid":42,"token":"t"})", "login 42  t"},
      {receivers::kLoginSuccess, "not json", nullptr},
      {receivers::kLoginSuccess, R"(["array"])", nullptr},
      {receivers::kLoginSuccess, R"({"uid":{"nested":1}})", nullptr},
      {receivers::kLoginFailed, R"({"msg":"bad password"})", "login failed bad password"},
      {receivers::kPaySuccess, R"({"orderId":"o","cpOrderId":"c","extraParam":"e"})", "pay o c e"},
      {receivers::kPaySuccess, "", nullptr},
      {receivers::kLogoutSuccess, "anything", "logout"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.receiver) + " " + c.text);
    listener->seen.clear();
    errors = 0;
    listener->gameObject()->SendMessage(c.receiver, std::string(c.text));
    if (c.seen) {
      EXPECT_EQ(listener->seen, std::vector<std::string>{c.seen});
      EXPECT_EQ(errors, 0);
    } else {
      EXPECT_TRUE(listener->seen.empty());
      EXPECT_EQ(errors, 1);
    }
  }
}

TEST_F(ChannelSdkTest, NativeInitialisationChecksTheConfiguration) {
  auto& native = SMPCQuickSDK::defaultInstance();
  struct Case {
    const char* key;
    const char* code;
    int result;
  };
  const Case cases[] = {
      {"12345678", "12345678901234567890123456789012", 0},
      {"1234567", "12345678901234567890123456789012", kQuickSdkInitBadConfig},
      {"1234567a", "12345678901234567890123456789012", kQuickSdkInitBadConfig},
      {"12345678", "1234567890123456789012345678901", kQuickSdkInitBadConfig},
      {"", "", kQuickSdkInitBadConfig},
  };
  for (const Case& c : cases) {
    SMPCQuickSDKInitConfigure config;
    config.setProductKey(c.key);
    config.setProductCode(c.code);
    EXPECT_EQ(native.initWithConfig(config, nullptr, {}), c.result) << c.key << " " << c.code;
    // The flag follows the latest attempt: the first case sets it and the bad ones after it must
    // clear it again.
    EXPECT_EQ(native.initialized(), c.result == 0);
  }
  native.SetInitAnswer(5);
  // A preset answer wins over the configuration check, so even a default config returns 5.
  EXPECT_EQ(native.initWithConfig({}, nullptr, {}), 5);
  native.applicationDidBecomeActive(nullptr);
  native.openURL("app://x", nullptr, {{"k", "v"}});
  // An assert, because the next lines index events()[1]. The count also shows that the
  // initialisation attempts are not recorded as events.
  ASSERT_EQ(native.events().size(), 2u);
  EXPECT_EQ(native.events()[1].selector, "openURL:application:options:");
  EXPECT_EQ(native.events()[1].arguments, (std::vector<std::string>{"app://x", "k=v"}));
}

}  // namespace
}  // namespace kits
