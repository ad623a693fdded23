#pragma once
// The sample's content server: the files of one folder over HTTP/1.1 or HTTPS, GET and HEAD only,
// with keep-alive (and, over HTTPS, TLS session resumption), as a device's content server would.
//
// A developer may point a device at it, so every peer is held to limits: only regular files whose
// real path lies inside the content folder are served (a link leading out is "not found"); a
// request body is refused beyond `maxBody` (413), a head beyond `maxHeaderCount` header lines or
// `maxHeadBytes` bytes (431; a request line alone beyond it 414); the TLS handshake and the whole
// request head (also the wait for the next request of a kept-alive connection) must arrive within
// `headTimeout`, and each piece of a reply must be taken within `sendTimeout`, or the connection
// is closed. Connections are served asynchronously on `threads` threads, so connections that
// dawdle do not hold up the others; beyond `maxConnections` at once a new one is closed at once.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace sample {

struct ContentServerOptions {
  std::string root;  // the content folder
  std::string bindAddress = "127.0.0.1";
  std::uint16_t port = 0;  // 0 = any free port
  // Both set: HTTPS with this certificate chain and private key (PEM files).
  std::string certFile, keyFile;
  std::size_t threads = 4;
  std::chrono::milliseconds headTimeout{10000};
  std::chrono::milliseconds sendTimeout{30000};
  std::size_t maxBody = 4096;
  std::size_t maxHeaderCount = 100;
  std::size_t maxHeadBytes = 16 * 1024;
  std::size_t maxConnections = 512;
  std::size_t maxRequestsPerConnection = 1000;
  // One line per request ("GET /path -> 200") and per refused connection; called from the
  // server's threads.
  std::function<void(const std::string&)> log;
};

class ContentServer {
 public:
  explicit ContentServer(ContentServerOptions options);
  ~ContentServer();
  ContentServer(const ContentServer&) = delete;
  ContentServer& operator=(const ContentServer&) = delete;
  // Loads the certificate (HTTPS), binds and starts serving; throws std::runtime_error when the
  // content folder, the certificate or the key cannot be used or the port cannot be bound.
  void Start();
  void Stop();
  std::uint16_t port() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sample
