/*
 * Sums malloc's in-use figures with what the hooks report, and runs the collect hooks on demand.
 * Adding and removing hooks edits the shared list under a mutex. Measuring and collecting work on
 * a copy taken under it, so hooks run unlocked and may themselves add or remove hooks; one removed
 * meanwhile can still run from that copy.
 */
#include "host/engine/core/gc.h"

#include <malloc.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace engine {

namespace {
struct Hook {
  int id;
  std::function<void()> collect;
  std::function<std::int64_t()> heap;
};
std::mutex g_mu;
std::vector<Hook>& Hooks() {
  static auto* v = new std::vector<Hook>();
  return *v;
}
int g_nextId = 1;
std::atomic<int> g_collections{0};

std::vector<Hook> Snapshot() {
  std::lock_guard lk(g_mu);
  return Hooks();
}
}  // namespace

std::int64_t GC::GetTotalMemory(bool forceFullCollection) {
  if (forceFullCollection) Collect();
  struct mallinfo2 mi = mallinfo2();
  std::int64_t total = static_cast<std::int64_t>(mi.uordblks + mi.hblkhd);
  for (auto& h : Snapshot())
    if (h.heap) total += h.heap();
  return total;
}

void GC::Collect() {
  for (auto& h : Snapshot())
    if (h.collect) h.collect();
  // Trimming comes after the hooks so that blocks they freed can go back to the system.
  malloc_trim(0);
  g_collections.fetch_add(1);
}

int GC::CollectionCount() { return g_collections.load(); }

int GC::AddHook(std::function<void()> collect, std::function<std::int64_t()> heapBytes) {
  std::lock_guard lk(g_mu);
  int id = g_nextId++;
  Hooks().push_back({id, std::move(collect), std::move(heapBytes)});
  return id;
}

void GC::RemoveHook(int id) {
  std::lock_guard lk(g_mu);
  auto& v = Hooks();
  for (auto it = v.begin(); it != v.end(); ++it)
    if (it->id == id) {
      v.erase(it);
      return;
    }
}

}  // namespace engine
