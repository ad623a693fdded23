/*
 * Gathers the application's static helpers: file paths and hashes, calls into the script host,
 * clock reading, number parsing, hit tests, device queries and web requests. Most calls stand
 * alone, but two pieces of state outlive a call: the writable root, worked out on first use and
 * kept until ResetCaches, and the header set that PostText sends. Script calls look the host up
 * again each time and fall back to an empty result when none is live. Numeric conversions report
 * bad input by throwing, while path checks, raycasts and address lookups answer with false, null
 * or an empty string.
 */
#include "src/framework/app_util.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>

#include "host/engine/core/game_object.h"
#include "host/engine/core/gc.h"
#include "host/engine/core/log.h"
#include "host/engine/core/settings.h"
#include "host/engine/math/random.h"
#include "host/engine/media/camera.h"
#include "host/engine/media/physics.h"
#include "host/engine/platform/application.h"
#include "host/engine/platform/system_info.h"
#include "host/engine/ui/rect_transform.h"
#include "src/framework/app_config.h"
#include "src/framework/component_hub.h"
#include "src/framework/md5.h"
#include "src/framework/names.h"
#include "src/framework/script_service.h"
#include "src/native/device_helpers.h"

namespace shell {

namespace {
constexpr const char* kFileUrlPrefix = "file://";
constexpr const char* kFileMd5Failure = "FileMd5 failed: ";
// Root of the writable data on platforms other than the phones: the player's data folder unless
// this setting names another one. Never the current folder: a relative root gives relative file
// addresses that no bundle load can follow, and lets one game pick up another's files.
constexpr const char* kDesktopRootSetting = "shell.desktop_root";
constexpr const char* kSystemTextFrom = " ";
constexpr const char* kSystemTextTo = "_";
constexpr const char* kContentFolder = "StreamingAssets";
constexpr const char* kContentFileList = "files.txt";
// The one layer AppUtil::RaycastLayer casts against.
constexpr const char* kRaycastLayerName = "Clickable";

// An empty string means the root has not been worked out yet. The string is allocated once and
// never destroyed, so it stays usable while other statics are being torn down at exit.
std::string& RootCache() {
  static auto* root = new std::string();
  return *root;
}

// The unsigned char parameter matters: passing tolower a negative char, as a byte above 127 can
// be, is undefined behaviour.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Adds a slash only where one is missing, so "/data" and "/data/" both give "/data/". An empty
// path becomes "/".
std::string WithSeparator(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

// Searches the whole tree and stops at the first regular file. A missing folder, or one holding
// nothing but empty subfolders, counts as having no files.
bool FolderHasFiles(const std::filesystem::path& folder) {
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return false;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec)) {
    if (entry.is_regular_file(ec)) return true;
  }
  return false;
}

std::string Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return std::string(text);
}

// Accepts the text only if all of it, apart from surrounding whitespace, is a number. Values that
// stod rejects as out of range end in the same invalid_argument as malformed text.
double ParseNumber(std::string_view text, const char* what) {
  std::string trimmed = Trim(text);
  if (trimmed.empty()) throw std::invalid_argument(std::string(what) + ": input string was not in a correct format");
  std::size_t used = 0;
  double value = 0;
  try {
    value = std::stod(trimmed, &used);
  } catch (const std::exception&) {
    throw std::invalid_argument(std::string(what) + ": input string was not in a correct format");
  }
  // stod stops quietly at the first character it cannot use: for "12abc" it returns 12 with used
  // at 2 of 5, which is rejected here.
  if (used != trimmed.size()) throw std::invalid_argument(std::string(what) + ": input string was not in a correct format");
  return value;
}

// The general conversion of a number to an integer rounds to the nearest, ties to even.
double RoundHalfEven(double value) { return std::nearbyint(value); }
}  // namespace

// Returns a reference to the cached string itself, so a caller that needs the value across
// ResetCaches must copy it. The result ends in a slash, which callers rely on when they append
// relative paths. With a data path of "/data" and a folder name of "Demo" it is "/data/demo/".
const std::string& AppUtil::WritableRoot() {
  std::string& root = RootCache();
  if (!root.empty()) return root;
  std::string folder = Lower(AppConfig::AppFolderName);
  if (engine::Application::isMobilePlatform()) {
    root = engine::Application::persistentDataPath() + "/" + folder + "/";
  } else {
    std::string fixed = engine::Settings::Get(kDesktopRootSetting, engine::Application::persistentDataPath());
    std::error_code ec;
    // Resolves a relative setting against the current folder once, so later changes of that folder
    // do not move the cached root. If this fails, the setting is used as given.
    std::filesystem::path absolute = std::filesystem::absolute(fixed, ec);
    if (!ec) fixed = absolute.lexically_normal().string();
    root = WithSeparator(fixed) + folder + "/";
  }
  return root;
}

// The next WritableRoot call reads the folder name and the desktop setting again.
void AppUtil::ResetCaches() { RootCache().clear(); }

std::string AppUtil::StreamingRoot() { return engine::Application::streamingAssetsPath() + "/"; }
std::string AppUtil::GetStreamingAssetsUrl() { return std::string(kFileUrlPrefix) + engine::Application::streamingAssetsPath() + "/"; }
std::string AppUtil::GetWritableRootUrl() { return std::string(kFileUrlPrefix) + WritableRoot(); }

// True for regular files only; a folder, a missing path or a failed lookup gives false without
// throwing.
bool AppUtil::ExistsUnderWritableRoot(const std::string& relativePath) {
  std::error_code ec;
  return std::filesystem::is_regular_file(WritableRoot() + relativePath, ec);
}

// Reads in binary mode, so line endings arrive unchanged. An unopenable file throws, while an
// empty file gives an empty string.
std::string AppUtil::ReadAllText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("Could not read file: " + path);
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string text = buffer.str();
  // Drops a leading UTF-8 byte order mark, which would otherwise sit in front of the first
  // character the caller parses.
  if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  return text;
}

// Whatever standard exception the hashing raises leaves here as a runtime_error; the message is
// kept behind a prefix, but the original type is lost.
std::string AppUtil::FileMd5(const std::string& path) {
  try {
    return Md5HexOfFile(path);
  } catch (const std::exception& e) {
    throw std::runtime_error(std::string(kFileMd5Failure) + e.what());
  }
}

std::string AppUtil::TextMd5(std::string_view text) { return Md5Hex(text); }

// Returns 0 when all is well or when not running in the editor, -1 when the content folder has no
// files or lacks its file list, and -2 when the project root has no files. The first failure wins,
// so -2 implies the content check passed.
int AppUtil::CheckProjectFolders() {
  if (!engine::Application::isEditor()) return 0;
  std::filesystem::path content = std::filesystem::path(engine::Application::dataPath()) / kContentFolder;
  std::error_code ec;
  if (!FolderHasFiles(content) || !std::filesystem::exists(content / kContentFileList, ec)) return -1;
  if (!FolderHasFiles(AppConfig::ProjectRoot())) return -2;
  return 0;
}

namespace {
// Gives null when there is no host, when the host does not implement IScriptService, or when it
// has no state. Callers fetch it per call rather than storing it, since the host can lose its
// state between calls.
IScriptService* LiveScriptService() {
  engine::Object* host = ComponentHub::FindComponent<engine::Object>(names::kScriptHostKey);
  auto* service = host ? dynamic_cast<IScriptService*>(host) : nullptr;
  // A host without a state (being torn down, or between Shutdown and Awake) has nothing to call.
  return service && service->HasState() ? service : nullptr;
}
}  // namespace

// An empty optional means no live script service, which differs from a call that returned an empty
// list. Module "Shop" and function "Open" are looked up as "Shop.Open".
std::optional<std::vector<luakit::LuaValue>> AppUtil::CallLuaFunction(const std::string& moduleName,
                                                                      const std::string& functionName,
                                                                      const std::vector<luakit::LuaValue>& args) {
  IScriptService* service = LiveScriptService();
  if (!service) return std::nullopt;
  return service->CallGlobalFunction(moduleName + "." + functionName, args);
}

luakit::LuaFunctionRef AppUtil::GetTableFunction(const std::string& tableName, const std::string& key) {
  IScriptService* service = LiveScriptService();
  if (!service) return {};
  return service->GetTableFunction(tableName, key);
}

AppUtil::Action AppUtil::ToDelegate(const luakit::LuaFunctionRef& function) {
  return luakit::ToDelegate<void()>(function);
}

void AppUtil::CollectAllGarbage() {
  engine::GC::Collect();
  if (IScriptService* service = LiveScriptService()) service->CollectGarbage();
}

// Zero can also mean that no script service is live.
int AppUtil::GetLuaObjectCount() {
  IScriptService* service = LiveScriptService();
  return service ? static_cast<int>(service->LuaObjectCount()) : 0;
}

void AppUtil::Log(std::string_view text) { engine::Debug::Log(text); }
void AppUtil::LogWarning(std::string_view text) { engine::Debug::LogWarning(text); }
void AppUtil::LogError(std::string_view text) { engine::Debug::LogError(text); }

// Counts milliseconds, unlike the two functions below, which count seconds. The integer division
// drops any remainder.
std::int64_t AppUtil::GetUnixTime() {
  return (engine::CurrentClock().UtcNowTicks() - engine::kUnixEpochTicks) / engine::kTicksPerMillisecond;
}

double AppUtil::GetTimeSeconds() {
  // Converts to double before dividing, which keeps the fraction: 15000000 ticks past the epoch
  // give 1.5.
  return static_cast<double>(engine::CurrentClock().UtcNowTicks() - engine::kUnixEpochTicks) / 10000000.0;
}

double AppUtil::GetTimeWholeSeconds() {
  // Divides as integers before converting, so the same 15000000 ticks give 1.0.
  return static_cast<double>((engine::CurrentClock().UtcNowTicks() - engine::kUnixEpochTicks) / 10000000);
}

engine::DateTime AppUtil::FromUnixSeconds(std::int64_t seconds) {
  // The local offset is looked up for the epoch itself, not for the moment being converted.
  std::int64_t local = engine::kUnixEpochTicks + engine::CurrentClock().LocalOffsetTicks(engine::kUnixEpochTicks);
  return engine::AddWholeSeconds(engine::DateTime(local, engine::DateTimeKind::Local), seconds);
}

std::int32_t AppUtil::ToInt(double value) {
  double r = RoundHalfEven(value);
  // The range is tested after rounding, so 2147483647.4 passes and 2147483647.5 throws. Writing
  // the test as a negated "in range" also rejects NaN, for which both comparisons are false.
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) throw std::overflow_error("Value was either too large or too small for an Int32.");
  return static_cast<std::int32_t>(r);
}

// Parses into 64 bits first so that "3000000000" can be reported as an overflow rather than a
// format error. "12.5" and "+5" are format errors, because from_chars stops at the point and takes
// no plus sign.
std::int32_t AppUtil::ToInt(std::string_view text) {
  std::string trimmed = Trim(text);
  std::int64_t v = 0;
  auto [ptr, ec] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), v);
  if (ec != std::errc() || ptr != trimmed.data() + trimmed.size() || trimmed.empty()) {
    throw std::invalid_argument("ToInt: input string was not in a correct format");
  }
  if (v < INT32_MIN || v > INT32_MAX) throw std::overflow_error("Value was either too large or too small for an Int32.");
  return static_cast<std::int32_t>(v);
}

std::int64_t AppUtil::ToLong(double value) {
  double r = RoundHalfEven(value);
  // The upper bound is strict because 2^63 is exact as a double but does not fit in 64 signed
  // bits, and the largest int64 has no exact double.
  if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) throw std::overflow_error("Value was either too large or too small for an Int64.");
  return static_cast<std::int64_t>(r);
}

// A number too large for 64 bits makes from_chars set ec, so it surfaces as invalid_argument, not
// as overflow_error.
std::int64_t AppUtil::ToLong(std::string_view text) {
  std::string trimmed = Trim(text);
  std::int64_t v = 0;
  auto [ptr, ec] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), v);
  if (ec != std::errc() || ptr != trimmed.data() + trimmed.size() || trimmed.empty()) {
    throw std::invalid_argument("ToLong: input string was not in a correct format");
  }
  return v;
}

float AppUtil::ToFloat(double value) {
  float asFloat = static_cast<float>(value);
  double scaled = static_cast<double>(asFloat) * 100.0;
  return static_cast<float>(std::nearbyint(scaled) / 100.0);
}

float AppUtil::ToFloat(std::string_view text) { return ToFloat(ParseNumber(text, "ToFloat")); }

float AppUtil::RandomRange(float minimum, float maximum) { return engine::Random::Range(minimum, maximum); }

// "icon_gold_3" gives "3". Text without an underscore comes back whole, and text ending in one
// gives an empty string.
std::string AppUtil::SuffixAfterUnderscore(const std::string& text) {
  auto pos = text.rfind('_');
  return pos == std::string::npos ? text : text.substr(pos + 1);
}

namespace {
// Reads left and bottom from corner 0, right from corner 3 and top from corner 1, so it fits
// rectangles aligned with the axes of the space used. Points on an edge count as inside, and z is
// ignored.
bool InsideCorners(const engine::Vector3 corners[4], const engine::Vector3& p) {
  // Corners: bottom-left, top-left, top-right, bottom-right.
  return corners[0].x <= p.x && p.x <= corners[3].x && corners[0].y <= p.y && p.y <= corners[1].y;
}
}  // namespace

bool AppUtil::ContainsWorldPoint(const engine::RectTransform& rect, const engine::Vector3& point) {
  engine::Vector3 corners[4];
  rect.GetWorldCorners(corners);
  return InsideCorners(corners, point);
}

// Brings the point into the rectangle's own space, where its sides lie along the axes, so the test
// also holds for a rotated rectangle.
bool AppUtil::ContainsPointLocal(const engine::RectTransform& rect, const engine::Vector3& point) {
  engine::Vector3 corners[4];
  rect.GetLocalCorners(corners);
  return InsideCorners(corners, rect.InverseTransformPoint(point));
}

engine::GameObject* AppUtil::RaycastLayer(const engine::Camera& camera, const engine::Vector3& screenPosition,
                                          float maxDistance) {
  int layer = engine::LayerMask::NameToLayer(kRaycastLayerName);
  if (layer < 0) return nullptr;  // no such layer: no mask bit, no hit
  engine::RaycastHit hit;
  // The mask has only this layer's bit set, for example 256 for layer 8, so objects on other
  // layers neither register nor block the ray.
  if (!engine::Physics::Raycast(camera.ScreenPointToRay(screenPosition), hit, maxDistance, 1 << layer)) return nullptr;
  if (!hit.collider || engine::IsNull(hit.collider)) return nullptr;
  return hit.collider->gameObject();
}

bool AppUtil::HasNetwork() {
  return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

bool AppUtil::OnLocalNetwork() {
  return engine::Application::internetReachability() == engine::NetworkReachability::ReachableViaLocalAreaNetwork;
}

// Each IPv4 address found overwrites the previous one, so the last in the system's list is
// returned, loopback included. The result is empty if the list cannot be read or holds no IPv4
// entry.
std::string AppUtil::GetLocalIpAddress() {
  std::string result;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return result;
  for (ifaddrs* it = list; it; it = it->ifa_next) {
    // An interface without an address has a null ifa_addr, so that test must come before the
    // family is read.
    if (!it->ifa_addr || it->ifa_addr->sa_family != AF_INET) continue;
    char text[INET_ADDRSTRLEN] = {};
    auto* in = reinterpret_cast<sockaddr_in*>(it->ifa_addr);
    if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) result = text;
  }
  // getifaddrs allocates the list and the caller must free it; result already holds its own copy
  // of the text.
  freeifaddrs(list);
  return result;
}

std::string AppUtil::GetDeviceModel() { return engine::SystemInfo::deviceModel(); }
std::string AppUtil::GetOperatingSystem() { return engine::SystemInfo::operatingSystem(); }
std::string AppUtil::GetDeviceUniqueId() { return engine::SystemInfo::deviceUniqueIdentifier(); }

std::string AppUtil::GetDeviceIdentifier() {
  if (engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer) return GetAdvertisingId();
  return GetDeviceUniqueId();
}

// The leading :: selects the global native helper; without it the name would resolve to this
// member function.
std::string AppUtil::GetAdvertisingId() { return TakeNativeText(::GetAdvertisingId()); }

// On iPhone this is the system name with spaces turned into underscores; elsewhere it is the
// application version.
std::string AppUtil::GetSystemText() {
  if (engine::Application::platform() != engine::RuntimePlatform::IPhonePlayer) return engine::Application::version();
  std::string name = TakeNativeText(::GetSystemName());
  std::string out;
  const std::string from = kSystemTextFrom;
  for (std::size_t i = 0; i < name.size();) {
    // The search text must not be empty: it would match at every position and advance i by
    // nothing, so the loop would not end.
    if (name.compare(i, from.size(), from) == 0) {
      out += kSystemTextTo;
      i += from.size();
    } else {
      out += name[i++];
    }
  }
  return out;
}

namespace {
constexpr const char* kOriginalHostHeader = "Host";
// Headers stay here across requests until ClearRequestHeaders is called.
std::map<std::string, std::string>& RequestHeaders() {
  static auto* headers = new std::map<std::string, std::string>();
  return *headers;
}
}  // namespace

std::string AppUtil::ReplaceHost(const std::string& address, const std::string& replacementHost, std::string* originalHost) {
  auto scheme = address.find("://");
  if (scheme == std::string::npos) {
    if (originalHost) originalHost->clear();
    return address;
  }
  std::size_t start = scheme + 3;
  std::size_t end = address.find('/', start);
  if (end == std::string::npos) end = address.size();
  if (originalHost) *originalHost = address.substr(start, end - start);
  return address.substr(0, start) + replacementHost + address.substr(end);
}

engine::WebRequest AppUtil::RequestViaAddress(const std::string& address, const std::string& replacementHost) {
  std::string host;
  std::string target = ReplaceHost(address, replacementHost, &host);
  engine::WebRequest request = engine::WebRequest::Get(target);
  // The connection goes to the replacement host, so the Host header carries the original name to
  // let the server pick the right site. It has to be set before the request is sent.
  request.SetRequestHeader(kOriginalHostHeader, host);
  request.SendWebRequest();
  return request;
}

void AppUtil::ClearRequestHeaders() { RequestHeaders().clear(); }

// A repeated name throws instead of replacing the value, so clear the set before filling it again.
// Names are compared case-sensitively, so "Token" and "token" are separate entries.
void AppUtil::AddRequestHeader(const std::string& name, const std::string& value) {
  if (RequestHeaders().count(name)) throw std::invalid_argument("An item with the same key has already been added: " + name);
  RequestHeaders().emplace(name, value);
}

std::shared_ptr<engine::WWW> AppUtil::PostText(const std::string& address, const std::string& text) {
  return std::make_shared<engine::WWW>(address, text, RequestHeaders());
}

void AppUtil::Vibrate() { engine::Handheld::Vibrate(); }

}  // namespace shell
