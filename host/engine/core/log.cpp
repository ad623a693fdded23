/*
 * Routes each log message through one process-wide Logger, which is created on first use and never
 * freed. The Debug helpers call Write, which counts error types, applies the filter, then copies
 * the pointers to the sink and both callback lists under a mutex and calls them after releasing
 * it. Main-thread callbacks run at once when the main thread logs. Messages from other threads are
 * stored with their text until DispatchMainThread takes the whole queue. Registration replaces a
 * callback list instead of editing it, so a delivery in progress keeps the list it started with.
 */
#include "host/engine/core/log.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace engine {

namespace {

struct Entry {
  int id;
  LogCallback cb;
};
using CallbackList = std::vector<Entry>;

// Owns its text, because the views passed to Write may be dead by the time DispatchMainThread
// delivers it.
struct Pending {
  LogType type;
  std::string message;
  std::string stack;
};

// Exceptions rank with errors for filtering.
int Severity(LogType type) { return type == LogType::Exception ? 0 : static_cast<int>(type); }

bool IsErrorType(LogType type) {
  return type == LogType::Error || type == LogType::Assert || type == LogType::Exception;
}

}  // namespace

const char* LogTypeName(LogType type) {
  switch (type) {
    case LogType::Error: return "Error";
    case LogType::Assert: return "Assert";
    case LogType::Warning: return "Warning";
    case LogType::Log: return "Log";
    case LogType::Exception: return "Exception";
  }
  // Reached only by a value outside the enumerators, such as one cast from an int.
  return "Log";
}

std::string Quoted(std::string_view text) {
  if (text.size() <= kQuotedBytes) return "'" + std::string(text) + "'";
  // text[cut] is in range because the text is longer than kQuotedBytes. With a three-byte
  // character at bytes 199 to 201, text[200] is a continuation byte, so cut drops to 199 and the
  // whole character is left out.
  std::size_t cut = kQuotedBytes;
  // Back to the start of a UTF-8 sequence (continuation bytes are 10xxxxxx).
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return "'" + std::string(text.substr(0, cut)) + "...' (" + std::to_string(text.size()) + " bytes)";
}

struct Logger::Impl {
  std::atomic<bool> enabled{true};
  std::atomic<int> filter{static_cast<int>(LogType::Log)};
  std::atomic<std::uint64_t> errors{0};
  std::atomic<std::thread::id> mainThread{std::this_thread::get_id()};

  std::mutex mu;  // guards the lists, the id counter, the sink pointer and the pending queue
  int nextId = 1;
  // A published list is never modified; Add and Remove swap in a new one, so a reader needs mu
  // only while it copies the pointer.
  std::shared_ptr<const CallbackList> threaded = std::make_shared<CallbackList>();
  std::shared_ptr<const CallbackList> mainCbs = std::make_shared<CallbackList>();
  std::shared_ptr<const LogCallback> sink;
  std::vector<Pending> pending;

  std::recursive_mutex sinkMu;  // serialises sink output; recursive so a sink may log

  int Add(std::shared_ptr<const CallbackList>& list, LogCallback cb) {
    std::lock_guard lk(mu);
    auto copy = std::make_shared<CallbackList>(*list);
    int id = nextId++;
    copy->push_back({id, std::move(cb)});
    list = std::move(copy);
    return id;
  }
  // An unknown id leaves an equal list behind. A Write that took its snapshot earlier may still
  // call the removed callback.
  void Remove(std::shared_ptr<const CallbackList>& list, int id) {
    std::lock_guard lk(mu);
    auto copy = std::make_shared<CallbackList>();
    for (const auto& e : *list)
      if (e.id != id) copy->push_back(e);
    list = std::move(copy);
  }
};

// Constructed during static initialisation so the main thread is the one that ran it.
namespace {
// Only the initialiser matters: it builds the Logger, whose Impl records the current thread as the
// main one. Without it, the first thread to log would be taken as main.
[[maybe_unused]] Logger& g_logger_init = Logger::Instance();
}

Logger& Logger::Instance() {
  static Logger* instance = new Logger();  // never destroyed: logs may happen during shutdown
  return *instance;
}

Logger::Logger() : impl_(new Impl()) {}

bool Logger::logEnabled() const { return impl_->enabled.load(); }
void Logger::setLogEnabled(bool enabled) { impl_->enabled.store(enabled); }
LogType Logger::filterLogType() const { return static_cast<LogType>(impl_->filter.load()); }
void Logger::setFilterLogType(LogType type) { impl_->filter.store(static_cast<int>(type)); }

bool Logger::IsLogTypeAllowed(LogType type) const {
  if (!impl_->enabled.load()) return false;
  int filter = impl_->filter.load();
  if (filter == static_cast<int>(LogType::Exception)) return true;  // everything
  // With the filter at Warning (2), Error and Exception (0), Assert (1) and Warning (2) pass, and
  // Log (3) is dropped.
  return Severity(type) <= filter;
}

void Logger::Write(LogType type, std::string_view message, std::string_view stack) {
  if (IsErrorType(type)) impl_->errors.fetch_add(1);  // counted even when filtered out
  if (!IsLogTypeAllowed(type)) return;

  std::shared_ptr<const CallbackList> threaded, mainCbs;
  std::shared_ptr<const LogCallback> sink;
  {
    // mu is not recursive, so it is released before the calls below; a callback can then register,
    // remove or log without deadlock. The copied pointers keep the lists and the sink alive if
    // they are replaced meanwhile.
    std::lock_guard lk(impl_->mu);
    threaded = impl_->threaded;
    mainCbs = impl_->mainCbs;
    sink = impl_->sink;
  }
  if (sink && *sink) {
    std::lock_guard lk(impl_->sinkMu);
    (*sink)(message, stack, type);
  }
  for (const auto& e : *threaded) e.cb(message, stack, type);

  // Nothing is queued while no main-thread callback exists, so one added later does not receive
  // earlier messages from other threads.
  if (mainCbs->empty()) return;
  if (IsMainThread()) {
    for (const auto& e : *mainCbs) e.cb(message, stack, type);
  } else {
    std::lock_guard lk(impl_->mu);
    impl_->pending.push_back({type, std::string(message), std::string(stack)});
  }
}

int Logger::AddThreadedCallback(LogCallback cb) { return impl_->Add(impl_->threaded, std::move(cb)); }
void Logger::RemoveThreadedCallback(int id) { impl_->Remove(impl_->threaded, id); }
int Logger::AddMainThreadCallback(LogCallback cb) { return impl_->Add(impl_->mainCbs, std::move(cb)); }
void Logger::RemoveMainThreadCallback(int id) { impl_->Remove(impl_->mainCbs, id); }

// Uses the callbacks registered at dispatch time, not those present when the message was logged.
// Messages queued during delivery go into the emptied queue and wait for the next call.
void Logger::DispatchMainThread() {
  std::vector<Pending> batch;
  std::shared_ptr<const CallbackList> mainCbs;
  {
    std::lock_guard lk(impl_->mu);
    batch.swap(impl_->pending);
    mainCbs = impl_->mainCbs;
  }
  for (const auto& p : batch)
    for (const auto& e : *mainCbs) e.cb(p.message, p.stack, p.type);
}

void Logger::SetMainThread() { impl_->mainThread.store(std::this_thread::get_id()); }
bool Logger::IsMainThread() const { return impl_->mainThread.load() == std::this_thread::get_id(); }

void Logger::SetSink(LogCallback sink) {
  auto p = sink ? std::make_shared<const LogCallback>(std::move(sink)) : nullptr;
  std::lock_guard lk(impl_->mu);
  impl_->sink = std::move(p);
}

LogCallback Logger::StderrSink() {
  return [](std::string_view message, std::string_view stack, LogType type) {
    std::string line;
    // The longest prefix, "[Exception] ", takes 12 bytes and the two possible newlines 2 more, so
    // 16 spare bytes avoid a reallocation.
    line.reserve(message.size() + stack.size() + 16);
    line += '[';
    line += LogTypeName(type);
    line += "] ";
    line += message;
    line += '\n';
    if (!stack.empty()) {
      line += stack;
      if (stack.back() != '\n') line += '\n';
    }
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
  };
}

std::uint64_t Logger::ErrorCount() const { return impl_->errors.load(); }
void Logger::ResetErrorCount() { impl_->errors.store(0); }

// Keeps nextId and the main thread, so an id handed out before the reset cannot remove a callback
// added after it.
void Logger::Reset() {
  impl_->enabled.store(true);
  impl_->filter.store(static_cast<int>(LogType::Log));
  impl_->errors.store(0);
  std::lock_guard lk(impl_->mu);
  impl_->threaded = std::make_shared<CallbackList>();
  impl_->mainCbs = std::make_shared<CallbackList>();
  impl_->sink.reset();
  impl_->pending.clear();
}

void Debug::Log(std::string_view message) { Logger::Instance().Write(LogType::Log, message); }
void Debug::LogWarning(std::string_view message) { Logger::Instance().Write(LogType::Warning, message); }
void Debug::LogError(std::string_view message) { Logger::Instance().Write(LogType::Error, message); }
void Debug::LogAssertion(std::string_view message) { Logger::Instance().Write(LogType::Assert, message); }
void Debug::LogException(std::string_view message, std::string_view stack) {
  Logger::Instance().Write(LogType::Exception, message, stack);
}
void Debug::LogException(const std::exception& e) {
  // ErrorWithStack is not derived from std::exception, so this is a cross-cast that succeeds only
  // when the thrown class inherits both. Otherwise the stack is empty.
  auto* own = dynamic_cast<const ErrorWithStack*>(&e);
  LogException(e.what(), own ? std::string_view(own->stackText()) : std::string_view());
}
void Debug::Assert(bool condition, std::string_view message) {
  if (!condition) Logger::Instance().Write(LogType::Assert, message);
}

}  // namespace engine
