/*
 * Makes the notification scheduler usable from Lua as a class derived from engine::MonoBehaviour.
 * Queueing and same-day scheduling bind straight to the member functions. Scheduling at a date
 * goes through a free function, because a script's date arrives as a plain number that has to be
 * range-checked before it becomes an engine::DateTime.
 */
#include <stdexcept>

#include "host/engine/core/behaviour.h"
#include "host/luakit/luakit.h"
#include "src/platform/local_notification_scheduler.h"
#include "src/platform/platform_lua.h"

namespace shell {

namespace {
// The fire date as local wall-clock ticks (100 ns since year 1), the form AppUtil.FromUnixSeconds
// gives the scripts.
void Schedule(LocalNotificationScheduler& s, const std::string& message, double fireDateTicks, bool daily) {
  // NaN, the infinities and the numbers past the calendar's ends name no date.
  if (!(fireDateTicks >= 0 && fireDateTicks < static_cast<double>(engine::kMaxDateTimeTicks)))
    throw std::invalid_argument("LocalNotificationScheduler.Schedule: fireDate must be ticks of a date from year 1 to 9999");
  // The cast is defined only because the check above has bounded the value; it drops any fraction
  // of a tick. Doubles near present-day dates (about 6.4e17 ticks) lie 128 ticks apart, so a date
  // can be off by up to 64 ticks, or 6.4 microseconds.
  s.Schedule(message, engine::DateTime(static_cast<std::int64_t>(fireDateTicks), engine::DateTimeKind::Local), daily);
}
// An empty optional is what the script sees as nil, so scripts can ask again until the token is
// there.
std::optional<std::string> DeviceToken(LocalNotificationScheduler& s) { return s.DeviceToken(); }
}  // namespace

// Runs as one part of BindPlatformLua. The quoted names are what scripts call, so renaming a C++
// method need not change them.
void BindLocalNotificationLua(lua_State* L, const char* moduleName) {
  luakit::Module module(L, moduleName);
  module.Class<LocalNotificationScheduler, engine::MonoBehaviour>(
      "LocalNotificationScheduler", "Reminders shown while the game is in the background: queued ones are scheduled at every pause and removed again after each start or resume.")
      .Method<&LocalNotificationScheduler::QueueReminder>("QueueReminder", {"Queues a reminder scheduled at every pause.",
                                                                            {"message: the text shown", "hour: 0 to 23, local time", "minute: 0 to 59",
                                                                             "daily: repeat every day"}})
      .Method<&LocalNotificationScheduler::ScheduleAt>("ScheduleAt", {"Schedules a notification today at a local time.",
                                                                      {"message: the text shown", "hour: 0 to 23", "minute: 0 to 59",
                                                                       "daily: repeat every day (a time already past moves to tomorrow)"}})
      .Method<&Schedule>("Schedule", {"Schedules a notification at a date; a date already past is dropped, or moved a day ahead when daily.",
                                      {"message: the text shown", "fireDate: local wall-clock ticks (100 ns since year 1), as AppUtil gives them; a number that names no date from year 1 to 9999 raises an error",
                                       "daily: repeat every day"}})
      .Method<&DeviceToken>("DeviceToken", {"The device's remote-notification token.",
                                            {"-> upper-case hex pairs joined by '-', or nil before the system has given it"}});
}

}  // namespace shell
