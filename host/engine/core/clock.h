#pragma once
// Injectable wall clock, calendar dates and a stopwatch.
//
// Time points are ticks of 100 ns since 0001-01-01 00:00 (proleptic Gregorian); the Unix epoch
// is kUnixEpochTicks. Everything that needs "now" asks CurrentClock(), so tests can install a
// ManualClock with a fixed UTC time and a fixed zone offset.

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

constexpr std::int64_t kTicksPerMillisecond = 10'000;
constexpr std::int64_t kTicksPerSecond = 10'000'000;
constexpr std::int64_t kTicksPerMinute = 60 * kTicksPerSecond;
constexpr std::int64_t kTicksPerHour = 60 * kTicksPerMinute;
constexpr std::int64_t kTicksPerDay = 24 * kTicksPerHour;
constexpr std::int64_t kUnixEpochTicks = 621355968000000000;
// The last tick of 9999-12-31, the end of the date range (its start is tick 0, 0001-01-01).
constexpr std::int64_t kMaxDateTimeTicks = 3155378975999999999;

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::int64_t UtcNowTicks() = 0;
  // Local time minus UTC at the given UTC instant (ticks).
  virtual std::int64_t LocalOffsetTicks(std::int64_t utcTicks) = 0;
  // Monotonic nanoseconds (stopwatch base); any origin.
  virtual std::int64_t MonotonicNanos() = 0;
};

// The machine's clock and time zone.
class SystemClock final : public Clock {
 public:
  std::int64_t UtcNowTicks() override;
  std::int64_t LocalOffsetTicks(std::int64_t utcTicks) override;
  std::int64_t MonotonicNanos() override;
};

// A clock that moves only when told; the offset is fixed (no daylight saving).
class ManualClock final : public Clock {
 public:
  explicit ManualClock(std::int64_t utcTicks = kUnixEpochTicks, std::int64_t offsetTicks = 0)
      : utc_(utcTicks), offset_(offsetTicks) {}
  std::int64_t UtcNowTicks() override { return utc_; }
  std::int64_t LocalOffsetTicks(std::int64_t) override { return offset_; }
  std::int64_t MonotonicNanos() override { return mono_; }
  void SetUtcTicks(std::int64_t t) { utc_ = t; }
  void SetOffsetTicks(std::int64_t t) { offset_ = t; }
  // Moves both the wall clock and the monotonic clock.
  void Advance(std::int64_t ticks) {
    utc_ += ticks;
    mono_ += ticks * 100;
  }

 private:
  std::int64_t utc_, offset_, mono_ = 0;
};

// The clock in use (SystemClock unless replaced). Set it before other threads read it.
Clock& CurrentClock();
// nullptr restores the system clock.
void SetClock(std::shared_ptr<Clock> clock);

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };
enum class DayOfWeek { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

struct DateTime {
  std::int64_t ticks = 0;
  DateTimeKind kind = DateTimeKind::Unspecified;

  constexpr DateTime() = default;
  constexpr DateTime(std::int64_t t, DateTimeKind k = DateTimeKind::Unspecified) : ticks(t), kind(k) {}
  // Month 1-12, day 1-31. Out-of-range parts are normalised arithmetically.
  static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                            int millisecond = 0, DateTimeKind kind = DateTimeKind::Unspecified);
  static DateTime UtcNow();
  static DateTime Now();  // local
  static bool IsLeapYear(int year);
  static int DaysInMonth(int year, int month);

  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const;
  int Minute() const;
  int Second() const;
  int Millisecond() const;
  DayOfWeek dayOfWeek() const;
  int DayOfYear() const;
  DateTime Date() const;  // midnight of the same day

  DateTime AddTicks(std::int64_t t) const { return {ticks + t, kind}; }
  DateTime AddMilliseconds(double ms) const;
  DateTime AddSeconds(double s) const;
  DateTime AddMinutes(double m) const;
  DateTime AddHours(double h) const;
  DateTime AddDays(double d) const;
  DateTime AddMonths(int months) const;  // day clamped to the new month's length
  DateTime AddYears(int years) const { return AddMonths(years * 12); }

  // Conversions through CurrentClock()'s zone offset; a value already of the target kind is kept.
  DateTime ToUniversalTime() const;
  DateTime ToLocalTime() const;

  // "yyyy-MM-dd HH:mm:ss"
  std::string ToString() const;
};

inline std::int64_t operator-(DateTime a, DateTime b) { return a.ticks - b.ticks; }
inline bool operator==(DateTime a, DateTime b) { return a.ticks == b.ticks; }
inline auto operator<=>(DateTime a, DateTime b) { return a.ticks <=> b.ticks; }

// Milliseconds since 1970-01-01 00:00 UTC (truncated toward zero).
std::int64_t UnixTimeMilliseconds();
// Local zone offset (local minus UTC) at the Unix epoch, in ticks.
std::int64_t LocalZoneOffsetAt1970Ticks();
// 1970-01-01 00:00 converted to local time, plus `seconds`.
DateTime FromUnixSecondsLocal(std::int64_t seconds);
// The date `seconds` after `epoch`; std::out_of_range (naming the seconds that fit) when it falls
// outside the date range.
DateTime AddWholeSeconds(DateTime epoch, std::int64_t seconds);

// Elapsed-time measurement on CurrentClock()'s monotonic clock.
class Stopwatch {
 public:
  static Stopwatch StartNew() {
    Stopwatch s;
    s.Start();
    return s;
  }
  void Start();
  void Stop();
  void Reset();
  void Restart();
  bool IsRunning() const { return running_; }
  std::int64_t ElapsedNanoseconds() const;
  std::int64_t ElapsedMilliseconds() const { return ElapsedNanoseconds() / 1'000'000; }
  double ElapsedSeconds() const { return static_cast<double>(ElapsedNanoseconds()) / 1e9; }

 private:
  bool running_ = false;
  std::int64_t startedAt_ = 0;
  std::int64_t accumulated_ = 0;
};

}  // namespace engine
