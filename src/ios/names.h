#pragma once
// Fixed texts of the native layer: the native messages it sends to the host object and its
// log texts.

namespace shell::ios_names {

inline constexpr const char* kWxLoginMessage = "wx_login_message";
inline constexpr const char* kWxPayMessage = "wx_pay_message";
inline constexpr const char* kWxShareMessage = "wx_share_message";
inline constexpr const char* kShareOkText = "ios_ok";
inline constexpr const char* kAvatarMessage = "avatar_message";

inline constexpr const char* kSdkInitFailed = "不能启动初始化：";
inline constexpr const char* kRegisteredModules = "-> registered mono modules ";

// Width of a saved avatar image and its JPEG quality.
inline constexpr int kAvatarWidth = 256;
inline constexpr float kAvatarJpegQuality = 0.5f;

}  // namespace shell::ios_names
