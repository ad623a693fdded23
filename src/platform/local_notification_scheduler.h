#pragma once
// Reminders on the notification screen while the game is in the background: queued reminders
// are scheduled as local notifications at every pause and removed again 3 seconds after each
// start-up, enable or resume (the badge is cleared a second after a resume). Also reads the
// device's remote-notification token once the system has it. Main thread only.

#include <optional>
#include <string>
#include <vector>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/clock.h"
#include "host/engine/core/coroutine.h"

namespace shell {

struct NotificationEntry {
  std::string message;
  int hour = 0;
  int minute = 0;
  bool daily = false;
};

class LocalNotificationScheduler : public engine::MonoBehaviour {
 public:
  void QueueReminder(const std::string& message, int hour, int minute, bool daily);
  // Today (local) at hour:minute:00.
  void ScheduleAt(const std::string& message, int hour, int minute, bool daily);
  // A date at or before now is not scheduled, or (daily) moved one day ahead.
  void Schedule(const std::string& message, engine::DateTime fireDate, bool daily);
  // Upper-case hex pairs joined by '-'; none before the token is known.
  std::optional<std::string> DeviceToken() const { return deviceTokenText_; }
  void ClearBadge();
  engine::Routine ClearRoutine();

  const std::vector<NotificationEntry>& queuedReminders() const { return queued_; }
  static std::string FormatToken(const std::vector<std::uint8_t>& bytes);

  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;

 private:
  void GetDeviceToken();
  std::vector<NotificationEntry> queued_;
  std::optional<std::string> deviceTokenText_;
  bool tokenObtained_ = false;
};

}  // namespace shell
