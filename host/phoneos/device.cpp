/*
 * Holds the simulated phone's values and pasteboard in one process-wide state. Device and
 * Pasteboard carry no data themselves: each method takes the same mutex for a single read or
 * write, and strings are returned as copies, so no caller keeps a reference into the state. Two
 * calls in a row are not atomic together.
 */
#include "host/phoneos/device.h"

#include <mutex>

namespace phoneos {

namespace {
struct DeviceState {
  std::mutex mutex;
  std::string adId = "00000000-0000-0000-0000-000000000000";
  std::string systemName = "iOS";
  bool monitoring = false;
  float level = 1.0f;
  std::optional<std::string> pasteText;
  long changes = 0;
};
// Allocated once and not deleted, so destructors of other static objects can still use it at exit.
DeviceState& S() {
  static DeviceState* s = new DeviceState();
  return *s;
}
}  // namespace

Device& Device::Instance() {
  static Device device;
  return device;
}

std::string Device::advertisingIdentifier() const { std::lock_guard l(S().mutex); return S().adId; }
void Device::setAdvertisingIdentifier(std::string id) { std::lock_guard l(S().mutex); S().adId = std::move(id); }
std::string Device::systemName() const { std::lock_guard l(S().mutex); return S().systemName; }
void Device::setSystemName(std::string name) { std::lock_guard l(S().mutex); S().systemName = std::move(name); }
bool Device::batteryMonitoringEnabled() const { std::lock_guard l(S().mutex); return S().monitoring; }
void Device::setBatteryMonitoringEnabled(bool on) { std::lock_guard l(S().mutex); S().monitoring = on; }
// The stored level survives while monitoring is off: after setBatteryLevel(0.4) this reads -1, and
// 0.4 once monitoring is turned on.
float Device::batteryLevel() const { std::lock_guard l(S().mutex); return S().monitoring ? S().level : -1.0f; }
void Device::setBatteryLevel(float level) { std::lock_guard l(S().mutex); S().level = level; }

Pasteboard& Pasteboard::General() {
  static Pasteboard board;
  return board;
}
// Setting the same text again still counts as a change.
void Pasteboard::setString(std::string text) { std::lock_guard l(S().mutex); S().pasteText = std::move(text); ++S().changes; }
void Pasteboard::setImage() { std::lock_guard l(S().mutex); S().pasteText.reset(); ++S().changes; }
bool Pasteboard::hasStrings() const { std::lock_guard l(S().mutex); return S().pasteText.has_value(); }
std::optional<std::string> Pasteboard::string() const { std::lock_guard l(S().mutex); return S().pasteText; }
long Pasteboard::changeCount() const { std::lock_guard l(S().mutex); return S().changes; }

}  // namespace phoneos
