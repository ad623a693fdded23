/*
 * Logs application-delegate events instead of acting on them: each forwarding method turns its
 * arguments into text and passes them to Record, which appends to events_ and then calls the
 * observer. initWithConfig stays out of that log; it stores the configuration, chooses a result
 * and sets initialized_ from it. The state lives in one process-wide instance, so it carries over
 * between uses until Reset.
 */
#include "host/kits/channel_sdk_native.h"

#include <algorithm>
#include <cctype>

namespace kits {

namespace {
// The unsigned char parameter keeps isdigit defined for bytes above 127, which could be negative
// as plain char.
bool Digits(const std::string& s, size_t n) {
  return s.size() == n && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}
// Map order sorts the text by key: {b:2, a:1} gives "a=1,b=2", and an empty map gives "".
std::string Join(const std::map<std::string, std::string>& m) {
  std::string out;
  for (const auto& [k, v] : m) out += (out.empty() ? "" : ",") + k + "=" + v;
  return out;
}
}  // namespace

SMPCQuickSDK& SMPCQuickSDK::defaultInstance() {
  static SMPCQuickSDK sdk;
  return sdk;
}

// A repeated call replaces the configuration and the flag, so a failed second call clears an
// earlier success.
int SMPCQuickSDK::initWithConfig(const SMPCQuickSDKInitConfigure& config, const void*,
                                 const std::map<std::string, std::string>&) {
  ++initCount_;
  config_ = config;
  // A set answer wins over the check and stays in force for later calls: answer 0 accepts even an
  // empty key. Without one, a key of 7 digits gives kQuickSdkInitBadConfig.
  int result = initAnswer_ ? *initAnswer_
                           : (Digits(config.productKey(), 8) && Digits(config.productCode(), 32) ? 0
                                                                                                  : kQuickSdkInitBadConfig);
  initialized_ = result == 0;
  return result;
}

void SMPCQuickSDK::Record(std::string selector, std::vector<std::string> arguments) {
  events_.push_back({std::move(selector), std::move(arguments)});
  // The event is stored first, so events() already holds it here. The reference lasts only until
  // events_ grows or is cleared; an observer that keeps the event must copy it.
  if (observer_) observer_(events_.back());
}

bool SMPCQuickSDK::continueUserActivity(const void*, const std::string& activityType) {
  Record("application:continueUserActivity:restorationHandler:", {activityType});
  return true;
}
bool SMPCQuickSDK::openURL(const std::string& url, const void*) {
  Record("openURL:application:", {url});
  return true;
}
bool SMPCQuickSDK::openURL(const std::string& url, const std::string& sourceApplication, const void*,
                           const std::string& annotation) {
  Record("openURL:sourceApplication:application:annotation:", {url, sourceApplication, annotation});
  return true;
}
bool SMPCQuickSDK::openURL(const std::string& url, const void*, const std::map<std::string, std::string>& options) {
  Record("openURL:application:options:", {url, Join(options)});
  return true;
}
unsigned SMPCQuickSDK::supportedInterfaceOrientationsForWindow(const void*) {
  Record("application:supportedInterfaceOrientationsForWindow:");
  return 0;
}
void SMPCQuickSDK::didReceiveRemoteNotification(const void*, const std::map<std::string, std::string>& userInfo) {
  Record("application:didReceiveRemoteNotification:", {Join(userInfo)});
}
void SMPCQuickSDK::didRegisterForRemoteNotificationsWithDeviceToken(const void*, const std::vector<std::uint8_t>& token) {
  // Only the length is logged, not the bytes: a token of 32 bytes becomes "32".
  Record("application:didRegisterForRemoteNotificationsWithDeviceToken:", {std::to_string(token.size())});
}
void SMPCQuickSDK::didFailToRegisterForRemoteNotificationsWithError(const void*, const std::string& error) {
  Record("application:didFailToRegisterForRemoteNotificationsWithError:", {error});
}
void SMPCQuickSDK::applicationDidEnterBackground(const void*) { Record("applicationDidEnterBackground:"); }
void SMPCQuickSDK::applicationWillEnterForeground(const void*) { Record("applicationWillEnterForeground:"); }
void SMPCQuickSDK::applicationDidBecomeActive(const void*) { Record("applicationDidBecomeActive:"); }
void SMPCQuickSDK::applicationWillResignActive(const void*) { Record("applicationWillResignActive:"); }
void SMPCQuickSDK::applicationWillTerminate(const void*) { Record("applicationWillTerminate:"); }

// Also drops the observer and the set answer, so both must be set again afterwards.
void SMPCQuickSDK::Reset() {
  config_ = {};
  initialized_ = false;
  initCount_ = 0;
  initAnswer_.reset();
  events_.clear();
  observer_ = nullptr;
}

QuickSDK_ios& QuickSDK_ios::shareInstance() {
  static QuickSDK_ios bridge;
  return bridge;
}

}  // namespace kits
