// Decode and encode of a generated project with 10,000 files and 100 targets, beside a
// general JSON library parsing and writing the same tree (the reference).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "host/engine/core/log.h"
#include "src/tools/xcodeproj/plist_codec.h"
#include "src/tools/xcodeproj/project_editor.h"

using namespace shell::xcodeproj;
namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 10000;
constexpr int kTargets = 100;

std::string Id(int kind, int n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02X%022X", kind, n);
  return buf;
}

std::string GenerateProject() {
  std::ostringstream o;
  o << "// !$*UTF8*$!\n{\n\tarchiveVersion = 1;\n\tclasses = {\n\t};\n\tobjectVersion = 46;\n\tobjects = {\n";
  for (int i = 0; i < kFiles; ++i)
    o << "\t\t" << Id(1, i) << " /* f" << i << ".mm in Sources */ = {isa = PBXBuildFile; fileRef = " << Id(2, i)
      << " /* f" << i << ".mm */; settings = {COMPILER_FLAGS = \"-w -DX=1\"; }; };\n";
  for (int i = 0; i < kFiles; ++i)
    o << "\t\t" << Id(2, i) << " /* f" << i << ".mm */ = {isa = PBXFileReference; lastKnownFileType = sourcecode.cpp.objcpp; path = \"Classes/Sub"
      << i % 100 << "/f" << i << ".mm\"; sourceTree = \"<group>\"; };\n";
  std::vector<std::string> groups;
  for (int g = 0; g < kTargets; ++g) {
    o << "\t\t" << Id(3, g) << " = {\n\t\t\tisa = PBXGroup;\n\t\t\tchildren = (\n";
    for (int i = g; i < kFiles; i += kTargets) o << "\t\t\t\t" << Id(2, i) << ",\n";
    o << "\t\t\t);\n\t\t\tname = \"Group " << g << "\";\n\t\t\tsourceTree = \"<group>\";\n\t\t};\n";
  }
  o << "\t\t" << Id(4, 0) << " = {\n\t\t\tisa = PBXGroup;\n\t\t\tchildren = (\n";
  for (int g = 0; g < kTargets; ++g) o << "\t\t\t\t" << Id(3, g) << ",\n";
  o << "\t\t\t);\n\t\t\tsourceTree = \"<group>\";\n\t\t};\n";
  for (int t = 0; t < kTargets; ++t) {
    o << "\t\t" << Id(5, t) << " = {\n\t\t\tisa = PBXNativeTarget;\n\t\t\tbuildConfigurationList = " << Id(8, t)
      << ";\n\t\t\tbuildPhases = (\n\t\t\t\t" << Id(6, t) << ",\n\t\t\t\t" << Id(7, t)
      << ",\n\t\t\t);\n\t\t\tname = Target" << t << ";\n\t\t\tproductType = \"com.apple.product-type.application\";\n\t\t};\n";
    o << "\t\t" << Id(6, t) << " = {\n\t\t\tisa = PBXSourcesBuildPhase;\n\t\t\tbuildActionMask = 2147483647;\n\t\t\tfiles = (\n";
    for (int i = t; i < kFiles; i += kTargets) o << "\t\t\t\t" << Id(1, i) << ",\n";
    o << "\t\t\t);\n\t\t\trunOnlyForDeploymentPostprocessing = 0;\n\t\t};\n";
    o << "\t\t" << Id(7, t) << " = {\n\t\t\tisa = PBXFrameworksBuildPhase;\n\t\t\tfiles = (\n\t\t\t);\n\t\t};\n";
    o << "\t\t" << Id(8, t) << " = {\n\t\t\tisa = XCConfigurationList;\n\t\t\tbuildConfigurations = (\n\t\t\t\t" << Id(9, 2 * t)
      << ",\n\t\t\t\t" << Id(9, 2 * t + 1) << ",\n\t\t\t);\n\t\t};\n";
    for (int c = 0; c < 2; ++c)
      o << "\t\t" << Id(9, 2 * t + c) << " = {\n\t\t\tisa = XCBuildConfiguration;\n\t\t\tbuildSettings = {\n"
        << "\t\t\t\tHEADER_SEARCH_PATHS = (\n\t\t\t\t\t\"$(SRCROOT)/Classes\",\n\t\t\t\t\t\"$(inherited)\",\n\t\t\t\t);\n"
        << "\t\t\t\tOTHER_LDFLAGS = \"-ObjC\";\n\t\t\t\tPRODUCT_NAME = Target" << t << ";\n\t\t\t};\n\t\t\tname = "
        << (c ? "Release" : "Debug") << ";\n\t\t};\n";
  }
  o << "\t\t" << Id(10, 0) << " = {\n\t\t\tisa = PBXProject;\n\t\t\tmainGroup = " << Id(4, 0) << ";\n\t\t\ttargets = (\n";
  for (int t = 0; t < kTargets; ++t) o << "\t\t\t\t" << Id(5, t) << ",\n";
  o << "\t\t\t);\n\t\t};\n\t};\n\trootObject = " << Id(10, 0) << ";\n}\n";
  return o.str();
}

nlohmann::json ToJson(const Value& v) {
  if (auto t = AsText(v)) return *t;
  if (auto i = std::get_if<int32_t>(&v)) return *i;
  if (auto d = AsDict(v)) {
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [k, x] : *d) j[k] = ToJson(x);
    return j;
  }
  if (auto l = AsList(v)) {
    nlohmann::json j = nlohmann::json::array();
    for (const auto& x : *l) j.push_back(ToJson(x));
    return j;
  }
  return nullptr;
}

struct Fixture {
  std::string text;
  std::string json;
  nlohmann::json tree;
  DictPtr saveDict;
  std::unique_ptr<XcodeProjectEditor> editor;
  fs::path dir;
  Fixture() {
    engine::Logger::Instance().setFilterLogType(engine::LogType::Error);
    text = GenerateProject();
    DictPtr root = XcodeProjectCodec().Decode(text);
    tree = ToJson(root);
    json = tree.dump(1, '\t');
    dir = fs::temp_directory_path() / ("bench-xcodeproj-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir / "Bench.xcodeproj");
    std::ofstream(dir / "Bench.xcodeproj" / "project.pbxproj") << text;
    editor = std::make_unique<XcodeProjectEditor>(dir.string());
    saveDict = editor->BuildSaveDictionary();
  }
  ~Fixture() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

Fixture& F() {
  static Fixture f;
  return f;
}

void BM_Decode(benchmark::State& state) {
  auto& f = F();
  for (auto _ : state) {
    XcodeProjectCodec codec;
    benchmark::DoNotOptimize(codec.Decode(f.text));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.text.size()));
}

void BM_Encode(benchmark::State& state) {
  auto& f = F();
  size_t size = 0;
  for (auto _ : state) {
    XcodeProjectCodec codec;
    auto out = codec.Encode(*f.saveDict, true);
    size = out->size();
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

void BM_ReferenceJsonParse(benchmark::State& state) {
  auto& f = F();
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(f.json));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.json.size()));
}

void BM_ReferenceJsonDump(benchmark::State& state) {
  auto& f = F();
  size_t size = 0;
  for (auto _ : state) {
    std::string out = f.tree.dump(1, '\t');
    size = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

BENCHMARK(BM_Decode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceJsonParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Encode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceJsonDump)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
