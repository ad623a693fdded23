#pragma once
// Paired measurement: ours and the reference timed in the same run, alternating, so both see the
// same machine load; what is reported is the median of each side and the median of the
// per-round ratios (ours over the reference's).
//
//   bench::PairedFigures f = bench::PairedRounds(state, [&] { return OursNsPerItem(); },
//                                                       [&] { return ReferenceNsPerItem(); });

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <benchmark/benchmark.h>
#include <time.h>

namespace bench {

// CPU seconds this thread has run (what a paired round times: other threads' work and waits
// do not count).
inline double ThreadSeconds() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The median (the upper one of an even count); 0 for none.
inline double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  const auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
  std::nth_element(v.begin(), mid, v.end());
  return *mid;
}

// The median of the ratios ours[i] / theirs[i] over the rounds where the reference took time.
inline double MedianRatio(const std::vector<double>& ours, const std::vector<double>& theirs) {
  std::vector<double> r;
  for (std::size_t i = 0; i < ours.size() && i < theirs.size(); ++i)
    if (theirs[i] > 0) r.push_back(ours[i] / theirs[i]);
  return Median(r);
}

struct PairedFigures {
  double ours = 0, reference = 0, ratio = 0;
};

// One iteration of `state` times one batch of each side (each callable returns its cost, e.g. ns
// per item), the order switching every iteration. Sets the ours_ns, ref_ns and ratio counters.
template <class Ours, class Reference>
PairedFigures PairedRounds(benchmark::State& state, Ours&& ours, Reference&& reference) {
  std::vector<double> a, b;
  bool oursFirst = false;
  for (auto _ : state) {
    double o, r;
    if ((oursFirst = !oursFirst)) {
      o = ours();
      r = reference();
    } else {
      r = reference();
      o = ours();
    }
    a.push_back(o);
    b.push_back(r);
  }
  const PairedFigures f{Median(a), Median(b), MedianRatio(a, b)};
  state.counters["ours_ns"] = f.ours;
  state.counters["ref_ns"] = f.reference;
  state.counters["ratio"] = f.ratio;
  return f;
}

// Runs of `b` last at least a second each, or exactly N iterations when the environment variable
// `fixedEnv` holds N > 0 (for instruction counting under callgrind, independent of the load).
inline void SetRounds(benchmark::internal::Benchmark* b, const char* fixedEnv) {
  long fixed = 0;
  if (const char* n = std::getenv(fixedEnv)) fixed = std::atol(n);
  if (fixed > 0)
    b->Iterations(fixed);
  else
    b->MinTime(1.0);
}

// Google Benchmark's own run of every registered benchmark; the result lines follow it.
inline void RunRegistered(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\n");
}

}  // namespace bench
