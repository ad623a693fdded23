#pragma once
// Device facts. Every value is a setting with a phone-like default; the unique identifier is
// created once per writable data folder and kept in a file there.

#include <string>

namespace engine {

enum class DeviceType : int { Unknown = 0, Handheld = 1, Console = 2, Desktop = 3 };

struct SystemInfo {
  static std::string deviceModel();
  static void setDeviceModel(std::string v);
  static std::string deviceName();
  static void setDeviceName(std::string v);
  static DeviceType deviceType();
  static void setDeviceType(DeviceType t);
  // 32 lower-case hex digits; stable for one persistentDataPath (stored in ".device_id" there).
  // Without a data folder: a random identifier kept for the process.
  static std::string deviceUniqueIdentifier();
  static void setDeviceUniqueIdentifier(std::string v);  // overrides the stored one
  static std::string operatingSystem();
  static void setOperatingSystem(std::string v);
  static int systemMemorySize();  // MB
  static void setSystemMemorySize(int mb);
  static std::string graphicsDeviceName();
  static void setGraphicsDeviceName(std::string v);
  static int graphicsMemorySize();  // MB
  static void setGraphicsMemorySize(int mb);
  static int maxTextureSize();  // pixels per side, default 16384
  static void setMaxTextureSize(int pixels);
  static std::string processorType();
  static void setProcessorType(std::string v);
  static int processorCount();  // default: the host's hardware threads
  static void setProcessorCount(int n);
  static void Reset();
};

// Device vibration: recorded only.
struct Handheld {
  static void Vibrate();
  static int vibrateCount();
  static void Reset();
};

}  // namespace engine
