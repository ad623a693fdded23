// The log console beside its references, in the same run:
//   BM_FrameWithLongRows    one frame with the console open over 40 entries of 100 KB, beside
//                           the same frame over 40 entries of 1 KB (each iteration times both,
//                           back to back; the ratio is the median of the per-pair ratios)
//   BM_OneFrameFlood        the heap's peak while one frame logs 10,000 lines of 100 KB and the
//                           next drains them, with the console, beside the same frames without it
//   BM_StoredEntryCost      the heap that 200,000 short stored lines hold, beside the console's
//                           own estimate of them (the figure its memory limit is checked against)
// After the runs one line per measure is printed (bench/common/result_line.h): the measure, our
// figure, the reference's, the ratio and the goal.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/common/paired.h"
#include "bench/common/result_line.h"
#include "host/engine/assets/player_prefs.h"
#include "host/engine/core/engine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/log.h"
#include "host/engine/imgui/gui.h"
#include "host/engine/platform/application.h"
#include "host/engine/platform/screen.h"
#include "src/debug/log_console.h"
#include "src/debug/log_console_scaler.h"

namespace {

namespace fs = std::filesystem;

struct Figure {
  double ours = 0;
  std::string reference;  // what the reference is
  double theirs = 0, ratio = 0;
  const char* unit = "";
  double goal = bench::kNoGoal;
};
std::map<std::string, Figure>& Figures() {
  static std::map<std::string, Figure> f;
  return f;
}

using bench::Median;

// Bytes the heap holds in use (small blocks and mapped ones).
double HeapBytes() {
  struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd);
}

struct World {
  fs::path dir = fs::temp_directory_path() / ("bench_console_" + std::to_string(::getpid()));
  World() {
    fs::create_directories(dir);
    engine::Application::setPersistentDataPath(dir.string());
    engine::Screen::SetSize(800, 600);
    // Messages reach the callbacks but are not printed.
    engine::Logger::Instance().SetSink([](std::string_view, std::string_view, engine::LogType) {});
    engine::Logger::Instance().SetMainThread();
  }
  ~World() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  static void Reset() {
    engine::Engine::Reset();
    engine::GUI::ResetState();
  }
  static shell::LogConsole* MakeConsole() {
    engine::GameObject* go = engine::GameObject::Create("Console");
    go->AddComponent<shell::LogConsoleScaler>();
    shell::LogConsole* c = go->AddComponent<shell::LogConsole>();
    engine::Engine::Step(1.0f / 60);
    c->ClearAll();
    return c;
  }
};

World& TheWorld() {
  static World w;
  return w;
}

template <class F>
double Seconds(F&& f) {
  auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void Fill(shell::LogConsole* c, std::size_t bytes) {
  c->ClearAll();
  for (int i = 0; i < 40; ++i) {
    std::string m(bytes, 'm');
    m[0] = static_cast<char>('A' + i % 26);
    m[1] = static_cast<char>('a' + i / 26);
    c->StoreLog(m, "at Console.Bench ()", 3);
  }
  c->logScroll.y = 0;
}

void BM_FrameWithLongRows(benchmark::State& state) {
  TheWorld();
  World::Reset();
  shell::LogConsole* c = World::MakeConsole();
  c->Open();
  constexpr int kFrames = 10;
  auto frames = [&] {
    engine::Engine::Step(1.0f / 60);  // the layout settles
    return Seconds([&] {
             for (int i = 0; i < kFrames; ++i) engine::Engine::Step(1.0f / 60);
           }) / kFrames;
  };
  std::vector<double> ours, theirs, ratios;
  for (auto _ : state) {
    Fill(c, 100 * 1024);
    ours.push_back(frames());
    Fill(c, 1024);
    theirs.push_back(frames());
    ratios.push_back(ours.back() / theirs.back());
  }
  Figures()["console frame, 40 rows of 100 KB (14 on screen)"] = {
      Median(ours) * 1000, "40 rows of 1 KB", Median(theirs) * 1000, Median(ratios), "ms", 1.5};
  state.counters["long_ms"] = Median(ours) * 1000;
  state.counters["short_ms"] = Median(theirs) * 1000;
  state.counters["ratio"] = Median(ratios);
  World::Reset();
}
BENCHMARK(BM_FrameWithLongRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);

// The heap's peak above its level before the frame, sampled every 100 lines and after the drain.
double FloodPeak(bool withConsole) {
  World::Reset();
  if (withConsole) World::MakeConsole();
  engine::Engine::Step(1.0f / 60);
  const double before = HeapBytes();
  double peak = 0;
  std::string line(100 * 1024, 'f');
  for (int i = 0; i < 10000; ++i) {
    std::snprintf(line.data(), 16, "%08d", i);
    engine::Debug::Log(line);
    if (i % 100 == 0) peak = std::max(peak, HeapBytes() - before);
  }
  peak = std::max(peak, HeapBytes() - before);
  engine::Engine::Step(1.0f / 60);  // the drain
  peak = std::max(peak, HeapBytes() - before);
  World::Reset();
  return peak;
}

void BM_OneFrameFlood(benchmark::State& state) {
  TheWorld();
  std::vector<double> ours, theirs;
  for (auto _ : state) {
    theirs.push_back(FloodPeak(false));
    ours.push_back(FloodPeak(true));
  }
  const double mb = 1024.0 * 1024.0;
  // The goal is at most 100 MB above the frames without the console: the reference is that bound.
  const double bound = Median(theirs) / mb + 100;
  Figures()["one frame of 10,000 x 100 KB lines, heap peak"] = {
      Median(ours) / mb, "without the console, plus 100 MB", bound, Median(ours) / mb / bound, "MB", 1.0};
  state.counters["console_MB"] = Median(ours) / mb;
  state.counters["without_MB"] = Median(theirs) / mb;
}
BENCHMARK(BM_OneFrameFlood)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_StoredEntryCost(benchmark::State& state) {
  TheWorld();
  constexpr int kLines = 200000;
  std::vector<double> real, estimate;
  for (auto _ : state) {
    World::Reset();
    shell::LogConsole* c = World::MakeConsole();
    c->memoryLimitMb = 1000;  // nothing is cleared while measuring
    const double before = HeapBytes();
    const float estimateBefore = c->TotalMemoryUsage();
    char line[32];
    for (int i = 0; i < kLines; ++i) {
      std::snprintf(line, sizeof line, "short line %07d", i);  // 18 characters
      c->StoreLog(line, "", 3);
    }
    real.push_back((HeapBytes() - before) / kLines);
    estimate.push_back((c->TotalMemoryUsage() - estimateBefore) * 1024.0 * 1024.0 / kLines);
    World::Reset();
  }
  const double ratio = Median(real) / Median(estimate);
  Figures()["stored entry, 200,000 short lines (18 characters)"] = {
      Median(real), "the console's estimate", Median(estimate), ratio, "bytes/entry", 2.0};
  state.counters["bytes_per_entry"] = Median(real);
  state.counters["estimate_per_entry"] = Median(estimate);
  state.counters["ratio"] = ratio;
}
BENCHMARK(BM_StoredEntryCost)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  for (const auto& [measure, f] : Figures()) bench::ResultLine(measure, f.ours, f.reference, f.theirs, f.unit, f.goal, f.ratio);
  benchmark::Shutdown();
  return 0;
}
