#pragma once
// Local HTTP and HTTPS servers for the web tests (header-only: shared by several test binaries).
// Loopback only, on a free port; the TLS certificates (a test authority and a server certificate
// for 127.0.0.1 signed by it) are made once per process with the openssl command.

#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#include <httplib.h>

#include <sys/socket.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace webtest {

inline std::filesystem::path TempDir(const std::string& tag) {
  auto dir = std::filesystem::temp_directory_path() /
             ("shell_" + tag + "_" + std::to_string(::getpid()) + "_" +
              std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  std::filesystem::create_directories(dir);
  return dir;
}

struct TestCertificates {
  std::string dir, caCert, serverCert, serverKey;
};

inline const TestCertificates& Certificates() {
  static TestCertificates certs = [] {
    TestCertificates c;
    c.dir = TempDir("certs").string();
    c.caCert = c.dir + "/ca.pem";
    c.serverCert = c.dir + "/server.pem";
    c.serverKey = c.dir + "/server.key";
    std::string d = c.dir;
    {
      std::ofstream ext(d + "/ext.cnf");
      ext << "basicConstraints=CA:FALSE\nsubjectAltName=IP:127.0.0.1,DNS:localhost\n"
             "keyUsage=digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\n";
    }
    std::string q = " 2>/dev/null";
    std::string cmds[] = {
        "openssl req -x509 -newkey rsa:2048 -nodes -keyout " + d + "/ca.key -out " + c.caCert +
            " -days 2 -subj /CN=ShellTestCA -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign" + q,
        "openssl req -newkey rsa:2048 -nodes -keyout " + c.serverKey + " -out " + d + "/server.csr -subj /CN=127.0.0.1" + q,
        "openssl x509 -req -in " + d + "/server.csr -CA " + c.caCert + " -CAkey " + d + "/ca.key -CAcreateserial -out " +
            c.serverCert + " -days 2 -extfile " + d + "/ext.cnf" + q,
    };
    for (const auto& cmd : cmds)
      if (std::system(cmd.c_str()) != 0) throw std::runtime_error("certificate generation failed: " + cmd);
    return c;
  }();
  return certs;
}

// A port on 127.0.0.1 that nothing listens on (bound once, then closed).
inline int ClosedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  int port = ntohs(addr.sin_port);
  ::close(fd);
  return port;
}

// Routes:
//   GET  /hello            "hello world"
//   GET  /headers          echoes the X-Test request header
//   GET  /big?n=BYTES      BYTES of a repeating pattern, with a length
//   POST /echo             the body back, with the request's content type
//   POST /form             "name=value" for each text field and "name=filename:type:size:sum"
//                          for each file field, one per line, sorted by name
//   GET  /drop             announces 100000 bytes, sends 1000, closes the connection
//   GET  /hold             answers only when the server stops (for timeouts)
//   GET  /status/CODE      replies with that status
//   GET  /redirect?to=URL  302 to URL
//   GET  /trickle?n=BYTES&ms=MS
//                          announces BYTES, then sends one byte every MS milliseconds until the
//                          client goes or the server stops
//   anything else          404
// requests() counts every request the server received.
class TestServer {
 public:
  explicit TestServer(bool tls) {
    if (tls) {
      const auto& c = Certificates();
      server_ = std::make_unique<httplib::SSLServer>(c.serverCert.c_str(), c.serverKey.c_str());
    } else {
      server_ = std::make_unique<httplib::Server>();
    }
    scheme_ = tls ? "https" : "http";
    server_->new_task_queue = [] { return new httplib::ThreadPool(72); };
    // One request per connection: stopping the server then never waits for idle keep-alives.
    server_->set_keep_alive_max_count(1);
    server_->set_read_timeout(2, 0);
    server_->set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
      ++requests_;
      return httplib::Server::HandlerResponse::Unhandled;
    });
    Routes();
    server_->set_socket_options([this](socket_t sock) {
      httplib::default_socket_options(sock);
      listenSocket_ = sock;
    });
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("test server cannot bind");
    // The library listens with a backlog of 5; many clients connecting at once would wait for
    // SYN retries. Listening again raises the backlog.
    if (listenSocket_ >= 0) ::listen(listenSocket_, 256);
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~TestServer() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    cv_.notify_all();
    server_->stop();
    if (thread_.joinable()) thread_.join();
  }

  int port() const { return port_; }
  int requests() const { return requests_.load(); }
  std::string url(const std::string& path) const {
    return scheme_ + "://127.0.0.1:" + std::to_string(port_) + path;
  }

  static std::string Pattern(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + (i * 7) % 26);
    return s;
  }
  static unsigned Sum(const std::string& s) {
    unsigned sum = 0;
    for (unsigned char c : s) sum = sum * 31 + c;
    return sum;
  }

 private:
  void Routes() {
    auto& s = *server_;
    s.Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello world", "text/plain"); });
    s.Get("/headers", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.get_header_value("X-Test"), "text/plain");
    });
    s.Get("/big", [](const httplib::Request& req, httplib::Response& res) {
      std::size_t n = req.has_param("n") ? std::stoul(req.get_param_value("n")) : 1 << 20;
      res.set_content(Pattern(n), "application/octet-stream");
    });
    s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.body, req.get_header_value("Content-Type").c_str());
    });
    s.Post("/form", [](const httplib::Request& req, httplib::Response& res) {
      std::map<std::string, std::string> lines;
      for (const auto& [name, file] : req.files) {
        if (file.filename.empty())
          lines[name] = name + "=" + file.content;
        else
          lines[name] = name + "=" + file.filename + ":" + file.content_type + ":" +
                        std::to_string(file.content.size()) + ":" + std::to_string(Sum(file.content));
      }
      std::string out;
      for (const auto& [k, v] : lines) out += v + "\n";
      res.set_content(out, "text/plain");
    });
    s.Get("/drop", [](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(100000, "application/octet-stream",
                               [](size_t offset, size_t, httplib::DataSink& sink) {
                                 if (offset >= 1000) return false;  // cut the reply short
                                 std::string chunk(1000, 'x');
                                 sink.write(chunk.data(), chunk.size());
                                 return true;
                               });
    });
    s.Get("/hold", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      cv_.wait_for(lock, std::chrono::seconds(20), [this] { return stopping_; });
      res.set_content("late", "text/plain");
    });
    s.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.status = std::stoi(req.matches[1]);
      res.set_content("status body", "text/plain");
    });
    s.Get("/redirect", [](const httplib::Request& req, httplib::Response& res) {
      res.set_redirect(req.get_param_value("to"), 302);
    });
    s.Get("/trickle", [this](const httplib::Request& req, httplib::Response& res) {
      const std::size_t n = req.has_param("n") ? std::stoul(req.get_param_value("n")) : 100000;
      const int ms = req.has_param("ms") ? std::stoi(req.get_param_value("ms")) : 50;
      res.set_content_provider(n, "application/octet-stream", [this, ms](size_t, size_t, httplib::DataSink& sink) {
        {
          std::unique_lock lock(mutex_);
          if (cv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_; })) return false;
        }
        return sink.is_writable() && sink.write("t", 1);
      });
    });
  }

  std::unique_ptr<httplib::Server> server_;
  std::string scheme_;
  int port_ = 0;
  int listenSocket_ = -1;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool stopping_ = false;
  std::atomic<int> requests_{0};
};

// A TCP listener on 127.0.0.1 that accepts connections and never sends a byte (a stalled
// handshake for connect timeouts).
class SilentServer {
 public:
  SilentServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 64) != 0)
      throw std::runtime_error("silent server cannot listen");
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
  }
  ~SilentServer() { ::close(fd_); }
  int port() const { return port_; }

 private:
  int fd_ = -1;  // connections wait in the backlog: the kernel completes TCP, nobody speaks
  int port_ = 0;
};

}  // namespace webtest
