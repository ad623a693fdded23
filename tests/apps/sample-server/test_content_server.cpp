// The sample's content server, in-process on loopback: what it serves from its folder, the limits
// it holds every peer to, keep-alive, and HTTPS with session resumption.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "apps/sample-server/content_server.h"
#include "tests/host/engine/web/web_test_server.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A blocking loopback connection with a receive timeout, so that no test can hang on it.
class Peer {
 public:
  explicit Peer(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    timeval tv{5, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  }
  ~Peer() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool connected() const { return connected_; }
  int fd() const { return fd_; }
  bool Send(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  }
  // One reply: the status, the head and the body (by its Content-Length); nullopt when the
  // connection ends or times out first.
  struct Reply {
    int status = 0;
    std::string head, body;
  };
  std::optional<Reply> Read(bool noBody = false) {
    for (;;) {
      const std::size_t end = buffer_.find("\r\n\r\n");
      if (end != std::string::npos) {
        Reply r;
        r.head = buffer_.substr(0, end + 4);
        r.status = std::atoi(r.head.c_str() + 9);
        std::size_t length = 0;
        const std::size_t at = r.head.find("Content-Length: ");
        if (at != std::string::npos) length = std::stoul(r.head.substr(at + 16));
        if (noBody) length = 0;
        if (buffer_.size() >= end + 4 + length) {
          r.body = buffer_.substr(end + 4, length);
          buffer_.erase(0, end + 4 + length);
          return r;
        }
      }
      if (!Fill()) return std::nullopt;
    }
  }
  // True when the server has closed the connection (after what it sent is read).
  bool Closed() {
    char c;
    for (;;) {
      const ssize_t n = ::recv(fd_, &c, 1, 0);
      if (n == 0) return true;
      if (n < 0) return errno == ECONNRESET;
    }
  }

 private:
  bool Fill() {
    char chunk[65536];
    const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
    if (n <= 0) return false;
    buffer_.append(chunk, static_cast<std::size_t>(n));
    return true;
  }
  int fd_ = -1;
  bool connected_ = false;
  std::string buffer_;
};

std::string Get(const std::string& path, const std::string& extra = "") {
  return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extra + "\r\n";
}

class ContentServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = webtest::TempDir("sample_content");
    content_ = base_ / "content";
    fs::create_directories(content_ / "data");
    fs::create_directories(base_ / "outside");
    Write(content_ / "a.txt", "hello");
    Write(content_ / "data" / "b.bin", std::string(200000, 'b'));
    Write(base_ / "secret.txt", "secret");
    Write(base_ / "outside" / "secret.txt", "secret in a folder");
  }
  void TearDown() override {
    server_.reset();
    fs::remove_all(base_);
  }
  static void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  void StartServer(sample::ContentServerOptions options = {}) {
    options.root = content_.string();
    options.log = [this](const std::string& line) {
      std::lock_guard lock(logMutex_);
      log_ += line + "\n";
    };
    server_ = std::make_unique<sample::ContentServer>(options);
    server_->Start();
  }
  int port() const { return server_->port(); }
  std::optional<Peer::Reply> Request(const std::string& request) {
    Peer peer(port());
    if (!peer.connected() || !peer.Send(request)) return std::nullopt;
    return peer.Read(request.rfind("HEAD", 0) == 0);
  }
  std::string Log() {
    std::lock_guard lock(logMutex_);
    return log_;
  }

  fs::path base_, content_;
  std::unique_ptr<sample::ContentServer> server_;
  std::mutex logMutex_;
  std::string log_;
};

// Only regular files whose real path lies inside the content folder are served: links that lead
// out (to a file, to a folder, relative) are not found; links inside are followed.
TEST_F(ContentServerTest, ServesRegularFilesInsideTheFolderOnly) {
  fs::create_symlink(base_ / "secret.txt", content_ / "file-link.txt");
  fs::create_directory_symlink(base_ / "outside", content_ / "folder-link");
  fs::create_symlink("../secret.txt", content_ / "relative-link.txt");
  fs::create_symlink("a.txt", content_ / "inside-link.txt");
  fs::create_directory_symlink("data", content_ / "inside-folder");
  ASSERT_EQ(::mkfifo((content_ / "pipe").c_str(), 0600), 0);  // opening it must not wait for a writer
  StartServer();
  struct Case {
    const char* path;
    int status;
    const char* body;
  } cases[] = {
      {"/a.txt", 200, "hello"},
      {"/a%2etxt", 200, "hello"},
      {"/a.txt?v=2", 200, "hello"},
      {"/inside-link.txt", 200, "hello"},
      {"/file-link.txt", 404, nullptr},
      {"/folder-link/secret.txt", 404, nullptr},
      {"/relative-link.txt", 404, nullptr},
      {"/../secret.txt", 404, nullptr},
      {"/%2e%2e/secret.txt", 404, nullptr},
      {"/data/../../secret.txt", 404, nullptr},
      {"/data", 404, nullptr},
      {"/data/", 404, nullptr},
      {"/", 404, nullptr},
      {"/missing.txt", 404, nullptr},
      {"/pipe", 404, nullptr},
      {"/a.txt%00.png", 404, nullptr},
      {"/a%zz", 400, nullptr},
      {"a.txt", 400, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto reply = Request(Get(c.path));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, c.status) << reply->head;
    if (c.body) {
      EXPECT_EQ(reply->body, c.body);
    }
    EXPECT_EQ(reply->body.find("secret"), std::string::npos);
  }
  auto bin = Request(Get("/inside-folder/b.bin"));
  ASSERT_TRUE(bin);
  EXPECT_EQ(bin->status, 200);
  EXPECT_EQ(bin->body, std::string(200000, 'b'));
  auto head = Request("HEAD /a.txt HTTP/1.1\r\nHost: x\r\n\r\n");
  ASSERT_TRUE(head);
  EXPECT_EQ(head->status, 200);
  EXPECT_NE(head->head.find("Content-Length: 5\r\n"), std::string::npos);
  auto post = Request("POST /a.txt HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\nabc");
  ASSERT_TRUE(post);
  EXPECT_EQ(post->status, 405);
}

// The server takes no body: a small one is dropped, a larger one refused (413) before it is read,
// one of undeclared length refused (411). The connection ends after a refusal; the server goes on.
TEST_F(ContentServerTest, OversizedBodiesAreRefused) {
  StartServer();
  {
    Peer peer(port());
    ASSERT_TRUE(peer.Send("POST /a.txt HTTP/1.1\r\nHost: x\r\nContent-Length: 268435456\r\n\r\n"));
    peer.Send(std::string(64 * 1024, 'x'));  // the start of the body
    auto reply = peer.Read();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 413);
    EXPECT_TRUE(peer.Closed());
  }
  {
    auto reply = Request("POST /a.txt HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 411);
  }
  {
    // A small body is dropped; the next request on the connection is served.
    Peer peer(port());
    ASSERT_TRUE(peer.Send("GET /a.txt HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n" + std::string(100, 'y') +
                          Get("/a.txt")));
    for (int i = 0; i < 2; ++i) {
      auto reply = peer.Read();
      ASSERT_TRUE(reply);
      EXPECT_EQ(reply->status, 200);
      EXPECT_EQ(reply->body, "hello");
    }
  }
  EXPECT_NE(Log().find("-> 413"), std::string::npos) << Log();
}

// Too many header lines, too large a head, too long a request line: each refused with its status.
TEST_F(ContentServerTest, HeadLimitsAreHeld) {
  sample::ContentServerOptions options;
  options.maxHeaderCount = 100;
  options.maxHeadBytes = 16 * 1024;
  StartServer(options);
  auto lines = [](int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "X-" + std::to_string(i) + ": v\r\n";
    return text;
  };
  struct Case {
    const char* what;
    std::string request;
    int status;
  } cases[] = {
      {"99 header lines and Host", Get("/a.txt", lines(99)), 200},
      {"101 header lines", Get("/a.txt", lines(101)), 431},
      {"one header line of 20 KB", Get("/a.txt", "X-Big: " + std::string(20000, 'v') + "\r\n"), 431},
      {"a request line of 20 KB", Get("/" + std::string(20000, 'p')), 414},
      {"no version", "GET /a.txt\r\n\r\n", 400},
      {"HTTP/2", "GET /a.txt HTTP/2.0\r\n\r\n", 505},
      {"a header line without a colon", Get("/a.txt", "broken\r\n"), 400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto reply = Request(c.request);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, c.status);
  }
  {
    // A peer that never stops sending header lines is refused once the head outgrows its limit,
    // not read on for ever.
    Peer peer(port());
    ASSERT_TRUE(peer.Send("GET /a.txt HTTP/1.1\r\n"));
    std::atomic<bool> stop{false};
    std::thread flood([&] {
      const std::string block = lines(1000);
      while (!stop && peer.Send(block)) {
      }
    });
    auto reply = peer.Read();
    stop = true;
    flood.join();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 431);
  }
}

// Connections that drip their head a byte at a time, more of them than the server has threads,
// do not hold up a real request; each is closed once the head deadline passes.
TEST_F(ContentServerTest, DrippingConnectionsDoNotStarveOthers) {
  sample::ContentServerOptions options;
  options.threads = 2;
  options.headTimeout = 1000ms;
  StartServer(options);
  const std::size_t drippers = options.threads + 1;
  std::vector<std::unique_ptr<Peer>> slow;
  for (std::size_t i = 0; i < drippers; ++i) {
    slow.push_back(std::make_unique<Peer>(port()));
    ASSERT_TRUE(slow.back()->connected());
  }
  std::atomic<bool> stop{false};
  std::thread drip([&] {
    const std::string head = Get("/a.txt", "X-Slow: " + std::string(100, 's') + "\r\n");
    for (std::size_t at = 0; !stop && at < head.size(); ++at) {
      for (auto& p : slow) p->Send(head.substr(at, 1));
      std::this_thread::sleep_for(100ms);
    }
  });
  std::this_thread::sleep_for(200ms);
  const auto t0 = std::chrono::steady_clock::now();
  auto reply = Request(Get("/a.txt"));
  const auto waited = std::chrono::steady_clock::now() - t0;
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200);
  EXPECT_LT(waited, 900ms) << "served before the drippers' deadline";
  // The drippers are cut off by the deadline, though they still send.
  for (auto& p : slow) EXPECT_TRUE(p->Closed());
  const auto cut = std::chrono::steady_clock::now() - t0;
  stop = true;
  drip.join();
  EXPECT_LT(cut, 3s);
  EXPECT_NE(Log().find("-> 408"), std::string::npos) << Log();
}

// Requests share a connection (HTTP/1.1 by default, HTTP/1.0 on request); "Connection: close"
// and an HTTP/1.0 request without keep-alive end it after the reply.
TEST_F(ContentServerTest, KeepAliveAndClose) {
  StartServer();
  {
    Peer peer(port());
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(peer.Send(Get(i == 1 ? "/missing" : "/a.txt")));
      auto reply = peer.Read();
      ASSERT_TRUE(reply);
      EXPECT_EQ(reply->status, i == 1 ? 404 : 200);
    }
  }
  for (const std::string& request :
       {Get("/a.txt", "Connection: close\r\n"), std::string("GET /a.txt HTTP/1.0\r\n\r\n")}) {
    Peer peer(port());
    ASSERT_TRUE(peer.Send(request));
    auto reply = peer.Read();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->body, "hello");
    EXPECT_NE(reply->head.find("Connection: close"), std::string::npos);
    EXPECT_TRUE(peer.Closed());
  }
  Peer peer(port());
  ASSERT_TRUE(peer.Send("GET /a.txt HTTP/1.0\r\nConnection: keep-alive\r\n\r\n" + Get("/a.txt")));
  EXPECT_TRUE(peer.Read());
  EXPECT_TRUE(peer.Read());
}

// Over HTTPS a file arrives with the certificate checked, and a second connection resumes the
// first one's TLS session instead of a full handshake.
TEST_F(ContentServerTest, HttpsResumesSessions) {
  const auto& certs = webtest::Certificates();
  sample::ContentServerOptions options;
  options.certFile = certs.serverCert;
  options.keyFile = certs.serverKey;
  StartServer(options);
  std::unique_ptr<SSL_CTX, void (*)(SSL_CTX*)> ctx(SSL_CTX_new(TLS_client_method()), &SSL_CTX_free);
  ASSERT_TRUE(ctx);
  ASSERT_EQ(SSL_CTX_load_verify_locations(ctx.get(), certs.caCert.c_str(), nullptr), 1);
  SSL_CTX_set_verify(ctx.get(), SSL_VERIFY_PEER, nullptr);
  SSL_SESSION* session = nullptr;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Peer peer(port());
    ASSERT_TRUE(peer.connected());
    std::unique_ptr<SSL, void (*)(SSL*)> ssl(SSL_new(ctx.get()), &SSL_free);
    SSL_set_fd(ssl.get(), peer.fd());
    SSL_set1_host(ssl.get(), "127.0.0.1");
    if (session) SSL_set_session(ssl.get(), session);
    ASSERT_EQ(SSL_connect(ssl.get()), 1) << ERR_error_string(ERR_get_error(), nullptr);
    const std::string request = Get("/a.txt", "Connection: close\r\n");
    ASSERT_EQ(SSL_write(ssl.get(), request.data(), static_cast<int>(request.size())), static_cast<int>(request.size()));
    std::string reply;
    char chunk[4096];
    for (int n; (n = SSL_read(ssl.get(), chunk, sizeof chunk)) > 0;) reply.append(chunk, static_cast<std::size_t>(n));
    // The reply ended with the server's close_notify (a clean end, not a truncation); ours in
    // turn keeps the session resumable on this side.
    EXPECT_EQ(SSL_get_shutdown(ssl.get()) & SSL_RECEIVED_SHUTDOWN, SSL_RECEIVED_SHUTDOWN);
    SSL_shutdown(ssl.get());
    EXPECT_EQ(reply.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << reply;
    EXPECT_EQ(reply.substr(reply.size() - 5), "hello");
    if (round == 1) {
      EXPECT_EQ(SSL_session_reused(ssl.get()), 1);
    }
    if (session) SSL_SESSION_free(session);
    session = SSL_get1_session(ssl.get());
  }
  if (session) SSL_SESSION_free(session);
}

TEST_F(ContentServerTest, StartFailsClearly) {
  sample::ContentServerOptions options;
  options.certFile = (base_ / "missing.pem").string();
  options.keyFile = (base_ / "missing.key").string();
  EXPECT_THROW(StartServer(options), std::runtime_error);
  server_.reset();
  options = {};
  options.root = (base_ / "no-such-folder").string();
  sample::ContentServer missing(options);
  EXPECT_THROW(missing.Start(), std::runtime_error);
}

}  // namespace
