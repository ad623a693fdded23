#pragma once
// The messenger SDK's request and response records (what its app-side delegate receives) and
// the delegate interface. Error code 0 is success.

#include <optional>
#include <string>

namespace kits {

struct BaseReq {
  virtual ~BaseReq() = default;
  int type = 0;
  std::string openID;
};

struct BaseResp {
  virtual ~BaseResp() = default;
  int errCode = 0;
  std::optional<std::string> errStr;
  int type = 0;
};

// Authorisation (login) response: the authorisation code on success.
struct SendAuthResp : BaseResp {
  std::optional<std::string> code;
  std::optional<std::string> state;
  std::optional<std::string> lang;
  std::optional<std::string> country;
};

// Payment response.
struct PayResp : BaseResp {
  std::optional<std::string> returnKey;
};

// Share (send-message) response.
struct SendMessageToWXResp : BaseResp {
  std::optional<std::string> lang;
  std::optional<std::string> country;
};

// Error codes the SDK uses.
enum WXErrCode : int { WXSuccess = 0, WXErrCodeCommon = -1, WXErrCodeUserCancel = -2, WXErrCodeSentFail = -3,
                       WXErrCodeAuthDeny = -4, WXErrCodeUnsupport = -5 };

class WXApiDelegate {
 public:
  virtual ~WXApiDelegate() = default;
  virtual void onReq(const BaseReq& request) = 0;
  virtual void onResp(const BaseResp& response) = 0;
};

}  // namespace kits
