/*
 * Runs queued tasks off the main thread and reports back to it. Enqueue fills a queue shared by
 * all workers; the polling thread begun in Start empties it, answering a list task itself and
 * giving each download a thread of its own. Progress and completion go through Notify, which posts
 * to the main thread, where OnSyncEvent calls the callback and then dispatches to the hub. Stop
 * ends and joins these threads, so none outlives the worker they point back to.
 */
#include "src/boot/download_worker.h"

#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "host/engine/core/engine.h"
#include "host/engine/core/log.h"
#include "host/engine/core/settings.h"
#include "host/engine/core/type_registry.h"
#include "src/boot/update_message_view.h"

namespace shell {

namespace fs = std::filesystem;

ENGINE_REGISTER_COMPONENT(DownloadWorker, "DownloadWorker", engine::MonoBehaviour) {}

namespace {
constexpr const char* kCaBundleSetting = "web.caBundle";
constexpr const char* kPartSuffix = ".part";
constexpr const char* kDownloadFailed = "DownloadWorker: download failed: ";
}  // namespace

// State shared with the notices in flight to the main thread and with the transfer threads.
struct DownloadWorker::Shared {
  std::atomic<bool> stop{false};
  bool alive = true;  // main thread only
  DownloadWorker* worker = nullptr;
};

// any_cast needs the exact type, so the types are tried in turn. Another type, such as an unsigned
// int, gives an empty text, which DownloadFile rejects as an address or path.
std::string ParamText(const std::any& value) {
  if (const auto* s = std::any_cast<std::string>(&value)) return *s;
  if (const auto* c = std::any_cast<const char*>(&value)) return *c ? *c : "";
  if (const auto* i = std::any_cast<int>(&value)) return std::to_string(*i);
  if (const auto* l = std::any_cast<std::int64_t>(&value)) return std::to_string(*l);
  if (const auto* d = std::any_cast<double>(&value)) return std::to_string(*d);
  if (const auto* f = std::any_cast<float>(&value)) return std::to_string(*f);
  if (const auto* b = std::any_cast<bool>(&value)) return *b ? "True" : "False";
  return {};
}

std::string DownloadEvent::ToString() const {
  char text[512];
  std::snprintf(text, sizeof text, boot::kDownloadEventFormat, ParamText(Item).c_str(), Number, static_cast<double>(Value));
  return text;
}

std::mutex& DownloadWorker::Lock() {
  // Never freed, like the queue below, so a thread still running at process exit does not meet a
  // destroyed lock.
  static auto* lock = new std::mutex();
  return *lock;
}

std::deque<DownloadTask>& DownloadWorker::Queue() {
  static auto* queue = new std::deque<DownloadTask>();
  return *queue;
}

std::size_t DownloadWorker::QueuedCount() {
  std::lock_guard lock(Lock());
  return Queue().size();
}

DownloadWorker::DownloadWorker() : shared_(std::make_shared<Shared>()) { shared_->worker = this; }

DownloadWorker::~DownloadWorker() { Stop(); }

void DownloadWorker::Awake() {}

void DownloadWorker::Start() {
  if (thread_.joinable()) return;
  shared_->stop = false;
  thread_ = std::thread([this] { ThreadLoop(); });
}

void DownloadWorker::OnDestroy() { Stop(); }

void DownloadWorker::Stop() {
  shared_->alive = false;
  shared_->stop = true;
  // The polling thread must be gone before the transfers are collected, since it is the one that
  // adds them. A second call finds nothing to join, which matters because OnDestroy and the
  // destructor both come here.
  if (thread_.joinable()) thread_.join();
  std::vector<std::thread> transfers;
  {
    std::lock_guard lock(transfersMutex_);
    transfers.swap(transfers_);
  }
  for (auto& t : transfers)
    if (t.joinable()) t.join();
}

void DownloadWorker::Enqueue(DownloadTask task, Callback callback) {
  std::lock_guard lock(Lock());
  callback_ = std::move(callback);
  Queue().push_back(std::move(task));
}

void DownloadWorker::ThreadLoop() {
  while (!shared_->stop) {
    {
      // Held while the task is handled, so a handler must not call Enqueue or QueuedCount, which
      // take the same non-recursive mutex. A download does not hold it for its whole length
      // because DownloadFile only starts a thread.
      std::lock_guard lock(Lock());
      if (!Queue().empty()) {
        DownloadTask task = std::move(Queue().front());
        Queue().pop_front();
        try {
          if (task.Key == boot::kUpdateListMessage) {
            HandleListEvent(task.Params);
          } else if (task.Key == boot::kDownloadTaskKey) {
            DownloadFile(task.Params);
          }
        } catch (const std::exception& e) {
          // An exception leaving the thread function would end the process. The task is already
          // off the queue, so it is not retried.
          engine::Debug::LogError(e.what());
        }
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void DownloadWorker::HandleListEvent(const std::vector<std::any>& params) {
  engine::Debug::LogWarning(std::string(boot::kListTaskWarning) + std::to_string(params.size()));
  Notify(DownloadNotice(boot::kDownloadTaskKey, {}));
}

void DownloadWorker::Notify(DownloadNotice notice) {
  // The posted call may run after the worker is gone; its own reference keeps the flags readable,
  // and alive then stops it from touching the worker.
  std::shared_ptr<Shared> shared = shared_;
  engine::Engine::Post([shared, notice = std::move(notice)] {
    if (shared->alive && shared->worker) shared->worker->OnSyncEvent(notice);
  });
}

void DownloadWorker::OnSyncEvent(const DownloadNotice& notice) {
  Callback callback;
  {
    std::lock_guard lock(Lock());
    callback = callback_;
  }
  // Called without the lock, so the callback can queue another task.
  if (callback) callback(notice);
  Hub().Dispatch(notice.Name, notice.Body);
}

namespace {
struct Transfer {
  DownloadWorker* worker;
  std::function<void(DownloadNotice)> notify;
  std::atomic<bool>* stop;
  std::chrono::steady_clock::time_point started;
  std::ofstream out;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  t->out.write(data, static_cast<std::streamsize>(size * count));
  // libcurl takes a count other than the one it passed as a write error and ends the transfer, so
  // a full disk stops the download.
  return t->out ? size * count : 0;
}

int OnProgressChanged(void* user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  if (*t->stop) return 1;  // aborts the transfer
  if (received <= 0) return 0;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - t->started).count();
  if (seconds <= 0) return 0;
  // Average in KiB per second since the start, not the momentary rate: 2097152 bytes after 4
  // seconds is 2048 / 4 = 512.
  const double speed = static_cast<double>(received) / 1024.0 / seconds;
  char number[64];
  std::snprintf(number, sizeof number, boot::kSpeedFormat, speed);
  t->notify(DownloadNotice(boot::kUpdateSpeedMessage, std::string(number) + boot::kSpeedTextSuffix));
  return 0;
}
}  // namespace

void DownloadWorker::DownloadFile(const std::vector<std::any>& params) {
  const std::string address = params.size() > 0 ? ParamText(params[0]) : std::string();
  const std::string path = params.size() > 1 ? ParamText(params[1]) : std::string();
  if (address.empty() || path.empty()) throw std::runtime_error("DownloadWorker: a download needs an address and a path");
  currentPath_ = path;
  std::shared_ptr<Shared> shared = shared_;
  // Holds the raw worker pointer, which stays valid because Stop joins the transfer threads before
  // the worker is destroyed.
  auto notify = [this](DownloadNotice n) { Notify(std::move(n)); };
  const std::string ca = engine::Settings::Get(kCaBundleSetting);
  std::lock_guard lock(transfersMutex_);
  transfers_.emplace_back([shared, notify, address, path, ca] {
    Transfer t{nullptr, notify, &shared->stop, std::chrono::steady_clock::now(), {}};
    const std::string part = path + kPartSuffix;
    std::error_code ec;
    if (fs::path(path).has_parent_path()) fs::create_directories(fs::path(path).parent_path(), ec);
    t.out.open(part, std::ios::binary | std::ios::trunc);
    CURL* curl = curl_easy_init();
    if (!curl || !t.out) {
      if (curl) curl_easy_cleanup(curl);
      engine::Debug::LogError(kDownloadFailed + address + ": cannot write " + part);
      return;
    }
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Makes an HTTP status of 400 or above fail, so an error page is not saved as the file.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    // libcurl calls the progress function only when this is 0, and the stop flag is checked there.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgressChanged);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    if (!ca.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, ca.c_str());
    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    t.out.close();
    if (rc != CURLE_OK || !t.out) {
      fs::remove(part, ec);
      if (!shared->stop) engine::Debug::LogError(kDownloadFailed + address + ": " + curl_easy_strerror(rc));
      return;
    }
    // The final name is written only after a complete transfer, so a failed one leaves an earlier
    // file at that path as it was.
    fs::rename(part, path, ec);
    if (ec) {
      fs::remove(part, ec);
      engine::Debug::LogError(kDownloadFailed + address + ": cannot move to " + path);
      return;
    }
    notify(DownloadNotice(boot::kDownloadTaskKey, path));
  });
}

}  // namespace shell
