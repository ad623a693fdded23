/*
 * Exercises the phoneos services on a desktop host: local notifications under a hand-driven clock,
 * Android calls answered from a table, bitmap scaling and encoding, and view nesting with modal
 * presentation. Most of these services are reached through static calls or shared objects, so
 * state outlives a test. Each test therefore puts back what it changed: the clock, the activity
 * table, the platform, the encoding switches or the shared GL view.
 */
#include <gtest/gtest.h>

#include "host/engine/core/clock.h"
#include "host/engine/core/engine.h"
#include "host/engine/platform/application.h"
#include "host/phoneos/android_bridge.h"
#include "host/phoneos/image_picker.h"
#include "host/phoneos/local_notifications.h"
#include "host/phoneos/view.h"

namespace phoneos {
namespace {

TEST(LocalNotificationServiceTest, DueNotificationsAreDeliveredAndDailyOnesRepeat) {
  NotificationServices::Reset();
  // The clock stands still at 10:00 until Advance is called, so due times can be compared exactly.
  auto clock = std::make_shared<engine::ManualClock>(engine::DateTime::FromParts(2026, 1, 5, 10, 0, 0).ticks, 0);
  engine::SetClock(clock);
  const engine::DateTime now = engine::DateTime::Now();
  // The two badge numbers differ (3 and 1), which lets the icon badge show which notification was
  // delivered last.
  LocalNotification once{now.AddMinutes(5), "once", true, 3, 0, 0, kDefaultSoundName};
  LocalNotification daily{now.AddMinutes(1), "daily", true, 1, kCalendarIdentifierGregorian, kCalendarUnitDay, ""};
  NotificationServices::ScheduleLocalNotification(once);
  NotificationServices::ScheduleLocalNotification(daily);
  // At 10:00 nothing is due; the earliest fire date is 10:01.
  NotificationServices::DeliverDue();
  EXPECT_TRUE(NotificationServices::localNotifications().empty());
  // 10:02 is past the daily one at 10:01 but before the single one at 10:05, so just one is
  // delivered.
  clock->Advance(2 * engine::kTicksPerMinute);
  NotificationServices::DeliverDue();
  ASSERT_EQ(NotificationServices::localNotifications().size(), 1u);
  EXPECT_EQ(NotificationServices::applicationIconBadgeNumber(), 1);
  auto scheduled = NotificationServices::scheduledLocalNotifications();
  ASSERT_EQ(scheduled.size(), 2u);
  EXPECT_EQ(scheduled[1].fireDate, now.AddMinutes(1).AddDays(1));  // the daily one, a day later
  // At 10:07 the single one is due as well. It has no repeat unit, so it leaves the schedule and
  // the daily one stays.
  clock->Advance(5 * engine::kTicksPerMinute);
  NotificationServices::DeliverDue();
  EXPECT_EQ(NotificationServices::applicationIconBadgeNumber(), 3);
  EXPECT_EQ(NotificationServices::scheduledLocalNotifications().size(), 1u);
  // Delivered and scheduled notifications are separate lists, each with its own call to empty it.
  NotificationServices::ClearLocalNotifications();
  NotificationServices::CancelAllLocalNotifications();
  EXPECT_TRUE(NotificationServices::localNotifications().empty());
  EXPECT_TRUE(NotificationServices::scheduledLocalNotifications().empty());
  EXPECT_FALSE(NotificationServices::deviceToken());
  NotificationServices::SetDeviceToken({9});
  EXPECT_EQ(NotificationServices::deviceToken(), std::vector<std::uint8_t>{9});
  engine::SetClock(nullptr);
  NotificationServices::Reset();
}

TEST(AndroidBridgeTest, CallsNeedAndroidAndAnswerFromTheTable) {
  engine::Application::Reset();
  AndroidActivity::Reset();
  EXPECT_FALSE(AndroidBridgeAvailable());
  EXPECT_THROW(AndroidActivity::Current(), std::runtime_error);
  engine::Application::setPlatform(engine::RuntimePlatform::Android);
  AndroidActivity::SetAnswer("flag", true);
  // SetAnswer gives a fixed value, while a handler works out its answer from the arguments.
  AndroidActivity::SetHandler("echo", [](const std::vector<JavaValue>& a) { return a.empty() ? JavaValue{} : a[0]; });
  AndroidJavaObject activity = AndroidActivity::Current();
  EXPECT_TRUE(activity.CallBool("flag"));
  EXPECT_FALSE(activity.CallBool("unknown"));
  EXPECT_EQ(activity.CallString("echo", {std::string("hi")}), "hi");
  // The stored answer is a bool; asking for it as a string throws instead of converting it.
  EXPECT_THROW(activity.CallString("flag"), std::runtime_error);
  activity.Call("fire", {1, 2.5, std::string("x")});
  // The calls are flag, unknown, echo, flag again and fire. The one that threw was recorded too,
  // which puts fire at index 4.
  ASSERT_EQ(AndroidActivity::calls().size(), 5u);
  EXPECT_EQ(AndroidActivity::calls()[4].method, "fire");
  EXPECT_EQ(AndroidActivity::calls()[4].arguments.size(), 3u);
  EXPECT_THROW(AndroidJavaClass(kUnityPlayerClass).GetStaticObject("other"), std::runtime_error);
  AndroidActivity::Reset();
  engine::Application::Reset();
}

TEST(ImageTest, BitmapContextScalesByAveraging) {
  // 4x2: left half white, right half black.
  std::vector<std::uint8_t> px;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) {
      std::uint8_t v = x < 2 ? 255 : 0;
      px.insert(px.end(), {v, v, v, 255});
    }
  UIImage image(4, 2, px);
  BitmapContext half(2, 1);
  // Each target pixel covers a 2x2 block of one colour, so both stay pure. Index 4 is the first
  // channel of the second pixel, at four bytes per pixel.
  half.DrawImage(image, 0, 0, 2, 1);
  UIImage out = half.image();
  ASSERT_EQ(out.width(), 2);
  EXPECT_EQ(out.rgba()[0], 255);
  EXPECT_EQ(out.rgba()[4], 0);
  BitmapContext three(3, 1);
  // Each target pixel is 4/3 source pixels wide. The middle one spans 1.33 to 2.67, half white and
  // half black, so the mean 127.5 comes out as 128.
  three.DrawImage(image, 0, 0, 3, 1);
  EXPECT_EQ(three.image().rgba()[4], 128);  // the middle pixel straddles both halves
  EXPECT_FALSE(UIImage(3, 3, {1, 2, 3}).width());  // wrong pixel count: empty image
  ASSERT_TRUE(UIImageJPEGRepresentation(image, 0.5f));
  // The first switch affects JPEG and the second PNG. They stay set until changed, hence the reset
  // at the end.
  SetImageEncodingFails(true, false);
  EXPECT_FALSE(UIImageJPEGRepresentation(image, 0.5f));
  EXPECT_TRUE(UIImagePNGRepresentation(image));
  SetImageEncodingFails(false, false);
}

TEST(ViewTest, SubviewsAndModalPresentation) {
  UIViewController parent, child, other;
  UnityGetGLView()->addSubview(parent.view());
  EXPECT_EQ(parent.view()->superview(), UnityGetGLView());
  parent.presentViewController(&child, true);
  parent.presentViewController(&other, true);  // refused while one is up
  EXPECT_EQ(parent.presentedViewController(), &child);
  EXPECT_EQ(other.presentingViewController(), nullptr);
  // Dismissing from the presented side must also clear the parent's link to it.
  child.dismissViewControllerAnimated(true);
  EXPECT_EQ(parent.presentedViewController(), nullptr);
  parent.view()->removeFromSuperview();
  EXPECT_TRUE(UnityGetGLView()->subviews().empty());
}

}  // namespace
}  // namespace phoneos
