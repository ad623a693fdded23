#pragma once
// Garbage-collector stand-in: the native heap figure and a Collect that runs registered hooks
// (the script host registers a full Lua collection).

#include <cstdint>
#include <functional>

namespace engine {

struct GC {
  // Bytes currently allocated on the native heap plus what the hooks report.
  static std::int64_t GetTotalMemory(bool forceFullCollection = false);
  // Runs every collect hook (in registration order) and counts the collection.
  static void Collect();
  static int CollectionCount();
  // A hook run by Collect; `heapBytes` (optional) adds a heap figure (e.g. Lua memory) to
  // GetTotalMemory. Returns an id for RemoveHook.
  static int AddHook(std::function<void()> collect, std::function<std::int64_t()> heapBytes = {});
  static void RemoveHook(int id);
};

}  // namespace engine
