/*
 * Supplies the engine's time: a replaceable process-wide clock, conversion between tick counts and
 * calendar dates, and a stopwatch. Calls that need the present go through CurrentClock(), which
 * reads a mutex-guarded slot holding a SystemClock until SetClock swaps it. Date getters turn
 * ticks into a day number and a tick-of-day relative to 1970, then turn the day number into year,
 * month and day; the builders go the opposite way. Divisions that may meet negative values round
 * down, so dates before 1970 follow the same path as later ones.
 */
#include "host/engine/core/clock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <stdexcept>
#include <string>

namespace engine {

namespace {
std::mutex g_mu;
std::shared_ptr<Clock>& Slot() {
  // Allocated once and never deleted, so the slot can still be used while other static objects are
  // being destroyed at exit.
  static auto* s = new std::shared_ptr<Clock>(std::make_shared<SystemClock>());
  return *s;
}

// Days since 1970-01-01 for a civil date (any year).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Counts years from March, which puts the leap day at the end of the year. 1970-01-01 becomes
  // year 1969, era 4, yoe 369, doy 306, doe 135080; 4 * 146097 + 135080 - 719468 = 0.
  y -= m <= 2;
  // An era is 400 years, or 146097 days. Subtracting 399 first makes the division round down for
  // negative years, which keeps yoe within 0 to 399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Inverse of DaysFromCivil, with the same March-based years. Day 0 gives era 4, doe 135080, yoe
// 369, doy 306 and mp 10, which map back to 1 January 1970.
void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February close the March-based year, so they belong to the next civil year.
  year = static_cast<int>(y + (month <= 2));
}

// Division rounding toward negative infinity, where C++ rounds toward zero: FloorDiv(-1, 10) is
// -1, not 0. Without it the tick before 1970 would land on day 0 with a negative time of day.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

std::int64_t DaysSinceEpoch(std::int64_t ticks) { return FloorDiv(ticks - kUnixEpochTicks, kTicksPerDay); }
// In the range 0 to kTicksPerDay - 1, also before 1970, because the day number is rounded down.
std::int64_t TicksOfDay(std::int64_t ticks) { return ticks - kUnixEpochTicks - DaysSinceEpoch(ticks) * kTicksPerDay; }
std::int64_t RoundTicks(double v) { return static_cast<std::int64_t>(std::llround(v)); }
}  // namespace

std::int64_t SystemClock::UtcNowTicks() {
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
  return kUnixEpochTicks + ns / 100;
}

std::int64_t SystemClock::LocalOffsetTicks(std::int64_t utcTicks) {
  // Rounds down to the whole second containing the instant, also before 1970.
  std::time_t t = static_cast<std::time_t>(FloorDiv(utcTicks - kUnixEpochTicks, kTicksPerSecond));
  std::tm tm{};
  // A time that cannot be converted is treated as having no offset from UTC.
  if (!localtime_r(&t, &tm)) return 0;
  return static_cast<std::int64_t>(tm.tm_gmtoff) * kTicksPerSecond;
}

std::int64_t SystemClock::MonotonicNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

Clock& CurrentClock() {
  // The lock covers only the lookup. The returned reference does not share ownership, so do not
  // keep it across a SetClock call that may release the clock.
  std::lock_guard lk(g_mu);
  return *Slot();
}

void SetClock(std::shared_ptr<Clock> clock) {
  std::lock_guard lk(g_mu);
  Slot() = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second, int millisecond,
                             DateTimeKind kind) {
  // Normalise the month first so that month 13 is January of the next year.
  std::int64_t m0 = static_cast<std::int64_t>(month) - 1;
  // Month 13 has m0 = 12, giving year + 1 and month 1; month 0 has m0 = -1, giving year - 1 and
  // month 12.
  std::int64_t y = year + FloorDiv(m0, 12);
  unsigned m = static_cast<unsigned>(m0 - FloorDiv(m0, 12) * 12 + 1);
  // Days are added linearly from the first of the month, so 30 February 2023 becomes 2 March and
  // day 0 is the last day of the month before.
  std::int64_t days = DaysFromCivil(y, m, 1) + (day - 1);
  std::int64_t t = kUnixEpochTicks + days * kTicksPerDay + hour * kTicksPerHour + minute * kTicksPerMinute +
                   second * kTicksPerSecond + static_cast<std::int64_t>(millisecond) * kTicksPerMillisecond;
  return {t, kind};
}

DateTime DateTime::UtcNow() { return {CurrentClock().UtcNowTicks(), DateTimeKind::Utc}; }
DateTime DateTime::Now() {
  Clock& c = CurrentClock();
  // Read once, so that the offset is looked up for the very instant it is added to.
  std::int64_t utc = c.UtcNowTicks();
  return {utc + c.LocalOffsetTicks(utc), DateTimeKind::Local};
}

bool DateTime::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }
int DateTime::DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // An invalid month yields 0 rather than an error.
  if (month < 1 || month > 12) return 0;
  return (month == 2 && IsLeapYear(year)) ? 29 : kDays[month - 1];
}

int DateTime::Year() const {
  int y, m, d;
  CivilFromDays(DaysSinceEpoch(ticks), y, m, d);
  return y;
}
int DateTime::Month() const {
  int y, m, d;
  CivilFromDays(DaysSinceEpoch(ticks), y, m, d);
  return m;
}
int DateTime::Day() const {
  int y, m, d;
  CivilFromDays(DaysSinceEpoch(ticks), y, m, d);
  return d;
}
int DateTime::Hour() const { return static_cast<int>(TicksOfDay(ticks) / kTicksPerHour); }
int DateTime::Minute() const { return static_cast<int>(TicksOfDay(ticks) / kTicksPerMinute % 60); }
int DateTime::Second() const { return static_cast<int>(TicksOfDay(ticks) / kTicksPerSecond % 60); }
int DateTime::Millisecond() const { return static_cast<int>(TicksOfDay(ticks) / kTicksPerMillisecond % 1000); }
DayOfWeek DateTime::dayOfWeek() const {
  std::int64_t d = DaysSinceEpoch(ticks);  // 1970-01-01 was a Thursday
  // d % 7 can be as low as -6, so 7 is added before the Thursday offset of 4. Day 0 gives 11 % 7 =
  // 4, Thursday; day -1 gives 10 % 7 = 3, Wednesday.
  return static_cast<DayOfWeek>(((d % 7) + 7 + 4) % 7);
}
int DateTime::DayOfYear() const {
  return static_cast<int>(DaysSinceEpoch(ticks) - DaysFromCivil(Year(), 1, 1)) + 1;
}
DateTime DateTime::Date() const { return {ticks - TicksOfDay(ticks), kind}; }

DateTime DateTime::AddMilliseconds(double ms) const { return AddTicks(RoundTicks(ms * kTicksPerMillisecond)); }
DateTime DateTime::AddSeconds(double s) const { return AddTicks(RoundTicks(s * kTicksPerSecond)); }
DateTime DateTime::AddMinutes(double m) const { return AddTicks(RoundTicks(m * kTicksPerMinute)); }
DateTime DateTime::AddHours(double h) const { return AddTicks(RoundTicks(h * kTicksPerHour)); }
DateTime DateTime::AddDays(double d) const { return AddTicks(RoundTicks(d * kTicksPerDay)); }

DateTime DateTime::AddMonths(int months) const {
  int y, m, d;
  CivilFromDays(DaysSinceEpoch(ticks), y, m, d);
  // Months counted from year 0, so one floor division handles carries both ways. January 2024
  // minus one month is 24287, giving year 2023 and month 12.
  std::int64_t total = static_cast<std::int64_t>(y) * 12 + (m - 1) + months;
  int ny = static_cast<int>(FloorDiv(total, 12));
  int nm = static_cast<int>(total - FloorDiv(total, 12) * 12) + 1;
  // 31 January 2024 plus one month becomes 29 February; the time of day is kept.
  int nd = d < DaysInMonth(ny, nm) ? d : DaysInMonth(ny, nm);
  return {kUnixEpochTicks + DaysFromCivil(ny, static_cast<unsigned>(nm), static_cast<unsigned>(nd)) * kTicksPerDay +
              TicksOfDay(ticks),
          kind};
}

DateTime DateTime::ToUniversalTime() const {
  if (kind == DateTimeKind::Utc) return *this;
  Clock& c = CurrentClock();
  // The offset is defined for a UTC instant, but only local ticks are known, so a first guess is
  // made and the offset asked again there. If a zone moves from -5 h to -4 h at 07:00 UTC, local
  // 03:30 is first guessed as 08:30 UTC, whose offset of -4 h gives 07:30. An Unspecified kind is
  // treated as local.
  std::int64_t guess = ticks - c.LocalOffsetTicks(ticks);
  return {ticks - c.LocalOffsetTicks(guess), DateTimeKind::Utc};
}

DateTime DateTime::ToLocalTime() const {
  if (kind == DateTimeKind::Local) return *this;
  // An Unspecified kind is treated as UTC here.
  return {ticks + CurrentClock().LocalOffsetTicks(ticks), DateTimeKind::Local};
}

std::string DateTime::ToString() const {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", Year(), Month(), Day(), Hour(), Minute(), Second());
  return buf;
}

std::int64_t UnixTimeMilliseconds() { return (CurrentClock().UtcNowTicks() - kUnixEpochTicks) / kTicksPerMillisecond; }

std::int64_t LocalZoneOffsetAt1970Ticks() { return CurrentClock().LocalOffsetTicks(kUnixEpochTicks); }

DateTime FromUnixSecondsLocal(std::int64_t seconds) {
  // The zone offset is taken once, at the epoch, and stays the same whatever offset applies at the
  // resulting date.
  return AddWholeSeconds(DateTime(kUnixEpochTicks, DateTimeKind::Utc).ToLocalTime(), seconds);
}

DateTime AddWholeSeconds(DateTime epoch, std::int64_t seconds) {
  // The whole seconds from the epoch to either end of the range (the epoch lies inside it).
  const std::int64_t least = -(epoch.ticks / kTicksPerSecond);
  // For the Unix epoch the limits are -62135596800 and 253402300799. Checking them before
  // multiplying also keeps seconds * kTicksPerSecond from overflowing.
  const std::int64_t most = (kMaxDateTimeTicks - epoch.ticks) / kTicksPerSecond;
  if (seconds < least || seconds > most)
    throw std::out_of_range("seconds " + std::to_string(seconds) + " outside the date range (" +
                            std::to_string(least) + " to " + std::to_string(most) + ")");
  return epoch.AddTicks(seconds * kTicksPerSecond);
}

void Stopwatch::Start() {
  // Starting a running stopwatch keeps its original start; starting a stopped one adds to the time
  // already accumulated.
  if (running_) return;
  running_ = true;
  startedAt_ = CurrentClock().MonotonicNanos();
}
void Stopwatch::Stop() {
  if (!running_) return;
  // Both readings must come from the same clock, since the monotonic origin is arbitrary.
  accumulated_ += CurrentClock().MonotonicNanos() - startedAt_;
  running_ = false;
}
void Stopwatch::Reset() {
  // Also stops the watch, which lets Restart's Start take a new start time.
  running_ = false;
  accumulated_ = 0;
}
void Stopwatch::Restart() {
  Reset();
  Start();
}
std::int64_t Stopwatch::ElapsedNanoseconds() const {
  // Includes the span still running without changing any state: 5 ns stored plus 3 ns since the
  // last start reads 8.
  return accumulated_ + (running_ ? CurrentClock().MonotonicNanos() - startedAt_ : 0);
}

}  // namespace engine
