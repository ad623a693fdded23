/*
 * Checks date arithmetic, time zones and the stopwatch against a clock that moves only when a test
 * advances it. The fixture installs a ManualClock fixed late on a leap day in a zone eight hours
 * ahead, so local and UTC dates differ. A separate test reads the real system clock.
 */
#include "host/engine/core/clock.h"

#include <gtest/gtest.h>

#include <memory>

using namespace engine;

namespace {
struct ClockTest : ::testing::Test {
  std::shared_ptr<ManualClock> clock;
  void SetUp() override {
    // 2024-02-29 23:30:15.250 UTC, zone +08:00
    clock = std::make_shared<ManualClock>(DateTime::FromParts(2024, 2, 29, 23, 30, 15, 250).ticks, 8 * kTicksPerHour);
    // The fixture keeps its own pointer to the installed clock, which lets a test advance it.
    SetClock(clock);
  }
  // The installed clock is global, so it is removed here to keep it out of the next test.
  void TearDown() override { SetClock(nullptr); }
};
}  // namespace

TEST_F(ClockTest, NowUnixTimeAndZone) {
  DateTime utc = DateTime::UtcNow();
  EXPECT_EQ(utc.ToString(), "2024-02-29 23:30:15");
  EXPECT_EQ(utc.Millisecond(), 250);
  DateTime local = DateTime::Now();
  // Eight hours after 23:30 on 29 February is 07:30 on 1 March.
  EXPECT_EQ(local.ToString(), "2024-03-01 07:30:15");
  EXPECT_EQ(local.kind, DateTimeKind::Local);
  EXPECT_EQ(local.ToUniversalTime().ticks, utc.ticks);
  EXPECT_EQ(utc.ToLocalTime().ticks, local.ticks);
  EXPECT_EQ(UnixTimeMilliseconds(), 1709249415250LL);
  EXPECT_EQ(LocalZoneOffsetAt1970Ticks(), 8 * kTicksPerHour);
  EXPECT_EQ(FromUnixSecondsLocal(86400).ToString(), "1970-01-02 08:00:00");
}

TEST_F(ClockTest, DateMathTable) {
  struct Case {
    DateTime got;
    const char* want;
  };
  DateTime leap = DateTime::FromParts(2024, 2, 29);
  // Adding months or years cuts the day to the length of the target month, so 31 January becomes
  // 29 February. Month 13 rolls over into the next year.
  const Case cases[] = {
      {leap.AddDays(1), "2024-03-01 00:00:00"},
      {leap.AddYears(1), "2025-02-28 00:00:00"},
      {DateTime::FromParts(2024, 1, 31).AddMonths(1), "2024-02-29 00:00:00"},
      {DateTime::FromParts(2023, 12, 31, 23, 59, 59).AddSeconds(1), "2024-01-01 00:00:00"},
      {DateTime::FromParts(2024, 13, 1), "2025-01-01 00:00:00"},
      {DateTime::FromParts(1969, 12, 31, 12).AddHours(-12), "1969-12-31 00:00:00"},
      {DateTime::FromParts(1, 1, 1), "0001-01-01 00:00:00"},
      {DateTime::FromParts(2024, 3, 1, 10, 20).Date(), "2024-03-01 00:00:00"},
      {DateTime::FromParts(2024, 3, 1).AddMinutes(-1), "2024-02-29 23:59:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got.ToString(), c.want);
  EXPECT_EQ(DateTime::FromParts(1, 1, 1).ticks, 0);
  EXPECT_EQ(DateTime::FromParts(1970, 1, 1).ticks, kUnixEpochTicks);
  EXPECT_EQ(DateTime::FromParts(1970, 1, 1).dayOfWeek(), DayOfWeek::Thursday);
  EXPECT_EQ(DateTime::FromParts(2024, 3, 1).dayOfWeek(), DayOfWeek::Friday);
  EXPECT_EQ(DateTime::FromParts(1969, 12, 31).dayOfWeek(), DayOfWeek::Wednesday);
  EXPECT_EQ(DateTime::FromParts(2024, 12, 31).DayOfYear(), 366);
  // Years divisible by 100 are leap years only if 400 divides them too.
  EXPECT_EQ(DateTime::DaysInMonth(1900, 2), 28);
  EXPECT_EQ(DateTime::DaysInMonth(2000, 2), 29);
}

TEST_F(ClockTest, StopwatchFollowsTheMonotonicClock) {
  Stopwatch sw = Stopwatch::StartNew();
  clock->Advance(1500 * kTicksPerMillisecond);
  EXPECT_EQ(sw.ElapsedMilliseconds(), 1500);
  sw.Stop();
  clock->Advance(kTicksPerSecond);
  EXPECT_EQ(sw.ElapsedMilliseconds(), 1500);
  // Start goes on from the stopped value: 1500 ms plus 500 ms gives 2 s. The second that passed
  // while stopped is left out.
  sw.Start();
  clock->Advance(500 * kTicksPerMillisecond);
  EXPECT_DOUBLE_EQ(sw.ElapsedSeconds(), 2.0);
  sw.Restart();
  EXPECT_EQ(sw.ElapsedNanoseconds(), 0);
}

TEST(SystemClockTest, RealClockIsSane) {
  SystemClock c;
  EXPECT_GT(c.UtcNowTicks(), DateTime::FromParts(2020, 1, 1).ticks);
  std::int64_t a = c.MonotonicNanos();
  // Two reads may fall on the same tick, so equal values are allowed.
  EXPECT_GE(c.MonotonicNanos(), a);
}
