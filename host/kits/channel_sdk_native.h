#pragma once
// The channel SDK's native side: its engine bridge (which registers for the app's notifications)
// and the shared SDK instance that is configured with a product key and a product code at launch
// and receives the application-delegate events. The stand-in records every forwarded event and
// answers initialisation with 0 for a well-formed configuration (a key of 8 decimal digits and a
// code of 32 decimal digits), or with the answer a test set. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kits {

class SMPCQuickSDKInitConfigure {
 public:
  void setProductKey(std::string key) { productKey_ = std::move(key); }
  void setProductCode(std::string code) { productCode_ = std::move(code); }
  const std::string& productKey() const { return productKey_; }
  const std::string& productCode() const { return productCode_; }

 private:
  std::string productKey_, productCode_;
};

// Error code of a malformed configuration.
inline constexpr int kQuickSdkInitBadConfig = 2;

// A forwarded application event: the selector text and its arguments as text.
struct SdkAppEvent {
  std::string selector;
  std::vector<std::string> arguments;
};

class SMPCQuickSDK {
 public:
  static SMPCQuickSDK& defaultInstance();

  // `application` is the app object (opaque here); returns 0 on success.
  int initWithConfig(const SMPCQuickSDKInitConfigure& config, const void* application,
                     const std::map<std::string, std::string>& launchOptions);
  bool initialized() const { return initialized_; }
  const SMPCQuickSDKInitConfigure& configuration() const { return config_; }
  int initCount() const { return initCount_; }

  // The application-delegate events (answers are not used by the app).
  bool continueUserActivity(const void* application, const std::string& activityType);
  bool openURL(const std::string& url, const void* application);
  bool openURL(const std::string& url, const std::string& sourceApplication, const void* application,
               const std::string& annotation);
  bool openURL(const std::string& url, const void* application, const std::map<std::string, std::string>& options);
  unsigned supportedInterfaceOrientationsForWindow(const void* application);
  void didReceiveRemoteNotification(const void* application, const std::map<std::string, std::string>& userInfo);
  void didRegisterForRemoteNotificationsWithDeviceToken(const void* application, const std::vector<std::uint8_t>& token);
  void didFailToRegisterForRemoteNotificationsWithError(const void* application, const std::string& error);
  void applicationDidEnterBackground(const void* application);
  void applicationWillEnterForeground(const void* application);
  void applicationDidBecomeActive(const void* application);
  void applicationWillResignActive(const void* application);
  void applicationWillTerminate(const void* application);

  const std::vector<SdkAppEvent>& events() const { return events_; }
  // Called with each forwarded event as it arrives (tests).
  void SetEventObserver(std::function<void(const SdkAppEvent&)> observer) { observer_ = std::move(observer); }
  // The answer of the next initialisations (nullopt: check the configuration).
  void SetInitAnswer(std::optional<int> answer) { initAnswer_ = answer; }
  void Reset();

 private:
  SMPCQuickSDK() = default;
  void Record(std::string selector, std::vector<std::string> arguments = {});
  SMPCQuickSDKInitConfigure config_;
  bool initialized_ = false;
  int initCount_ = 0;
  std::optional<int> initAnswer_;
  std::vector<SdkAppEvent> events_;
  std::function<void(const SdkAppEvent&)> observer_;
};

// The SDK's engine bridge on the native side.
class QuickSDK_ios {
 public:
  static QuickSDK_ios& shareInstance();
  void addNotifications() { notificationsAdded_ = true; }
  bool notificationsAdded() const { return notificationsAdded_; }
  void Reset() { notificationsAdded_ = false; }

 private:
  QuickSDK_ios() = default;
  bool notificationsAdded_ = false;
};

}  // namespace kits
