/*
 * Checks when reminders are scheduled, repeated and cleared, and how the device token is turned
 * into text. The tests drive two separate times: the manual clock decides which notifications are
 * due, while Frames supplies the game time that the delayed clearing waits for. A queued reminder
 * is only remembered until the application pauses, whereas Schedule and ScheduleAt put a
 * notification into NotificationServices at once. NotificationServices and the engine clock are
 * shared by the whole process, so the fixture sets them before adding the scheduler and resets
 * them afterwards.
 */
#include "host/engine/core/clock.h"
#include "host/phoneos/local_notifications.h"
#include "platform_fixture.h"
#include "src/platform/local_notification_scheduler.h"

namespace shell {
namespace {

using phoneos::NotificationServices;

class LocalNotificationTest : public testing::PlatformFixture {
 protected:
  void SetUp() override {
    PlatformFixture::SetUp();
    NotificationServices::Reset();
    // 2026-03-10 09:00:00 local, the zone 8 hours ahead of UTC.
    clock = std::make_shared<engine::ManualClock>(
        engine::DateTime::FromParts(2026, 3, 10, 1, 0, 0).ticks, 8 * engine::kTicksPerHour);
    // Past and future are judged against this clock, so it goes in before the scheduler exists. It
    // starts at 01:00 UTC, and the offset of 8 hours makes that 09:00 local.
    engine::SetClock(clock);
    host = MakeHost();
    scheduler = host->AddComponent<LocalNotificationScheduler>();
  }
  void TearDown() override {
    engine::SetClock(nullptr);
    NotificationServices::Reset();
    PlatformFixture::TearDown();
  }
  // Builds a local time in March 2026, the month the clock starts in, so the tests need to name
  // only the day and the time.
  static engine::DateTime Local(int day, int hour, int minute, int second = 0) {
    return engine::DateTime::FromParts(2026, 3, day, hour, minute, second, 0, engine::DateTimeKind::Local);
  }
  std::shared_ptr<engine::ManualClock> clock;
  engine::GameObject* host = nullptr;
  LocalNotificationScheduler* scheduler = nullptr;
};

TEST_F(LocalNotificationTest, ScheduleAtTable) {
  struct Case {
    int hour, minute;
    bool daily;
    bool scheduled;
    int day, fireHour, fireMinute;
  };
  const Case cases[] = {
      {8, 0, false, false, 0, 0, 0},   // past, once: dropped
      {8, 0, true, true, 11, 8, 0},    // past, daily: tomorrow
      {9, 0, false, false, 0, 0, 0},   // this very second counts as past
      {9, 0, true, true, 11, 9, 0},
      {9, 1, false, true, 10, 9, 1},   // later today
      {23, 59, true, true, 10, 23, 59},
      {0, 0, true, true, 11, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute) + (c.daily ? " daily" : " once"));
    // Each row starts from an empty list; otherwise the size check below would also count what
    // earlier rows scheduled.
    NotificationServices::CancelAllLocalNotifications();
    scheduler->ScheduleAt("drink water", c.hour, c.minute, c.daily);
    auto list = NotificationServices::scheduledLocalNotifications();
    ASSERT_EQ(list.size(), c.scheduled ? 1u : 0u);
    // A dropped reminder leaves the list empty, so list[0] must not be touched.
    if (!c.scheduled) continue;
    const auto& n = list[0];
    EXPECT_EQ(n.fireDate, Local(c.day, c.fireHour, c.fireMinute));
    EXPECT_EQ(n.alertBody, "drink water");
    EXPECT_TRUE(n.hasAction);
    EXPECT_EQ(n.applicationIconBadgeNumber, 1);
    EXPECT_EQ(n.soundName, phoneos::kDefaultSoundName);
    EXPECT_EQ(n.repeatCalendar, c.daily ? 2 : 0);
    EXPECT_EQ(n.repeatInterval, c.daily ? 16 : 0);
  }
}

TEST_F(LocalNotificationTest, PauseSchedulesResumeClears) {
  Frames(1);  // Start: clearing routine and permission request
  EXPECT_EQ(NotificationServices::enabledNotificationTypes(), 7);
  EXPECT_TRUE(NotificationServices::registeredForRemoteNotifications());
  scheduler->QueueReminder("lunch", 12, 0, false);
  scheduler->QueueReminder("daily quest", 8, 30, true);
  // Queuing alone schedules nothing; the pause below turns the queue into notifications.
  EXPECT_TRUE(NotificationServices::scheduledLocalNotifications().empty());
  engine::Engine::SendApplicationPause(true);
  EXPECT_EQ(NotificationServices::scheduledLocalNotifications().size(), 2u);
  engine::Engine::SendApplicationPause(true);  // twice without a resume: twice
  EXPECT_EQ(NotificationServices::scheduledLocalNotifications().size(), 4u);
  // Pausing copies the queue and does not drain it: two pauses give 2 + 2 notifications while the
  // queue stays at 2.
  EXPECT_EQ(scheduler->queuedReminders().size(), 2u);

  // The game was away; a reminder fired and set the badge.
  clock->Advance(3 * engine::kTicksPerHour + 1);
  NotificationServices::DeliverDue();
  EXPECT_EQ(NotificationServices::applicationIconBadgeNumber(), 1);
  EXPECT_EQ(NotificationServices::localNotifications().size(), 2u);

  int registrations = NotificationServices::registrationCount();
  engine::Engine::SendApplicationPause(false);
  // Counted relative to the value before the resume, because Start has already registered once.
  EXPECT_EQ(NotificationServices::registrationCount(), registrations + 1);
  auto list = NotificationServices::scheduledLocalNotifications();
  // The resume appends its own notification after the reminders still waiting, so it is the last
  // one. It has no action and exists to take the badge back to 0 once it fires a second later.
  const auto& clear = list.back();
  EXPECT_EQ(clear.applicationIconBadgeNumber, -1);
  EXPECT_FALSE(clear.hasAction);
  EXPECT_EQ(clear.fireDate, engine::DateTime::Now().AddSeconds(1));
  clock->Advance(engine::kTicksPerSecond);
  NotificationServices::DeliverDue();
  EXPECT_EQ(NotificationServices::applicationIconBadgeNumber(), 0);

  // The clearing waits on frame time: 10 x 0.25 s = 2.5 s is too early, and three more frames
  // bring it to 3.25 s, past the three seconds. The queue survives, so the next pause can schedule
  // it again.
  Frames(10, 0.25f);  // 2.5 s of game time
  EXPECT_FALSE(NotificationServices::scheduledLocalNotifications().empty());
  Frames(3, 0.25f);
  EXPECT_TRUE(NotificationServices::scheduledLocalNotifications().empty());
  EXPECT_TRUE(NotificationServices::localNotifications().empty());
  EXPECT_EQ(scheduler->queuedReminders().size(), 2u);
}

TEST_F(LocalNotificationTest, StartUpClearsAfterThreeSeconds) {
  scheduler->Schedule("old", Local(10, 18, 0), false);
  Frames(10, 0.25f);
  EXPECT_EQ(NotificationServices::scheduledLocalNotifications().size(), 1u);
  // The total is now 14 x 0.25 s = 3.5 s. Even a reminder set for later the same day is cleared,
  // although it was scheduled before the component started.
  Frames(4, 0.25f);
  EXPECT_TRUE(NotificationServices::scheduledLocalNotifications().empty());
}

TEST_F(LocalNotificationTest, DeviceTokenText) {
  // Each byte becomes two upper-case hex digits with a dash between bytes, so 0x0a keeps its
  // leading zero as "0A"; no bytes give an empty text without a dash.
  EXPECT_EQ(LocalNotificationScheduler::FormatToken({0x0a, 0xff, 0x00, 0x7c}), "0A-FF-00-7C");
  EXPECT_EQ(LocalNotificationScheduler::FormatToken({}), "");
  Frames(2);
  EXPECT_EQ(scheduler->DeviceToken(), std::nullopt);
  auto fn = Lua().DoString("return function(s) return s:DeviceToken() end")[0].function();
  // A token that has not arrived is nullopt in C++ and nil in Lua, which differs from the empty
  // text of an empty token.
  EXPECT_TRUE(fn.CallV({luakit::LuaValue::From(scheduler)})[0].isNil());
  NotificationServices::SetDeviceToken({0xde, 0xad, 0x01});
  Frames(1);
  EXPECT_EQ(scheduler->DeviceToken(), "DE-AD-01");
  EXPECT_EQ(fn.CallV({luakit::LuaValue::From(scheduler)})[0].asString(), "DE-AD-01");
  NotificationServices::SetDeviceToken({0x01});
  Frames(1);
  EXPECT_EQ(scheduler->DeviceToken(), "DE-AD-01");  // read once
}

TEST_F(LocalNotificationTest, ScriptsScheduleThroughLua) {
  auto fn = Lua().DoString(R"(return function(s, at)
    s:QueueReminder('from lua', 7, 15, true)
    s:ScheduleAt('soon', 10, 0, false)
    s:Schedule('exact', at, false)
  end)")[0].function();
  // The tick count crosses into Lua as a double, which has 53 bits of precision; the check of
  // list[1] needs it to come through unrounded.
  fn.CallV({luakit::LuaValue::From(scheduler), luakit::LuaValue(static_cast<double>(Local(10, 21, 30).ticks))});
  auto list = NotificationServices::scheduledLocalNotifications();
  // Three calls leave two notifications, in call order, because QueueReminder only fills the queue
  // until a pause.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].fireDate, Local(10, 10, 0));
  EXPECT_EQ(list[1].fireDate, Local(10, 21, 30));
  ASSERT_EQ(scheduler->queuedReminders().size(), 1u);
  EXPECT_EQ(scheduler->queuedReminders()[0].minute, 15);
}

}  // namespace
}  // namespace shell
