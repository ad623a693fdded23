#pragma once
// The transfer engine under the web requests: libcurl's multi interface on one worker thread.
// Start() hands a transfer to the worker and returns at once; the worker moves every transfer
// along concurrently (http, https with certificate checks, file://). Results become visible to
// the main thread only in Poll(), which the web requests call once per frame: a transfer started
// in one frame is never reported finished in that same frame's earlier phases, and the main
// thread never waits for the network.
//
// Every transfer ends: a refused connection, a certificate that does not verify, a timeout (also
// a connect timeout or a low-speed limit), an HTTP error status, a reply cut short, an unknown or
// not allowed URL scheme, a redirect to a scheme not allowed each finish it with error text.
// Transfers share name look-ups and TLS sessions (a later request to the same server resumes its
// session; a session is only reused under the same certificate settings).

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct WebTransferOptions {
  std::string method = "GET";  // GET, POST, PUT, HEAD, DELETE or any other verb
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;             // request body (sent when hasBody, or for POST/PUT)
  bool hasBody = false;
  std::string downloadPath;     // non-empty: the reply body goes to this file, not to memory
  int timeoutSeconds = 0;       // whole transfer; 0 = no limit
  int connectTimeoutMs = 0;     // connecting (TCP and TLS); 0 = the library's default
  // Low-speed limit: the transfer fails ("Request timeout") when it moves fewer than
  // lowSpeedBytesPerSecond bytes a second, on average, for lowSpeedSeconds. 0 in either = none.
  long lowSpeedBytesPerSecond = 0;
  int lowSpeedSeconds = 0;
  // URL schemes, comma-separated: those the address may use, and those a redirect may lead to.
  // An address or a redirect with any other scheme fails the transfer before anything is sent
  // there ("Unsupported URL scheme", "Redirect refused").
  std::string schemes = "http,https,file";
  std::string redirectSchemes = "http,https";
  std::string caBundle;         // certificate authorities (PEM file); empty = the default below
  bool verifyCertificates = true;
};

class WebTransfer {
 public:
  // Main-thread view: true once Poll() has published the end of the transfer.
  bool finished() const { return finished_; }

  // Valid once finished().
  const std::string& error() const { return error_; }      // empty = success
  long responseCode() const { return responseCode_; }       // 0 when no HTTP reply (file://, failure)
  const std::string& body() const { return body_; }         // empty when downloading to a file
  std::string responseHeader(const std::string& name) const;  // case-insensitive; "" when absent
  const std::map<std::string, std::string>& responseHeaders() const { return headers_; }
  bool httpError() const { return responseCode_ >= 400; }

  // Live figures (any thread).
  std::uint64_t downloadedBytes() const { return downloaded_.load(); }
  std::uint64_t downloadTotal() const { return downloadTotal_.load(); }  // 0 = unknown
  std::uint64_t uploadedBytes() const { return uploaded_.load(); }
  std::uint64_t uploadTotal() const { return uploadTotal_.load(); }
  // 0..1; 1 once finished (also on failure, as the engine reports it); -1 is never returned.
  float downloadProgress() const;
  float uploadProgress() const;

  // Stops the transfer; it finishes with the error "Request aborted" at the next Poll().
  void Abort();

  // Runs on the main thread inside Poll() when the transfer is published.
  std::function<void()> onFinished;

 private:
  friend class WebTransport;
  friend struct WebTransportWorker;
  WebTransferOptions options_;
  void* easy_ = nullptr;        // CURL*, owned by the worker
  void* headerList_ = nullptr;  // curl_slist*
  void* file_ = nullptr;        // FILE* when downloading to a file
  std::string filePath_;
  char errorBuffer_[256] = {};
  std::string statusLine_;

  std::atomic<std::uint64_t> downloaded_{0}, downloadTotal_{0}, uploaded_{0}, uploadTotal_{0};
  std::atomic<bool> abortRequested_{false};
  bool workerDone_ = false;     // guarded by the worker mutex
  bool finished_ = false;       // main thread
  std::string error_;
  long responseCode_ = 0;
  std::string body_;
  std::map<std::string, std::string> headers_;  // lower-case names
};

class WebTransport {
 public:
  static std::shared_ptr<WebTransfer> Start(WebTransferOptions options);
  // Publishes the transfers that ended since the last call and runs their onFinished (main
  // thread). Returns how many were published. With `waitMs` > 0 and transfers pending but none
  // ended yet, waits up to that long for the first one to end (simulated time uses this so that
  // frames stepped back to back do not outrun a fetch).
  static int Poll(int waitMs = 0);
  // Transfers started and not yet published.
  static std::size_t pendingCount();

  // The certificate authority bundle used when a request names none (empty = the system's).
  static void SetDefaultCaBundle(std::string path);
  static std::string defaultCaBundle();
};

}  // namespace engine
