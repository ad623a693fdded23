/*
 * Keeps named byte strings in memory and hands them out over HTTPS, applying whatever faults are
 * set for a name at the time of each request. The constructor returns once the server is running,
 * so origin() can be used straight away, and files and faults may be changed while clients are
 * connected. Requests run on worker threads, so one mutex guards the state they share with the
 * test. Redirects win over missing files, which win over slow or cut replies; a flipped byte can
 * be combined with the last two. Destruction wakes slow replies before it stops the server and
 * joins its thread.
 */
#pragma once
// A content server for the update tests: HTTPS on 127.0.0.1 (the test authority of the web tests),
// serving named files under one base path, with faults that tests switch on per file: 404, a
// connection dropped mid-body a number of times, a flipped byte, a redirect elsewhere, a reply
// trickled one byte at a time. Counts the requests per file.

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "host/engine/core/file_util.h"
#include "src/boot/file_list.h"
#include "tests/host/engine/web/web_test_server.h"

namespace shell::testing {

class ContentServer {
 public:
  // basePath: e.g. "/content/update/other/" (leading and trailing '/').
  explicit ContentServer(std::string basePath) : base_(std::move(basePath)) {
    const auto& c = webtest::Certificates();
    server_ = std::make_unique<httplib::SSLServer>(c.serverCert.c_str(), c.serverKey.c_str());
    // A trickled reply keeps its worker thread until it ends, so the pool is large enough for
    // other requests to be answered meanwhile.
    server_->new_task_queue = [] { return new httplib::ThreadPool(64); };
    // One request per connection: an idle kept-alive connection would otherwise hold a worker.
    server_->set_keep_alive_max_count(1);
    server_->set_read_timeout(2, 0);
    // Setting this callback replaces the library's default socket options, so they are applied by
    // hand. Its real use is to get hold of the listening socket for the second listen call below.
    server_->set_socket_options([this](socket_t sock) {
      httplib::default_socket_options(sock);
      listenSocket_ = sock;
    });
    server_->Get(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) { Serve(req, res); });
    port_ = server_->bind_to_any_port("127.0.0.1");
    // Throwing here is before the thread starts, so nothing is left running that would need a
    // join.
    if (port_ <= 0) throw std::runtime_error("content server cannot bind");
    // Listening again on the same socket replaces its backlog, so a burst of parallel downloads
    // can queue up.
    if (listenSocket_ >= 0) ::listen(listenSocket_, 256);
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~ContentServer() {
    {
      // The flag is set under the mutex so that a trickle can't miss the wake-up between testing
      // the flag and going to sleep.
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    stopped_.notify_all();
    server_->stop();
    if (thread_.joinable()) thread_.join();
  }

  std::string origin() const { return "https://127.0.0.1:" + std::to_string(port_); }
  static const std::string& caFile() { return webtest::Certificates().caCert; }

  // Replaces the bytes under an existing name; a reply already under way keeps its own copy.
  void Put(const std::string& name, std::string bytes) {
    std::lock_guard lock(mutex_);
    files_[name] = std::move(bytes);
  }
  std::string Get(const std::string& name) {
    std::lock_guard lock(mutex_);
    return files_[name];
  }
  // Serves every file a packed StreamingAssets folder lists, and its list.
  void ServeFolder(const std::string& folder, const std::string& listName) {
    std::string list;
    engine::files::ReadFile(folder + "/" + listName, list);
    // Put takes the mutex itself and the mutex is not recursive, so this method must not hold it.
    Put(listName, list);
    for (const auto& line : SplitLines(list)) {
      auto fields = SplitFields(line);
      // Lines with fewer than three fields are not file entries and are skipped. The first field
      // is the path within the folder and also the name the file is served under.
      if (fields.size() < 3) continue;
      std::string bytes;
      engine::files::ReadFile(folder + "/" + fields[0], bytes);
      Put(fields[0], bytes);
    }
  }
  void Fail404(const std::string& name) {
    std::lock_guard lock(mutex_);
    notFound_.insert(name);
  }
  // With times = 2 the first two requests are cut short and the third gets the whole file.
  void Drop(const std::string& name, int times) {
    std::lock_guard lock(mutex_);
    drops_[name] = times;
  }
  void FlipByte(const std::string& name) {
    std::lock_guard lock(mutex_);
    flip_.insert(name);
  }
  // Answers the file with a 302 to `url`.
  void Redirect(const std::string& name, std::string url) {
    std::lock_guard lock(mutex_);
    redirects_[name] = std::move(url);
  }
  // Sends the file one byte every `msPerByte` milliseconds (until the client goes).
  void Trickle(const std::string& name, int msPerByte) {
    std::lock_guard lock(mutex_);
    trickle_[name] = msPerByte;
  }
  // Counts each request under the base path, including those answered with a redirect, a 404 or a
  // cut reply.
  int Requests(const std::string& name) {
    std::lock_guard lock(mutex_);
    return requests_[name];
  }
  int TotalRequests() {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const auto& [k, v] : requests_) n += v;
    return n;
  }
  void ResetCounts() {
    std::lock_guard lock(mutex_);
    requests_.clear();
  }

 private:
  void Serve(const httplib::Request& req, httplib::Response& res) {
    std::unique_lock lock(mutex_);
    if (req.path.rfind(base_, 0) != 0) {
      res.status = 404;
      return;
    }
    // The name is all that follows the base path, so with "/content/" a request for "/content/a/b"
    // looks up "a/b".
    const std::string name = req.path.substr(base_.size());
    ++requests_[name];
    if (auto r = redirects_.find(name); r != redirects_.end()) {
      res.set_redirect(r->second, 302);
      return;
    }
    auto it = files_.find(name);
    if (it == files_.end() || notFound_.count(name)) {
      res.status = 404;
      res.set_content("not found", "text/plain");
      return;
    }
    std::string body = it->second;
    // Flips the lowest bit of the middle byte in a copy. The length stays the same, so a size
    // check passes and only a check of the contents can tell; the stored file is unchanged.
    if (flip_.count(name) && !body.empty()) body[body.size() / 2] ^= 0x01;
    if (auto t = trickle_.find(name); t != trickle_.end()) {
      const int ms = t->second;
      // The provider runs after this method has returned, so it needs shared ownership of the body
      // instead of a reference to a local.
      auto shared = std::make_shared<std::string>(std::move(body));
      res.set_content_provider(shared->size(), "application/octet-stream",
                               [this, shared, ms](size_t offset, size_t, httplib::DataSink& sink) {
                                 std::unique_lock wait(mutex_);
                                 // Waiting on the condition gives up the mutex, so other requests
                                 // go on, and ends early on shutdown. At 10 ms per byte, a body of
                                 // 100 bytes takes about a second.
                                 if (stopped_.wait_for(wait, std::chrono::milliseconds(ms), [this] { return stopping_; }))
                                   return false;
                                 // Released before the network write, so a slow client can't block
                                 // the other requests.
                                 wait.unlock();
                                 return sink.is_writable() && sink.write(shared->data() + offset, 1);
                               });
      return;
    }
    // A name without a drop setting reads as zero here. The count goes down while the mutex is
    // held, so parallel requests can't use the same drop twice.
    if (drops_[name] > 0) {
      --drops_[name];
      lock.unlock();
      const std::size_t half = body.size() / 2;
      auto shared = std::make_shared<std::string>(std::move(body));
      // The full size is announced but only half is sent, so the client can see that the reply is
      // incomplete. For 10 bytes, the first call sends 5; the next comes with offset 5 and ends
      // the connection.
      res.set_content_provider(shared->size(), "application/octet-stream",
                               [shared, half](size_t offset, size_t, httplib::DataSink& sink) {
                                 if (offset >= half) return false;  // cut the reply short
                                 sink.write(shared->data() + offset, half - offset);
                                 return true;
                               });
      return;
    }
    res.set_content(body, "application/octet-stream");
  }

  std::string base_;
  std::unique_ptr<httplib::SSLServer> server_;
  int port_ = 0;
  int listenSocket_ = -1;
  std::thread thread_;
  // Held for access to the maps, sets and the stopping flag, from the test's thread and the
  // workers alike.
  std::mutex mutex_;
  std::map<std::string, std::string> files_;
  std::condition_variable stopped_;
  bool stopping_ = false;
  std::set<std::string> notFound_, flip_;
  std::map<std::string, int> drops_, requests_, trickle_;
  std::map<std::string, std::string> redirects_;
};

}  // namespace shell::testing
