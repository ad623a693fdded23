#pragma once
// A hub component that runs download tasks on a thread of its own. Callers queue a task under a
// lock shared by every worker; the worker thread takes tasks one at a time (1 ms apart); results
// come back as notices, which are handed to the main thread and there passed to the caller's
// callback and dispatched through the hub under the notice's name. Nothing in the shell attaches
// it or queues a task.
//
// Keys: the list key (the third update message name) logs a warning with the number of
// parameters and answers with a completion notice; the download key fetches Params[0] (address)
// into the file Params[1] (written whole or not at all), with speed notices (the fourth update
// message name, "<kB/s> KB/s") while it runs and a completion notice (the download key, the
// destination path) when it has arrived. Other keys are dropped.
//
// Threads: Enqueue on any thread; the worker loop on the worker thread; each transfer on a
// transfer thread of the worker. Destroying the worker sets a stop flag (transfers abort at their
// next progress callback) and joins every thread; notices not yet delivered are dropped.

#include <any>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "src/framework/framework_behaviour.h"
#include "src/framework/names.h"

namespace shell {

namespace boot {
inline constexpr const char* kDownloadTaskKey = names::kDownloadTaskKey;
inline constexpr const char* kListTaskWarning = "DownloadWorker: list task with parameters: ";
inline constexpr const char* kSpeedFormat = "%.2f";
inline constexpr const char* kSpeedTextSuffix = " KB/s";
inline constexpr const char* kDownloadEventFormat = "DownloadEvent(%s, %d, %g)";
}  // namespace boot

struct DownloadTask {
  std::string Key;
  std::vector<std::any> Params;
};

struct DownloadNotice {
  DownloadNotice(std::string name, std::any body) : Name(std::move(name)), Body(std::move(body)) {}
  std::string Name;
  std::any Body;
};

// A record of three values; its text form is the fixed format filled with them in order.
struct DownloadEvent {
  std::any Item;
  std::int32_t Number = 0;
  float Value = 0;
  std::string ToString() const;
};

// Text form of a task parameter (text, number or bool; empty for anything else).
std::string ParamText(const std::any& value);

class DownloadWorker : public ManagerBehaviour {
 public:
  using Callback = std::function<void(const DownloadNotice&)>;

  DownloadWorker();
  ~DownloadWorker() override;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Stores the callback (the last caller's wins) and appends the task to the shared queue.
  void Enqueue(DownloadTask task, Callback callback);
  // Main thread: the stored callback (when set), then the hub dispatch.
  void OnSyncEvent(const DownloadNotice& notice);

  // Tasks waiting in the shared queue.
  static std::size_t QueuedCount();
  bool running() const { return thread_.joinable(); }
  // Stops and joins the worker and its transfers (also done at destruction).
  void Stop();

 private:
  struct Shared;
  void ThreadLoop();
  void HandleListEvent(const std::vector<std::any>& params);
  void DownloadFile(const std::vector<std::any>& params);
  // Any thread: hands the notice to the main thread.
  void Notify(DownloadNotice notice);

  static std::mutex& Lock();
  static std::deque<DownloadTask>& Queue();

  std::thread thread_;
  Callback callback_;  // guarded by Lock()
  std::string currentPath_;
  std::shared_ptr<Shared> shared_;
  std::mutex transfersMutex_;
  std::vector<std::thread> transfers_;
};

}  // namespace shell
