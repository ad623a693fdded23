#pragma once
// The result lines every benchmark prints last, one per measure, all in one format:
//
//   <measure> | ours <figure> <unit> | reference (<what>) <figure> <unit> | ratio <r> | goal <= <g> met
//   <measure> | ours ... | ratio <r> | goal none (attribution)
//   <measure> | not measured (<why>) | goal <= <g>
//
// The ratio is ours over the reference's (lower is better); a goal is the largest accepted ratio.
// A line without a goal explains another line. scripts/bench.sh gathers the lines (they are the
// ones holding " | goal ") into its summary.
//
//   bench::ResultLine("frame, 1M items", oursUs, "1k items", refUs, "us", 1.2);
//   bench::ResultLine("plain switch", oursNs, "switch", refNs, "ns", bench::kNoGoal, medianRatio);

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

namespace bench {

// The goal of a line that only explains another.
inline constexpr double kNoGoal = -1;

// A figure to about three significant digits (whole numbers from 100 up).
inline std::string Figure(double v) {
  char buf[64];
  const double a = std::fabs(v);
  if (a >= 100 || a == 0)
    std::snprintf(buf, sizeof buf, "%.0f", v);
  else if (a >= 10)
    std::snprintf(buf, sizeof buf, "%.1f", v);
  else if (a >= 0.1)
    std::snprintf(buf, sizeof buf, "%.2f", v);
  else
    std::snprintf(buf, sizeof buf, "%.3g", v);
  return buf;
}

inline std::string GoalText(double goal) {
  return goal < 0 ? std::string("goal none (attribution)") : "goal <= " + Figure(goal);
}

// Set in a copy of a program run by InProcesses (in_processes.h): the lines are written as
// tab-separated records with every digit, for the parent to take the medians of.
inline bool& RawLines() {
  static bool raw = false;
  return raw;
}

// One result line. `reference` names what the figure is measured beside (may be empty); `ratio`
// defaults to ours / theirs (paired runs pass the median of their per-round ratios).
inline void ResultLine(std::string_view measure, double ours, std::string_view reference, double theirs,
                       std::string_view unit, double goal, double ratio = NAN) {
  if (std::isnan(ratio)) ratio = theirs > 0 ? ours / theirs : NAN;
  if (RawLines()) {
    std::printf("line\t%.*s\t%.17g\t%.*s\t%.17g\t%.*s\t%.17g\t%.17g\n", static_cast<int>(measure.size()), measure.data(),
                ours, static_cast<int>(reference.size()), reference.data(), theirs, static_cast<int>(unit.size()),
                unit.data(), goal, ratio);
    std::fflush(stdout);
    return;
  }
  const std::string u = unit.empty() ? std::string() : " " + std::string(unit);
  const std::string ref = reference.empty() ? std::string("reference") : "reference (" + std::string(reference) + ")";
  std::string verdict;
  if (goal >= 0) verdict = std::isfinite(ratio) && ratio <= goal ? " met" : " MISSED";
  std::printf("%.*s | ours %s%s | %s %s%s | ratio %s | %s%s\n", static_cast<int>(measure.size()), measure.data(),
              Figure(ours).c_str(), u.c_str(), ref.c_str(), Figure(theirs).c_str(), u.c_str(),
              std::isfinite(ratio) ? Figure(ratio).c_str() : "none", GoalText(goal).c_str(), verdict.c_str());
  std::fflush(stdout);
}

// The line of a measure whose run failed or was skipped.
inline void NotMeasured(std::string_view measure, std::string_view why, double goal) {
  if (RawLines()) {
    std::printf("unmeasured\t%.*s\t%.*s\t%.17g\n", static_cast<int>(measure.size()), measure.data(),
                static_cast<int>(why.size()), why.data(), goal);
    std::fflush(stdout);
    return;
  }
  std::printf("%.*s | not measured (%.*s) | %s\n", static_cast<int>(measure.size()), measure.data(),
              static_cast<int>(why.size()), why.data(), GoalText(goal).c_str());
  std::fflush(stdout);
}

}  // namespace bench
