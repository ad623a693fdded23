// The project editor's `format` as a whole process, beside npm's `xcode` package doing the same
// job (parseSync + writeSync of the same file, node start-up included). The package is installed
// with npm into a scratch folder as a peer of this benchmark only; without node or npm that pair
// is skipped with a line saying so. Also: the tool's cost per file from 1k to 100k files and its
// peak memory against the file's size.
//
// Generated projects: one group, one sources phase, n source files (10k files: about 3.8 MB).

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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

struct World {
  fs::path dir;
  std::map<int, fs::path> projects;  // files -> folder holding App.xcodeproj
  std::map<int, size_t> sizes;
  std::string peer;                  // the script that runs npm's xcode, empty when unavailable
  std::string peerMissing;
  std::map<std::string, double> figures;

  World() {
    dir = fs::temp_directory_path() / ("bench-xcodeproj-" + std::to_string(std::random_device{}()));
    for (int files : {1000, 10000, 100000}) {
      std::string name = "p";
      name += std::to_string(files);
      fs::path folder = dir / name;
      fs::create_directories(folder / "App.xcodeproj");
      std::string text = GenerateProject(files);
      std::ofstream(folder / "App.xcodeproj" / "project.pbxproj", std::ios::binary) << text;
      projects[files] = folder;
      sizes[files] = text.size();
    }
    InstallPeer();
  }
  ~World() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  void InstallPeer() {
    if (Spawn("command -v node >/dev/null 2>&1 && command -v npm >/dev/null 2>&1").status != 0) {
      peerMissing = "node or npm is not installed";
      return;
    }
    fs::path npmDir = dir / "npm-peer";
    fs::create_directories(npmDir);
    std::string cmd = "cd '" + npmDir.string() + "' && npm install --no-audit --no-fund --silent xcode@3 >/dev/null 2>&1";
    if (Spawn(cmd).status != 0) {
      peerMissing = "npm could not install the xcode package";
      return;
    }
    fs::path script = npmDir / "format.js";
    std::ofstream(script) << "const xcode = require('xcode'); const fs = require('fs');\n"
                             "const p = xcode.project(process.argv[2]); p.parseSync();\n"
                             "fs.writeFileSync(process.argv[3], p.writeSync());\n";
    // Its parser recurses once per list item: a list of 10,000 needs a deeper stack.
    peer = "ulimit -s unlimited; cd '" + npmDir.string() + "' && node --stack-size=60000 format.js";
  }
  std::string Ours(int files, const fs::path& out) const {
    return std::string("'") + XCPROJ_EDIT_PATH + "' format '" + projects.at(files).string() + "' -o '" + out.string() +
           "' 2>/dev/null";
  }
  std::string Theirs(int files, const fs::path& out) const {
    return peer + " '" + (projects.at(files) / "App.xcodeproj" / "project.pbxproj").string() + "' '" + out.string() +
           "' >/dev/null 2>&1";
  }
};

World& TheWorld() {
  static World* w = new World();
  return *w;
}

// Ours and npm's in turn (alternating which goes first), so both see the same machine load.
void BM_FormatBesideNpm(benchmark::State& state) {
  World& w = TheWorld();
  const int files = static_cast<int>(state.range(0));
  if (w.peer.empty()) {
    state.SkipWithError(("npm xcode skipped: " + w.peerMissing).c_str());
    return;
  }
  std::vector<double> ours, theirs;
  bool oursFirst = true;
  for (auto _ : state) {
    auto one = [&](bool mine) {
      Run r = mine ? Spawn(w.Ours(files, w.dir / "ours.out")) : Spawn(w.Theirs(files, w.dir / "theirs.out"));
      if (r.status != 0) state.SkipWithError(mine ? "xcproj-edit failed" : "npm xcode failed");
      (mine ? ours : theirs).push_back(r.seconds);
    };
    one(oursFirst);
    one(!oursFirst);
    oursFirst = !oursFirst;
  }
  const std::string key = std::to_string(files);
  w.figures["ours" + key] = Median(ours);
  w.figures["npm" + key] = Median(theirs);
  state.counters["ours_ms"] = Median(ours) * 1000;
  state.counters["npm_ms"] = Median(theirs) * 1000;
  state.counters["speedup"] = Median(theirs) / Median(ours);
}
BENCHMARK(BM_FormatBesideNpm)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);

// The tool alone at each size: time per file and peak memory. Growth is judged on the tool's CPU
// time: its wall time also holds the wait for the disk to take the output (the tool syncs the file
// before it renames it over the old one), which on a shared disk varies far more than the work.
void BM_FormatGrowth(benchmark::State& state) {
  World& w = TheWorld();
  const int files = static_cast<int>(state.range(0));
  std::vector<double> times, cpu;
  long peak = 0;
  for (auto _ : state) {
    Run r = Spawn(w.Ours(files, w.dir / "ours.out"));
    if (r.status != 0) state.SkipWithError("xcproj-edit failed");
    times.push_back(r.seconds);
    cpu.push_back(r.cpuSeconds);
    peak = std::max(peak, r.peakKb);
  }
  const std::string key = std::to_string(files);
  w.figures["alone" + key] = Median(cpu);
  w.figures["peak" + key] = static_cast<double>(peak) * 1024.0;
  state.counters["us_per_file"] = Median(times) * 1e6 / files;
  state.counters["cpu_us_per_file"] = Median(cpu) * 1e6 / files;
  state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
  state.counters["peak_per_file_size"] = static_cast<double>(peak) * 1024.0 / static_cast<double>(w.sizes.at(files));
}
BENCHMARK(BM_FormatGrowth)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  World& w = TheWorld();
  auto& f = w.figures;
  // Last, one line per measure: measure, ours, reference, ratio, goal.
  const char* vsNpm = "format 10k files, parseSync + writeSync";
  if (w.peer.empty())
    bench::NotMeasured(vsNpm, w.peerMissing, 0.1);
  else if (f.count("ours10000"))
    bench::ResultLine(vsNpm, f["ours10000"], "npm xcode", f["npm10000"], "s", 0.1);
  if (f.count("alone1000") && f.count("alone100000"))
    bench::ResultLine("format CPU time per file, 100k files (linear)", f["alone100000"] / 100000 * 1e6, "1k files",
                      f["alone1000"] / 1000 * 1e6, "us", 1.0);
  if (f.count("alone10000") && f.count("alone100000"))
    bench::ResultLine("format CPU time per file, 100k files (linear)", f["alone100000"] / 100000 * 1e6, "10k files",
                      f["alone10000"] / 10000 * 1e6, "us", 1.0);
  if (f.count("peak100000"))
    bench::ResultLine("format peak memory, 100k files", f["peak100000"] / 1048576.0, "the file",
                      static_cast<double>(w.sizes[100000]) / 1048576.0, "MB", 4.0);
  benchmark::Shutdown();
  delete &w;
  return 0;
}
