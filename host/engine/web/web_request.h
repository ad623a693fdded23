#pragma once
// Web requests: the modern request object and the multipart form. Transfers run on the web
// transport's worker (host/engine/web_transport.h); completion reaches the request through the
// frame loop (a hook in the Input phase publishes finished transfers), so a request sent in one
// frame is done at the earliest at the start of the next, and a routine awaiting it resumes after
// that frame's Update. URLs: http, https (the server's certificate is verified against the
// system's authorities, or against the bundle named by the setting "web.caBundle" or
// SetCaBundle), file://. Every request ends: failures are error text, never an exception.
// In simulated time (Time::realTimeMode() false) a frame with a request pending waits up to
// "web.simulatedFrameWaitMs" (default 20) for a reply, so frames stepped back to back do not
// outrun a local fetch; real time never waits.
//
//   WebRequest request = WebRequest::Get(url);
//   request.SetRequestHeader("X-Key", "v");
//   co_await request.SendWebRequest();
//   if (!request.error().empty()) ... else use request.text() / bytes() / texture()

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/engine/core/async_operation.h"
#include "host/engine/web/web_transport.h"

namespace engine {

class Texture2D;

// A form for POST: text fields and binary (file) fields, sent as multipart/form-data.
class WWWForm {
 public:
  void AddField(std::string fieldName, std::string value);
  void AddField(std::string fieldName, int value) { AddField(std::move(fieldName), std::to_string(value)); }
  // An empty file name becomes "file.dat"; an empty type "application/octet-stream".
  void AddBinaryData(std::string fieldName, std::string contents, std::string fileName = {}, std::string mimeType = {});
  // The body and its content type ("multipart/form-data; boundary=...").
  const std::string& data() const;
  std::map<std::string, std::string> headers() const;
  bool empty() const { return fields_.empty(); }

 private:
  struct Field {
    std::string name, value, fileName, mimeType;
    bool binary = false;
  };
  void Build() const;
  std::vector<Field> fields_;
  mutable bool built_ = false;
  mutable std::string boundary_, data_;
};

class WebRequest {
 public:
  static WebRequest Get(std::string url);
  static WebRequest Post(std::string url, const WWWForm& form);
  // A raw body with its content type.
  static WebRequest Post(std::string url, std::string body, std::string contentType);
  // A GET whose reply is an image: texture() decodes it.
  static WebRequest GetTexture(std::string url);
  WebRequest(std::string url, std::string method);

  // The certificate authorities for https (PEM file); empty = the system's. Also read from the
  // setting "web.caBundle" when this is not set.
  static void SetCaBundle(std::string path);
  // Publishes finished transfers (the frame loop does it; tools without a loop call it).
  static int Poll();

  const std::string& url() const;
  const std::string& method() const;
  void SetRequestHeader(std::string name, std::string value);
  // Seconds for the whole transfer; 0 = no limit.
  int timeout() const;
  void setTimeout(int seconds);
  // Seconds to connect, the TLS handshake included; 0 = the transport's default.
  int connectTimeout() const;
  void setConnectTimeout(int seconds);
  // The transfer fails ("Request timeout") when it moves fewer than `bytesPerSecond` bytes a
  // second, on average, for `seconds`; 0 in either = no limit.
  void SetLowSpeedLimit(long bytesPerSecond, int seconds);
  // URL schemes, comma-separated (e.g. "https"): those the address may use (default
  // "http,https,file") and those a redirect may lead to (default "http,https"). A request to, or
  // redirected to, any other scheme fails without sending anything there.
  void SetAllowedSchemes(std::string schemes);
  void SetRedirectSchemes(std::string schemes);
  // Download to a file instead of memory (folders are made; a failed download leaves no file).
  void SetDownloadFile(std::string path);

  // Starts the transfer (once; a second call returns the same operation).
  AsyncOperation SendWebRequest();
  bool isDone() const;
  // Transport failure (no reply) or an HTTP error status.
  bool isNetworkError() const;
  bool isHttpError() const;
  // Empty when the request succeeded (or is not done).
  std::string error() const;
  long responseCode() const;
  std::string GetResponseHeader(const std::string& name) const;
  std::map<std::string, std::string> GetResponseHeaders() const;
  const std::string& bytes() const;
  std::string text() const;
  // The reply decoded as PNG/JPEG (made once; null when the reply is not an image).
  Texture2D* texture() const;
  float downloadProgress() const;
  float uploadProgress() const;
  std::uint64_t downloadedBytes() const;
  std::uint64_t uploadedBytes() const;
  void Abort();
  // Aborts a running transfer and drops the reply.
  void Dispose();

  struct State;

 private:
  std::shared_ptr<State> state_;
};

namespace detail {
// Starts a transfer and completes `op` when it is published (shared by WebRequest and WWW). The
// certificate authorities come from SetCaBundle or the setting "web.caBundle".
std::shared_ptr<WebTransfer> StartWebTransfer(WebTransferOptions options, AsyncOperation op);
extern const std::string kEmpty;
}  // namespace detail

}  // namespace engine
