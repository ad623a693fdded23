#include <any>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "host/engine/core/behaviour.h"
#include "host/engine/engine_lua.h"
#include "host/luakit/luakit.h"
#include "src/util/timer_scheduler.h"
#include "src/util/util_lua.h"

namespace shell {

namespace {

using Entry = std::shared_ptr<TimerEntry>;

// A timer target made by the scripts: each tick calls the Lua function with no arguments. Its
// Lua errors reach the scheduler as exceptions, which it logs before ticking the next entry.
// Once the function's Lua state is closed (the scripts were restarted or shut down) the target
// can never run again: its entry is marked removed and the failure is reported once.
class LuaTimerTarget final : public ITimerTarget {
 public:
  explicit LuaTimerTarget(luakit::LuaFunctionRef fn) : fn_(std::move(fn)) {}
  void OnTimer() override {
    if (!fn_) {
      if (auto entry = entry_.lock()) entry->removed = true;
      throw std::runtime_error("the Lua state of this timer entry's function is closed; the entry is removed");
    }
    fn_.Call();
  }
  void SetEntry(const std::shared_ptr<TimerEntry>& entry) { entry_ = entry; }

 private:
  luakit::LuaFunctionRef fn_;
  std::weak_ptr<TimerEntry> entry_;
};

Entry NewEntry(luakit::LuaValue data, luakit::LuaFunctionRef target) {
  if (!target) throw std::invalid_argument("TimerEntry.New: the target must be a Lua function, got nil");
  auto luaTarget = std::make_shared<LuaTimerTarget>(std::move(target));
  auto entry = std::make_shared<TimerEntry>(std::any(std::move(data)), luaTarget);
  luaTarget->SetEntry(entry);
  return entry;
}

// The data as given to New; nil for entries made with another kind of data.
luakit::LuaValue Data(const TimerEntry& e) {
  if (const auto* v = std::any_cast<luakit::LuaValue>(&e.data)) return *v;
  return luakit::LuaValue();
}

// The scheduler ignores a null entry; from a script a missing entry is a mistake worth raising.
const Entry& Need(const Entry& entry, const char* operation) {
  if (!entry)
    throw std::invalid_argument(std::string("TimerScheduler.") + operation + ": a TimerEntry is needed, got nil");
  return entry;
}
void AddTimer(TimerScheduler& s, const Entry& e) { s.AddTimer(Need(e, "AddTimer")); }
void RemoveTimer(TimerScheduler& s, const Entry& e) { s.RemoveTimer(Need(e, "RemoveTimer")); }
void StopEntry(TimerScheduler& s, const Entry& e) { s.StopEntry(Need(e, "StopEntry")); }
void UnmarkEntry(TimerScheduler& s, const Entry& e) { s.UnmarkEntry(Need(e, "UnmarkEntry")); }

}  // namespace

void BindTimerSchedulerLua(lua_State* L, const char* moduleName) {
  luakit::Module module(L, moduleName);
  module.Class<TimerEntry>("TimerEntry", {"One entry of a TimerScheduler: a Lua function called on each tick, with data of the script's.", {},
                                          "local entry = shell.TimerEntry.New({name = \"regen\"}, function() hp = hp + 1 end)\n"
                                          "scheduler:AddTimer(entry)       -- called at each of the scheduler's ticks, once a second\n"
                                          "-- later: scheduler:RemoveTimer(entry)"})
      .Static<&NewEntry>("New", {"Makes an entry; raises when the function is nil.",
                                 {"data: any value, kept for the script (read back as `data`)",
                                  "fn: called with no arguments on every tick; its errors are logged", "-> the entry"}})
      .ReadOnly<&TimerEntry::tickCount>("tickCount", "How many ticks have called the entry.")
      .ReadOnly<&TimerEntry::stopped>("stopped", "Whether the entry is skipped for good (StopEntry).")
      .ReadOnly<&TimerEntry::removed>("removed", "Whether the entry leaves the list at the end of the next tick (RemoveTimer).")
      .Property<&Data>("data", "The data given to New (nil for entries made otherwise).");
  module.Class<TimerScheduler, engine::MonoBehaviour>("TimerScheduler", "Ticks a list of timer entries once per interval (one second from its start).")
      .Property<&TimerScheduler::Interval, &TimerScheduler::SetInterval>("Interval", "Seconds between ticks; setting it does not reschedule the pending ticks.")
      .Method<&TimerScheduler::StartTimer>("StartTimer", {"Sets the interval and adds one more repeating tick: the first at once, then every interval.",
                                                          {"interval: seconds between ticks"}})
      .Method<&TimerScheduler::StopTimer>("StopTimer", "Cancels every pending repeating tick.")
      .Method<&AddTimer>("AddTimer", {"Appends an entry unless the list holds it already; raises for nil.", {"entry: the entry"}})
      .Method<&RemoveTimer>("RemoveTimer", {"Marks a listed entry removed: it is skipped and leaves at the end of the next tick; raises for nil.",
                                            {"entry: the entry"}})
      .Method<&StopEntry>("StopEntry", {"Marks a listed entry stopped: skipped for good, kept in the list; raises for nil.", {"entry: the entry"}})
      .Method<&UnmarkEntry>("UnmarkEntry", {"Cancels a removal the tick has not carried out yet (stopped stays); raises for nil.",
                                            {"entry: the entry"}});
}

}  // namespace shell
