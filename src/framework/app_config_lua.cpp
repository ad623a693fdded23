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
#define SHELL_CONFIG_ACCESSORS(field)                                                    \
  decltype(AppConfig::field) Get##field() { return AppConfig::field; }                  \
  void Set##field(decltype(AppConfig::field) value) { AppConfig::field = std::move(value); }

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
  return *C;
}

std::string ProjectRoot() { return AppConfig::ProjectRoot(); }
std::string ProjectRootB() { return AppConfig::ProjectRootB(); }

// AppUtil entries with Lua-friendly shapes.
std::string WritableRoot() { return AppUtil::WritableRoot(); }
std::string TextMd5(const std::string& text) { return AppUtil::TextMd5(text); }
std::string FileMd5(const std::string& path) { return AppUtil::FileMd5(path); }
void Log(const std::string& text) { AppUtil::Log(text); }
void LogWarning(const std::string& text) { AppUtil::LogWarning(text); }
void LogError(const std::string& text) { AppUtil::LogError(text); }
double ToIntNumber(double v) { return AppUtil::ToInt(v); }
double ToFloatNumber(double v) { return AppUtil::ToFloat(v); }
double ToFloatText(const std::string& v) { return AppUtil::ToFloat(v); }
std::int64_t ToLongNumber(double v) { return AppUtil::ToLong(v); }
std::int64_t ToLongText(const std::string& v) { return AppUtil::ToLong(v); }
double ToIntText(const std::string& v) { return AppUtil::ToInt(v); }
double RandomRange(double a, double b) { return AppUtil::RandomRange(static_cast<float>(a), static_cast<float>(b)); }
std::string SuffixAfterUnderscore(const std::string& t) { return AppUtil::SuffixAfterUnderscore(t); }
bool ExistsUnderWritableRoot(const std::string& p) { return AppUtil::ExistsUnderWritableRoot(p); }
std::string ReadAllText(const std::string& p) { return AppUtil::ReadAllText(p); }
std::int64_t GetUnixTime() { return AppUtil::GetUnixTime(); }
double GetTimeSeconds() { return AppUtil::GetTimeSeconds(); }
double GetTimeWholeSeconds() { return AppUtil::GetTimeWholeSeconds(); }
double FromUnixSeconds(std::int64_t s) {
  // Local wall-clock ticks (100 ns since year 1) as a number; scripts format it themselves.
  return static_cast<double>(AppUtil::FromUnixSeconds(s).ticks);
}
bool HasNetwork() { return AppUtil::HasNetwork(); }
bool OnLocalNetwork() { return AppUtil::OnLocalNetwork(); }
std::string GetLocalIpAddress() { return AppUtil::GetLocalIpAddress(); }
std::string GetDeviceModel() { return AppUtil::GetDeviceModel(); }
std::string GetOperatingSystem() { return AppUtil::GetOperatingSystem(); }
std::string GetDeviceUniqueId() { return AppUtil::GetDeviceUniqueId(); }
std::string GetDeviceIdentifier() { return AppUtil::GetDeviceIdentifier(); }
std::string GetAdvertisingIdFor(const luakit::LuaFunctionRef&) { return AppUtil::GetAdvertisingId(); }
std::string GetSystemText() { return AppUtil::GetSystemText(); }
std::string GetEmptyText() { return AppUtil::GetEmptyText(); }
std::string StreamingRoot() { return AppUtil::StreamingRoot(); }
std::string GetStreamingAssetsUrl() { return AppUtil::GetStreamingAssetsUrl(); }
std::string GetWritableRootUrl() { return AppUtil::GetWritableRootUrl(); }
double CheckProjectFolders() { return AppUtil::CheckProjectFolders(); }
void Vibrate() { AppUtil::Vibrate(); }
bool CanBoot() { return AppUtil::CanBoot(); }
void CollectAllGarbage() { AppUtil::CollectAllGarbage(); }
double GetLuaObjectCount() { return AppUtil::GetLuaObjectCount(); }
luakit::LuaFunctionRef GetTableFunction(const std::string& t, const std::string& k) { return AppUtil::GetTableFunction(t, k); }
std::optional<std::vector<luakit::LuaValue>> CallLuaFunction(const std::string& moduleName, const std::string& functionName,
                                                             std::optional<std::vector<luakit::LuaValue>> args) {
  return AppUtil::CallLuaFunction(moduleName, functionName, args.value_or(std::vector<luakit::LuaValue>{}));
}
AppUtil::Action ToDelegate(const luakit::LuaFunctionRef& fn) { return AppUtil::ToDelegate(fn); }
bool ContainsWorldPoint(const engine::RectTransform& rect, engine::Vector3 point) {
  return AppUtil::ContainsWorldPoint(rect, point);
}
bool ContainsPointLocal(const engine::RectTransform& rect, engine::Vector3 point) {
  return AppUtil::ContainsPointLocal(rect, point);
}
// The camera arrives as the component it is (the engine's camera has no Lua class of its own).
engine::GameObject* RaycastLayer(engine::Component* camera, engine::Vector3 screenPosition, float maxDistance) {
  auto* cam = dynamic_cast<engine::Camera*>(camera);
  if (!cam || cam->destroyed()) throw std::invalid_argument("AppUtil.RaycastLayer: argument #1 must be a live camera");
  return AppUtil::RaycastLayer(*cam, screenPosition, maxDistance);
}
engine::WebRequest RequestViaAddress(const std::string& address, const std::string& host) {
  return AppUtil::RequestViaAddress(address, host);
}
void AddRequestHeader(const std::string& name, const std::string& value) { AppUtil::AddRequestHeader(name, value); }
void ClearRequestHeaders() { AppUtil::ClearRequestHeaders(); }
std::shared_ptr<engine::WWW> PostText(const std::string& address, const std::string& text) {
  return AppUtil::PostText(address, text);
}
// The desktop player's run controls: ends the run after this frame, and reads the player's
// --set Key=Value settings.
void Quit(std::optional<double> code) { engine::Application::Quit(static_cast<int>(code.value_or(0))); }
std::string GetSetting(const std::string& key, std::optional<std::string> fallback) {
  return engine::Settings::Get(key, fallback.value_or(""));
}
}  // namespace

void BindFrameworkLua(lua_State* L, const char* moduleName) {
  luakit::Module module(L, moduleName);
  module.Class<AppConfig>("AppConfig")
      .StaticProperty<&GetUpdateSuffixEnabled, &SetUpdateSuffixEnabled>("UpdateSuffixEnabled")
      .StaticProperty<&GetDebugMode, &SetDebugMode>("DebugMode")
      .StaticProperty<&GetSwitchA, &SetSwitchA>("SwitchA")
      .StaticProperty<&GetSwitchB, &SetSwitchB>("SwitchB")
      .StaticProperty<&GetSwitchC, &SetSwitchC>("SwitchC")
      .StaticProperty<&GetDevelopmentMode, &SetDevelopmentMode>("DevelopmentMode")
      .StaticProperty<&GetTextA, &SetTextA>("TextA")
      .StaticProperty<&GetTextB, &SetTextB>("TextB")
      .StaticProperty<&GetNumberA, &SetNumberA>("NumberA")
      .StaticProperty<&GetServerPort, &SetServerPort>("ServerPort")
      .StaticProperty<&GetServerHost, &SetServerHost>("ServerHost")
      .StaticProperty<&GetNumberB, &SetNumberB>("NumberB")
      .StaticProperty<&GetAvatarServiceUrl, &SetAvatarServiceUrl>("AvatarServiceUrl")
      .StaticProperty<&GetContentServerUrl, &SetContentServerUrl>("ContentServerUrl")
      .StaticProperty<&GetContentPath, &SetContentPath>("ContentPath")
      .StaticProperty<&GetTextC, &SetTextC>("TextC")
      .StaticProperty<&GetDeviceId, &SetDeviceId>("DeviceId")
      .StaticProperty<&GetEntryText, &SetEntryText>("EntryText")
      .StaticProperty<&GetCacheCapacity, &SetCacheCapacity>("CacheCapacity")
      .StaticProperty<&GetMaxFrameLength, &SetMaxFrameLength>("MaxFrameLength")
      .StaticProperty<&GetDownloadRetryLimit, &SetDownloadRetryLimit>("DownloadRetryLimit")
      .StaticProperty<&GetDownloadConnectTimeout, &SetDownloadConnectTimeout>("DownloadConnectTimeout")
      .StaticProperty<&GetDownloadLowSpeedLimit, &SetDownloadLowSpeedLimit>("DownloadLowSpeedLimit")
      .StaticProperty<&GetDownloadLowSpeedTime, &SetDownloadLowSpeedTime>("DownloadLowSpeedTime")
      .StaticProperty<&GetMaxQueuedNetEvents, &SetMaxQueuedNetEvents>("MaxQueuedNetEvents")
      .StaticProperty<&GetMaxQueuedNetBytes, &SetMaxQueuedNetBytes>("MaxQueuedNetBytes")
      .StaticProperty<&GetNetDeliveryBudgetMs, &SetNetDeliveryBudgetMs>("NetDeliveryBudgetMs")
      .StaticProperty<&GetMaxPendingSendBytes, &SetMaxPendingSendBytes>("MaxPendingSendBytes")
      .StaticProperty<&GetWatchdogSeconds, &SetWatchdogSeconds>("WatchdogSeconds")
      .StaticProperty<&ProjectRoot>("ProjectRoot")
      .StaticProperty<&ProjectRootB>("ProjectRootB")
      .StaticProperty<&ConstantText<&AppConfig::AssetFolderPrefix>>("AssetFolderPrefix")
      .StaticProperty<&ConstantText<&AppConfig::ConstantA>>("ConstantA")
      .StaticProperty<&ConstantText<&AppConfig::BundlePrefixB>>("BundlePrefixB")
      .StaticProperty<&ConstantText<&AppConfig::BundlePrefixA>>("BundlePrefixA")
      .StaticProperty<&ConstantText<&AppConfig::ConstantB>>("ConstantB")
      .StaticProperty<&ConstantText<&AppConfig::ConstantC>>("ConstantC")
      .StaticProperty<&ConstantText<&AppConfig::ConstantD>>("ConstantD")
      .StaticProperty<&ConstantText<&AppConfig::AppFolderName>>("AppFolderName")
      .StaticProperty<&ConstantText<&AppConfig::KitScriptPrefix>>("KitScriptPrefix")
      .StaticProperty<&ConstantText<&AppConfig::ConstantE>>("ConstantE")
      .StaticProperty<&ConstantText<&AppConfig::BundleExtension>>("BundleExtension")
      .StaticProperty<&ConstantText<&AppConfig::ManifestBundleName>>("ManifestBundleName")
      .StaticProperty<&ConstantText<&AppConfig::ConstantF>>("ConstantF")
      .StaticProperty<&ConstantText<&AppConfig::ConstantG>>("ConstantG")
      .StaticProperty<&ConstantText<&AppConfig::ConstantH>>("ConstantH");

  module.Class<AppUtil>("AppUtil")
      .Constructor<luakit::Ctor<>>()
      .StaticProperty<&WritableRoot>("WritableRoot")
      .StaticProperty<&StreamingRoot>("StreamingRoot")
      .StaticProperty<&HasNetwork>("HasNetwork")
      .StaticProperty<&OnLocalNetwork>("OnLocalNetwork")
      .Static<&GetStreamingAssetsUrl>("GetStreamingAssetsUrl")
      .Static<&GetWritableRootUrl>("GetWritableRootUrl")
      .Static<&ExistsUnderWritableRoot>("ExistsUnderWritableRoot")
      .Static<&ReadAllText>("ReadAllText")
      .Static<&FileMd5>("FileMd5")
      .Static<&TextMd5>("TextMd5")
      .Static<&CheckProjectFolders>("CheckProjectFolders")
      .Static<&CallLuaFunction>("CallLuaFunction")
      .Static<&GetTableFunction>("GetTableFunction")
      .Static<&ToDelegate>("ToDelegate")
      .Static<&CollectAllGarbage>("CollectAllGarbage")
      .Static<&GetLuaObjectCount>("GetLuaObjectCount")
      .Static<&Log>("Log")
      .Static<&LogWarning>("LogWarning")
      .Static<&LogError>("LogError")
      .Static<&GetUnixTime>("GetUnixTime")
      .Static<&GetTimeSeconds>("GetTimeSeconds")
      .Static<&GetTimeWholeSeconds>("GetTimeWholeSeconds")
      .Static<&FromUnixSeconds>("FromUnixSeconds")
      .Static<&ToIntNumber, &ToIntText>("ToInt")
      .Static<&ToLongNumber, &ToLongText>("ToLong")
      .Static<&ToFloatNumber, &ToFloatText>("ToFloat")
      .Static<&RandomRange>("RandomRange")
      .Static<&SuffixAfterUnderscore>("SuffixAfterUnderscore")
      .Static<&ContainsWorldPoint>("ContainsWorldPoint")
      .Static<&ContainsPointLocal>("ContainsPointLocal")
      .Static<&RaycastLayer>("RaycastLayer")
      .Static<&GetLocalIpAddress>("GetLocalIpAddress")
      .Static<&GetDeviceModel>("GetDeviceModel")
      .Static<&GetOperatingSystem>("GetOperatingSystem")
      .Static<&GetDeviceUniqueId>("GetDeviceUniqueId")
      .Static<&GetDeviceIdentifier>("GetDeviceIdentifier")
      .Static<&GetAdvertisingIdFor>("GetAdvertisingIdFor")
      .Static<&GetSystemText>("GetSystemText")
      .Static<&GetEmptyText>("GetEmptyText")
      .Static<&Vibrate>("Vibrate")
      .Static<&CanBoot>("CanBoot")
      .Static<&RequestViaAddress>("RequestViaAddress")
      .Static<&ClearRequestHeaders>("ClearRequestHeaders")
      .Static<&AddRequestHeader>("AddRequestHeader")
      .Static<&PostText>("PostText")
      .Static<&Quit>("Quit")
      .Static<&GetSetting>("GetSetting");
}

}  // namespace shell
