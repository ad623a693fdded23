/*
 * Keeps the game clock in one shared TimeState, which AdvanceClock moves forward by one frame per
 * call. The Time getters read that state, and the setters that take a number check it before
 * storing it. While inFixedStep is set, time and deltaTime answer with fixed-step values instead
 * of frame values. Realtime is either the steady clock minus a base or a sum of frame steps,
 * depending on realTimeMode.
 */
#include "host/engine/core/time.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "host/engine/core/log.h"
#include "host/engine/core/world.h"

namespace engine {

namespace detail {

TimeState& GetTimeState() {
  static TimeState s;
  return s;
}

double SteadySeconds() {
  using clock = std::chrono::steady_clock;
  // Set on the first call, so results count from then and not from the clock's own epoch.
  static const clock::time_point start = clock::now();
  return std::chrono::duration<double>(clock::now() - start).count();
}

namespace {
double g_realtimeBase = 0.0;  // steady seconds at reset (real-time mode)
}

// Replaces the whole state, so the time scale and step limits also return to their defaults.
void ResetClock() {
  GetTimeState() = TimeState{};
  g_realtimeBase = SteadySeconds();
}

void AdvanceClock(float dt) {
  auto& s = GetTimeState();
  // The negated test also catches NaN, so dt is positive and finite from here on.
  if (!(dt > 0.0f) || !std::isfinite(dt)) dt = 1e-6f;
  // The cap comes before scaling: with a maximum of 0.1 and timeScale 2, a dt of 0.5 counts as 0.1
  // unscaled and 0.2 scaled.
  if (dt > s.maximumDeltaTime) dt = s.maximumDeltaTime;
  s.frameCount += 1;
  s.unscaledDeltaTime = dt;
  s.deltaTime = dt * s.timeScale;
  s.unscaledTime += dt;
  s.time += static_cast<double>(s.deltaTime);
  if (s.realTimeMode)
    s.realtime = SteadySeconds() - g_realtimeBase;
  else
    s.realtime += dt;
}

}  // namespace detail

using detail::GetTimeState;

float Time::time() { return GetTimeState().inFixedStep ? static_cast<float>(GetTimeState().fixedTime) : static_cast<float>(GetTimeState().time); }
double Time::timeAsDouble() { return GetTimeState().inFixedStep ? GetTimeState().fixedTime : GetTimeState().time; }
float Time::deltaTime() {
  auto& s = GetTimeState();
  // A fixed step keeps its full length at any positive scale and reads 0 when the scale is 0.
  return s.inFixedStep ? s.fixedDeltaTime * (s.timeScale > 0 ? 1.0f : 0.0f) : s.deltaTime;
}
float Time::unscaledTime() { return static_cast<float>(GetTimeState().unscaledTime); }
double Time::unscaledTimeAsDouble() { return GetTimeState().unscaledTime; }
float Time::unscaledDeltaTime() { return GetTimeState().unscaledDeltaTime; }
float Time::fixedTime() { return static_cast<float>(GetTimeState().fixedTime); }
float Time::fixedDeltaTime() { return GetTimeState().fixedDeltaTime; }
void Time::setFixedDeltaTime(float seconds) {
  if (!(seconds > 0.0f) || !std::isfinite(seconds)) {
    Debug::LogError("Time.fixedDeltaTime must be positive");
    return;
  }
  // The engine's shortest fixed step: a shorter one would make a frame of countless fixed steps.
  GetTimeState().fixedDeltaTime = std::max(seconds, Time::kMinimumFixedDeltaTime);
}
float Time::fixedUnscaledDeltaTime() {
  auto& s = GetTimeState();
  // At timeScale 2 a 0.02 step covers 0.01 unscaled seconds; scale 0 skips the division.
  return s.timeScale > 0 ? s.fixedDeltaTime / s.timeScale : s.fixedDeltaTime;
}
float Time::maximumDeltaTime() { return GetTimeState().maximumDeltaTime; }
void Time::setMaximumDeltaTime(float seconds) {
  if (!(seconds > 0.0f) || !std::isfinite(seconds)) {
    Debug::LogError("Time.maximumDeltaTime must be positive");
    return;
  }
  GetTimeState().maximumDeltaTime = seconds;
}
float Time::timeScale() { return GetTimeState().timeScale; }
void Time::setTimeScale(float scale) {
  // Written as negations so that NaN is rejected too; 0 is allowed and stops scaled time.
  if (!(scale >= 0.0f) || !(scale <= Time::kMaximumTimeScale)) {
    Debug::LogError("Time.timeScale is out of range. Needs to be between 0 and 100.");
    return;
  }
  GetTimeState().timeScale = scale;
}
int Time::frameCount() { return GetTimeState().frameCount; }
float Time::realtimeSinceStartup() { return static_cast<float>(realtimeSinceStartupAsDouble()); }
double Time::realtimeSinceStartupAsDouble() {
  auto& s = GetTimeState();
  if (s.realTimeMode) return detail::SteadySeconds() - detail::g_realtimeBase;
  return s.realtime;
}
bool Time::inFixedTimeStep() { return GetTimeState().inFixedStep; }
bool Time::realTimeMode() { return GetTimeState().realTimeMode; }
void Time::setRealTimeMode(bool realTime) {
  auto& s = GetTimeState();
  if (s.realTimeMode == realTime) return;
  // Keep realtimeSinceStartup continuous across the switch.
  double now = realtimeSinceStartupAsDouble();
  // The flag may change only after now is read, since the getter picks its source by it. With now
  // at 5 and the steady clock at 12, the base becomes 7 and the next reading continues from 5.
  s.realTimeMode = realTime;
  if (realTime)
    detail::g_realtimeBase = detail::SteadySeconds() - now;
  else
    s.realtime = now;
}

}  // namespace engine
