#pragma once
// The shell's app controller: configures the channel SDK at launch, hands every application
// event to the channel SDK before the engine's own handling (three events answer at once), and
// turns the messenger SDK's responses into native messages to the host object.
// The channel SDK's product key and product code are settings ("quicksdk.productKey",
// "quicksdk.productCode"; the build settings supply them), never built into the code.

#include "host/kits/messenger_sdk.h"
#include "host/phoneos/app_controller.h"

namespace shell {

inline constexpr const char* kAppDelegateClassName = "AppDelegate";
inline constexpr const char* kProductKeySetting = "quicksdk.productKey";
inline constexpr const char* kProductCodeSetting = "quicksdk.productCode";

class AppDelegate : public phoneos::UnityAppController, public kits::WXApiDelegate {
 public:
  bool didFinishLaunchingWithOptions(phoneos::UIApplication& application,
                                     const phoneos::Dictionary& launchOptions) override;
  bool continueUserActivity(phoneos::UIApplication& application, const phoneos::UserActivity& activity,
                            const phoneos::RestorationHandler& restorationHandler) override;
  bool handleOpenURL(phoneos::UIApplication& application, const phoneos::URL& url) override;
  bool openURL(phoneos::UIApplication& application, const phoneos::URL& url,
               const std::optional<std::string>& sourceApplication,
               const std::optional<std::string>& annotation) override;
  bool openURLWithOptions(phoneos::UIApplication& application, const phoneos::URL& url,
                          const phoneos::Dictionary& options) override;
  unsigned supportedInterfaceOrientationsForWindow(phoneos::UIApplication& application,
                                                   phoneos::UIWindow* window) override;
  void didReceiveRemoteNotification(phoneos::UIApplication& application, const phoneos::Dictionary& userInfo) override;
  void didRegisterForRemoteNotificationsWithDeviceToken(phoneos::UIApplication& application,
                                                        const std::vector<std::uint8_t>& deviceToken) override;
  void didFailToRegisterForRemoteNotificationsWithError(phoneos::UIApplication& application,
                                                        const phoneos::Error& error) override;
  void applicationDidEnterBackground(phoneos::UIApplication& application) override;
  void applicationWillEnterForeground(phoneos::UIApplication& application) override;
  void applicationDidBecomeActive(phoneos::UIApplication& application) override;
  void applicationWillResignActive(phoneos::UIApplication& application) override;
  void applicationWillTerminate(phoneos::UIApplication& application) override;

  // Messenger SDK delegate.
  void onReq(const kits::BaseReq& request) override;
  void onResp(const kits::BaseResp& response) override;
};

// Registers AppDelegate under its class name for the application loop.
void RegisterAppDelegateClass();

}  // namespace shell
