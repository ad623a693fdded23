/*
 * Simulates the service in memory with one static State that the static methods read and change.
 * Notifications wait in the scheduled list until DeliverDue is called; no timer here does that, so
 * the owner has to call it regularly. The getters return copies, so changing a result does not
 * touch the service.
 */
#include "host/phoneos/local_notifications.h"

namespace phoneos {

namespace {
struct State {
  std::vector<LocalNotification> scheduled, delivered;
  int badge = 0;
  int types = 0;
  int registrations = 0;
  bool remote = false;
  std::optional<std::vector<std::uint8_t>> token;
  std::vector<std::map<std::string, std::string>> remoteNotes;
};
State& S() {
  static State state;
  return state;
}
}  // namespace

void NotificationServices::ScheduleLocalNotification(const LocalNotification& n) { S().scheduled.push_back(n); }
std::vector<LocalNotification> NotificationServices::scheduledLocalNotifications() { return S().scheduled; }
void NotificationServices::CancelAllLocalNotifications() { S().scheduled.clear(); }
std::vector<LocalNotification> NotificationServices::localNotifications() { return S().delivered; }
void NotificationServices::ClearLocalNotifications() { S().delivered.clear(); }

void NotificationServices::DeliverDue() {
  const engine::DateTime now = engine::DateTime::Now();
  std::vector<LocalNotification> keep;
  // Works on a copy of each entry, so moving its date on below leaves the delivered one with its
  // original date.
  for (LocalNotification n : S().scheduled) {
    if (n.fireDate > now) {
      keep.push_back(n);
      continue;
    }
    S().delivered.push_back(n);
    S().badge = n.applicationIconBadgeNumber > 0 ? n.applicationIconBadgeNumber : 0;
    // Only the day unit repeats. Missed days give a single delivery: due Monday 09:00 and checked
    // Wednesday 10:00, it is delivered once and next due Thursday 09:00.
    if (n.repeatInterval == kCalendarUnitDay) {
      while (n.fireDate <= now) n.fireDate = n.fireDate.AddDays(1);
      keep.push_back(n);
    }
  }
  S().scheduled = std::move(keep);
}

int NotificationServices::applicationIconBadgeNumber() { return S().badge; }

void NotificationServices::RegisterForNotifications(int types, bool registerForRemote) {
  S().types = types;
  ++S().registrations;
  // Stays set once requested, whereas the types are replaced by each call.
  if (registerForRemote) S().remote = true;
}
int NotificationServices::enabledNotificationTypes() { return S().types; }
int NotificationServices::registrationCount() { return S().registrations; }
bool NotificationServices::registeredForRemoteNotifications() { return S().remote; }

std::optional<std::vector<std::uint8_t>> NotificationServices::deviceToken() { return S().token; }
void NotificationServices::SetDeviceToken(const std::vector<std::uint8_t>& token) { S().token = token; }
void NotificationServices::ReceiveRemoteNotification(const std::map<std::string, std::string>& userInfo) {
  S().remoteNotes.push_back(userInfo);
}
std::vector<std::map<std::string, std::string>> NotificationServices::remoteNotifications() {
  return S().remoteNotes;
}

void NotificationServices::Reset() { S() = State{}; }

}  // namespace phoneos
