// The project editor's `format` as a whole process, beside two npm packages that read and write
// project files (`xcode`: parseSync + writeSync; `pbxproj-dom`: open + toString; node start-up
// included) and beside the floor: a process that reads the same bytes and writes them back the way
// the tool does (a temporary file beside the output, flushed to disk, renamed over it). The npm
// packages are installed with npm into a folder of the build tree, as peers of this benchmark only;
// without node or npm, or when the install fails, their measures are skipped with a line saying
// so. Also: the tool's throughput, its cost per file from 10k to 300k files and its peak memory
// against the file's size.
//
// Generated projects: one group, one sources phase, n source files (10k files: about 3.8 MB).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/common/result_line.h"

namespace {

namespace fs = std::filesystem;

std::string Id(int kind, int n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02X%022X", kind, n);
  return buf;
}

// A project in Xcode's own layout, so that format gives it back unchanged.
std::string GenerateProject(int files) {
  std::ostringstream o;
  o << "// !$*UTF8*$!\n{\n\tarchiveVersion = 1;\n\tclasses = {\n\t};\n\tobjectVersion = 46;\n\tobjects = {\n\n"
    << "/* Begin PBXBuildFile section */\n";
  for (int i = 0; i < files; ++i)
    o << "\t\t" << Id(1, i) << " /* f" << i << ".m in Sources */ = {isa = PBXBuildFile; fileRef = " << Id(2, i) << " /* f"
      << i << ".m */; };\n";
  o << "/* End PBXBuildFile section */\n\n/* Begin PBXFileReference section */\n";
  for (int i = 0; i < files; ++i)
    o << "\t\t" << Id(2, i) << " /* f" << i << ".m */ = {isa = PBXFileReference; lastKnownFileType = sourcecode.c.objc; path = f"
      << i << ".m; sourceTree = \"<group>\"; };\n";
  o << "/* End PBXFileReference section */\n\n/* Begin PBXGroup section */\n\t\t" << Id(3, 0)
    << " = {\n\t\t\tisa = PBXGroup;\n\t\t\tchildren = (\n";
  for (int i = 0; i < files; ++i) o << "\t\t\t\t" << Id(2, i) << " /* f" << i << ".m */,\n";
  o << "\t\t\t);\n\t\t\tsourceTree = \"<group>\";\n\t\t};\n/* End PBXGroup section */\n\n/* Begin PBXNativeTarget section */\n"
    << "\t\t" << Id(5, 0) << " /* App */ = {\n\t\t\tisa = PBXNativeTarget;\n\t\t\tbuildConfigurationList = " << Id(8, 0)
    << " /* Build configuration list for PBXNativeTarget \"App\" */;\n\t\t\tbuildPhases = (\n\t\t\t\t" << Id(6, 0)
    << " /* Sources */,\n\t\t\t);\n\t\t\tbuildRules = (\n\t\t\t);\n\t\t\tdependencies = (\n\t\t\t);\n\t\t\tname = App;\n"
    << "\t\t\tproductName = App;\n\t\t\tproductType = \"com.apple.product-type.application\";\n\t\t};\n"
    << "/* End PBXNativeTarget section */\n\n/* Begin PBXProject section */\n\t\t" << Id(10, 0)
    << " /* Project object */ = {\n\t\t\tisa = PBXProject;\n\t\t\tbuildConfigurationList = " << Id(8, 1)
    << " /* Build configuration list for PBXProject \"App\" */;\n\t\t\tcompatibilityVersion = \"Xcode 3.2\";\n"
    << "\t\t\tmainGroup = " << Id(3, 0) << ";\n\t\t\tprojectDirPath = \"\";\n\t\t\tprojectRoot = \"\";\n\t\t\ttargets = (\n\t\t\t\t"
    << Id(5, 0) << " /* App */,\n\t\t\t);\n\t\t};\n/* End PBXProject section */\n\n/* Begin PBXSourcesBuildPhase section */\n\t\t"
    << Id(6, 0) << " /* Sources */ = {\n\t\t\tisa = PBXSourcesBuildPhase;\n\t\t\tbuildActionMask = 2147483647;\n\t\t\tfiles = (\n";
  for (int i = 0; i < files; ++i) o << "\t\t\t\t" << Id(1, i) << " /* f" << i << ".m in Sources */,\n";
  o << "\t\t\t);\n\t\t\trunOnlyForDeploymentPostprocessing = 0;\n\t\t};\n/* End PBXSourcesBuildPhase section */\n\n"
    << "/* Begin XCBuildConfiguration section */\n";
  const char* configs[] = {"Debug", "Release"};
  for (int c = 0; c < 2; ++c)
    o << "\t\t" << Id(9, c) << " /* " << configs[c] << " */ = {\n\t\t\tisa = XCBuildConfiguration;\n\t\t\tbuildSettings = {\n"
      << "\t\t\t\tPRODUCT_NAME = \"$(TARGET_NAME)\";\n\t\t\t};\n\t\t\tname = " << configs[c] << ";\n\t\t};\n";
  o << "/* End XCBuildConfiguration section */\n\n/* Begin XCConfigurationList section */\n";
  const char* owners[] = {"PBXNativeTarget \"App\"", "PBXProject \"App\""};
  for (int k = 0; k < 2; ++k)
    o << "\t\t" << Id(8, k) << " /* Build configuration list for " << owners[k]
      << " */ = {\n\t\t\tisa = XCConfigurationList;\n\t\t\tbuildConfigurations = (\n\t\t\t\t" << Id(9, 0) << " /* Debug */,\n\t\t\t\t"
      << Id(9, 1) << " /* Release */,\n\t\t\t);\n\t\t\tdefaultConfigurationIsVisible = 0;\n\t\t\tdefaultConfigurationName = Release;\n\t\t};\n";
  o << "/* End XCConfigurationList section */\n\t};\n\trootObject = " << Id(10, 0) << " /* Project object */;\n}\n";
  return o.str();
}

struct Run {
  double seconds = 0;
  double cpuSeconds = 0;  // user + system time of the child
  long peakKb = 0;
  int status = -1;
};

// Runs a command line (through /bin/sh) as a child process: wall time, the child's CPU time and its
// peak RSS.
Run Spawn(const std::string& command) {
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  Run r;
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  r.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                 static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  r.peakKb = usage.ru_maxrss;
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The floor, run as a child of its own (this program with --floor IN OUT): the file read whole,
// the same bytes written to a temporary file beside OUT, flushed to disk and renamed over OUT.
int Floor(const char* in, const char* out) {
  int fd = open(in, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 1;
  struct stat st;
  if (fstat(fd, &st) != 0) return 1;
  std::string text;
  text.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  while (got < text.size()) {
    ssize_t n = read(fd, text.data() + got, text.size() - got);
    if (n <= 0) return 1;
    got += static_cast<size_t>(n);
  }
  close(fd);
  std::string tmp = std::string(out) + ".tmpXXXXXX";
  int w = mkstemp(tmp.data());
  if (w < 0) return 1;
  for (size_t done = 0; done < text.size();) {
    ssize_t n = write(w, text.data() + done, text.size() - done);
    if (n <= 0) return 1;
    done += static_cast<size_t>(n);
  }
  if (fsync(w) != 0 || close(w) != 0 || rename(tmp.c_str(), out) != 0) return 1;
  return 0;
}

struct Peer {
  const char* name;
  std::string command;  // runs the peer on IN OUT; empty when unavailable
};

struct World {
  fs::path dir;
  std::string self;
  std::map<int, fs::path> projects;  // files -> folder holding App.xcodeproj
  std::map<int, size_t> sizes;
  Peer xcode{"npm xcode", {}};
  Peer dom{"npm pbxproj-dom", {}};
  // Why the npm packages' measures are missing; they are installed (once) only by the run that
  // compares with them, so that the tool's own measures fetch nothing.
  std::string peersMissing = "the comparison beside them was not run";
  bool peersTried = false;
  // The tool's own peak RSS when it reads no project: the highest of nine runs, as a size's peak is
  // the highest of its runs (the start-up's share wobbles by a few hundred KB from run to run).
  long startupKb = 0;
  std::map<std::string, double> figures;

  World() {
    dir = fs::temp_directory_path() / ("bench-xcodeproj-" + std::to_string(std::random_device{}()));
    self = fs::read_symlink("/proc/self/exe").string();
    for (int files : {1000, 10000, 100000, 300000}) {
      std::string name = "p";
      name += std::to_string(files);
      fs::path folder = dir / name;
      fs::create_directories(folder / "App.xcodeproj");
      std::string text = GenerateProject(files);
      std::ofstream(folder / "App.xcodeproj" / "project.pbxproj", std::ios::binary) << text;
      projects[files] = folder;
      sizes[files] = text.size();
    }
    for (int i = 0; i < 9; ++i)
      startupKb = std::max(startupKb, Spawn(std::string("'") + XCPROJ_EDIT_PATH + "' --version >/dev/null").peakKb);
  }
  ~World() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  void InstallPeers() {
    if (peersTried) return;
    peersTried = true;
    if (Spawn("command -v node >/dev/null 2>&1 && command -v npm >/dev/null 2>&1").status != 0) {
      peersMissing = "node or npm is not installed";
      return;
    }
    const fs::path npmDir = XCODEPROJ_PEERS_DIR;
    std::error_code ec;
    fs::create_directories(npmDir, ec);
    const bool present = fs::exists(npmDir / "node_modules" / "xcode" / "package.json") &&
                         fs::exists(npmDir / "node_modules" / "pbxproj-dom" / "package.json");
    if (!present) {
      std::string cmd = "cd '" + npmDir.string() +
                        "' && npm install --no-audit --no-fund --silent xcode@3 pbxproj-dom@1 >/dev/null 2>&1";
      if (Spawn(cmd).status != 0) {
        peersMissing = "npm could not install the xcode and pbxproj-dom packages into " + npmDir.string();
        return;
      }
    }
    std::ofstream(npmDir / "format-xcode.js") << "const xcode = require('xcode'); const fs = require('fs');\n"
                                                 "const p = xcode.project(process.argv[2]); p.parseSync();\n"
                                                 "fs.writeFileSync(process.argv[3], p.writeSync());\n";
    std::ofstream(npmDir / "format-dom.js") << "const { Xcode } = require('pbxproj-dom/xcode'); const fs = require('fs');\n"
                                               "const x = Xcode.open(process.argv[2]);\n"
                                               "fs.writeFileSync(process.argv[3], x.toString());\n";
    // Both parsers recurse once per list item: a list of 10,000 needs a deeper stack.
    const std::string node = "ulimit -s unlimited; cd '" + npmDir.string() + "' && node --stack-size=60000 ";
    xcode.command = node + "format-xcode.js";
    dom.command = node + "format-dom.js";
  }
  std::string File(int files) const { return (projects.at(files) / "App.xcodeproj" / "project.pbxproj").string(); }
  std::string Ours(int files, const fs::path& out) const {
    return std::string("'") + XCPROJ_EDIT_PATH + "' format '" + projects.at(files).string() + "' -o '" + out.string() +
           "' 2>/dev/null";
  }
  std::string OfPeer(const Peer& p, int files, const fs::path& out) const {
    return p.command + " '" + File(files) + "' '" + out.string() + "' >/dev/null 2>&1";
  }
  std::string OfFloor(int files, const fs::path& out) const {
    return "'" + self + "' --floor '" + File(files) + "' '" + out.string() + "'";
  }
};

World& TheWorld() {
  static World* w = new World();
  return *w;
}

// Ours and the peers' in turn (rotating which goes first), so all see the same machine load.
void BM_FormatBesideNpm(benchmark::State& state) {
  World& w = TheWorld();
  const int files = static_cast<int>(state.range(0));
  w.InstallPeers();
  if (w.xcode.command.empty()) {
    state.SkipWithError(("npm peers skipped: " + w.peersMissing).c_str());
    return;
  }
  std::vector<double> wall[3], cpu[3];
  long peak[3] = {};
  int first = 0;
  for (auto _ : state) {
    for (int k = 0; k < 3; ++k) {
      const int who = (first + k) % 3;
      const fs::path out = w.dir / ("out" + std::to_string(who));
      Run r = who == 0 ? Spawn(w.Ours(files, out)) : Spawn(w.OfPeer(who == 1 ? w.xcode : w.dom, files, out));
      if (r.status != 0) state.SkipWithError(who == 0 ? "xcproj-edit failed" : who == 1 ? "npm xcode failed" : "pbxproj-dom failed");
      wall[who].push_back(r.seconds);
      cpu[who].push_back(r.cpuSeconds);
      peak[who] = std::max(peak[who], r.peakKb);
    }
    first = (first + 1) % 3;
  }
  const std::string key = std::to_string(files);
  const char* names[3] = {"ours", "xcode", "dom"};
  for (int who = 0; who < 3; ++who) {
    w.figures[std::string(names[who]) + key] = Median(wall[who]);
    w.figures[std::string(names[who]) + "cpu" + key] = Median(cpu[who]);
    w.figures[std::string(names[who]) + "peak" + key] = static_cast<double>(peak[who]) * 1024.0;
  }
  state.counters["ours_ms"] = Median(wall[0]) * 1000;
  state.counters["xcode_ms"] = Median(wall[1]) * 1000;
  state.counters["dom_ms"] = Median(wall[2]) * 1000;
}
BENCHMARK(BM_FormatBesideNpm)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);

// The size the growth lines start from.
constexpr int kGrowthBase = 10000;

// The tool beside the floor at each size: throughput, time per file and peak memory. Growth is
// judged on the tool's CPU time: its wall time also holds the wait for the disk to take the output
// (the tool syncs the file before it renames it over the old one), which on a shared disk varies
// far more than the work; and on 10k files run in turn with the larger size's runs.
void BM_FormatGrowth(benchmark::State& state) {
  World& w = TheWorld();
  const int files = static_cast<int>(state.range(0));
  std::vector<double> times, cpu, floorTimes, floorCpu, pairedCpu;
  long peak = 0;
  bool oursFirst = true;
  for (auto _ : state) {
    auto one = [&](bool mine) {
      Run r = mine ? Spawn(w.Ours(files, w.dir / "ours.out")) : Spawn(w.OfFloor(files, w.dir / "floor.out"));
      if (r.status != 0) state.SkipWithError(mine ? "xcproj-edit failed" : "the floor failed");
      (mine ? times : floorTimes).push_back(r.seconds);
      (mine ? cpu : floorCpu).push_back(r.cpuSeconds);
      if (mine) peak = std::max(peak, r.peakKb);
    };
    one(oursFirst);
    one(!oursFirst);
    oursFirst = !oursFirst;
    // The growth lines set a larger project beside 10k files: a 10k run beside each run of it,
    // so that both see the same machine load.
    if (files != kGrowthBase) {
      Run r = Spawn(w.Ours(kGrowthBase, w.dir / "paired.out"));
      if (r.status != 0) state.SkipWithError("xcproj-edit failed");
      pairedCpu.push_back(r.cpuSeconds);
    }
  }
  const std::string key = std::to_string(files);
  w.figures["alone" + key] = Median(times);
  w.figures["alonecpu" + key] = Median(cpu);
  w.figures["floor" + key] = Median(floorTimes);
  w.figures["floorcpu" + key] = Median(floorCpu);
  w.figures["peak" + key] = static_cast<double>(peak) * 1024.0;
  if (!pairedCpu.empty()) w.figures["pairedcpu" + key] = Median(pairedCpu);
  const double mb = static_cast<double>(w.sizes.at(files)) / 1e6;
  state.counters["MB_per_s"] = mb / Median(times);
  state.counters["floor_MB_per_s"] = mb / Median(floorTimes);
  state.counters["cpu_us_per_file"] = Median(cpu) * 1e6 / files;
  state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
}
BENCHMARK(BM_FormatGrowth)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);
BENCHMARK(BM_FormatGrowth)->Arg(300000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The result lines (bench/common/result_line.h): ours over the reference's, lower is better.
// Speed-ups beside the npm packages are our time over theirs (a tenth of theirs: ten times as
// fast); the throughput goal is our time over the time the file takes at 150 MB/s.
void Line(const std::string& measure, double ours, const std::string& reference, double theirs, const char* unit,
          double goal) {
  if (!(ours > 0) || !(theirs > 0)) {
    bench::NotMeasured(measure, "the run failed", goal);
    return;
  }
  bench::ResultLine(measure, ours, reference, theirs, unit, goal);
}

constexpr double kThroughputGoalMBps = 150;

void Summary(World& w) {
  auto& f = w.figures;
  if (w.xcode.command.empty()) {
    bench::NotMeasured("format 10k files beside npm xcode (parseSync + writeSync), wall time, ours / theirs",
                       "npm peers skipped: " + w.peersMissing, 0.1);
  } else {
    for (int files : {1000, 10000}) {
      const std::string k = std::to_string(files);
      if (!f.count("ours" + k)) continue;
      const std::string size = "format " + std::to_string(files / 1000) + "k files";
      Line(size + " beside npm xcode (parseSync + writeSync), wall time, ours / theirs", f["ours" + k] * 1000, "npm xcode",
           f["xcode" + k] * 1000, "ms", files == 10000 ? 0.1 : bench::kNoGoal);
      Line(size + " beside npm xcode, CPU time, ours / theirs", f["ourscpu" + k] * 1000, "npm xcode",
           f["xcodecpu" + k] * 1000, "ms", bench::kNoGoal);
      Line(size + " beside npm pbxproj-dom (open + toString), wall time, ours / theirs", f["ours" + k] * 1000,
           "pbxproj-dom", f["dom" + k] * 1000, "ms", bench::kNoGoal);
      Line(size + " beside npm pbxproj-dom, CPU time, ours / theirs", f["ourscpu" + k] * 1000, "pbxproj-dom",
           f["domcpu" + k] * 1000, "ms", bench::kNoGoal);
      Line(size + " beside npm xcode, peak memory, ours / theirs", f["ourspeak" + k] / 1048576.0, "npm xcode",
           f["xcodepeak" + k] / 1048576.0, "MB", bench::kNoGoal);
      Line(size + " beside npm pbxproj-dom, peak memory, ours / theirs", f["ourspeak" + k] / 1048576.0, "pbxproj-dom",
           f["dompeak" + k] / 1048576.0, "MB", bench::kNoGoal);
    }
  }
  for (int files : {10000, 100000, 300000}) {
    const std::string k = std::to_string(files);
    if (!f.count("alone" + k)) continue;
    const std::string size = "format " + std::to_string(files / 1000) + "k files";
    const double mb = static_cast<double>(w.sizes[files]) / 1e6;
    char budget[96];
    std::snprintf(budget, sizeof budget, "%.1f MB at %.0f MB/s", mb, kThroughputGoalMBps);
    // At least 150 MB/s: the wall time within the time the file takes at that rate.
    Line(size + ", wall time beside the throughput budget (ours " + bench::Figure(mb / f["alone" + k]) + " MB/s)",
         f["alone" + k] * 1000, budget, mb / kThroughputGoalMBps * 1000, "ms",
         files == 300000 ? bench::kNoGoal : 1.0);
    Line(size + ", wall time beside the floor (read + write the same bytes, " + bench::Figure(mb / f["floor" + k]) +
             " MB/s)",
         f["alone" + k] * 1000, "floor", f["floor" + k] * 1000, "ms", bench::kNoGoal);
    Line(size + ", CPU time beside the floor (ours " + bench::Figure(mb / f["alonecpu" + k]) + " MB/s)",
         f["alonecpu" + k] * 1000, "floor", f["floorcpu" + k] * 1000, "ms", bench::kNoGoal);
  }
  for (int files : {10000, 100000, 300000}) {
    const std::string k = std::to_string(files);
    if (!f.count("peak" + k)) continue;
    const double file = static_cast<double>(w.sizes[files]);
    const double above = f["peak" + k] - static_cast<double>(w.startupKb) * 1024.0;
    char measure[160];
    std::snprintf(measure, sizeof measure, "format %dk files, peak memory above the tool's start-up (%.1f MB) / file size",
                  files / 1000, static_cast<double>(w.startupKb) / 1024.0);
    Line(measure, above / 1048576.0, "the file", file / 1048576.0, "MB", 2.0);
  }
  for (int files : {100000, 300000}) {
    const std::string k = std::to_string(files);
    if (!f.count("alonecpu10000") || !f.count("alonecpu" + k)) continue;
    // 10k files as measured beside this size's runs (the same load), else in their own runs.
    const double base = f.count("pairedcpu" + k) ? f["pairedcpu" + k] : f["alonecpu10000"];
    const double mid = base / 10000, large = f["alonecpu" + k] / files;
    // Linear within the noise of a shared machine and the caches a larger tree outgrows.
    Line("format CPU time per file, " + std::to_string(files / 1000) + "k vs 10k files (linear)", large * 1e6, "10k files",
         mid * 1e6, "us", 1.10);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--floor") == 0) return Floor(argv[2], argv[3]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  World& w = TheWorld();
  Summary(w);
  benchmark::Shutdown();
  delete &w;
  return 0;
}
