/*
 * Runs web transfers on one background thread and hands their results to the thread that calls
 * Poll(). Start() queues a transfer and wakes the worker; Run() prepares it, drives it through
 * curl while the callbacks fill in body, headers and counters, and puts it in done when it ends.
 * Poll() takes it from there, marks it finished and runs its callback. The queues are shared under
 * the worker's mutex, but body, headers and error text are written without it, so they may be read
 * only after Poll() has published the transfer.
 */
#include "host/engine/web/web_transport.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <exception>
#include <thread>
#include <unordered_map>

namespace engine {

namespace {
// The most room a reply in memory is given up front from its Content-Length.
constexpr unsigned long long kReserveLimit = 8ull << 20;

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Trim(const std::string& text) {
  std::size_t b = 0, e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  return text.substr(b, e - b);
}

// Joins a fixed prefix for the kind of failure with curl's own words in brackets; an empty detail
// falls back to curl_easy_strerror. CURLE_OPERATION_TIMEDOUT without detail gives "Request timeout
// (Timeout was reached)". Connect and low-speed limits arrive as the same code and so share that
// prefix.
std::string TransportErrorText(CURLcode code, const char* detail) {
  std::string prefix;
  switch (code) {
    case CURLE_COULDNT_CONNECT: prefix = "Cannot connect to destination host"; break;
    case CURLE_COULDNT_RESOLVE_HOST: prefix = "Cannot resolve destination host"; break;
    case CURLE_OPERATION_TIMEDOUT: prefix = "Request timeout"; break;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM: prefix = "Unable to complete SSL connection"; break;
    case CURLE_UNSUPPORTED_PROTOCOL: prefix = "Unsupported URL scheme"; break;
    case CURLE_URL_MALFORMAT: prefix = "Malformed URL"; break;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING: prefix = "Connection lost before the reply was complete"; break;
    case CURLE_FILE_COULDNT_READ_FILE: prefix = "Cannot read file"; break;
    case CURLE_WRITE_ERROR: prefix = "Cannot write the downloaded data"; break;
    case CURLE_ABORTED_BY_CALLBACK: return "Request aborted";
    default: prefix = "Request failed"; break;
  }
  std::string text = (detail && *detail) ? detail : curl_easy_strerror(code);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return prefix + " (" + text + ")";
}

}  // namespace

// The mutex guards stop, toAdd, done, pending and defaultCa. active belongs to the worker thread
// until that is joined, and other threads use multi only for curl_multi_wakeup, which curl allows.
struct WebTransportWorker {
  std::mutex mutex;
  std::condition_variable ended;  // signalled when transfers join `done`
  std::thread thread;
  CURLM* multi = nullptr;
  // Name look-ups and TLS sessions are shared by every transfer (all run on this worker thread),
  // so a second request to a server resumes its TLS session instead of a full handshake.
  CURLSH* share = nullptr;
  bool stop = false;
  std::vector<std::shared_ptr<WebTransfer>> toAdd;
  std::unordered_map<CURL*, std::shared_ptr<WebTransfer>> active;
  std::vector<std::shared_ptr<WebTransfer>> done;  // ended, not yet published
  std::size_t pending = 0;                          // started, not yet published
  std::string defaultCa;

  WebTransportWorker() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi = curl_multi_init();
    share = curl_share_init();
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    // Started last, because Run() uses multi and share from its first round.
    thread = std::thread([this] { Run(); });
  }

  ~WebTransportWorker() {
    {
      std::lock_guard lock(mutex);
      stop = true;
    }
    // Cuts short a poll that may last a second. Only after the join may active and toAdd be read
    // without the lock. Transfers still in them are freed but not published, so their onFinished
    // does not run.
    curl_multi_wakeup(multi);
    if (thread.joinable()) thread.join();
    for (auto& [easy, transfer] : active) {
      curl_multi_remove_handle(multi, easy);
      Cleanup(*transfer);
    }
    for (auto& transfer : toAdd) Cleanup(*transfer);
    curl_multi_cleanup(multi);
    curl_share_cleanup(share);
  }

  static WebTransportWorker& Instance() {
    static WebTransportWorker worker;
    return worker;
  }

  // Returning fewer bytes than were given makes curl end the transfer with CURLE_WRITE_ERROR, so a
  // full disk shows up as "Cannot write the downloaded data".
  static size_t OnWrite(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<WebTransfer*>(user);
    size_t n = size * count;
    if (t->file_) {
      if (std::fwrite(data, 1, n, static_cast<FILE*>(t->file_)) != n) return 0;
    } else {
      t->body_.append(data, n);
    }
    return n;
  }

  static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<WebTransfer*>(user);
    size_t n = size * count;
    std::string line(data, n);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line.rfind("HTTP/", 0) == 0) {
      // A new reply (after a redirect or an interim 100): start over.
      t->statusLine_ = line;
      t->headers_.clear();
    } else if (auto colon = line.find(':'); colon != std::string::npos) {
      // responseHeader() relies on the lower-case names. A header that comes twice keeps its last
      // value.
      const std::string name = Lower(Trim(line.substr(0, colon)));
      std::string value = Trim(line.substr(colon + 1));
      // A reply kept in memory gets its room at once (up to a bound: the length is the peer's
      // word) rather than growing by copies as it arrives.
      if (name == "content-length" && !t->file_ && t->body_.empty()) {
        char* end = nullptr;
        // Only a value that is a number to its end counts: "5000" reserves 5000 bytes, "5000x"
        // none, and 20000000 is cut to 8388608. The body can still grow past this.
        const unsigned long long length = std::strtoull(value.c_str(), &end, 10);
        if (end && *end == '\0' && !value.empty()) t->body_.reserve(static_cast<std::size_t>(std::min<unsigned long long>(length, kReserveLimit)));
      }
      t->headers_[name] = std::move(value);
    }
    return n;
  }

  // Curl calls this while the transfer runs, and a nonzero return ends it, which is how Abort()
  // reaches a running transfer. A total of 0 means not known and leaves the stored one alone.
  static int OnProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow) {
    auto* t = static_cast<WebTransfer*>(user);
    t->downloaded_ = static_cast<std::uint64_t>(std::max<curl_off_t>(dlnow, 0));
    if (dltotal > 0) t->downloadTotal_ = static_cast<std::uint64_t>(dltotal);
    t->uploaded_ = static_cast<std::uint64_t>(std::max<curl_off_t>(ulnow, 0));
    if (ultotal > 0) t->uploadTotal_ = static_cast<std::uint64_t>(ultotal);
    return t->abortRequested_ ? 1 : 0;
  }

  // The easy handle goes first because it still points at the header list, which curl does not
  // copy. The pointers are nulled, so a second call does nothing. A handle added to multi must be
  // removed from it beforehand.
  static void Cleanup(WebTransfer& t) {
    if (t.easy_) curl_easy_cleanup(static_cast<CURL*>(t.easy_));
    t.easy_ = nullptr;
    if (t.headerList_) curl_slist_free_all(static_cast<curl_slist*>(t.headerList_));
    t.headerList_ = nullptr;
    if (t.file_) std::fclose(static_cast<FILE*>(t.file_));
    t.file_ = nullptr;
  }

  // Worker thread: sets up the easy handle. false (with error_ set) when it cannot start.
  bool Prepare(WebTransfer& t) {
    const WebTransferOptions& o = t.options_;
    CURL* easy = curl_easy_init();
    if (!easy) {
      t.error_ = "Request failed (cannot create transfer)";
      return false;
    }
    // Stored at once, so that the caller's Cleanup() frees the handle when a later step returns
    // false.
    t.easy_ = easy;
    curl_easy_setopt(easy, CURLOPT_URL, o.url.c_str());
    if (curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, o.schemes.c_str()) != CURLE_OK ||
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, o.redirectSchemes.c_str()) != CURLE_OK) {
      t.error_ = "Unsupported URL scheme (unknown scheme in '" + o.schemes + "' or '" + o.redirectSchemes + "')";
      return false;
    }
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 32L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_SHARE, share);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorBuffer_);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnWrite);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, o.verifyCertificates ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, o.verifyCertificates ? 2L : 0L);
    if (!o.caBundle.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, o.caBundle.c_str());
    if (o.timeoutSeconds > 0) curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(o.timeoutSeconds) * 1000L);
    if (o.connectTimeoutMs > 0) curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(o.connectTimeoutMs));
    if (o.lowSpeedBytesPerSecond > 0 && o.lowSpeedSeconds > 0) {
      curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, o.lowSpeedBytesPerSecond);
      curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(o.lowSpeedSeconds));
    }

    std::string method = o.method.empty() ? "GET" : o.method;
    for (char& c : method) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // POST and PUT send a body even when it is empty. "put" becomes PUT, sends its body through
    // the POST options and then has its verb replaced; DELETE without a body skips those options
    // and sets the verb alone.
    bool sendBody = o.hasBody || method == "POST" || method == "PUT";
    if (method == "GET" && !sendBody) {
      curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
      // Naming HEAD as a custom verb alone would leave curl waiting for a body that never comes.
      curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else {
      if (sendBody) {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(o.body.size()));
        // Curl keeps this pointer and does not copy the data, so options_.body must stay unchanged
        // until the transfer ends. The explicit size lets a body contain zero bytes.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, o.body.data());
        t.uploadTotal_ = o.body.size();
      }
      if (method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    }

    curl_slist* list = nullptr;
    bool hasContentType = false;
    for (const auto& [name, value] : o.headers) {
      if (Lower(name) == "content-type") hasContentType = true;
      // Curl takes "Name:" as a request to drop the header, while "Name;" sends it with an empty
      // value.
      std::string line = value.empty() ? name + ";" : name + ": " + value;
      list = curl_slist_append(list, line.c_str());
    }
    // Without this, curl would label the body application/x-www-form-urlencoded by itself.
    if (sendBody && !hasContentType) list = curl_slist_append(list, "Content-Type: application/octet-stream");
    // Suppresses curl's own "Expect: 100-continue", which can hold back a large body while curl
    // waits for the server to agree.
    list = curl_slist_append(list, "Expect:");
    t.headerList_ = list;
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);

    if (!o.downloadPath.empty()) {
      std::error_code ec;
      std::filesystem::path p(o.downloadPath);
      if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
      FILE* f = std::fopen(o.downloadPath.c_str(), "wb");
      if (!f) {
        t.error_ = "Cannot write the downloaded data (cannot open '" + o.downloadPath + "')";
        return false;
      }
      // Set only once the file is open, so Finish() removes just a file that this transfer opened.
      t.file_ = f;
      t.filePath_ = o.downloadPath;
    }
    return true;
  }

  static long RedirectCount(CURL* easy) {
    long count = 0;
    curl_easy_getinfo(easy, CURLINFO_REDIRECT_COUNT, &count);
    return count;
  }

  // Worker thread, transfer removed from the multi handle.
  void Finish(WebTransfer& t, CURLcode code) {
    CURL* easy = static_cast<CURL*>(t.easy_);
    long status = 0;
    if (easy) curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    char* scheme = nullptr;
    bool isHttp = true;
    if (easy && curl_easy_getinfo(easy, CURLINFO_SCHEME, &scheme) == CURLE_OK && scheme)
      isHttp = Lower(scheme).rfind("http", 0) == 0;
    if (!isHttp) status = 0;
    t.responseCode_ = status;
    // The first match wins: an abort outranks whatever code curl gave, and a curl failure outranks
    // the HTTP status. A complete 404 reply has CURLE_OK and gets its status line as the error,
    // while its body and headers stay readable.
    if (t.abortRequested_) {
      t.error_ = "Request aborted";
    } else if (code == CURLE_UNSUPPORTED_PROTOCOL && easy && RedirectCount(easy) > 0) {
      // The address was allowed; a redirect led to a scheme that is not.
      std::string detail = t.errorBuffer_[0] ? t.errorBuffer_ : curl_easy_strerror(code);
      while (!detail.empty() && (detail.back() == '\n' || detail.back() == '\r')) detail.pop_back();
      t.error_ = "Redirect refused (" + detail + ")";
    } else if (code != CURLE_OK) {
      t.error_ = TransportErrorText(code, t.errorBuffer_);
    } else if (status >= 400) {
      // The status line, e.g. "HTTP/1.1 404 Not Found".
      t.error_ = t.statusLine_.empty() ? "HTTP/1.1 " + std::to_string(status) : t.statusLine_;
    }
    // Worked out before Cleanup(), which clears file_. The removal waits for the close, since some
    // systems refuse to delete an open file.
    bool removeFile = t.file_ && !t.error_.empty();
    Cleanup(t);
    if (removeFile) {
      std::error_code ec;
      std::filesystem::remove(t.filePath_, ec);
    }
    // On success, or when no length was known, the total becomes what was received. A failed
    // transfer with a known length keeps it, such as 300 of 1000.
    if (t.error_.empty() || t.downloadTotal_ == 0) t.downloadTotal_ = t.downloaded_.load();
  }

  // Each round takes the new transfers under the lock, works with curl without it so that Start()
  // and Poll() are not held up, then locks again to hand over what ended. The lock is held
  // whenever stop is tested.
  void Run() {
    std::unique_lock lock(mutex);
    while (!stop) {
      auto adds = std::move(toAdd);
      toAdd.clear();
      lock.unlock();
      std::vector<std::shared_ptr<WebTransfer>> ended;
      for (auto& t : adds) {
        if (t->abortRequested_ || !Prepare(*t)) {
          if (t->abortRequested_ && t->error_.empty()) t->error_ = "Request aborted";
          Cleanup(*t);
          ended.push_back(t);
          continue;
        }
        if (curl_multi_add_handle(multi, static_cast<CURL*>(t->easy_)) != CURLM_OK) {
          t->error_ = "Request failed (cannot start transfer)";
          Cleanup(*t);
          ended.push_back(t);
          continue;
        }
        // This shared_ptr keeps the transfer alive while curl holds raw pointers into it, even if
        // the caller drops its own.
        active[static_cast<CURL*>(t->easy_)] = t;
      }
      int running = 0;
      curl_multi_perform(multi, &running);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        // Copied out first, because curl_multi_remove_handle makes msg invalid.
        CURL* easy = msg->easy_handle;
        CURLcode code = msg->data.result;
        auto it = active.find(easy);
        curl_multi_remove_handle(multi, easy);
        if (it == active.end()) continue;
        auto t = it->second;
        active.erase(it);
        Finish(*t, code);
        ended.push_back(std::move(t));
      }
      lock.lock();
      for (auto& t : ended) {
        t->workerDone_ = true;
        done.push_back(std::move(t));
      }
      if (!ended.empty()) this->ended.notify_all();
      if (stop) break;
      if (!toAdd.empty()) continue;
      lock.unlock();
      // A wakeup sent between the unlock and this call is not lost: curl then returns at once.
      // Socket activity ends the wait too, so 50 and 1000 ms are upper bounds.
      curl_multi_poll(multi, nullptr, 0, active.empty() ? 1000 : 50, nullptr);
      lock.lock();
    }
  }
};

std::string WebTransfer::responseHeader(const std::string& name) const {
  auto it = headers_.find(Lower(name));
  return it == headers_.end() ? std::string() : it->second;
}

float WebTransfer::downloadProgress() const {
  if (finished_) return 1.0f;
  std::uint64_t total = downloadTotal_.load();
  if (total == 0) return 0.0f;
  // Held below 1 so that 1 means published: 250 of 1000 bytes gives 0.25, and 1000 of 1000 gives
  // 0.999 until Poll() runs.
  return std::min(0.999f, static_cast<float>(static_cast<double>(downloaded_.load()) / static_cast<double>(total)));
}

float WebTransfer::uploadProgress() const {
  if (finished_) return 1.0f;
  std::uint64_t total = uploadTotal_.load();
  if (total == 0) return 0.0f;
  return std::min(0.999f, static_cast<float>(static_cast<double>(uploaded_.load()) / static_cast<double>(total)));
}

void WebTransfer::Abort() {
  // Set before the wakeup, so the woken worker sees it. A transfer still queued ends without being
  // prepared; a running one is stopped by OnProgress.
  abortRequested_ = true;
  curl_multi_wakeup(WebTransportWorker::Instance().multi);
}

std::shared_ptr<WebTransfer> WebTransport::Start(WebTransferOptions options) {
  auto& worker = WebTransportWorker::Instance();
  auto transfer = std::make_shared<WebTransfer>();
  transfer->options_ = std::move(options);
  {
    std::lock_guard lock(worker.mutex);
    // Fixed at the start, so a later SetDefaultCaBundle() does not change this transfer.
    if (transfer->options_.caBundle.empty()) transfer->options_.caBundle = worker.defaultCa;
    worker.toAdd.push_back(transfer);
    ++worker.pending;
  }
  curl_multi_wakeup(worker.multi);
  return transfer;
}

int WebTransport::Poll(int waitMs) {
  auto& worker = WebTransportWorker::Instance();
  std::vector<std::shared_ptr<WebTransfer>> ready;
  {
    std::unique_lock lock(worker.mutex);
    if (waitMs > 0 && worker.pending > 0 && worker.done.empty())
      worker.ended.wait_for(lock, std::chrono::milliseconds(waitMs), [&] { return !worker.done.empty(); });
    ready.swap(worker.done);
    worker.pending -= ready.size();
  }
  std::exception_ptr failure;
  for (auto& t : ready) {
    t->finished_ = true;
    if (t->onFinished) {
      // Runs without the lock, so a callback may start another transfer. Moving it out frees what
      // it captured once it has run.
      auto callback = std::move(t->onFinished);
      t->onFinished = nullptr;
      try {
        callback();
      } catch (...) {
        // The first exception is held until the rest of ready is published; those transfers have
        // already left done and would otherwise never be marked finished.
        if (!failure) failure = std::current_exception();
      }
    }
  }
  if (failure) std::rethrow_exception(failure);
  return static_cast<int>(ready.size());
}

std::size_t WebTransport::pendingCount() {
  auto& worker = WebTransportWorker::Instance();
  std::lock_guard lock(worker.mutex);
  return worker.pending;
}

void WebTransport::SetDefaultCaBundle(std::string path) {
  auto& worker = WebTransportWorker::Instance();
  std::lock_guard lock(worker.mutex);
  worker.defaultCa = std::move(path);
}

std::string WebTransport::defaultCaBundle() {
  auto& worker = WebTransportWorker::Instance();
  std::lock_guard lock(worker.mutex);
  return worker.defaultCa;
}

}  // namespace engine
