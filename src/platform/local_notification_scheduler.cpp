/*
 * Keeps a list of reminders and hands them to the system when the app is paused. On resume it
 * resets the badge and, three seconds later, cancels what was scheduled. The list is not emptied,
 * so the next pause schedules the same reminders again. Separately, Update polls for the device
 * token until it has one.
 */
#include "src/platform/local_notification_scheduler.h"

#include <cstdio>

#include "host/engine/core/type_registry.h"
#include "host/phoneos/local_notifications.h"
#include "src/platform/names.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(LocalNotificationScheduler, platform_names::kLocalNotificationType, engine::MonoBehaviour) {}

namespace {
constexpr int kAllNotificationTypes =
    phoneos::kNotificationAlert | phoneos::kNotificationBadge | phoneos::kNotificationSound;  // 7
}

void LocalNotificationScheduler::QueueReminder(const std::string& message, int hour, int minute, bool daily) {
  queued_.push_back({message, hour, minute, daily});
}

// Builds today's date at the given local time; if that has already passed, Schedule decides what
// becomes of it.
void LocalNotificationScheduler::ScheduleAt(const std::string& message, int hour, int minute, bool daily) {
  engine::DateTime today = engine::DateTime::Now().Date();
  engine::DateTime at = engine::DateTime::FromParts(today.Year(), today.Month(), today.Day(), hour, minute, 0, 0,
                                                    engine::DateTimeKind::Local);
  Schedule(message, at, daily);
}

void LocalNotificationScheduler::Schedule(const std::string& message, engine::DateTime fireDate, bool daily) {
  // A time equal to now counts as past. At 18:00, a daily 09:00 reminder moves to tomorrow 09:00
  // and a single one is dropped. One added day is enough for ScheduleAt, whose date is always
  // today's.
  if (fireDate <= engine::DateTime::Now()) {
    if (!daily) return;
    fireDate = fireDate.AddDays(1);
  }
  phoneos::LocalNotification n;
  n.fireDate = fireDate;
  n.alertBody = message;
  n.hasAction = true;
  n.applicationIconBadgeNumber = 1;
  if (daily) {
    n.repeatCalendar = phoneos::kCalendarIdentifierGregorian;
    n.repeatInterval = phoneos::kCalendarUnitDay;
  }
  n.soundName = phoneos::kDefaultSoundName;
  phoneos::NotificationServices::ScheduleLocalNotification(n);
}

void LocalNotificationScheduler::ClearBadge() {
  phoneos::NotificationServices::RegisterForNotifications(kAllNotificationTypes, true);
  phoneos::LocalNotification n;
  n.applicationIconBadgeNumber = -1;
  n.hasAction = false;
  // One second ahead, so that it fires before ClearRoutine, started right after it on resume,
  // cancels everything at three seconds.
  n.fireDate = engine::DateTime::Now().AddSeconds(1);
  phoneos::NotificationServices::ScheduleLocalNotification(n);
}

engine::Routine LocalNotificationScheduler::ClearRoutine() {
  co_await engine::WaitForSeconds(3.0f);
  phoneos::NotificationServices::CancelAllLocalNotifications();
  phoneos::NotificationServices::ClearLocalNotifications();
}

// Two upper-case hex digits per byte, joined by dashes: the bytes 10 and 255 give "0A-FF". The
// buffer holds the two digits and the terminating zero.
std::string LocalNotificationScheduler::FormatToken(const std::vector<std::uint8_t>& bytes) {
  std::string out;
  char pair[3];
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i) out += '-';
    std::snprintf(pair, sizeof pair, "%02X", bytes[i]);
    out += pair;
  }
  return out;
}

void LocalNotificationScheduler::OnEnable() {
  // The first enable comes before Start, which starts the routine itself; this covers later
  // re-enables without running it twice at first.
  if (startCalled()) StartCoroutine(ClearRoutine());
}

void LocalNotificationScheduler::Start() {
  StartCoroutine(ClearRoutine());
  phoneos::NotificationServices::RegisterForNotifications(kAllNotificationTypes, true);
}

void LocalNotificationScheduler::Update() { GetDeviceToken(); }

void LocalNotificationScheduler::GetDeviceToken() {
  // Update calls this each frame, so the flag ends the polling once a token has been stored.
  if (tokenObtained_) return;
  auto token = phoneos::NotificationServices::deviceToken();
  if (!token) return;
  deviceTokenText_ = FormatToken(*token);
  tokenObtained_ = true;
}

void LocalNotificationScheduler::OnApplicationPause(bool paused) {
  if (paused) {
    for (const NotificationEntry& e : queued_) ScheduleAt(e.message, e.hour, e.minute, e.daily);
  } else {
    ClearBadge();
    StartCoroutine(ClearRoutine());
  }
}

}  // namespace shell
