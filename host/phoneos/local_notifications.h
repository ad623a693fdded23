#pragma once
// The phone's local-notification service: scheduled notifications (fire date, alert body,
// action, badge, repeat, sound), cancelling every scheduled one, the delivered ones on the
// notification screen, the application icon's badge, permission registration and the device
// token for remote notifications (which arrives some time after registering). Times are local
// wall-clock dates on the engine's injectable clock. Main thread only.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/engine/core/clock.h"

namespace phoneos {

// Notification-type flags for registration.
enum NotificationType : int { kNotificationBadge = 1, kNotificationSound = 2, kNotificationAlert = 4 };
// Calendar identifier value of the Gregorian calendar and the calendar unit of a day.
inline constexpr int kCalendarIdentifierGregorian = 2;
inline constexpr int kCalendarUnitDay = 16;
inline constexpr const char* kDefaultSoundName = "UILocalNotificationDefaultSoundName";

struct LocalNotification {
  engine::DateTime fireDate;  // local
  std::string alertBody;
  bool hasAction = true;
  int applicationIconBadgeNumber = 0;
  int repeatCalendar = 0;  // 0: none
  int repeatInterval = 0;  // 0: does not repeat
  std::string soundName;
};

class NotificationServices {
 public:
  static void ScheduleLocalNotification(const LocalNotification& notification);
  static std::vector<LocalNotification> scheduledLocalNotifications();
  static void CancelAllLocalNotifications();
  // The delivered notifications on the notification screen, and clearing them.
  static std::vector<LocalNotification> localNotifications();
  static void ClearLocalNotifications();

  // Delivers every scheduled notification whose fire date is at or before the clock's local
  // now: it joins the delivered list and sets the icon badge (a number <= 0 clears it);
  // repeating ones are scheduled again one interval later, others leave the schedule.
  static void DeliverDue();
  static int applicationIconBadgeNumber();

  // Permission request with NotificationType flags; registerForRemote also registers for
  // remote notifications.
  static void RegisterForNotifications(int types, bool registerForRemote);
  static int enabledNotificationTypes();
  static int registrationCount();
  static bool registeredForRemoteNotifications();

  // The device token; none until the system handed it over.
  static std::optional<std::vector<std::uint8_t>> deviceToken();
  static void SetDeviceToken(const std::vector<std::uint8_t>& token);
  static void ReceiveRemoteNotification(const std::map<std::string, std::string>& userInfo);
  static std::vector<std::map<std::string, std::string>> remoteNotifications();

  static void Reset();
};

}  // namespace phoneos
