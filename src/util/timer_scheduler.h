#pragma once
// TimerScheduler: the hub component that ticks a list of timer entries once per interval (one
// second from its start). Each tick calls OnTimer on every entry that is neither stopped nor
// removed and counts its ticks; entries marked removed leave the list at the end of the tick.
// A target that throws (or a missing target) is logged and does not keep the other entries from
// ticking or the removals from happening.

#include <any>
#include <cstdint>
#include <memory>
#include <vector>

#include "src/framework/framework_behaviour.h"

namespace shell {

class ITimerTarget {
 public:
  virtual ~ITimerTarget() = default;
  virtual void OnTimer() = 0;
};

class TimerEntry {
 public:
  TimerEntry(std::any data, std::shared_ptr<ITimerTarget> target)
      : target(std::move(target)), data(std::move(data)) {}

  std::int64_t tickCount = 0;
  bool stopped = false;  // skipped for good
  bool removed = false;  // skipped, and leaves the list at the end of the next tick
  std::shared_ptr<ITimerTarget> target;
  std::any data;         // stored only
};

class TimerScheduler : public ManagerBehaviour {
 public:
  float Interval() const { return interval_; }
  // Does not reschedule.
  void SetInterval(float interval) { interval_ = interval; }

  // Sets the interval and adds one more repeating tick: the first at once, then every interval.
  void StartTimer(float interval);
  // Cancels every pending repeating tick.
  void StopTimer();

  // Appends unless the list already holds the entry.
  void AddTimer(const std::shared_ptr<TimerEntry>& entry);
  // The three below change the entry only when the list holds it.
  void RemoveTimer(const std::shared_ptr<TimerEntry>& entry);
  void StopEntry(const std::shared_ptr<TimerEntry>& entry);
  // Cancels a removal the tick has not carried out yet (`stopped` is kept).
  void UnmarkEntry(const std::shared_ptr<TimerEntry>& entry);

  void Tick();

  const std::vector<std::shared_ptr<TimerEntry>>& Entries() const { return entries_; }

  void Start() override;

 private:
  TimerEntry* Find(const std::shared_ptr<TimerEntry>& entry) const;

  float interval_ = 0.0f;
  std::vector<std::shared_ptr<TimerEntry>> entries_;
};

}  // namespace shell
