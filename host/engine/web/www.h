#pragma once
// WWW: the older request object. Constructing it starts the transfer (GET, or POST when it is
// given post data or a form); it is done on a later frame (see web_request.h). Awaitable:
//   WWW www("file:///path/bundle.unity3d");
//   co_await www;
//   AssetBundle* b = www.assetBundle();

#include <map>
#include <memory>
#include <string>

#include "host/engine/core/async_operation.h"
#include "host/engine/web/web_request.h"

namespace engine {

class AssetBundle;
class Texture2D;

class WWW {
 public:
  explicit WWW(std::string url);
  WWW(std::string url, std::string postData);
  WWW(std::string url, std::string postData, const std::map<std::string, std::string>& headers);
  WWW(std::string url, const WWWForm& form);

  const std::string& url() const;
  bool isDone() const;
  // Empty on success.
  std::string error() const;
  std::string text() const;
  const std::string& bytes() const;
  std::size_t bytesDownloaded() const;
  std::map<std::string, std::string> responseHeaders() const;
  // Made once from the downloaded bytes; null when they are not an image or the request failed.
  Texture2D* texture() const;
  // Made once from the downloaded bytes; null (error log) when they are not a bundle, the
  // request failed, or a bundle of the same name is already loaded.
  AssetBundle* assetBundle() const;
  float progress() const;
  float uploadProgress() const;
  // Aborts a running transfer and drops the reply.
  void Dispose();

  AsyncOperation operation() const;
  AsyncOperation::Awaiter operator co_await() const;

  struct State;

 private:
  void Start(std::string method, std::string body, bool hasBody, std::map<std::string, std::string> headers);
  std::shared_ptr<State> state_;
};

}  // namespace engine
