/*
 * Drives every listed timer entry from one repeating call made by name: Tick is registered under
 * the same name that StartTimer and StopTimer use, so the three must agree. The methods that take
 * an entry only append it or set a flag on it. Erasing is left to Tick, after its calling loop, so
 * a target may change the list's entries while it runs.
 */
#include "src/util/timer_scheduler.h"

#include <algorithm>
#include <exception>
#include <string>

#include "host/engine/core/log.h"
#include "host/engine/core/type_registry.h"
#include "src/framework/script_errors.h"
#include "src/util/names.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(TimerScheduler, names::kTimerSchedulerType, engine::MonoBehaviour) {
  t.Method(names::kTimerTickMethod, &TimerScheduler::Tick);
}

void TimerScheduler::Start() { StartTimer(1.0f); }

void TimerScheduler::StartTimer(float interval) {
  interval_ = interval;
  InvokeRepeating(names::kTimerTickMethod, 0.0f, interval);
}

void TimerScheduler::StopTimer() { CancelInvoke(names::kTimerTickMethod); }

TimerEntry* TimerScheduler::Find(const std::shared_ptr<TimerEntry>& entry) const {
  if (!entry) return nullptr;
  // Compares pointers, so two entries with equal contents count as different.
  return std::find(entries_.begin(), entries_.end(), entry) != entries_.end() ? entry.get() : nullptr;
}

void TimerScheduler::AddTimer(const std::shared_ptr<TimerEntry>& entry) {
  if (entry && !Find(entry)) entries_.push_back(entry);
}

void TimerScheduler::RemoveTimer(const std::shared_ptr<TimerEntry>& entry) {
  if (TimerEntry* e = Find(entry)) e->removed = true;
}

void TimerScheduler::StopEntry(const std::shared_ptr<TimerEntry>& entry) {
  if (TimerEntry* e = Find(entry)) e->stopped = true;
}

void TimerScheduler::UnmarkEntry(const std::shared_ptr<TimerEntry>& entry) {
  if (TimerEntry* e = Find(entry)) e->removed = false;
}

void TimerScheduler::Tick() {
  if (entries_.empty()) return;
  // The count is read again at every step: a target may add entries while it ticks.
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    // A copy, not a reference: AddTimer called from the target can reallocate the vector.
    const std::shared_ptr<TimerEntry> entry = entries_[i];
    if (entry->removed || entry->stopped) continue;
    try {
      if (!entry->target) {
        engine::Debug::LogError(names::kTimerNoTarget);
        continue;
      }
      entry->target->OnTimer();
      // Reached only when OnTimer returns, so a call that throws is not counted.
      ++entry->tickCount;
    } catch (const std::exception& e) {
      if (!ReportScriptError(e, names::kTimerTargetContext))
        engine::Debug::LogException(std::string(names::kTimerTargetFailed) + e.what());
    } catch (...) {
      engine::Debug::LogException(names::kTimerTargetFailed);
    }
  }
  // Backwards, so an erase shifts only entries already checked.
  for (std::size_t i = entries_.size(); i-- > 0;)
    if (entries_[i]->removed) entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
}

}  // namespace shell
