/*
 * Starts a program with fork and execv, sends its stdout and stderr to one temporary file, and
 * polls until the child ends or its time runs out. The exit code, the captured text and the
 * elapsed time come back in one struct, and a substring counter helps to check that text.
 */
#pragma once
// Runs a program as a child process with its output captured (the player tests).

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "host/engine/core/file_util.h"

namespace player_test {

namespace fs = std::filesystem;

struct RunResult {
  // Stays -1 when a signal ended the child, which includes the kill on timeout.
  int exitCode = -1;
  std::string output;  // stdout and stderr
  double seconds = 0;
};

// Starts the program; `interruptAfterMs` >= 0 sends SIGINT then. Killed after `timeoutSec`.
inline RunResult Start(const std::string& program, const std::vector<std::string>& args, int interruptAfterMs = -1,
          int timeoutSec = 60) {
  // The process id tells parallel test processes apart, and the counter tells apart the calls
  // within one process.
  static int counter = 0;
  fs::path out = fs::temp_directory_path() /
                 ("player_test_out_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + ".txt");
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(fd, 1);
    ::dup2(fd, 2);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // execv needs the null terminator. It returns only on failure, and the child then leaves with
    // 127.
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  RunResult r;
  int status = 0;
  bool interrupted = false;
  // Waiting with WNOHANG lets the same loop serve the interrupt and the timeout; the end is
  // noticed up to about 5 ms late.
  for (;;) {
    pid_t w = ::waitpid(pid, &status, WNOHANG);
    if (w == pid) break;
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!interrupted && interruptAfterMs >= 0 && elapsed * 1000 >= interruptAfterMs) {
      ::kill(pid, SIGINT);
      interrupted = true;
    }
    if (elapsed > timeoutSec) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      ADD_FAILURE() << program << " timed out";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
  engine::files::ReadFile(out, r.output);
  fs::remove(out);
  return r;
}

inline size_t CountOf(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

}  // namespace player_test
