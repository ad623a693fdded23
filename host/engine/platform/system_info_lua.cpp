// Lua exports of SystemInfo and GC.
#include "host/engine/core/gc.h"
#include "host/engine/platform/platform_lua.h"
#include "host/engine/platform/system_info.h"

namespace engine::lua {

namespace {
// A function pointer carries no default arguments, so the call without forceFullCollection needs a
// function of its own.
std::int64_t TotalMemory() { return GC::GetTotalMemory(); }
}  // namespace

// Scripts get getters only: the setters and Reset stay with the host, and the properties are bound
// to functions, not to values copied at registration.
void RegisterSystemInfo(lua_State* L) {
  luakit::Module m(L, kLuaNamespace);
  // The names are listed by hand, so an enumerator added to DeviceType reaches Lua only when it is
  // added here too.
  m.Enum<DeviceType>("DeviceType", {{"Unknown", DeviceType::Unknown},
                                    {"Handheld", DeviceType::Handheld},
                                    {"Console", DeviceType::Console},
                                    {"Desktop", DeviceType::Desktop}}, "The kinds of device (SystemInfo.deviceType).");
  // Reading deviceUniqueIdentifier can create the data folder and write the id file there, since
  // the getter makes the id on first use.
  m.Class<SystemInfo>("SystemInfo", "The device: model, system, memory and processor.")
      .StaticProperty<&SystemInfo::deviceModel>("deviceModel", "The device's model name.")
      .StaticProperty<&SystemInfo::deviceName>("deviceName", "The device's user-given name.")
      .StaticProperty<&SystemInfo::deviceType>("deviceType", "The kind of device (DeviceType).")
      .StaticProperty<&SystemInfo::deviceUniqueIdentifier>("deviceUniqueIdentifier", "An identifier unique to the device.")
      .StaticProperty<&SystemInfo::operatingSystem>("operatingSystem", "The operating system's name and version.")
      .StaticProperty<&SystemInfo::systemMemorySize>("systemMemorySize", "The system memory in megabytes.")
      .StaticProperty<&SystemInfo::graphicsDeviceName>("graphicsDeviceName", "The graphics device's name.")
      .StaticProperty<&SystemInfo::graphicsMemorySize>("graphicsMemorySize", "The graphics memory in megabytes.")
      .StaticProperty<&SystemInfo::processorType>("processorType", "The processor's name.")
      .StaticProperty<&SystemInfo::processorCount>("processorCount", "The number of processor cores.");
  // Both functions share one Lua name: without an argument TotalMemory answers, with the flag
  // GC::GetTotalMemory does.
  m.Class<GC>("GC", "The memory figures and a full garbage collection.")
      .Static<&TotalMemory, &GC::GetTotalMemory>("GetTotalMemory", {"The memory in use in bytes, native heap and the registered heaps (Lua's among them).", {"|", "forceFullCollection: collect first", "-> bytes"}})
      .Static<&GC::Collect>("Collect", "Runs a full collection of every registered heap (Lua's among them).")
      .Static<&GC::CollectionCount>("CollectionCount", {"How many collections have run.", {"-> the count"}});
}

}  // namespace engine::lua
