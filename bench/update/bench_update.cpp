// The content update beside its references, in the same run:
//   BM_UpdateBesideCurl  LaunchManager::StartUpdate fetching 500 files of 64 KB from the sample
//                        content server over loopback HTTPS (list, downloads, MD5 checks, moves,
//                        local list), and curl --parallel --parallel-max 50 fetching the same URLs
//                        to files; wall time and CPU time of each
//   BM_Md5BesideMd5sum   AppUtil::FileMd5 over the 500 files, and md5sum over the same files
// The server (apps/sample-server: keep-alive and TLS session resumption, as nginx does) runs as a
// process of its own, so the CPU time of a side is its own: this process's for the update, the
// child's for curl. Each iteration runs both sides back to back, so both see the same machine
// load; the ratio of a measure is the median of the per-iteration ratios (ours over the
// reference's). After the runs one line per measure is printed: the measure, our median, the
// reference's median, the ratio and the goal.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/common/paired.h"
#include "bench/common/result_line.h"
#include "host/engine/core/engine.h"
#include "host/engine/core/file_util.h"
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
#include "tests/host/engine/web/web_test_server.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
constexpr int kFiles = 500;
constexpr std::size_t kFileSize = 64 * 1024;

// The sample content server as a child process, serving `content` over HTTPS on a free port.
class ServerProcess {
 public:
  explicit ServerProcess(const fs::path& content, const fs::path& dir) {
    const auto& certs = webtest::Certificates();
    const fs::path ports = dir / "ports.json";
    std::vector<std::string> args = {SAMPLE_SERVER_BIN,  "--content", content.string(), "--https-port", "0",
                                     "--cert", certs.serverCert, "--key", certs.serverKey, "--port-file",
                                     ports.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);  // one log line per request
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    for (int i = 0; pid_ > 0 && i < 200 && !fs::exists(ports); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    std::string text;
    engine::files::ReadFile(ports.string(), text);
    const auto at = text.find("\"https\":");
    if (at != std::string::npos) port_ = std::atoi(text.c_str() + at + 8);
    if (port_ <= 0) {
      Stop();
      throw std::runtime_error(std::string("the sample server did not start: ") + SAMPLE_SERVER_BIN);
    }
  }
  ~ServerProcess() { Stop(); }
  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }
  std::string origin() const { return "https://127.0.0.1:" + std::to_string(port_); }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

struct World {
  fs::path dir;
  std::unique_ptr<ServerProcess> server;
  std::string base;
  std::vector<std::string> names;
  // Per measure: our figure, the reference's (medians) and the median per-pair ratio; a goal
  // below zero marks a line for attribution only.
  struct Figure {
    double ours = 0, theirs = 0, ratio = 0;
    const char* unit = "ms";
    double goal = -1;
  };
  std::vector<std::pair<std::string, Figure>> figures;

  World() {
    dir = webtest::TempDir("bench_update");
    engine::Logger::Instance().setFilterLogType(engine::LogType::Error);
    engine::Application::setPlatform(engine::RuntimePlatform::LinuxPlayer);
    engine::Settings::Set("web.caBundle", webtest::Certificates().caCert);
    engine::Settings::Set("shell.desktop_root", (dir / "data").string());
    if (const char* w = std::getenv("BENCH_FRAME_WAIT_MS")) engine::Settings::Set("web.simulatedFrameWaitMs", w);
    const fs::path served = dir / "server" / "content" / "update" / "other";
    std::string list;
    for (int i = 0; i < kFiles; ++i) {
      std::string bytes(kFileSize, '\0');
      for (std::size_t k = 0; k < kFileSize; ++k) bytes[k] = static_cast<char>((k * 131 + i * 17 + (k >> 9)) & 0xff);
      char name[64];
      std::snprintf(name, sizeof name, "data/f%03d.bin", i);
      names.push_back(name);
      list += std::string(name) + "|" + shell::AppUtil::TextMd5(bytes) + "|" + std::to_string(kFileSize) +
              (i == 0 ? "|1" : "") + "\n";
      fs::create_directories((served / name).parent_path());
      engine::files::WriteFile((served / name).string(), bytes);
    }
    engine::files::WriteFile((served / shell::boot::kFileListName).string(), list);
    server = std::make_unique<ServerProcess>(dir / "server", dir);
    shell::AppConfig::ContentServerUrl = server->origin();
    base = server->origin() + "/content/update/other/";
    engine::GameObject::Create(shell::names::kHostObject);
    shell::GameHub::Instance().AttachComponent<shell::LaunchManager>(shell::names::kLaunchManagerKey);
  }
  shell::LaunchManager* launch() {
    return shell::ComponentHub::FindComponent<shell::LaunchManager>(shell::names::kLaunchManagerKey);
  }
};

World& TheWorld() {
  static World* w = new World();
  return *w;
}

using bench::Median;

template <class F>
double Seconds(F&& f) {
  auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// User and system CPU seconds of this process (RUSAGE_SELF) or of its waited-for children
// (RUSAGE_CHILDREN).
double CpuSeconds(int who) {
  rusage u{};
  ::getrusage(who, &u);
  auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return s(u.ru_utime) + s(u.ru_stime);
}

// Wall and CPU seconds of one run of f, CPU counted for `who`.
struct Cost {
  double wall = 0, cpu = 0;
};
template <class F>
Cost Measure(int who, F&& f) {
  const double cpu0 = CpuSeconds(who);
  Cost c;
  c.wall = Seconds(f);
  c.cpu = CpuSeconds(who) - cpu0;
  return c;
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
                          webtest::Certificates().caCert + " -K " + config.string() + " > /dev/null 2>&1";
  auto update = [&] {
    fs::remove_all(root);
    return Measure(RUSAGE_SELF, [&] {
      w.launch()->StartUpdate({});
      while (w.launch()->updateRunning()) engine::Engine::Step(1.0f / 60);
    });
  };
  auto curl = [&] {
    fs::remove_all(out);
    return Measure(RUSAGE_CHILDREN, [&] {
      if (std::system(cmd.c_str()) != 0) state.SkipWithError("curl failed");
    });
  };
  std::vector<double> oursWall, theirsWall, oursCpu, theirsCpu;
  bool oursFirst = true;
  for (auto _ : state) {
    Cost ours, theirs;
    if (oursFirst) {
      ours = update();
      theirs = curl();
    } else {
      theirs = curl();
      ours = update();
    }
    oursFirst = !oursFirst;
    oursWall.push_back(ours.wall);
    theirsWall.push_back(theirs.wall);
    oursCpu.push_back(ours.cpu);
    theirsCpu.push_back(theirs.cpu);
    if (w.launch()->hasUpdateFailed() || !fs::exists(root + shell::boot::kFileListName))
      state.SkipWithError("the update failed");
  }
  const std::string what = "content update, 500 x 64 KB over loopback HTTPS, MD5 checks and moves included";
  const std::string reference = " (reference: curl --parallel --parallel-max 50)";
  w.figures.push_back({what + ", wall time" + reference,
                       {Median(oursWall) * 1000, Median(theirsWall) * 1000, bench::MedianRatio(oursWall, theirsWall), "ms", 1.1}});
  w.figures.push_back({what + ", CPU time" + reference,
                       {Median(oursCpu) * 1000, Median(theirsCpu) * 1000, bench::MedianRatio(oursCpu, theirsCpu), "ms", 1.2}});
  state.counters["update_ms"] = Median(oursWall) * 1000;
  state.counters["curl_ms"] = Median(theirsWall) * 1000;
  state.counters["update_cpu_ms"] = Median(oursCpu) * 1000;
  state.counters["curl_cpu_ms"] = Median(theirsCpu) * 1000;
}
BENCHMARK(BM_UpdateBesideCurl)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);

// Attribution: the engine's web requests alone (500 GETs, at most 50 in flight, replies kept in
// memory), beside curl as above.
void BM_WebRequestsBesideCurl(benchmark::State& state) {
  World& w = TheWorld();
  const fs::path out = w.dir / "curl";
  const fs::path config = w.dir / "curl.cfg";
  const std::string cmd = "curl --silent --fail --parallel --parallel-max 50 --create-dirs --cacert " +
                          webtest::Certificates().caCert + " -K " + config.string() + " > /dev/null 2>&1";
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
  w.figures.push_back({"web requests alone, 500 GETs of 64 KB, 50 in flight, wall time (reference: curl --parallel "
                       "--parallel-max 50)",
                       {Median(ours) * 1000, Median(theirs) * 1000, bench::MedianRatio(ours, theirs), "ms", -1}});
  state.counters["requests_ms"] = Median(ours) * 1000;
  state.counters["curl_ms"] = Median(theirs) * 1000;
  state.counters["ratio"] = bench::MedianRatio(ours, theirs);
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
  w.figures.push_back({"MD5 of 500 files of 64 KB, wall time (reference: md5sum)",
                       {Median(ours) * 1000, Median(theirs) * 1000, bench::MedianRatio(ours, theirs), "ms", 1.0}});
  const double mb = static_cast<double>(kFiles) * static_cast<double>(kFileSize) / 1048576.0;
  state.counters["ours_MB_s"] = mb / Median(ours);
  state.counters["md5sum_MB_s"] = mb / Median(theirs);
  state.counters["ratio"] = bench::MedianRatio(ours, theirs);
}
BENCHMARK(BM_Md5BesideMd5sum)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// One result line per measure, in the format every benchmark of bench/ prints.
void Line(const std::string& measure, const World::Figure& f) {
  if (f.ours <= 0 || f.theirs <= 0) {
    bench::NotMeasured(measure, "the run failed", f.goal);
    return;
  }
  bench::ResultLine(measure, f.ours, "", f.theirs, f.unit, f.goal, f.ratio);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  for (const auto& [measure, f] : TheWorld().figures) Line(measure, f);
  // The world stays up to the end (the engine's transfers outlive the benchmarks); the server
  // process and the files go.
  TheWorld().server.reset();
  std::error_code ec;
  fs::remove_all(TheWorld().dir, ec);
  benchmark::Shutdown();
  return 0;
}
