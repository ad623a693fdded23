#pragma once
// Runs a program of apps/ as a child process and collects what it printed, for the tests of the
// programs. Header-only so that every program's test folder can use it.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace apps_test {

struct ProgramRun {
  int exitCode = -1;  // -1 when the program did not exit normally
  std::string out;    // stdout (with stderr too when the run merged them)
  std::string err;    // stderr
  double seconds = 0;

  // The first line of stdout, or of stderr when stdout is empty.
  std::string FirstLine() const {
    const std::string& text = out.empty() ? err : out;
    return text.substr(0, text.find('\n'));
  }
  std::string All() const { return out + err; }
};

struct RunOptions {
  bool mergeOutput = false;    // stderr into the same file as stdout (their order kept)
  int signalAfterMs = -1;      // send `signal` this long after the start (>= 0)
  std::filesystem::path signalWhenExists{};  // or as soon as this file exists
  int signal = SIGINT;
  double timeoutSeconds = 60;  // then SIGKILL and a test failure
  std::filesystem::path workingDir{};
};

inline std::string ReadWhole(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args, const RunOptions& options = {}) {
  namespace fs = std::filesystem;
  static int counter = 0;
  const std::string stem = "apps_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
  const fs::path outFile = fs::temp_directory_path() / (stem + ".out");
  const fs::path errFile = fs::temp_directory_path() / (stem + ".err");
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = ::fork();
  if (pid == 0) {
    if (!options.workingDir.empty() && ::chdir(options.workingDir.c_str()) != 0) ::_exit(126);
    int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = options.mergeOutput ? out : ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, 1);
    ::dup2(err, 2);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ProgramRun r;
  int status = 0;
  bool signalled = false;
  for (;;) {
    if (::waitpid(pid, &status, WNOHANG) == pid) break;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::error_code ec;
    const bool due = (options.signalAfterMs >= 0 && elapsed * 1000 >= options.signalAfterMs) ||
                     (!options.signalWhenExists.empty() && fs::exists(options.signalWhenExists, ec));
    if (!signalled && due) {
      ::kill(pid, options.signal);
      signalled = true;
    }
    if (elapsed > options.timeoutSeconds) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      ADD_FAILURE() << program << " timed out";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
  r.out = ReadWhole(outFile);
  if (!options.mergeOutput) r.err = ReadWhole(errFile);
  std::error_code ec;
  fs::remove(outFile, ec);
  fs::remove(errFile, ec);
  return r;
}

// A command-line case: the arguments, the exit code and the start of the first line printed.
struct CommandCase {
  std::vector<std::string> args;
  int exitCode;
  std::string firstLine;  // the first line must start with this
};

inline void ExpectCommandCases(const std::string& program, const std::vector<CommandCase>& cases) {
  for (const auto& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += " " + a;
    ProgramRun r = RunProgram(program, c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << shown << "\n" << r.All();
    EXPECT_EQ(r.FirstLine().rfind(c.firstLine, 0), 0u) << shown << "\nfirst line: " << r.FirstLine() << "\n" << r.All();
    if (c.exitCode == 2) {  // usage errors: on stderr, with the hint
      EXPECT_TRUE(r.out.empty()) << shown << "\n" << r.out;
      EXPECT_NE(r.err.find("Run with --help for more information."), std::string::npos) << shown << "\n" << r.err;
    }
  }
}

}  // namespace apps_test
