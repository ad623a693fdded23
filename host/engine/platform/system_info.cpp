/*
 * Keeps the device facts the engine reports in one process-wide State under a mutex, and counts
 * vibrations in a separate atomic. Plain facts go through getter and setter pairs made by a macro,
 * each holding the lock for one copy or one assignment. The unique identifier takes a longer path:
 * an override wins, then the id cached for the current data folder, then the one in that folder's
 * file, and last a newly drawn one that is written back.
 */
#include "host/engine/platform/system_info.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <thread>

#include "host/engine/core/file_util.h"
#include "host/engine/platform/application.h"

namespace engine {

namespace {
struct State {
  std::string deviceModel = "iPhone12,1";
  std::string deviceName = "iPhone";
  DeviceType deviceType = DeviceType::Handheld;
  std::string uniqueIdOverride;
  std::string uniqueIdFolder;  // folder the cached id belongs to
  std::string uniqueId;
  std::string operatingSystem = "iOS 14.4";
  int systemMemorySize = 3854;
  std::string graphicsDeviceName = "Apple A13 GPU";
  int graphicsMemorySize = 1024;
  int maxTextureSize = 16384;
  std::string processorType = "arm64";
  // hardware_concurrency may return 0 when the count is unknown; the max turns that into 1.
  int processorCount = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
};
std::mutex g_mu;
State g_state;
std::atomic<int> g_vibrations{0};

std::string RandomHexId() {
  std::random_device rd;
  static const char* hex = "0123456789abcdef";
  std::string s;
  for (int i = 0; i < 32; ++i) s += hex[rd() & 15u];
  return s;
}

// Upper-case digits and dashed forms fail, so a file holding one is replaced with a new id.
bool IsValidId(const std::string& s) {
  if (s.size() != 32) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}
}  // namespace

#define ENGINE_SI_FIELD(getter, setter, type, field) \
  type SystemInfo::getter() {                      \
    std::lock_guard lk(g_mu);                      \
    return g_state.field;                          \
  }                                                \
  void SystemInfo::setter(type v) {                \
    std::lock_guard lk(g_mu);                      \
    g_state.field = std::move(v);                  \
  }

ENGINE_SI_FIELD(deviceModel, setDeviceModel, std::string, deviceModel)
ENGINE_SI_FIELD(deviceName, setDeviceName, std::string, deviceName)
ENGINE_SI_FIELD(deviceType, setDeviceType, DeviceType, deviceType)
ENGINE_SI_FIELD(operatingSystem, setOperatingSystem, std::string, operatingSystem)
ENGINE_SI_FIELD(systemMemorySize, setSystemMemorySize, int, systemMemorySize)
ENGINE_SI_FIELD(graphicsDeviceName, setGraphicsDeviceName, std::string, graphicsDeviceName)
ENGINE_SI_FIELD(graphicsMemorySize, setGraphicsMemorySize, int, graphicsMemorySize)
ENGINE_SI_FIELD(maxTextureSize, setMaxTextureSize, int, maxTextureSize)
ENGINE_SI_FIELD(processorType, setProcessorType, std::string, processorType)
ENGINE_SI_FIELD(processorCount, setProcessorCount, int, processorCount)
#undef ENGINE_SI_FIELD

void SystemInfo::setDeviceUniqueIdentifier(std::string v) {
  // An empty value removes the override, and the cached or stored id shows through again.
  std::lock_guard lk(g_mu);
  g_state.uniqueIdOverride = std::move(v);
}

std::string SystemInfo::deviceUniqueIdentifier() {
  // Asked for before locking, so g_mu is not held during the call into Application.
  std::string folder = Application::persistentDataPath();
  std::lock_guard lk(g_mu);
  if (!g_state.uniqueIdOverride.empty()) return g_state.uniqueIdOverride;
  // The cache counts only for the folder it was made for, so a changed data path leads to that
  // folder's own id.
  if (!g_state.uniqueId.empty() && g_state.uniqueIdFolder == folder) return g_state.uniqueId;
  std::string id;
  if (!folder.empty()) {
    std::filesystem::path file = std::filesystem::path(folder) / ".device_id";
    std::string text;
    // The file is written with a final newline; untrimmed, its 33 characters would fail IsValidId.
    if (files::ReadFile(file, text)) {
      while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
      if (IsValidId(text)) id = text;
    }
    if (id.empty()) {
      id = RandomHexId();
      std::error_code ec;
      std::filesystem::create_directories(folder, ec);
      files::WriteFileAtomic(file, id + "\n");  // on failure the id still holds for this process
    }
  } else {
    id = RandomHexId();
  }
  g_state.uniqueId = id;
  g_state.uniqueIdFolder = folder;
  return id;
}

void SystemInfo::Reset() {
  std::lock_guard lk(g_mu);
  // The id file stays, so the next call for the same folder reads the same id back.
  g_state = State();
}

void Handheld::Vibrate() { g_vibrations.fetch_add(1); }
int Handheld::vibrateCount() { return g_vibrations.load(); }
void Handheld::Reset() { g_vibrations.store(0); }

}  // namespace engine
