// The content update beside its references, in the same run:
//   BM_UpdateBesideCurl  LaunchManager::StartUpdate fetching 500 files of 64 KB from the loopback
//                        HTTPS content server (list, downloads, MD5 checks, moves, local list),
//                        and curl --parallel --parallel-max 50 fetching the same URLs to files
//   BM_Md5BesideMd5sum   AppUtil::FileMd5 over the 500 files, and md5sum over the same files
// Each iteration runs both sides back to back, so both see the same machine load; the ratio of a
// measure is the median of the per-iteration ratios (our time over the reference's). After the
// runs one line per measure is printed: the measure, our median, the reference's median, the
// ratio and the goal.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "bench/common/result_line.h"
#include "host/engine/core/engine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/log.h"
#include "host/engine/core/settings.h"
#include "host/engine/platform/application.h"
#include "host/engine/web/web_request.h"
#include "src/boot/launch_manager.h"
#include "src/boot/names.h"
#include "src/framework/app_config.h"
#include "src/framework/app_util.h"
#include "src/framework/component_hub.h"
#include "src/framework/names.h"
#include "tests/src/boot/content_server.h"

namespace {

namespace fs = std::filesystem;
constexpr int kFiles = 500;
constexpr std::size_t kFileSize = 64 * 1024;

struct World {
  std::unique_ptr<shell::testing::ContentServer> server;
  fs::path dir;
  std::string base;
  std::vector<std::string> names;
  // Per measure: our time, the reference's (medians, seconds) and the median per-pair ratio.
  struct Figure {
    std::string reference;
    double ours = 0, theirs = 0, ratio = 0;
    double goal = bench::kNoGoal;  // the largest accepted ratio
  };
  std::map<std::string, Figure> figures;

  World() {
    dir = webtest::TempDir("bench_update");
    engine::Logger::Instance().setFilterLogType(engine::LogType::Error);
    engine::Application::setPlatform(engine::RuntimePlatform::LinuxPlayer);
    engine::Settings::Set("web.caBundle", shell::testing::ContentServer::caFile());
    engine::Settings::Set("shell.desktop_root", dir.string());
    if (const char* w = std::getenv("BENCH_FRAME_WAIT_MS")) engine::Settings::Set("web.simulatedFrameWaitMs", w);
    server = std::make_unique<shell::testing::ContentServer>("/content/update/other/");
    shell::AppConfig::ContentServerUrl = server->origin();
    base = server->origin() + "/content/update/other/";
    std::string list;
    for (int i = 0; i < kFiles; ++i) {
      std::string bytes(kFileSize, '\0');
      for (std::size_t k = 0; k < kFileSize; ++k) bytes[k] = static_cast<char>((k * 131 + i * 17 + (k >> 9)) & 0xff);
      char name[64];
      std::snprintf(name, sizeof name, "data/f%03d.bin", i);
      names.push_back(name);
      list += std::string(name) + "|" + shell::AppUtil::TextMd5(bytes) + "|" + std::to_string(kFileSize) +
              (i == 0 ? "|1" : "") + "\n";
      server->Put(name, std::move(bytes));
    }
    server->Put(shell::boot::kFileListName, list);
    engine::GameObject::Create(shell::names::kHostObject);
    shell::GameHub::Instance().AttachComponent<shell::LaunchManager>(shell::names::kLaunchManagerKey);
  }
  ~World() { fs::remove_all(dir); }
  shell::LaunchManager* launch() {
    return shell::ComponentHub::FindComponent<shell::LaunchManager>(shell::names::kLaunchManagerKey);
  }
};

World& TheWorld() {
  static World* w = new World();
  return *w;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The median of the per-iteration ratios ours[i] / theirs[i].
double PairedRatio(const std::vector<double>& ours, const std::vector<double>& theirs) {
  std::vector<double> r;
  for (std::size_t i = 0; i < ours.size() && i < theirs.size(); ++i)
    if (theirs[i] > 0) r.push_back(ours[i] / theirs[i]);
  return Median(r);
}

template <class F>
double Seconds(F&& f) {
  auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// One iteration runs the update and curl back to back (alternating which goes first), so both
// see the same machine load; the median of the per-pair ratios is reported.
void BM_UpdateBesideCurl(benchmark::State& state) {
  World& w = TheWorld();
  const std::string root = shell::AppUtil::WritableRoot();
  const fs::path out = w.dir / "curl";
  const fs::path config = w.dir / "curl.cfg";
  {
    std::ofstream cfg(config);
    for (const auto& name : w.names) cfg << "url = \"" << w.base << name << "\"\noutput = \"" << (out / name).string() << "\"\n";
  }
  const std::string cmd = "curl --silent --fail --parallel --parallel-max 50 --create-dirs --cacert " +
                          shell::testing::ContentServer::caFile() + " -K " + config.string() + " > /dev/null 2>&1";
  auto update = [&] {
    fs::remove_all(root);
    return Seconds([&] {
      w.launch()->StartUpdate({});
      while (w.launch()->updateRunning()) engine::Engine::Step(1.0f / 60);
    });
  };
  auto curl = [&] {
    fs::remove_all(out);
    return Seconds([&] {
      if (std::system(cmd.c_str()) != 0) state.SkipWithError("curl failed");
    });
  };
  std::vector<double> ours, theirs;
  bool oursFirst = true;
  for (auto _ : state) {
    if (oursFirst) {
      ours.push_back(update());
      theirs.push_back(curl());
    } else {
      theirs.push_back(curl());
      ours.push_back(update());
    }
    oursFirst = !oursFirst;
    if (w.launch()->hasUpdateFailed() || !fs::exists(root + shell::boot::kFileListName))
      state.SkipWithError("the update failed");
  }
  w.figures["content update, 500 x 64 KB over loopback HTTPS (MD5 checks and moves included)"] = {
      "curl --parallel --parallel-max 50", Median(ours), Median(theirs), PairedRatio(ours, theirs), 1.15};
  state.counters["update_ms"] = Median(ours) * 1000;
  state.counters["curl_ms"] = Median(theirs) * 1000;
  state.counters["ratio"] = PairedRatio(ours, theirs);
}
BENCHMARK(BM_UpdateBesideCurl)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);

// Attribution: the engine's web requests alone (500 GETs, at most 50 in flight, replies kept in
// memory), beside curl as above.
void BM_WebRequestsBesideCurl(benchmark::State& state) {
  World& w = TheWorld();
  const fs::path out = w.dir / "curl";
  const fs::path config = w.dir / "curl.cfg";
  const std::string cmd = "curl --silent --fail --parallel --parallel-max 50 --create-dirs --cacert " +
                          shell::testing::ContentServer::caFile() + " -K " + config.string() + " > /dev/null 2>&1";
  std::vector<double> ours, theirs;
  for (auto _ : state) {
    ours.push_back(Seconds([&] {
      std::vector<engine::WebRequest> live;
      std::size_t next = 0, finished = 0;
      while (finished < w.names.size()) {
        while (live.size() < 50 && next < w.names.size()) {
          live.push_back(engine::WebRequest::Get(w.base + w.names[next++]));
          live.back().SendWebRequest();
        }
        engine::Engine::Step(1.0f / 60);
        for (std::size_t i = 0; i < live.size();) {
          if (live[i].isDone()) {
            ++finished;
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(i));
          } else {
            ++i;
          }
        }
      }
    }));
    fs::remove_all(out);
    theirs.push_back(Seconds([&] {
      if (std::system(cmd.c_str()) != 0) state.SkipWithError("curl failed");
    }));
  }
  w.figures["web requests alone, 500 GETs of 64 KB, 50 in flight"] = {
      "curl --parallel --parallel-max 50", Median(ours), Median(theirs), PairedRatio(ours, theirs), bench::kNoGoal};
  state.counters["requests_ms"] = Median(ours) * 1000;
  state.counters["curl_ms"] = Median(theirs) * 1000;
  state.counters["ratio"] = PairedRatio(ours, theirs);
}
BENCHMARK(BM_WebRequestsBesideCurl)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);

// The same pairing for MD5 over the 500 files the update left in place.
void BM_Md5BesideMd5sum(benchmark::State& state) {
  World& w = TheWorld();
  const std::string root = shell::AppUtil::WritableRoot();
  const std::string cmd = "cd " + root + " && md5sum data/*.bin > /dev/null";
  std::vector<double> ours, theirs;
  for (auto _ : state) {
    ours.push_back(Seconds([&] {
      for (const auto& name : w.names) benchmark::DoNotOptimize(shell::AppUtil::FileMd5(root + name));
    }));
    theirs.push_back(Seconds([&] {
      if (std::system(cmd.c_str()) != 0) state.SkipWithError("md5sum failed");
    }));
  }
  w.figures["MD5 of 500 files of 64 KB"] = {"md5sum", Median(ours), Median(theirs), PairedRatio(ours, theirs), 1.11};
  const double mb = static_cast<double>(kFiles) * static_cast<double>(kFileSize) / 1048576.0;
  state.counters["ours_MB_s"] = mb / Median(ours);
  state.counters["md5sum_MB_s"] = mb / Median(theirs);
  state.counters["ratio"] = PairedRatio(ours, theirs);
}
BENCHMARK(BM_Md5BesideMd5sum)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  for (const auto& [measure, f] : TheWorld().figures)
    bench::ResultLine(measure, f.ours * 1000, f.reference, f.theirs * 1000, "ms", f.goal, f.ratio);
  // The world stays up to the end (its server threads outlive the benchmarks); its files go.
  std::error_code ec;
  fs::remove_all(TheWorld().dir, ec);
  benchmark::Shutdown();
  return 0;
}
