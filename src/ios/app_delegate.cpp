/*
 * Receives the phone's application events and forwards them to the channel SDK, with the engine's
 * base controller as the second stop for most of them. The event handlers reach the SDK through
 * Sdk() and pass the application as App()'s untyped pointer. Messenger responses take another
 * path: onResp sorts them by type and posts a text to the host object. RegisterAppDelegateClass
 * makes the class available by name to the application loop.
 */
#include "src/ios/app_delegate.h"

#include "host/engine/core/engine.h"
#include "host/engine/core/log.h"
#include "host/engine/core/settings.h"
#include "host/kits/channel_sdk_native.h"
#include "src/framework/names.h"
#include "src/ios/names.h"

namespace shell {

namespace {
kits::SMPCQuickSDK& Sdk() { return kits::SMPCQuickSDK::defaultInstance(); }
const void* App(phoneos::UIApplication& application) { return &application; }
}  // namespace

// The SDK is configured before the base class handles the launch, and a failed initialisation does
// not stop it: the return value is the base class's alone.
bool AppDelegate::didFinishLaunchingWithOptions(phoneos::UIApplication& application,
                                                const phoneos::Dictionary& launchOptions) {
  kits::QuickSDK_ios::shareInstance().addNotifications();
  kits::SMPCQuickSDKInitConfigure config;
  config.setProductKey(engine::Settings::Get(kProductKeySetting));
  config.setProductCode(engine::Settings::Get(kProductCodeSetting));
  int result = Sdk().initWithConfig(config, App(application), launchOptions);
  // Any nonzero result counts as failure; a result of 3, for instance, logs the fixed text
  // followed by 3.
  if (result != 0) engine::Debug::Log(std::string(ios_names::kSdkInitFailed) + std::to_string(result));
  return UnityAppController::didFinishLaunchingWithOptions(application, launchOptions);
}

// Only the activity type goes to the SDK. The restoration handler is not called, and the system is
// told the activity was handled.
bool AppDelegate::continueUserActivity(phoneos::UIApplication& application, const phoneos::UserActivity& activity,
                                       const phoneos::RestorationHandler&) {
  Sdk().continueUserActivity(App(application), activity.activityType);
  return true;
}

// Reports the URL as handled whatever the SDK makes of it; the base class is not called.
bool AppDelegate::handleOpenURL(phoneos::UIApplication& application, const phoneos::URL& url) {
  Sdk().openURL(url.absoluteString, App(application));
  return true;
}

bool AppDelegate::openURL(phoneos::UIApplication& application, const phoneos::URL& url,
                          const std::optional<std::string>& sourceApplication,
                          const std::optional<std::string>& annotation) {
  // A missing source application or annotation is passed as empty text, so the SDK cannot tell it
  // from an empty one.
  Sdk().openURL(url.absoluteString, sourceApplication.value_or(""), App(application), annotation.value_or(""));
  return true;
}

bool AppDelegate::openURLWithOptions(phoneos::UIApplication& application, const phoneos::URL& url,
                                     const phoneos::Dictionary& options) {
  Sdk().openURL(url.absoluteString, App(application), options);
  // The engine sees the URL as well, but its answer is dropped and the event counts as handled.
  UnityAppController::openURLWithOptions(application, url, options);
  return true;
}

// The SDK is only notified here; the orientation mask returned is the base class's.
unsigned AppDelegate::supportedInterfaceOrientationsForWindow(phoneos::UIApplication& application,
                                                              phoneos::UIWindow* window) {
  Sdk().supportedInterfaceOrientationsForWindow(App(application));
  return UnityAppController::supportedInterfaceOrientationsForWindow(application, window);
}

void AppDelegate::didReceiveRemoteNotification(phoneos::UIApplication& application,
                                               const phoneos::Dictionary& userInfo) {
  Sdk().didReceiveRemoteNotification(App(application), userInfo);
  UnityAppController::didReceiveRemoteNotification(application, userInfo);
}

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(phoneos::UIApplication& application,
                                                                   const std::vector<std::uint8_t>& deviceToken) {
  Sdk().didRegisterForRemoteNotificationsWithDeviceToken(App(application), deviceToken);
  UnityAppController::didRegisterForRemoteNotificationsWithDeviceToken(application, deviceToken);
}

void AppDelegate::didFailToRegisterForRemoteNotificationsWithError(phoneos::UIApplication& application,
                                                                   const phoneos::Error& error) {
  Sdk().didFailToRegisterForRemoteNotificationsWithError(App(application), error.localizedDescription);
  UnityAppController::didFailToRegisterForRemoteNotificationsWithError(application, error);
}

void AppDelegate::applicationDidEnterBackground(phoneos::UIApplication& application) {
  Sdk().applicationDidEnterBackground(App(application));
  UnityAppController::applicationDidEnterBackground(application);
}

void AppDelegate::applicationWillEnterForeground(phoneos::UIApplication& application) {
  Sdk().applicationWillEnterForeground(App(application));
  UnityAppController::applicationWillEnterForeground(application);
}

void AppDelegate::applicationDidBecomeActive(phoneos::UIApplication& application) {
  Sdk().applicationDidBecomeActive(App(application));
  UnityAppController::applicationDidBecomeActive(application);
}

void AppDelegate::applicationWillResignActive(phoneos::UIApplication& application) {
  Sdk().applicationWillResignActive(App(application));
  UnityAppController::applicationWillResignActive(application);
}

void AppDelegate::applicationWillTerminate(phoneos::UIApplication& application) {
  Sdk().applicationWillTerminate(App(application));
  UnityAppController::applicationWillTerminate(application);
}

void AppDelegate::onReq(const kits::BaseReq&) {}

// Each cast yields null unless the response is of that type, so at most one branch runs and other
// responses are ignored. A response that fails its branch's inner test posts nothing.
void AppDelegate::onResp(const kits::BaseResp& response) {
  if (auto* auth = dynamic_cast<const kits::SendAuthResp*>(&response)) {
    // Login posts the code only on success, errCode 0, and only when a code is present.
    if (auth->errCode == 0 && auth->code)
      engine::Engine::PostMessageToObject(names::kHostObject, ios_names::kWxLoginMessage, *auth->code);
  } else if (auto* pay = dynamic_cast<const kits::PayResp*>(&response)) {
    // Payment is the reverse: a message goes out only for a nonzero errCode that comes with an
    // error text, so a successful payment posts nothing here.
    if (pay->errCode != 0 && pay->errStr)
      engine::Engine::PostMessageToObject(names::kHostObject, ios_names::kWxPayMessage, *pay->errStr);
  } else if (auto* share = dynamic_cast<const kits::SendMessageToWXResp*>(&response)) {
    if (share->errCode == 0)
      engine::Engine::PostMessageToObject(names::kHostObject, ios_names::kWxShareMessage, ios_names::kShareOkText);
  }
}

// Must run before the application loop looks the class up by name. The factory makes a new
// delegate on each call.
void RegisterAppDelegateClass() {
  phoneos::AppControllerRegistry::Register(kAppDelegateClassName, [] { return std::make_unique<AppDelegate>(); });
}

}  // namespace shell
