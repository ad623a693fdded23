// The content update beside its references, in the same run:
//   BM_UpdateContent  LaunchManager::StartUpdate fetching 500 files of 64 KB from the loopback
//                     HTTPS content server (list, downloads, MD5 checks, moves, local list)
//   BM_CurlParallel   curl --parallel --parallel-max 50 fetching the same URLs to files
//   BM_FileMd5        AppUtil::FileMd5 over the 500 files
//   BM_Md5sum         md5sum over the same files
// The ratios (update time over curl's; md5sum's time over ours = our relative throughput) are
// printed after the runs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "host/engine/application.h"
#include "host/engine/engine.h"
#include "host/engine/game_object.h"
#include "host/engine/log.h"
#include "host/engine/settings.h"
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
  std::map<std::string, double> seconds;  // mean per iteration, by benchmark

  World() {
    dir = webtest::TempDir("bench_update");
    engine::Logger::Instance().setFilterLogType(engine::LogType::Error);
    engine::Application::setPlatform(engine::RuntimePlatform::LinuxPlayer);
    engine::Settings::Set("web.caBundle", shell::testing::ContentServer::caFile());
    engine::Settings::Set("shell.desktop_root", dir.string());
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

void Record(benchmark::State& state, const char* name, double total) {
  TheWorld().seconds[name] = total / static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kFiles * static_cast<std::int64_t>(kFileSize));
}

void BM_UpdateContent(benchmark::State& state) {
  World& w = TheWorld();
  const std::string root = shell::AppUtil::WritableRoot();
  double total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(root);
    state.ResumeTiming();
    auto t0 = std::chrono::steady_clock::now();
    w.launch()->StartUpdate({});
    while (w.launch()->updateRunning()) engine::Engine::Step(1.0f / 60);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (w.launch()->hasUpdateFailed() || !fs::exists(root + shell::boot::kFileListName))
      state.SkipWithError("the update failed");
  }
  Record(state, "update", total);
}
BENCHMARK(BM_UpdateContent)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_CurlParallel(benchmark::State& state) {
  World& w = TheWorld();
  const fs::path out = w.dir / "curl";
  const fs::path config = w.dir / "curl.cfg";
  {
    std::ofstream cfg(config);
    for (const auto& name : w.names) cfg << "url = \"" << w.base << name << "\"\noutput = \"" << (out / name).string() << "\"\n";
  }
  const std::string cmd = "curl --silent --fail --parallel --parallel-max 50 --create-dirs --cacert " +
                          shell::testing::ContentServer::caFile() + " -K " + config.string() + " > /dev/null 2>&1";
  double total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(out);
    state.ResumeTiming();
    auto t0 = std::chrono::steady_clock::now();
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("curl failed");
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  Record(state, "curl", total);
}
BENCHMARK(BM_CurlParallel)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_FileMd5(benchmark::State& state) {
  World& w = TheWorld();
  const std::string root = shell::AppUtil::WritableRoot();
  double total = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    for (const auto& name : w.names) benchmark::DoNotOptimize(shell::AppUtil::FileMd5(root + name));
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  Record(state, "md5", total);
}
BENCHMARK(BM_FileMd5)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

void BM_Md5sum(benchmark::State& state) {
  World& w = TheWorld();
  const std::string root = shell::AppUtil::WritableRoot();
  const std::string cmd = "cd " + root + " && md5sum data/*.bin > /dev/null";
  double total = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("md5sum failed");
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  (void)w;
  Record(state, "md5sum", total);
}
BENCHMARK(BM_Md5sum)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  auto& s = TheWorld().seconds;
  if (s.count("update") && s.count("curl"))
    std::printf("update / curl time: %.3f (goal <= 1.3)\n", s["update"] / s["curl"]);
  if (s.count("md5") && s.count("md5sum"))
    std::printf("MD5 throughput / md5sum's: %.3f (goal >= 0.9)\n", s["md5sum"] / s["md5"]);
  benchmark::Shutdown();
  return 0;
}
