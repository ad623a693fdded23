#pragma once
// Fixed texts of the device and SDK bridges: component type names, JSON member names shared
// with the scripts, texts passed to the scripts, log texts, Android method names and file
// patterns. One constant per text.

#include "src/ios/names.h"

namespace shell::platform_names {

// Component type names.
inline constexpr const char* kSdkManagerType = "SdkManager";
inline constexpr const char* kAvatarBridgeType = "AvatarBridge";
inline constexpr const char* kLocalNotificationType = "LocalNotificationScheduler";

// --- SdkManager ---
inline constexpr const char* kSdkInitLog = "SdkManager: channel SDK start";
inline constexpr const char* kSdkLoginLog = "SdkManager: login";
inline constexpr const char* kSdkInitFailedPrefix = "SdkManager: channel SDK initialisation failed: ";
inline constexpr const char* kPayCancelledText = "pay cancelled";
inline constexpr const char* kPayFailedText = "pay failed";
// The text the Android receivers compare with (and IsOkText tells).
inline constexpr const char* kOkText = "ok";
// The answer of RequestSharedMessage off iOS, and QueryActivityText off Android.
inline constexpr const char* kNoSharedMessageText = "none";
inline constexpr const char* kNoActivityText = "";
// The fixed text passed around the text of ActivityRequestH.
inline constexpr const char* kRequestHText = "shell";

// Role record members filled with fixed texts (A: members 10, 14, 17; B: member 11).
inline constexpr const char* kRoleFixedA = "none";
inline constexpr const char* kRoleFixedB = "0";

// JSON members of the role (Pay and UpdateRoleInfo).
inline constexpr const char* kServerId = "serverId";
inline constexpr const char* kServerName = "serverName";
inline constexpr const char* kRoleName = "roleName";
inline constexpr const char* kRoleId = "roleId";
inline constexpr const char* kRoleBalance = "balance";
inline constexpr const char* kVipLevel = "vipLevel";
inline constexpr const char* kRoleLevel = "roleLevel";
inline constexpr const char* kPartyName = "partyName";
inline constexpr const char* kCreateTime = "createTime";
inline constexpr const char* kPartyId = "partyId";
inline constexpr const char* kProfessionId = "professionId";
inline constexpr const char* kFriendList = "friendList";
inline constexpr const char* kPartyRoleId = "partyRoleId";
// JSON members of the order (Pay).
inline constexpr const char* kGoodsId = "goodsId";
inline constexpr const char* kGoodsName = "goodsName";
inline constexpr const char* kGoodsDesc = "goodsDesc";
inline constexpr const char* kOrderId = "orderId";
inline constexpr const char* kExtra = "extra";
inline constexpr const char* kPrice = "price";
inline constexpr const char* kAmount = "amount";
inline constexpr const char* kCount = "count";
// JSON members of the login result.
inline constexpr const char* kUid = "uid";
inline constexpr const char* kToken = "token";
inline constexpr const char* kChannelType = "channelType";

// Android activity method names.
inline constexpr const char* kAndroidRequestA = "requestA";
inline constexpr const char* kAndroidRequestB = "requestB";
inline constexpr const char* kAndroidRequestC = "requestC";
inline constexpr const char* kAndroidShareTexts = "shareWithTexts";
inline constexpr const char* kAndroidShareImage = "shareImage";
inline constexpr const char* kAndroidRequestD = "requestD";
inline constexpr const char* kAndroidRequestE = "requestE";
inline constexpr const char* kAndroidRequestF = "requestF";
inline constexpr const char* kAndroidRequestG = "requestG";
inline constexpr const char* kAndroidRequestH = "requestH";
inline constexpr const char* kAndroidQueryFlag = "queryFlag";
inline constexpr const char* kAndroidQueryText = "queryText";
inline constexpr const char* kAndroidNotifyA = "notifyA";
inline constexpr const char* kAndroidNotifyB = "notifyB";
inline constexpr const char* kAndroidNotifyC = "notifyC";
inline constexpr const char* kAndroidNotifyD = "notifyD";
inline constexpr const char* kAndroidNotifyE = "notifyE";

// Engine-message receivers of SdkManager (Android results and the native messenger results; the
// native layer's messages go by the names it sends them under).
inline constexpr const char* kWxLoginMessage = ios_names::kWxLoginMessage;
inline constexpr const char* kWxPayMessage = ios_names::kWxPayMessage;
inline constexpr const char* kWxShareMessage = ios_names::kWxShareMessage;
inline constexpr const char* kOnResultA = "OnResultA";
inline constexpr const char* kOnResultB = "OnResultB";
inline constexpr const char* kOnResultC = "OnResultC";
inline constexpr const char* kOnShareResult = "OnShareResult";
inline constexpr const char* kOnResultD = "OnResultD";
inline constexpr const char* kOnResultE = "OnResultE";
inline constexpr const char* kOnResultF1 = "OnResultF1";
inline constexpr const char* kOnResultF2 = "OnResultF2";
inline constexpr const char* kOnResultG = "OnResultG";
inline constexpr const char* kOnResultH = "OnResultH";
inline constexpr const char* kOnSharedMessage = "OnSharedMessage";
inline constexpr const char* kOnLoginSuccessMessage = "OnAndroidLoginSuccess";
inline constexpr const char* kOnLoginCancelMessage = "OnAndroidLoginCancel";
inline constexpr const char* kOnLoginFailedMessage = "OnAndroidLoginFailed";
inline constexpr const char* kOnPaySuccessMessage = "OnAndroidPaySuccess";
inline constexpr const char* kOnPayCancelMessage = "OnAndroidPayCancel";
inline constexpr const char* kOnPayFailedMessage = "OnAndroidPayFailed";
inline constexpr const char* kOnLogoutMessage = "OnAndroidLogout";
inline constexpr const char* kOnPrivacyMessage = "OnAndroidPrivacy";
inline constexpr const char* kOnAccountMessage = "OnAndroidAccount";

// Six further listener notifications: their log texts.
inline constexpr const char* kSwitchAccountSuccessLog = "SdkManager: account switched";
inline constexpr const char* kSwitchAccountFailedLog = "SdkManager: account switch failed";
inline constexpr const char* kExitSuccessLog = "SdkManager: exit";
inline constexpr const char* kRealNameLog = "SdkManager: real-name result";
inline constexpr const char* kSucceedLog = "SdkManager: succeeded";
inline constexpr const char* kFailedLog = "SdkManager: failed";

// --- AvatarBridge ---
inline constexpr const char* kLocalFilePrefix = "file://";
inline constexpr const char* kLocalFilePrefixWindows = "file:///";
inline constexpr const char* kUploadFieldName = "file";
inline constexpr const char* kUploadFileName = "avatar.jpg";
inline constexpr const char* kUploadContentType = "image/jpeg";
inline constexpr const char* kReplyStatus = "status";
inline constexpr const char* kReplyKind = "kind";
inline constexpr const char* kReplyPath = "path";
inline constexpr const char* kKindFullAddress = "url";
inline constexpr const char* kAddressSeparator = "/";
inline constexpr const char* kEmptyReplyLog = "AvatarBridge: empty reply from the avatar service";
inline constexpr const char* kBadReplyLog = "AvatarBridge: malformed reply from the avatar service: ";
inline constexpr const char* kRefusedPathLog = "AvatarBridge: refused a path outside the writable folder: ";
inline constexpr const char* kRefusedAddressLog = "AvatarBridge: refused an image address that is not http(s): ";
// Cached avatar files: names starting with the prefix and ending with the extension.
inline constexpr const char* kCacheFilePrefix = "avatar_";
inline constexpr const char* kCacheFileExtension = ".jpg";
inline constexpr const char* kAndroidOpenCamera = "openAvatarCamera";
inline constexpr const char* kAndroidOpenAlbum = "openAvatarAlbum";
inline constexpr const char* kAndroidAvatarRequest = "avatarRequest";
inline constexpr const char* kOnActivityResult = "OnActivityResult";
// The native layer's message with the path of the avatar image it saved.
inline constexpr const char* kAvatarMessage = ios_names::kAvatarMessage;

// --- BatteryInfo, ClipboardBridge ---
inline constexpr const char* kAndroidBatteryFile = "/sys/class/power_supply/battery/capacity";
inline constexpr const char* kBatteryErrorPrefix = "BatteryInfo: ";
inline constexpr const char* kAndroidSetClipboard = "setClipboardText";
inline constexpr const char* kAndroidGetClipboard = "getClipboardText";

}  // namespace shell::platform_names
