#pragma once
// The shell's static helpers: the writable data root and the other content roots, MD5 digests of
// texts and files, calls into Lua by dotted name (through the script service registered in the
// hub), logging, clock and conversion helpers, device and network queries. Main thread only.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include <string>
#include <string_view>

#include "host/engine/core/clock.h"
#include "host/engine/web/web_request.h"
#include "host/engine/web/www.h"
#include "host/luakit/luakit.h"

namespace engine {
class RectTransform;
class Camera;
class GameObject;
struct Vector3;
}  // namespace engine

namespace shell {

class AppUtil {
 public:
  // --- paths and files ---
  // Mobile: persistent data path + "/" + lower-cased app folder + "/". Other platforms: the
  // desktop root + app folder + "/"; the macOS editor: the data path up to its last '/' + app
  // folder + "/". Computed once and cached.
  static const std::string& WritableRoot();
  static std::string StreamingRoot();
  static std::string GetStreamingAssetsUrl();
  static std::string GetWritableRootUrl();
  static bool ExistsUnderWritableRoot(const std::string& relativePath);
  // The whole file as text (a UTF-8 byte-order mark is dropped). Throws std::runtime_error.
  static std::string ReadAllText(const std::string& path);
  // 32 lower-case hex digits. FileMd5 streams the file and throws std::runtime_error whose
  // message is the fixed prefix followed by the reason.
  static std::string FileMd5(const std::string& path);
  static std::string TextMd5(std::string_view text);
  // 0 outside the editor; in the editor -1 / -2 when the content / project folders are missing.
  static int CheckProjectFolders();

  // --- calling Lua (through the script host registered in the hub) ---
  // Every result of module.function, or nothing when there is no live script host (silently) or
  // no such function (the kit logs the miss). A Lua error propagates as luakit::LuaError.
  static std::optional<std::vector<luakit::LuaValue>> CallLuaFunction(const std::string& moduleName,
                                                                      const std::string& functionName,
                                                                      const std::vector<luakit::LuaValue>& args = {});
  static luakit::LuaFunctionRef GetTableFunction(const std::string& tableName, const std::string& key);
  // The delegate type of ToDelegate: an action without arguments.
  using Action = std::function<void()>;
  // The Lua function as an Action, through the binding kit's delegate conversion: calling the
  // action calls the function (a Lua error is thrown to the caller as luakit::LuaError). An empty
  // reference gives an empty action.
  static Action ToDelegate(const luakit::LuaFunctionRef& function);
  // The engine's collection, then a full Lua collection when a script host is alive.
  static void CollectAllGarbage();
  static int GetLuaObjectCount();

  // --- logging ---
  static void Log(std::string_view text);
  static void LogWarning(std::string_view text);
  static void LogError(std::string_view text);

  // --- clock and conversions (on the engine's injectable clock) ---
  // Milliseconds since 1970-01-01 00:00 UTC, truncated toward zero.
  static std::int64_t GetUnixTime();
  // Seconds since 1970 with a fraction, and the same truncated toward zero.
  static double GetTimeSeconds();
  static double GetTimeWholeSeconds();
  // 1970-01-01 00:00 in local time (the zone's offset then) plus the seconds; std::out_of_range
  // when that falls outside the date range (years 1 to 9999).
  static engine::DateTime FromUnixSeconds(std::int64_t seconds);
  static std::int32_t ToInt(double value);
  static std::int32_t ToInt(std::string_view text);
  static std::int64_t ToLong(double value);
  static std::int64_t ToLong(std::string_view text);
  // To a float, then rounded to 2 decimals with ties to even (0.125 -> 0.12).
  static float ToFloat(double value);
  static float ToFloat(std::string_view text);
  static float RandomRange(float minimum, float maximum);
  static std::string SuffixAfterUnderscore(const std::string& text);

  // --- geometry on the UI ---
  // Inside the rectangle's world corners (edges included); the third coordinate is ignored.
  static bool ContainsWorldPoint(const engine::RectTransform& rect, const engine::Vector3& point);
  // The same test in the rectangle's local space, for a world-space point.
  static bool ContainsPointLocal(const engine::RectTransform& rect, const engine::Vector3& point);

  // The game object hit by a ray from the camera through the screen position, against the one
  // fixed ray-cast layer, or null. An unknown layer name means no layer: nothing is hit.
  static engine::GameObject* RaycastLayer(const engine::Camera& camera, const engine::Vector3& screenPosition,
                                          float maxDistance);

  // --- device and network ---
  static bool HasNetwork();
  static bool OnLocalNetwork();
  static std::string GetLocalIpAddress();
  static std::string GetDeviceModel();
  static std::string GetOperatingSystem();
  static std::string GetDeviceUniqueId();
  static std::string GetDeviceIdentifier();
  static std::string GetAdvertisingId();
  static std::string GetSystemText();
  static std::string GetEmptyText() { return {}; }
  // The engine's handheld vibration.
  static void Vibrate();
  static bool CanBoot() { return true; }

  // --- web requests ---
  // A GET on the address with its host part (the text after "://" up to the next '/') replaced
  // by the replacement host, carrying the original host in the Host header.
  static engine::WebRequest RequestViaAddress(const std::string& address, const std::string& replacementHost);
  // The address with only its host part replaced (the rest of the address is kept as it is).
  static std::string ReplaceHost(const std::string& address, const std::string& replacementHost, std::string* originalHost = nullptr);
  static void ClearRequestHeaders();
  // A name already present throws std::invalid_argument and changes nothing.
  static void AddRequestHeader(const std::string& name, const std::string& value);
  // A POST of the text's UTF-8 bytes with the added request headers (the older request object).
  static std::shared_ptr<engine::WWW> PostText(const std::string& address, const std::string& text);

  // Forgets the cached writable root (tests, and the player when it changes folders).
  static void ResetCaches();
};

}  // namespace shell
