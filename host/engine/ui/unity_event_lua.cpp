// The side table of the Lua listeners of UnityEvents (see unity_event_lua.h).
#include "host/engine/ui/unity_event_lua.h"

#include <unordered_map>

namespace engine::lua::detail {
namespace {

struct ListenerEntry {
  std::weak_ptr<LuaListener> listener;
  ListenerId id;
};
using ListenerTable = std::unordered_map<const void*, std::vector<ListenerEntry>>;

ListenerTable& Listeners() {
  static ListenerTable t;
  return t;
}

void Prune(std::vector<ListenerEntry>& v) {
  std::erase_if(v, [](const ListenerEntry& e) { return e.listener.expired(); });
}

// Drops the entries of events that are gone, now and then.
void Sweep() {
  // Entries of an event that is destroyed and never touched again would stay for good, so every
  // 256th call walks the whole table; the calls between stay cheap.
  static unsigned adds = 0;
  if (++adds % 256 != 0) return;
  auto& t = Listeners();
  for (auto it = t.begin(); it != t.end();) {
    Prune(it->second);
    it = it->second.empty() ? t.erase(it) : std::next(it);
  }
}

}  // namespace

void RememberListener(const void* event, const std::shared_ptr<LuaListener>& listener, ListenerId id) {
  // The key is only an address, so a new event may reuse that of a destroyed one; pruning first
  // clears expired entries left there.
  auto& v = Listeners()[event];
  Prune(v);
  v.push_back({listener, id});
  Sweep();
}

ListenerId ForgetListener(const void* event, const luakit::LuaFunctionRef& fn) {
  auto it = Listeners().find(event);
  if (it == Listeners().end()) return 0;
  auto& v = it->second;
  for (auto e = v.rbegin(); e != v.rend(); ++e) {
    auto l = e->listener.lock();
    if (l && l->fn == fn) {
      ListenerId id = e->id;
      // A reverse iterator's base() lies one past its element. With three entries and a match on
      // the last, e.base() is end() and std::next(e).base() is index 2, the entry to erase.
      v.erase(std::next(e).base());
      return id;
    }
  }
  return 0;
}

void ForgetAllListeners(const void* event) { Listeners().erase(event); }

}  // namespace engine::lua::detail
