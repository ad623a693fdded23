#pragma once
// Engine log: Debug::Log* front-end and the process-wide Logger.
//
// Every message goes through Logger::Instance():
//   1. counted: errors, asserts and exceptions raise ErrorCount() (also when dropped next, so
//      the player's exit code sees errors even while the scripts keep the log quiet);
//   2. dropped when logEnabled is false or when its type is more verbose than filterLogType
//      (verbosity order: Error/Exception (0) < Assert (1) < Warning (2) < Log (3));
//      a dropped message reaches no sink and no callback;
//   3. written to the sink (none by default; the player installs StderrSink());
//   4. handed to every threaded callback, on the logging thread, inside the call;
//   5. handed to every main-thread callback: immediately when logged on the main thread,
//      otherwise queued until the main thread calls DispatchMainThread() (the engine does so once
//      per frame).
// Callbacks may log again (re-entrant); no lock is held while a callback or the sink runs.
// This header depends on nothing else of the engine, so tools may use Debug::Log alone.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

// "Error", "Assert", "Warning", "Log", "Exception".
const char* LogTypeName(LogType type);

// A text from outside (a script's argument, a name read from content) as a log line or an error
// message quotes it: 'text' in single quotes; a longer one than kQuotedBytes is cut at a character
// boundary and says how long it was: 'AAAA...' (1048576 bytes).
inline constexpr std::size_t kQuotedBytes = 200;
std::string Quoted(std::string_view text);

using LogCallback = std::function<void(std::string_view message, std::string_view stack, LogType type)>;

class Logger {
 public:
  static Logger& Instance();

  bool logEnabled() const;
  void setLogEnabled(bool enabled);
  LogType filterLogType() const;
  void setFilterLogType(LogType type);
  void setFilterLogType(int type) { setFilterLogType(static_cast<LogType>(type)); }
  // True when a message of this type passes the switch and the filter.
  bool IsLogTypeAllowed(LogType type) const;

  void Write(LogType type, std::string_view message, std::string_view stack = {});

  // Callbacks; the returned id removes one again. Handlers run without any logger lock held.
  int AddThreadedCallback(LogCallback cb);
  void RemoveThreadedCallback(int id);
  int AddMainThreadCallback(LogCallback cb);
  void RemoveMainThreadCallback(int id);
  // Delivers main-thread callbacks for messages logged on other threads. Call on the main thread.
  void DispatchMainThread();
  // The thread treated as main (defaults to the thread that ran static initialisation).
  void SetMainThread();
  bool IsMainThread() const;

  // Output sink. Empty = no output. The sink runs on the logging thread, serialised.
  void SetSink(LogCallback sink);
  static LogCallback StderrSink();  // "[Error] msg\n<stack>" style lines on stderr

  // Messages of type Error, Assert or Exception since the last reset (filtered ones included).
  std::uint64_t ErrorCount() const;
  void ResetErrorCount();

  // Back to defaults: enabled, filter Log, no callbacks, no sink, counter 0 (for tests).
  void Reset();

 private:
  Logger();
  struct Impl;
  Impl* impl_;
};

// An exception that carries the stack of its own origin (a script error's traceback). Where the
// engine logs a caught exception, that stack comes first in the log entry's stack text.
class ErrorWithStack {
 public:
  virtual ~ErrorWithStack() = default;
  virtual const std::string& stackText() const = 0;
};

struct Debug {
  static void Log(std::string_view message);
  static void LogWarning(std::string_view message);
  static void LogError(std::string_view message);
  static void LogAssertion(std::string_view message);
  static void LogException(std::string_view message, std::string_view stack = {});
  // A caught exception: its message, with its own stack when it carries one (ErrorWithStack).
  static void LogException(const std::exception& e);
  // Logs an Assert message when the condition is false.
  static void Assert(bool condition, std::string_view message = "Assertion failed");
};

}  // namespace engine
