#pragma once
// The phone's device services the shell calls natively: the advertising identifier, the system
// name, the battery (level and monitoring switch) and the general pasteboard. Stand-ins with real
// state: tests and the player set the values.

#include <optional>
#include <string>

namespace phoneos {

class Device {
 public:
  static Device& Instance();

  std::string advertisingIdentifier() const;
  void setAdvertisingIdentifier(std::string id);
  std::string systemName() const;
  void setSystemName(std::string name);

  bool batteryMonitoringEnabled() const;
  void setBatteryMonitoringEnabled(bool on);
  // -1 while monitoring is off (as the phone reports), else the level in [0, 1].
  float batteryLevel() const;
  void setBatteryLevel(float level);

 private:
  Device() = default;
};

class Pasteboard {
 public:
  static Pasteboard& General();
  void setString(std::string text);
  // Puts a non-text item (an image) on the pasteboard; hasStrings becomes false.
  void setImage();
  bool hasStrings() const;
  std::optional<std::string> string() const;
  // Number of times the contents changed.
  long changeCount() const;

 private:
  Pasteboard() = default;
};

}  // namespace phoneos
