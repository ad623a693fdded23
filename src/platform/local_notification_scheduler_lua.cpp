#include "host/engine/core/behaviour.h"
#include "host/luakit/luakit.h"
#include "src/platform/local_notification_scheduler.h"
#include "src/platform/platform_lua.h"

namespace shell {

namespace {
// The fire date as local wall-clock ticks (100 ns since year 1), the form AppUtil.FromUnixSeconds
// gives the scripts.
void Schedule(LocalNotificationScheduler& s, const std::string& message, double fireDateTicks, bool daily) {
  s.Schedule(message, engine::DateTime(static_cast<std::int64_t>(fireDateTicks), engine::DateTimeKind::Local), daily);
}
std::optional<std::string> DeviceToken(LocalNotificationScheduler& s) { return s.DeviceToken(); }
}  // namespace

void BindLocalNotificationLua(lua_State* L, const char* moduleName) {
  luakit::Module module(L, moduleName);
  module.Class<LocalNotificationScheduler, engine::MonoBehaviour>("LocalNotificationScheduler")
      .Method<&LocalNotificationScheduler::QueueReminder>("QueueReminder")
      .Method<&LocalNotificationScheduler::ScheduleAt>("ScheduleAt")
      .Method<&Schedule>("Schedule")
      .Method<&DeviceToken>("DeviceToken");
}

}  // namespace shell
