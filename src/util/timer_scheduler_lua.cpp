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
  module.Class<TimerEntry>("TimerEntry")
      .Static<&NewEntry>("New")
      .ReadOnly<&TimerEntry::tickCount>("tickCount")
      .ReadOnly<&TimerEntry::stopped>("stopped")
      .ReadOnly<&TimerEntry::removed>("removed")
      .Property<&Data>("data");
  module.Class<TimerScheduler, engine::MonoBehaviour>("TimerScheduler")
      .Property<&TimerScheduler::Interval, &TimerScheduler::SetInterval>("Interval")
      .Method<&TimerScheduler::StartTimer>("StartTimer")
      .Method<&TimerScheduler::StopTimer>("StopTimer")
      .Method<&AddTimer>("AddTimer")
      .Method<&RemoveTimer>("RemoveTimer")
      .Method<&StopEntry>("StopEntry")
      .Method<&UnmarkEntry>("UnmarkEntry");
}

}  // namespace shell
