#pragma once
// The battery charge in percent: the native helper on iOS, the system's battery file on Android
// (0 and a plain log line when it cannot be read or parsed), 100 elsewhere.

namespace shell {

class BatteryInfo {
 public:
  static float GetBatteryLevel();
};

}  // namespace shell
