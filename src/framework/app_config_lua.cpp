/*
 * Makes the AppConfig settings and the AppUtil helpers available to Lua as two classes of one
 * module. BindFrameworkLua takes functions as template arguments, so each field, constant and
 * helper first gets a plain function in the unnamed namespace. A setting goes through a generated
 * getter and setter straight to the static field, so native code sees a script's write at its next
 * read. The helper functions keep no state: they adapt argument and result types and pass the call
 * on. AppConfig is for the main thread only, which holds for these accessors too.
 */
#include "host/engine/core/game_object.h"
#include "host/engine/core/settings.h"
#include "host/engine/media/camera.h"
#include "host/engine/platform/application.h"
#include "host/engine/ui/rect_transform.h"
#include "host/engine/web/www.h"
#include "host/luakit/luakit.h"
#include "src/framework/app_config.h"
#include "src/framework/app_util.h"
#include "src/framework/framework_lua.h"

namespace shell {

namespace {
// Makes a getter and a setter from one field name: ServerPort gives GetServerPort, returning
// std::int32_t, and SetServerPort, taking one. decltype of the bare member name is its declared
// type, so the getter returns a copy and not a reference, and a script that keeps a text does not
// see later changes. The setter takes its value by copy and moves it into the field, which spares
// text settings a second copy.
#define SHELL_CONFIG_ACCESSORS(field)                                                    \
  decltype(AppConfig::field) Get##field() { return AppConfig::field; }                  \
  void Set##field(decltype(AppConfig::field) value) { AppConfig::field = std::move(value); }

// One line for each writable setting. A new setting needs its field and default in AppConfig, its
// line in ResetToDefaults, a line here and a StaticProperty entry in BindFrameworkLua; without the
// last one it compiles but scripts cannot reach it. The order of these lines has no effect.
SHELL_CONFIG_ACCESSORS(UpdateSuffixEnabled)
SHELL_CONFIG_ACCESSORS(DebugMode)
SHELL_CONFIG_ACCESSORS(SwitchA)
SHELL_CONFIG_ACCESSORS(SwitchB)
SHELL_CONFIG_ACCESSORS(SwitchC)
SHELL_CONFIG_ACCESSORS(DevelopmentMode)
SHELL_CONFIG_ACCESSORS(TextA)
SHELL_CONFIG_ACCESSORS(TextB)
SHELL_CONFIG_ACCESSORS(NumberA)
SHELL_CONFIG_ACCESSORS(ServerPort)
SHELL_CONFIG_ACCESSORS(ServerHost)
SHELL_CONFIG_ACCESSORS(NumberB)
SHELL_CONFIG_ACCESSORS(AvatarServiceUrl)
SHELL_CONFIG_ACCESSORS(ContentServerUrl)
SHELL_CONFIG_ACCESSORS(ContentPath)
SHELL_CONFIG_ACCESSORS(TextC)
SHELL_CONFIG_ACCESSORS(DeviceId)
SHELL_CONFIG_ACCESSORS(EntryText)
SHELL_CONFIG_ACCESSORS(CacheCapacity)
SHELL_CONFIG_ACCESSORS(MaxFrameLength)
SHELL_CONFIG_ACCESSORS(DownloadRetryLimit)
SHELL_CONFIG_ACCESSORS(DownloadConnectTimeout)
SHELL_CONFIG_ACCESSORS(DownloadLowSpeedLimit)
SHELL_CONFIG_ACCESSORS(DownloadLowSpeedTime)
SHELL_CONFIG_ACCESSORS(MaxQueuedNetEvents)
SHELL_CONFIG_ACCESSORS(MaxQueuedNetBytes)
SHELL_CONFIG_ACCESSORS(NetDeliveryBudgetMs)
SHELL_CONFIG_ACCESSORS(MaxPendingSendBytes)
SHELL_CONFIG_ACCESSORS(WatchdogSeconds)
#undef SHELL_CONFIG_ACCESSORS

// A text constant as a read-only static property: a write from Lua raises an error and the
// constant keeps its value.
template <const char* const* C>
std::string ConstantText() {
  // The parameter is the address of the static constant, because a pointer to a string literal
  // cannot be a template argument. Each constant thus gets a getter of its own:
  // ConstantText<&AppConfig::BundleExtension> returns ".unity3d".
  return *C;
}

// The path is joined anew at each read, so it follows the engine's data path and is not a stored
// setting.
std::string ProjectRoot() { return AppConfig::ProjectRoot(); }
std::string ProjectRootB() { return AppConfig::ProjectRootB(); }

// AppUtil entries with Lua-friendly shapes.
std::string WritableRoot() { return AppUtil::WritableRoot(); }
// Hashes the text's bytes as given. The digest of a text from ReadAllText differs from FileMd5 of
// the same file when the file starts with a byte-order mark, since ReadAllText drops the mark and
// FileMd5 counts it.
std::string TextMd5(const std::string& text) { return AppUtil::TextMd5(text); }
std::string FileMd5(const std::string& path) { return AppUtil::FileMd5(path); }
void Log(const std::string& text) { AppUtil::Log(text); }
void LogWarning(const std::string& text) { AppUtil::LogWarning(text); }
void LogError(const std::string& text) { AppUtil::LogError(text); }
// The number and the text form have separate names because an overloaded name alone does not say
// which function a template argument means; the binding joins them again under one Lua name.
// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. A double holds every 32-bit
// integer exactly, so nothing is lost in the return type.
double ToIntNumber(double v) { return AppUtil::ToInt(v); }
// Rounds to two decimals with ties to even: 0.125 gives 0.12 and 0.375 gives 0.38.
double ToFloatNumber(double v) { return AppUtil::ToFloat(v); }
double ToFloatText(const std::string& v) { return AppUtil::ToFloat(v); }
// Returns a 64-bit integer and not a double, as a double holds every whole number only up to 2^53
// (9007199254740992). The argument is a double here, so a larger whole number may already be
// rounded on the way in; the text form avoids that.
std::int64_t ToLongNumber(double v) { return AppUtil::ToLong(v); }
// Takes the digits as text, so a large identifier can reach 64 bits without passing through a
// double.
std::int64_t ToLongText(const std::string& v) { return AppUtil::ToLong(v); }
double ToIntText(const std::string& v) { return AppUtil::ToInt(v); }
// The bounds are narrowed to float, which holds every whole number only up to 16777216: a bound of
// 16777217 becomes 16777216.
double RandomRange(double a, double b) { return AppUtil::RandomRange(static_cast<float>(a), static_cast<float>(b)); }
// Only the last underscore counts: "hero_icon_big" gives "big", "hero" comes back whole, and a
// text that ends in an underscore gives an empty one.
std::string SuffixAfterUnderscore(const std::string& t) { return AppUtil::SuffixAfterUnderscore(t); }
// Takes a path relative to the writable folder, while ReadAllText and FileMd5 take the file's own
// path; to read a file found here, put WritableRoot, which already ends in a slash, before the
// same relative path.
bool ExistsUnderWritableRoot(const std::string& p) { return AppUtil::ExistsUnderWritableRoot(p); }
std::string ReadAllText(const std::string& p) { return AppUtil::ReadAllText(p); }
std::int64_t GetUnixTime() { return AppUtil::GetUnixTime(); }
double GetTimeSeconds() { return AppUtil::GetTimeSeconds(); }
double GetTimeWholeSeconds() { return AppUtil::GetTimeWholeSeconds(); }
// A present-day tick count lies far above 2^53, where a double moves in steps of 128 ticks. One
// second is 10,000,000 ticks, which is 78,125 such steps, so a time of whole seconds still
// converts without rounding; adding a few single ticks to the result in a script may have no
// effect.
double FromUnixSeconds(std::int64_t s) {
  // Local wall-clock ticks (100 ns since year 1) as a number; scripts format it themselves.
  return static_cast<double>(AppUtil::FromUnixSeconds(s).ticks);
}
// Bound as a property, so scripts read it without call brackets, yet every read runs the query
// again and two reads may differ.
bool HasNetwork() { return AppUtil::HasNetwork(); }
bool OnLocalNetwork() { return AppUtil::OnLocalNetwork(); }
std::string GetLocalIpAddress() { return AppUtil::GetLocalIpAddress(); }
std::string GetDeviceModel() { return AppUtil::GetDeviceModel(); }
std::string GetOperatingSystem() { return AppUtil::GetOperatingSystem(); }
std::string GetDeviceUniqueId() { return AppUtil::GetDeviceUniqueId(); }
// Differs from GetDeviceUniqueId only on iOS, where it gives the advertising identifier; data
// stored under one of the two should not be looked up under the other.
std::string GetDeviceIdentifier() { return AppUtil::GetDeviceIdentifier(); }
// The parameter has no name because it is not used. Scripts must take the identifier from the
// return value, since code waiting for the callback would wait forever.
std::string GetAdvertisingIdFor(const luakit::LuaFunctionRef&) { return AppUtil::GetAdvertisingId(); }
std::string GetSystemText() { return AppUtil::GetSystemText(); }
std::string GetEmptyText() { return AppUtil::GetEmptyText(); }
std::string StreamingRoot() { return AppUtil::StreamingRoot(); }
// Gives the folder as a URL for web requests, while StreamingRoot gives it as a plain path; the
// two forms cannot stand in for each other.
std::string GetStreamingAssetsUrl() { return AppUtil::GetStreamingAssetsUrl(); }
std::string GetWritableRootUrl() { return AppUtil::GetWritableRootUrl(); }
// The result is a code and not a truth value. In Lua 0 counts as true, so scripts have to compare
// it with 0, -1 or -2.
double CheckProjectFolders() { return AppUtil::CheckProjectFolders(); }
void Vibrate() { AppUtil::Vibrate(); }
bool CanBoot() { return AppUtil::CanBoot(); }
void CollectAllGarbage() { AppUtil::CollectAllGarbage(); }
// The count may include objects that scripts have dropped but Lua has not collected yet; run
// CollectAllGarbage first to see what is still held.
double GetLuaObjectCount() { return AppUtil::GetLuaObjectCount(); }
// Looks the function up without calling it. The result is nil when there is no such function, so
// scripts should test it before they hand it to ToDelegate.
luakit::LuaFunctionRef GetTableFunction(const std::string& t, const std::string& k) { return AppUtil::GetTableFunction(t, k); }
std::optional<std::vector<luakit::LuaValue>> CallLuaFunction(const std::string& moduleName, const std::string& functionName,
                                                             std::optional<std::vector<luakit::LuaValue>> args) {
  // A nil argument list becomes an empty one, so leaving it out and passing an empty table both
  // call the function without arguments. The result is optional for another reason: nil says that
  // no call was made, while a list, even an empty one, holds the results of a call.
  return AppUtil::CallLuaFunction(moduleName, functionName, args.value_or(std::vector<luakit::LuaValue>{}));
}
AppUtil::Action ToDelegate(const luakit::LuaFunctionRef& fn) { return AppUtil::ToDelegate(fn); }
// Compares with the corners in world space and leaves z out, so a point in front of or behind the
// rectangle still counts as inside.
bool ContainsWorldPoint(const engine::RectTransform& rect, engine::Vector3 point) {
  return AppUtil::ContainsWorldPoint(rect, point);
}
// Takes the same world point as ContainsWorldPoint, but the test is made in the rectangle's own
// space; callers pass the point as it is and do not convert it first.
bool ContainsPointLocal(const engine::RectTransform& rect, engine::Vector3 point) {
  return AppUtil::ContainsPointLocal(rect, point);
}
// The camera arrives as the component it is (the engine's camera has no Lua class of its own).
engine::GameObject* RaycastLayer(engine::Component* camera, engine::Vector3 screenPosition, float maxDistance) {
  // The cast gives null for a null pointer and for a component of another kind, so the one test
  // below covers both.
  auto* cam = dynamic_cast<engine::Camera*>(camera);
  // The null test comes first because destroyed() needs an object. A destroyed camera is refused
  // too, so the reference passed on belongs to a live one.
  if (!cam || cam->destroyed()) throw std::invalid_argument("AppUtil.RaycastLayer: argument #1 must be a live camera");
  // No hit is a normal outcome and comes back as a null object, nil in Lua; only a bad camera is
  // an error.
  return AppUtil::RaycastLayer(*cam, screenPosition, maxDistance);
}
// Both parameters are texts, so a swapped pair would still compile and bind: the whole URL comes
// first, then only the host to connect to. The request is already sent when it is returned, so
// nothing can be added to it afterwards.
engine::WebRequest RequestViaAddress(const std::string& address, const std::string& host) {
  return AppUtil::RequestViaAddress(address, host);
}
// The headers gather in AppUtil and not in one request, so they must be added before PostText is
// called. A name that is already there raises an error; to change its value, call
// ClearRequestHeaders and add the wanted headers again.
void AddRequestHeader(const std::string& name, const std::string& value) { AppUtil::AddRequestHeader(name, value); }
void ClearRequestHeaders() { AppUtil::ClearRequestHeaders(); }
// Returned through a shared pointer, so the request object lives as long as some holder keeps it.
std::shared_ptr<engine::WWW> PostText(const std::string& address, const std::string& text) {
  return AppUtil::PostText(address, text);
}
// The desktop player's run controls: ends the run after this frame, and reads the player's
// --set Key=Value settings.
void Quit(std::optional<int> code) { engine::Application::Quit(code.value_or(0)); }
std::string GetSetting(const std::string& key, std::optional<std::string> fallback) {
  // Without a fallback an unset key gives an empty text and not nil, so a script that must tell an
  // unset key from an empty value has to pass a fallback of its own.
  return engine::Settings::Get(key, fallback.value_or(""));
}
}  // namespace

// Registers both classes under the given module name in the Lua state. The lists are the scripts'
// interface: renaming an entry's text breaks the scripts that use it even though the C++ still
// compiles, while the wrapper functions can be renamed freely. Nothing ties a description to its
// function, so a change in behaviour has to be written into the text by hand.
void BindFrameworkLua(lua_State* L, const char* moduleName) {
  luakit::Module module(L, moduleName);
  // Two functions in the angle brackets make a property that scripts can read and write; a single
  // one makes it read-only, as for the project roots and the text constants. No constructor is
  // registered here, since the class has static members only. The defaults quoted in the
  // descriptions repeat those in AppConfig and have to be changed with them.
  module.Class<AppConfig>("AppConfig", "The process-wide settings the shell's services read, and the text constants shared with the content.")
      .StaticProperty<&GetUpdateSuffixEnabled, &SetUpdateSuffixEnabled>("UpdateSuffixEnabled", "Whether the content update's address gets the \"/update\" suffix (cleared by the boot behaviour).")
      .StaticProperty<&GetDebugMode, &SetDebugMode>("DebugMode", "The debug switch; in the editor the scripts are then loaded from files rather than bundles.")
      .StaticProperty<&GetSwitchA, &SetSwitchA>("SwitchA", "A mode switch the scripts read (set at boot unless the mode setting is 1).")
      .StaticProperty<&GetSwitchB, &SetSwitchB>("SwitchB", "A mode switch the scripts read (set at boot when the mode setting is 2).")
      .StaticProperty<&GetSwitchC, &SetSwitchC>("SwitchC", "A switch kept for the scripts (false by default).")
      .StaticProperty<&GetDevelopmentMode, &SetDevelopmentMode>("DevelopmentMode", "The development switch (editor only); the bundle store then loads assets from the project folders.")
      .StaticProperty<&GetTextA, &SetTextA>("TextA", "A text setting kept for the scripts (empty by default).")
      .StaticProperty<&GetTextB, &SetTextB>("TextB", "A text setting kept for the scripts (\"default\" by default).")
      .StaticProperty<&GetNumberA, &SetNumberA>("NumberA", "A number setting kept for the scripts (80 by default).")
      .StaticProperty<&GetServerPort, &SetServerPort>("ServerPort", "The game server's TCP port.")
      .StaticProperty<&GetServerHost, &SetServerHost>("ServerHost", "The game server's host name or address.")
      .StaticProperty<&GetNumberB, &SetNumberB>("NumberB", "A number setting kept for the scripts (80 by default).")
      .StaticProperty<&GetAvatarServiceUrl, &SetAvatarServiceUrl>("AvatarServiceUrl", "The base address of the avatar upload and download service.")
      .StaticProperty<&GetContentServerUrl, &SetContentServerUrl>("ContentServerUrl", "The base address of the content server.")
      .StaticProperty<&GetContentPath, &SetContentPath>("ContentPath", "The path of the content on the content server (\"/content\" by default).")
      .StaticProperty<&GetTextC, &SetTextC>("TextC", "The platform's name for the content (\"desktop\", or the Android or iOS name set at launch).")
      .StaticProperty<&GetDeviceId, &SetDeviceId>("DeviceId", "The device's identifier, set at boot.")
      .StaticProperty<&GetEntryText, &SetEntryText>("EntryText", "The entry text given by the boot behaviour.")
      .StaticProperty<&GetCacheCapacity, &SetCacheCapacity>("CacheCapacity", "How many loaded assets the bundle store keeps cached (at least 1).")
      .StaticProperty<&GetMaxFrameLength, &SetMaxFrameLength>("MaxFrameLength", "The largest TCP frame body accepted from a game server; a larger declared length closes the connection.")
      .StaticProperty<&GetDownloadRetryLimit, &SetDownloadRetryLimit>("DownloadRetryLimit", "How often one content file download is tried before the update fails.")
      .StaticProperty<&GetDownloadConnectTimeout, &SetDownloadConnectTimeout>("DownloadConnectTimeout", "Seconds a content transfer may take to connect (0: no limit).")
      .StaticProperty<&GetDownloadLowSpeedLimit, &SetDownloadLowSpeedLimit>("DownloadLowSpeedLimit", "Bytes a second under which a content transfer counts as too slow (0: no limit).")
      .StaticProperty<&GetDownloadLowSpeedTime, &SetDownloadLowSpeedTime>("DownloadLowSpeedTime", "Seconds a content transfer may stay under the low-speed limit before it fails (0: no limit).")
      .StaticProperty<&GetMaxQueuedNetEvents, &SetMaxQueuedNetEvents>("MaxQueuedNetEvents", "How many network events of a connection may wait for the scripts before it stops reading.")
      .StaticProperty<&GetMaxQueuedNetBytes, &SetMaxQueuedNetBytes>("MaxQueuedNetBytes", "How many payload bytes of a connection may wait for the scripts before it stops reading.")
      .StaticProperty<&GetNetDeliveryBudgetMs, &SetNetDeliveryBudgetMs>("NetDeliveryBudgetMs", "Milliseconds one frame spends handing network events to the scripts at most.")
      .StaticProperty<&GetMaxPendingSendBytes, &SetMaxPendingSendBytes>("MaxPendingSendBytes", "Bytes a TCP connection may hold for sending; a send beyond them closes the connection.")
      .StaticProperty<&GetWatchdogSeconds, &SetWatchdogSeconds>("WatchdogSeconds", "Longest run of one call from the shell into Lua, in seconds, before it is stopped with an error (0: off).")
      .StaticProperty<&ProjectRoot>("ProjectRoot", "The engine's data path joined with the project folder (editor use).")
      .StaticProperty<&ProjectRootB>("ProjectRootB", "The engine's data path joined with the second project folder (editor use).")
      .StaticProperty<&ConstantText<&AppConfig::AssetFolderPrefix>>("AssetFolderPrefix", "The path prefix of the game's assets (\"assets/res/\"; read-only).")
      .StaticProperty<&ConstantText<&AppConfig::ConstantA>>("ConstantA", "The resources folder's name (\"res\"; read-only).")
      .StaticProperty<&ConstantText<&AppConfig::BundlePrefixB>>("BundlePrefixB", "The path prefix of scene bundles (\"scenes/\"; read-only).")
      .StaticProperty<&ConstantText<&AppConfig::BundlePrefixA>>("BundlePrefixA", "The name prefix of secondary bundles (\"sub_\"; read-only).")
      .StaticProperty<&ConstantText<&AppConfig::ConstantB>>("ConstantB", "The UI folder's name (\"ui\"; read-only).")
      .StaticProperty<&ConstantText<&AppConfig::ConstantC>>("ConstantC", "The audio folder's name (\"audio\"; read-only).")
      .StaticProperty<&ConstantText<&AppConfig::ConstantD>>("ConstantD", "The effects folder's name (\"effect\"; read-only).")
      .StaticProperty<&ConstantText<&AppConfig::AppFolderName>>("AppFolderName", "The app's folder name under the data roots (\"GameShell\"; read-only).")
      .StaticProperty<&ConstantText<&AppConfig::KitScriptPrefix>>("KitScriptPrefix", "The path prefix of the scripts (\"lua/\"; read-only).")
      .StaticProperty<&ConstantText<&AppConfig::ConstantE>>("ConstantE", "The configuration folder's name (\"config\"; read-only).")
      .StaticProperty<&ConstantText<&AppConfig::BundleExtension>>("BundleExtension", "The file extension of asset bundles (\".unity3d\"; read-only).")
      .StaticProperty<&ConstantText<&AppConfig::ManifestBundleName>>("ManifestBundleName", "The name of the bundle holding the manifest (\"manifest\"; read-only).")
      .StaticProperty<&ConstantText<&AppConfig::ConstantF>>("ConstantF", "The fonts folder's name (\"font\"; read-only).")
      .StaticProperty<&ConstantText<&AppConfig::ConstantG>>("ConstantG", "The atlases folder's name (\"atlas\"; read-only).")
      .StaticProperty<&ConstantText<&AppConfig::ConstantH>>("ConstantH", "The data folder's name (\"data\"; read-only).");

  // StaticProperty entries are read like fields, Static entries are called. In the descriptions
  // "->" marks the result, a "?" after a name marks an argument that may be nil, and "|" parts the
  // argument lists of an entry with two forms. ToInt, ToLong and ToFloat name two functions each,
  // the number form first and the text form second, in the same order as their descriptions.
  module.Class<AppUtil>("AppUtil", "The shell's helpers: content folders, digests, calls into Lua, logging, clock and conversions, device and network queries.")
      .Constructor<luakit::Ctor<>>("Makes an AppUtil (its functions are static).")
      .StaticProperty<&WritableRoot>("WritableRoot", "The writable data folder of the app, ending in '/' (computed once).")
      .StaticProperty<&StreamingRoot>("StreamingRoot", "The streaming assets folder, ending in '/'.")
      .StaticProperty<&HasNetwork>("HasNetwork", "Whether the internet is reachable at all.")
      .StaticProperty<&OnLocalNetwork>("OnLocalNetwork", "Whether the internet is reached through a local area network (not the carrier's).")
      .Static<&GetStreamingAssetsUrl>("GetStreamingAssetsUrl", {"The streaming assets folder as a file URL, ending in '/'.", {"-> the URL"}})
      .Static<&GetWritableRootUrl>("GetWritableRootUrl", {"The writable data folder as a file URL, ending in '/'.", {"-> the URL"}})
      .Static<&ExistsUnderWritableRoot>("ExistsUnderWritableRoot", {"Whether a regular file exists at the path under the writable data folder.", {"relativePath: the path relative to WritableRoot", "-> true when the file exists"}})
      .Static<&ReadAllText>("ReadAllText", {"Reads a whole file as text, dropping a UTF-8 byte-order mark; raises an error when the file cannot be read.", {"path: the file's path", "-> the text"}})
      .Static<&FileMd5>("FileMd5", {"The MD5 digest of a file's bytes; raises an error when the file cannot be read.", {"path: the file's path", "-> 32 lower-case hex digits"}})
      .Static<&TextMd5>("TextMd5", {"The MD5 digest of a text's bytes.", {"text: the text", "-> 32 lower-case hex digits"}})
      .Static<&CheckProjectFolders>("CheckProjectFolders", {"Checks the editor's content and project folders (always 0 outside the editor).", {"-> 0 when fine, -1 when the content folder or its file list is missing, -2 when the project folder is empty"}})
      .Static<&CallLuaFunction>("CallLuaFunction", {"Calls module.function in the running script host with the arguments.", {"moduleName: the global table's name", "functionName: the function's key in it", "args?: a list of the arguments (nil for none)", "-> a list of every result, or nil when no script host is running or there is no such function"}})
      .Static<&GetTableFunction>("GetTableFunction", {"The function stored under a key of a global table in the running script host.", {"tableName: the global table's name", "key: the function's key", "-> the function, or nil when there is none or no script host runs"}})
      .Static<&ToDelegate>("ToDelegate", {"Wraps a Lua function as an action without arguments for the shell's callbacks.", {"fn: the function to call", "-> the action"}})
      .Static<&CollectAllGarbage>("CollectAllGarbage", "Runs the engine's collection and then a full Lua garbage collection.")
      .Static<&GetLuaObjectCount>("GetLuaObjectCount", {"The number of shell objects the running script host holds for Lua (0 without one).", {"-> the count"}})
      .Static<&Log>("Log", {"Writes a line to the log.", {"text: the line"}})
      .Static<&LogWarning>("LogWarning", {"Writes a warning to the log.", {"text: the warning"}})
      .Static<&LogError>("LogError", {"Writes an error to the log.", {"text: the error"}})
      .Static<&GetUnixTime>("GetUnixTime", {"The current time in milliseconds since 1970-01-01 00:00 UTC.", {"-> the milliseconds (whole)"}})
      .Static<&GetTimeSeconds>("GetTimeSeconds", {"The current time in seconds since 1970-01-01 00:00 UTC, with a fraction.", {"-> the seconds"}})
      .Static<&GetTimeWholeSeconds>("GetTimeWholeSeconds", {"The current time in whole seconds since 1970-01-01 00:00 UTC.", {"-> the seconds, truncated"}})
      .Static<&FromUnixSeconds>("FromUnixSeconds", {"Converts seconds since 1970 to a local date and time, as ticks of 100 ns since the year 1.", {"seconds: seconds since 1970-01-01 00:00", "-> the local time in ticks"}})
      .Static<&ToIntNumber, &ToIntText>("ToInt", {"Converts a number (rounded half to even) or a decimal text to a 32-bit integer; raises an error on a malformed text or an out-of-range value.", {"value: the number", "|", "text: the decimal text", "-> the integer"}})
      .Static<&ToLongNumber, &ToLongText>("ToLong", {"Converts a number (rounded half to even) or a decimal text to a 64-bit integer; raises an error on a malformed text or an out-of-range value.", {"value: the number", "|", "text: the decimal text", "-> the integer"}})
      .Static<&ToFloatNumber, &ToFloatText>("ToFloat", {"Converts a number or a text to a float rounded to 2 decimals (ties to even).", {"value: the number", "|", "text: the text", "-> the rounded number"}})
      .Static<&RandomRange>("RandomRange", {"A random number between the two bounds.", {"minimum: the lower bound", "maximum: the upper bound", "-> the number"}})
      .Static<&SuffixAfterUnderscore>("SuffixAfterUnderscore", {"The part of a text after its last underscore (the whole text when it has none).", {"text: the text", "-> the suffix"}})
      .Static<&ContainsWorldPoint>("ContainsWorldPoint", {"Whether a world point lies inside a rectangle's world corners (edges included; z ignored).", {"rect: the RectTransform", "point: the world point (Vector3)", "-> true when inside"}})
      .Static<&ContainsPointLocal>("ContainsPointLocal", {"Whether a world point lies inside a rectangle, tested in the rectangle's local space.", {"rect: the RectTransform", "point: the world point (Vector3)", "-> true when inside"}})
      .Static<&RaycastLayer>("RaycastLayer", {"Casts a ray from the camera through a screen position against the shell's ray-cast layer.", {"camera: a live Camera component", "screenPosition: the screen position (Vector3)", "maxDistance: the ray's length", "-> the GameObject hit, or nil"}})
      .Static<&GetLocalIpAddress>("GetLocalIpAddress", {"The device's IPv4 address (the last of its interfaces listed), or an empty text.", {"-> the address"}})
      .Static<&GetDeviceModel>("GetDeviceModel", {"The device's model name.", {"-> the model"}})
      .Static<&GetOperatingSystem>("GetOperatingSystem", {"The operating system's name and version.", {"-> the text"}})
      .Static<&GetDeviceUniqueId>("GetDeviceUniqueId", {"The device's unique identifier.", {"-> the identifier"}})
      .Static<&GetDeviceIdentifier>("GetDeviceIdentifier", {"The identifier used for this device: the advertising identifier on iOS, the unique identifier elsewhere.", {"-> the identifier"}})
      .Static<&GetAdvertisingIdFor>("GetAdvertisingIdFor", {"The device's advertising identifier, returned at once.", {"callback: accepted but not called", "-> the identifier"}})
      .Static<&GetSystemText>("GetSystemText", {"The system's name with spaces turned to underscores on iOS, the app's version elsewhere.", {"-> the text"}})
      .Static<&GetEmptyText>("GetEmptyText", {"An empty text.", {"-> \"\""}})
      .Static<&Vibrate>("Vibrate", "Makes a handheld device vibrate.")
      .Static<&CanBoot>("CanBoot", {"Whether the game may start (always true).", {"-> true"}})
      .Static<&RequestViaAddress>("RequestViaAddress", {"Sends a GET request on an address whose host is replaced, carrying the original host in the Host header.", {"address: the URL", "host: the host to connect to instead", "-> the WebRequest, already sent"}})
      .Static<&ClearRequestHeaders>("ClearRequestHeaders", "Forgets every header added for PostText.")
      .Static<&AddRequestHeader>("AddRequestHeader", {"Adds a header to the requests of PostText; raises an error when the name is already added.", {"name: the header's name", "value: its value"}})
      .Static<&PostText>("PostText", {"Posts a text's UTF-8 bytes to an address with the added headers.", {"address: the URL", "text: the body", "-> the WWW request"}})
      .Static<&Quit>("Quit", {"Ends the run after this frame.", {"code?: the exit code, a 32-bit integer (nil for 0)"}})
      .Static<&GetSetting>("GetSetting", {"Reads a Key=Value setting given to the player with --set.", {"key: the setting's name", "fallback?: the value when it is not set (nil for \"\")", "-> the value"}});
}

}  // namespace shell
