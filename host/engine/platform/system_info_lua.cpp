// Lua exports of SystemInfo and GC.
#include "host/engine/core/gc.h"
#include "host/engine/platform/platform_lua.h"
#include "host/engine/platform/system_info.h"

namespace engine::lua {

namespace {
std::int64_t TotalMemory() { return GC::GetTotalMemory(); }
}  // namespace

void RegisterSystemInfo(lua_State* L) {
  luakit::Module m(L, kLuaNamespace);
  m.Enum<DeviceType>("DeviceType", {{"Unknown", DeviceType::Unknown},
                                    {"Handheld", DeviceType::Handheld},
                                    {"Console", DeviceType::Console},
                                    {"Desktop", DeviceType::Desktop}});
  m.Class<SystemInfo>("SystemInfo")
      .StaticProperty<&SystemInfo::deviceModel>("deviceModel")
      .StaticProperty<&SystemInfo::deviceName>("deviceName")
      .StaticProperty<&SystemInfo::deviceType>("deviceType")
      .StaticProperty<&SystemInfo::deviceUniqueIdentifier>("deviceUniqueIdentifier")
      .StaticProperty<&SystemInfo::operatingSystem>("operatingSystem")
      .StaticProperty<&SystemInfo::systemMemorySize>("systemMemorySize")
      .StaticProperty<&SystemInfo::graphicsDeviceName>("graphicsDeviceName")
      .StaticProperty<&SystemInfo::graphicsMemorySize>("graphicsMemorySize")
      .StaticProperty<&SystemInfo::processorType>("processorType")
      .StaticProperty<&SystemInfo::processorCount>("processorCount");
  m.Class<GC>("GC")
      .Static<&TotalMemory, &GC::GetTotalMemory>("GetTotalMemory")
      .Static<&GC::Collect>("Collect")
      .Static<&GC::CollectionCount>("CollectionCount");
}

}  // namespace engine::lua
