#pragma once
// Result lines as the median of several processes. A paired frame measure of a microsecond or
// two moves by a few per cent from one process to the next (where the code, the heap and the
// stacks land decides which cache sets they share), more than it moves between the rounds of one
// process. InProcesses runs the measures in `processes` fresh copies of this program, one after the
// other, and prints one line per measure with the median of ours, of the reference's and of the
// ratios over the copies (a measure that was not measured is printed as the first copy printed it).
//
//   int main(int argc, char** argv) {
//     benchmark::Initialize(&argc, argv);
//     if (!bench::InCopy()) benchmark::RunSpecifiedBenchmarks();
//     return bench::InProcesses(5, [] { RunKind(list); });
//   }

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/common/paired.h"
#include "bench/common/result_line.h"

namespace bench {

namespace in_processes_detail {
inline constexpr const char* kCopyVariable = "SHELL_BENCH_COPY";
// One field separator that no measure, unit or reference text holds.
inline constexpr char kSeparator = '\t';
}  // namespace in_processes_detail

// True in a copy started by InProcesses: its result lines go to the parent as records.
inline bool InCopy() { return std::getenv(in_processes_detail::kCopyVariable) != nullptr; }

// Runs `measures` in `processes` copies of this program and prints the median lines (in the order
// the first copy printed its measures); in a copy, runs them once, writing records for the parent.
// Returns the exit status for main: 1 when a copy failed.
inline int InProcesses(int processes, const std::function<void()>& measures) {
  using in_processes_detail::kSeparator;
  if (InCopy()) {
    RawLines() = true;
    measures();
    return 0;
  }
  struct Measure {
    std::string reference, unit, notMeasured;
    double goal = kNoGoal;
    std::vector<double> ours, theirs, ratios;
  };
  std::vector<std::string> order;
  std::map<std::string, Measure> measuresByName;
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) {
    std::fprintf(stderr, "cannot find this program to run copies of it\n");
    return 1;
  }
  self[n] = '\0';
  std::fflush(stdout);
  for (int copy = 0; copy < processes; ++copy) {
    int out[2];
    if (pipe(out) != 0) return 1;
    const pid_t pid = fork();
    if (pid < 0) return 1;
    if (pid == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      setenv(in_processes_detail::kCopyVariable, "1", 1);
      execl(self, self, static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    std::string text;
    char buf[4096];
    ssize_t got;
    while ((got = read(out[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(got));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "copy %d of %s failed\n", copy + 1, self);
      return 1;
    }
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
      std::vector<std::string> f;
      std::string field;
      std::istringstream fields(line);
      while (std::getline(fields, field, kSeparator)) f.push_back(field);
      if (f.size() < 2 || (f[0] != "line" && f[0] != "unmeasured")) continue;  // the copy's other output
      if (!measuresByName.count(f[1])) order.push_back(f[1]);
      Measure& m = measuresByName[f[1]];
      if (f[0] == "unmeasured" && f.size() == 4) {
        if (m.notMeasured.empty()) m.notMeasured = f[2];
        m.goal = std::strtod(f[3].c_str(), nullptr);
      } else if (f[0] == "line" && f.size() == 8) {
        m.ours.push_back(std::strtod(f[2].c_str(), nullptr));
        m.reference = f[3];
        m.theirs.push_back(std::strtod(f[4].c_str(), nullptr));
        m.unit = f[5];
        m.goal = std::strtod(f[6].c_str(), nullptr);
        const double ratio = std::strtod(f[7].c_str(), nullptr);
        if (std::isfinite(ratio)) m.ratios.push_back(ratio);
      }
    }
  }
  for (const std::string& name : order) {
    const Measure& m = measuresByName[name];
    if (!m.notMeasured.empty() && m.ours.empty())
      NotMeasured(name, m.notMeasured, m.goal);
    else
      ResultLine(name, Median(m.ours), m.reference, Median(m.theirs), m.unit, m.goal,
                 m.ratios.empty() ? NAN : Median(m.ratios));
  }
  return 0;
}

}  // namespace bench
