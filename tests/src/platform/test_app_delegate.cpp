/*
 * Drives an AppDelegate through the calls the phone system would make and checks who hears of them
 * and in what order. The SDK and engine observers write to one shared trace, so a single vector
 * comparison proves both the receivers and their order. Responses from the messenger take another
 * path: the delegate turns them into named messages, which a probe component on the host object
 * records. The SDK, notification centre and settings are process-wide, so the fixture clears them
 * around each test.
 */
#include <csignal>
#include <functional>

#include "host/engine/core/type_registry.h"
#include "host/kits/channel_sdk_native.h"
#include "host/phoneos/app_controller.h"
#include "host/phoneos/local_notifications.h"
#include "platform_fixture.h"
#include "src/ios/app_delegate.h"
#include "src/ios/names.h"
#include "src/ios/program_main.h"

namespace shell {
namespace {

// Records the native messages the host object receives.
class NativeMessageProbe : public engine::MonoBehaviour {
 public:
  // The list is shared by the class, so a test reads it without holding the component. It also
  // outlives the test, which is why SetUp clears it.
  static std::vector<std::string>& received() {
    static std::vector<std::string> r;
    return r;
  }
  void Login(const std::string& t) { received().push_back(std::string("login:") + t); }
  void Pay(const std::string& t) { received().push_back(std::string("pay:") + t); }
  void Share(const std::string& t) { received().push_back(std::string("share:") + t); }
};
// Messages are found by these names, not by the C++ method names. Each method adds its own prefix,
// so a message sent to the wrong handler shows up in the recorded text.
ENGINE_REGISTER_COMPONENT(NativeMessageProbe, "NativeMessageProbe", engine::MonoBehaviour) {
  t.Method(ios_names::kWxLoginMessage, &NativeMessageProbe::Login)
      .Method(ios_names::kWxPayMessage, &NativeMessageProbe::Pay)
      .Method(ios_names::kWxShareMessage, &NativeMessageProbe::Share);
}

class AppDelegateTest : public testing::PlatformFixture {
 protected:
  // The base class resets the engine first. The singletons are cleared before the observers go in,
  // so the trace starts without events of an earlier test.
  void SetUp() override {
    PlatformFixture::SetUp();
    kits::SMPCQuickSDK::defaultInstance().Reset();
    kits::QuickSDK_ios::shareInstance().Reset();
    phoneos::NotificationCenter::defaultCenter().Reset();
    phoneos::NotificationServices::Reset();
    NativeMessageProbe::received().clear();
    // Both observers append to the same vector; that is what makes the order between SDK and
    // engine visible.
    kits::SMPCQuickSDK::defaultInstance().SetEventObserver(
        [this](const kits::SdkAppEvent& e) { trace.push_back("sdk " + e.selector); });
    phoneos::UnityAppController::SetEngineHandlingObserver(
        [this](const std::string& selector) { trace.push_back("engine " + selector); });
  }
  void TearDown() override {
    // The observer captures this fixture, so it must be gone before the fixture is destroyed.
    phoneos::UnityAppController::SetEngineHandlingObserver(nullptr);
    kits::SMPCQuickSDK::defaultInstance().Reset();
    phoneos::NotificationCenter::defaultCenter().Reset();
    phoneos::NotificationServices::Reset();
    // The run loop set by the program entry test captures that test's local variables by reference
    // and must not outlive it.
    phoneos::SetRunLoop(nullptr);
    // Settings are global; keys left here would configure the SDK in a later launch.
    engine::Settings::Remove(kProductKeySetting);
    engine::Settings::Remove(kProductCodeSetting);
    PlatformFixture::TearDown();
  }
  std::vector<std::string> trace;
  AppDelegate app;
  phoneos::UIApplication& ui = phoneos::UIApplication::sharedApplication();
};

TEST_F(AppDelegateTest, EveryEventReachesTheSdkThenTheEngineWhereDue) {
  struct Case {
    const char* sdkSelector;
    const char* engineSelector;  // null: no engine handling
    std::function<int(AppDelegate&, phoneos::UIApplication&)> call;
    int answer;  // -1: no answer to check
  };
  phoneos::UIWindow window;
  // Each row names the expected trace entries, the call and its answer; calls that return nothing
  // give -1. The first three rows have no engine selector. The window has no root controller, and
  // the orientation answer is then 30, which has the bits 2, 4, 8 and 16 set.
  const Case cases[] = {
      {"application:continueUserActivity:restorationHandler:", nullptr,
       [](AppDelegate& a, phoneos::UIApplication& u) { return int(a.continueUserActivity(u, {"browse", ""}, {})); }, 1},
      {"openURL:application:", nullptr,
       [](AppDelegate& a, phoneos::UIApplication& u) { return int(a.handleOpenURL(u, {"app://x"})); }, 1},
      {"openURL:sourceApplication:application:annotation:", nullptr,
       [](AppDelegate& a, phoneos::UIApplication& u) { return int(a.openURL(u, {"app://y"}, "com.src", std::nullopt)); }, 1},
      {"openURL:application:options:", "application:openURL:options:",
       [](AppDelegate& a, phoneos::UIApplication& u) { return int(a.openURLWithOptions(u, {"app://z"}, {})); }, 1},
      {"application:supportedInterfaceOrientationsForWindow:", "application:supportedInterfaceOrientationsForWindow:",
       [&window](AppDelegate& a, phoneos::UIApplication& u) { return int(a.supportedInterfaceOrientationsForWindow(u, &window)); }, 30},
      {"application:didReceiveRemoteNotification:", "application:didReceiveRemoteNotification:",
       [](AppDelegate& a, phoneos::UIApplication& u) { a.didReceiveRemoteNotification(u, {{"k", "v"}}); return -1; }, -1},
      {"application:didRegisterForRemoteNotificationsWithDeviceToken:",
       "application:didRegisterForRemoteNotificationsWithDeviceToken:",
       [](AppDelegate& a, phoneos::UIApplication& u) { a.didRegisterForRemoteNotificationsWithDeviceToken(u, {1, 2}); return -1; }, -1},
      {"application:didFailToRegisterForRemoteNotificationsWithError:",
       "application:didFailToRegisterForRemoteNotificationsWithError:",
       [](AppDelegate& a, phoneos::UIApplication& u) { a.didFailToRegisterForRemoteNotificationsWithError(u, {"no network"}); return -1; }, -1},
      {"applicationDidEnterBackground:", "applicationDidEnterBackground:",
       [](AppDelegate& a, phoneos::UIApplication& u) { a.applicationDidEnterBackground(u); return -1; }, -1},
      {"applicationWillEnterForeground:", "applicationWillEnterForeground:",
       [](AppDelegate& a, phoneos::UIApplication& u) { a.applicationWillEnterForeground(u); return -1; }, -1},
      {"applicationDidBecomeActive:", "applicationDidBecomeActive:",
       [](AppDelegate& a, phoneos::UIApplication& u) { a.applicationDidBecomeActive(u); return -1; }, -1},
      {"applicationWillResignActive:", "applicationWillResignActive:",
       [](AppDelegate& a, phoneos::UIApplication& u) { a.applicationWillResignActive(u); return -1; }, -1},
      {"applicationWillTerminate:", "applicationWillTerminate:",
       [](AppDelegate& a, phoneos::UIApplication& u) { a.applicationWillTerminate(u); return -1; }, -1},
  };
  int engineHandled = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sdkSelector);
    // Clearing here limits the comparison below to the events of this one row.
    trace.clear();
    int answer = c.call(app, ui);
    // The SDK entry comes first in the expected list, so an engine call made before the SDK call
    // fails the row.
    std::vector<std::string> expected = {std::string("sdk ") + c.sdkSelector};
    if (c.engineSelector) {
      expected.push_back(std::string("engine ") + c.engineSelector);
      ++engineHandled;
    }
    EXPECT_EQ(trace, expected);
    if (c.answer >= 0) {
      EXPECT_EQ(answer, c.answer);
    }
  }
  // 13 rows less the three without an engine selector leave 10.
  EXPECT_EQ(engineHandled, 10);
  // Unlike trace, the SDK's own event list isn't cleared between rows, so it holds one event for
  // each of the 13.
  EXPECT_EQ(kits::SMPCQuickSDK::defaultInstance().events().size(), 13u);
  // These rows must also leave one log line each. The last text carries the error from its row
  // after a line break.
  for (const char* line : {"-> applicationDidEnterBackground()", "-> applicationWillEnterForeground()",
                           "-> applicationDidBecomeActive()", "-> applicationWillResignActive()",
                           "-> applicationWillTerminate()", "Failed to register for remote notifications:\nno network"})
    EXPECT_EQ(Count(engine::LogType::Log, line), 1) << line;
  // The bytes passed in the token row arrive unchanged at the notification services.
  EXPECT_EQ(phoneos::NotificationServices::deviceToken(), (std::vector<std::uint8_t>{1, 2}));
}

TEST_F(AppDelegateTest, OrientationsAndOpenUrlNotification) {
  phoneos::UIWindow none;
  EXPECT_EQ(app.supportedInterfaceOrientationsForWindow(ui, &none), 30u);
  phoneos::UIViewController root;
  // The controller's mask 2 and the delegate's mask 8 are combined bit by bit: 2 | 8 = 10. The
  // window above, without a controller, gave 30 instead.
  root.setSupportedInterfaceOrientations(2);
  app.setOrientationMask(8);
  phoneos::UIWindow window{&root};
  EXPECT_EQ(app.supportedInterfaceOrientationsForWindow(ui, &window), 10u);

  // The first call has no annotation and the second has one, which shows that the posted
  // dictionary carries an annotation key just when the options do.
  app.openURLWithOptions(ui, {"app://a"}, {{"UIApplicationOpenURLOptionsSourceApplicationKey", "com.x"}});
  app.openURLWithOptions(ui, {"app://b"},
                         {{"UIApplicationOpenURLOptionsSourceApplicationKey", "com.y"},
                          {"UIApplicationOpenURLOptionsAnnotationKey", "note"}});
  app.handleOpenURL(ui, {"app://old"});
  app.openURL(ui, {"app://older"}, "com.z", "n");
  const auto& posted = phoneos::NotificationCenter::defaultCenter().posted();
  // An ASSERT rather than an EXPECT, because the lines below index both entries.
  ASSERT_EQ(posted.size(), 2u);  // the two older methods never reach the engine
  EXPECT_EQ(posted[0].first, phoneos::kUnityOnOpenURL);
  EXPECT_EQ(posted[0].second, (phoneos::Dictionary{{"url", "app://a"}, {"sourceApplication", "com.x"}}));
  EXPECT_EQ(posted[1].second,
            (phoneos::Dictionary{{"url", "app://b"}, {"sourceApplication", "com.y"}, {"annotation", "note"}}));
}

TEST_F(AppDelegateTest, LaunchConfiguresTheSdkFromSettings) {
  auto& sdk = kits::SMPCQuickSDK::defaultInstance();
  // The delegate reads both values at launch, so they must be set before the call. This product
  // key has 8 characters; the failing launch below uses one of 4.
  engine::Settings::Set(kProductKeySetting, "12345678");
  engine::Settings::Set(kProductCodeSetting, "12345678901234567890123456789012");
  EXPECT_TRUE(app.didFinishLaunchingWithOptions(ui, {}));
  EXPECT_TRUE(kits::QuickSDK_ios::shareInstance().notificationsAdded());
  EXPECT_TRUE(sdk.initialized());
  EXPECT_EQ(sdk.configuration().productKey(), "12345678");
  EXPECT_EQ(Count(engine::LogType::Log, ios_names::kSdkInitFailed), 0);
  // Engine launch handling comes last, after the SDK has been set up.
  EXPECT_EQ(trace.back(), "engine application:didFinishLaunchingWithOptions:");

  // A failed initialisation is logged and the launch goes on.
  engine::Settings::Set(kProductKeySetting, "1234");
  // The same delegate launches again with the short key. Without clearing, the entries of the
  // first launch would break the exact comparison at the end.
  trace.clear();
  EXPECT_TRUE(app.didFinishLaunchingWithOptions(ui, {}));
  // The earlier success doesn't linger: after the failed second attempt the SDK counts as not
  // initialised.
  EXPECT_FALSE(sdk.initialized());
  // The log text is followed directly by the number 2, so the check covers the reported result as
  // well as the wording.
  EXPECT_EQ(Count(engine::LogType::Log, std::string(ios_names::kSdkInitFailed) + "2"), 1);
  EXPECT_EQ(trace, (std::vector<std::string>{"engine application:didFinishLaunchingWithOptions:"}));
}

TEST_F(AppDelegateTest, MessengerResponseTable) {
  // Messages are addressed to an object by name, so the probe has to sit on the object that bears
  // the host name.
  MakeHost()->AddComponent<NativeMessageProbe>();
  struct Case {
    const char* what;
    std::function<std::unique_ptr<kits::BaseResp>()> make;
    const char* expected;  // null: nothing
  };
  // Each helper returns a maker, so a row builds its response when it runs. The captures are
  // copies because the helper's parameters are gone by then.
  auto auth = [](int err, std::optional<std::string> code) {
    return [=] {
      auto r = std::make_unique<kits::SendAuthResp>();
      r->errCode = err;
      r->code = code;
      return std::unique_ptr<kits::BaseResp>(std::move(r));
    };
  };
  auto pay = [](int err, std::optional<std::string> text) {
    return [=] {
      auto r = std::make_unique<kits::PayResp>();
      r->errCode = err;
      r->errStr = text;
      return std::unique_ptr<kits::BaseResp>(std::move(r));
    };
  };
  auto share = [](int err) {
    return [=] {
      auto r = std::make_unique<kits::SendMessageToWXResp>();
      r->errCode = err;
      return std::unique_ptr<kits::BaseResp>(std::move(r));
    };
  };
  // The three kinds follow different rules. A login is passed on for error 0 with a code; a
  // payment is passed on for a non-zero error with a text, so success stays silent; a share is
  // passed on for error 0 with a fixed text. A plain base response matches none of them.
  const Case cases[] = {
      {"auth ok with code", auth(0, "CODE1"), "login:CODE1"},
      {"auth ok without code", auth(0, std::nullopt), nullptr},
      {"auth cancelled", auth(-2, "CODE2"), nullptr},
      {"pay ok", pay(0, "ignored"), nullptr},
      {"pay failed with text", pay(-1, "declined"), "pay:declined"},
      {"pay failed without text", pay(-1, std::nullopt), nullptr},
      {"share ok", share(0), "share:ios_ok"},
      {"share failed", share(-3), nullptr},
      {"other response", [] { return std::make_unique<kits::BaseResp>(); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NativeMessageProbe::received().clear();
    // The response is a temporary and dies at the end of this statement, before the frame is
    // stepped. What the message carries must therefore not point into it.
    app.onResp(*c.make());
    Frames(1);
    if (c.expected)
      EXPECT_EQ(NativeMessageProbe::received(), std::vector<std::string>{c.expected});
    else
      EXPECT_TRUE(NativeMessageProbe::received().empty());
  }
  app.onReq(kits::BaseReq{});
  // Covers the whole table too: cancelled, failed and unknown responses are dropped without an
  // error line.
  EXPECT_EQ(Count(engine::LogType::Error), 0);
}

TEST_F(AppDelegateTest, ProgramEntryRunsTheApplicationLoop) {
  phoneos::EngineRuntime::Reset();
  // Starting from the default action makes sure that the ignored signal found at the end was set
  // by ProgramMain.
  std::signal(SIGPIPE, SIG_DFL);
  bool ran = false;
  // Stands in for the application loop and returns at once, so ProgramMain can finish. Inside it
  // the delegate must already be an AppDelegate with the engine running, which proves that the
  // launch came before the loop.
  phoneos::SetRunLoop([&](phoneos::UnityAppController& delegate) {
    ran = dynamic_cast<AppDelegate*>(&delegate) != nullptr && delegate.engineRunning();
  });
  // argv takes pointers to writable characters, hence the array instead of a literal; the list
  // ends in a null pointer as for main.
  char arg0[] = "game";
  char* argv[] = {arg0, nullptr};
  EXPECT_EQ(ProgramMain(1, argv), 0);
  EXPECT_TRUE(ran);
  EXPECT_TRUE(phoneos::EngineRuntime::startupTimeRecorded());
  EXPECT_TRUE(phoneos::EngineRuntime::modulesRegistered());
  EXPECT_TRUE(phoneos::EngineRuntime::featuresRegistered());
  EXPECT_EQ(phoneos::EngineRuntime::arguments(), std::vector<std::string>{"game"});
  // Depth 0 means that each pool opened during the run was closed again before the return.
  EXPECT_EQ(phoneos::AutoreleasePool::depth(), 0);
  EXPECT_EQ(Count(engine::LogType::Log, ios_names::kRegisteredModules), 1);
  // std::signal returns the handler it replaces, so this one call reads what ProgramMain installed
  // and restores the default.
  auto previous = std::signal(SIGPIPE, SIG_DFL);
  EXPECT_EQ(previous, SIG_IGN);
  // SetUp reset the SDK, so the one counted initialisation comes from this launch.
  EXPECT_EQ(kits::SMPCQuickSDK::defaultInstance().initCount(), 1);
}

}  // namespace
}  // namespace shell
