// xcproj-edit: the project editor for build scripts.
//
//   xcproj-edit apply <project> --spec FILE... [--backup] [-o FILE | --dry-run] [--data-path DIR] [--seed N]
//   xcproj-edit format <project> [-o FILE | --dry-run] [--data-path DIR] [--seed N]
//   xcproj-edit dump <project|project-file> [-o FILE]
//   xcproj-edit patch-lines <folder> [--insert-before-last-two LINE | --replace-after MARKER TEXT]...
//   xcproj-edit patch-source <file> [--insert-below MARKER TEXT | --replace MARKER TEXT]...
//
// <project> is a project bundle or a folder that holds one. Logs go to stderr; --dry-run and dump
// print to stdout. Exit codes: 0 success, 1 operation error, 2 usage error.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "host/engine/core/log.h"
#include "host/engine/platform/application.h"
#include "src/tools/xcodeproj/json_codec.h"
#include "src/tools/xcodeproj/names.h"
#include "src/tools/xcodeproj/plist_codec.h"
#include "src/tools/xcodeproj/project_editor.h"
#include "src/tools/xcodeproj/text_files.h"
#include "src/tools/xcodeproj/text_patchers.h"

namespace fs = std::filesystem;
using namespace shell::xcodeproj;

namespace {

constexpr int kOk = 0;
constexpr int kOperationError = 1;
constexpr int kUsageError = 2;

const char* kUsage =
    "usage:\n"
    "  xcproj-edit apply <project> --spec FILE... [--backup] [-o FILE | --dry-run] [--data-path DIR] [--seed N]\n"
    "  xcproj-edit format <project> [-o FILE | --dry-run] [--data-path DIR] [--seed N]\n"
    "  xcproj-edit dump <project|project-file> [-o FILE]\n"
    "  xcproj-edit patch-lines <folder> [--insert-before-last-two LINE | --replace-after MARKER TEXT]...\n"
    "  xcproj-edit patch-source <file> [--insert-below MARKER TEXT | --replace MARKER TEXT]...\n";

struct UsageError {
  std::string message;
};

struct Options {
  std::string command;
  std::string target;
  std::vector<std::string> specs;
  bool backup = false;
  bool dryRun = false;
  std::optional<std::string> output;
  std::optional<std::string> dataPath;
  std::optional<uint64_t> seed;
  // patch operations: (op, a, b)
  std::vector<std::vector<std::string>> patches;
};

std::string Absolute(const std::string& p) { return fs::absolute(p).lexically_normal().string(); }

Options Parse(int argc, char** argv) {
  Options o;
  if (argc < 2) throw UsageError{"no command"};
  o.command = argv[1];
  if (o.command == "-h" || o.command == "--help") throw UsageError{""};
  if (o.command != "apply" && o.command != "format" && o.command != "dump" && o.command != "patch-lines" &&
      o.command != "patch-source")
    throw UsageError{"unknown command " + o.command};
  std::vector<std::string> args(argv + 2, argv + argc);
  size_t i = 0;
  auto need = [&](const std::string& opt) -> std::string {
    if (i + 1 >= args.size()) throw UsageError{opt + " needs a value"};
    return args[++i];
  };
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--spec") {
      size_t before = o.specs.size();
      while (i + 1 < args.size() && (args[i + 1].empty() || args[i + 1][0] != '-')) o.specs.push_back(args[++i]);
      if (o.specs.size() == before) throw UsageError{"--spec needs at least one file"};
    } else if (a == "--backup") {
      o.backup = true;
    } else if (a == "--dry-run") {
      o.dryRun = true;
    } else if (a == "-o") {
      o.output = need(a);
    } else if (a == "--data-path") {
      o.dataPath = need(a);
    } else if (a == "--seed") {
      std::string v = need(a);
      char* end = nullptr;
      unsigned long long n = std::strtoull(v.c_str(), &end, 10);
      if (v.empty() || *end) throw UsageError{"--seed needs a number"};
      o.seed = n;
    } else if (a == "--insert-before-last-two") {
      o.patches.push_back({a, need(a)});
    } else if (a == "--replace-after" || a == "--insert-below" || a == "--replace") {
      std::string m = need(a);
      std::string t = need(a);
      o.patches.push_back({a, m, t});
    } else if (!a.empty() && a[0] == '-') {
      throw UsageError{"unknown option " + a};
    } else if (o.target.empty()) {
      o.target = a;
    } else {
      throw UsageError{"unexpected argument " + a};
    }
  }
  if (o.target.empty()) throw UsageError{"no target given"};
  bool editing = o.command == "apply" || o.command == "format";
  if (o.command == "apply" && o.specs.empty()) throw UsageError{"apply needs --spec"};
  if (o.command != "apply" && (!o.specs.empty() || o.backup)) throw UsageError{"--spec and --backup belong to apply"};
  if (o.output && o.dryRun) throw UsageError{"-o and --dry-run exclude each other"};
  if (!editing && (o.dryRun || o.seed || o.dataPath)) throw UsageError{"option not valid for " + o.command};
  if (o.command == "dump" && !o.patches.empty()) throw UsageError{"dump takes no patch operations"};
  if (editing && !o.patches.empty()) throw UsageError{"patch operations belong to patch-lines and patch-source"};
  for (const auto& p : o.patches) {
    bool lines = p[0] == "--insert-before-last-two" || p[0] == "--replace-after";
    if (lines != (o.command == "patch-lines")) throw UsageError{p[0] + " is not valid for " + o.command};
  }
  if ((o.command == "patch-lines" || o.command == "patch-source") && o.output)
    throw UsageError{"-o is not valid for " + o.command};
  return o;
}

JsonValue ToJson(const Value& v) {
  if (auto t = AsText(v)) return *t;
  if (auto i = std::get_if<int32_t>(&v)) return static_cast<double>(*i);
  if (auto d = AsDict(v)) {
    auto table = std::make_shared<JsonTable>();
    for (const auto& [k, x] : *d) table->Set(k, ToJson(x));
    return table;
  }
  if (auto l = AsList(v)) {
    auto list = std::make_shared<JsonList>();
    for (const auto& x : *l) list->Add(ToJson(x));
    return list;
  }
  return nullptr;
}

std::string LocateProjectFile(const std::string& target) {
  if (fs::is_regular_file(target)) return target;
  std::string t = target;
  while (t.size() > 1 && t.back() == '/') t.pop_back();
  if (t.size() >= 10 && t.compare(t.size() - 10, 10, names::kProjectBundleSuffix) == 0)
    return (fs::path(t) / names::kProjectFileName).string();
  std::vector<fs::path> bundles;
  std::error_code ec;
  for (fs::directory_iterator it(t, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_directory() && it->path().extension() == names::kProjectBundleSuffix) bundles.push_back(it->path());
  if (bundles.empty()) throw XcodeProjectError("no project bundle in " + target);
  std::sort(bundles.begin(), bundles.end());
  return (bundles.front() / names::kProjectFileName).string();
}

void Emit(const Options& o, const std::string& text) {
  if (o.output) {
    WriteTextFile(*o.output, text);
  } else {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  }
}

int RunEdit(const Options& o) {
  engine::Application::setDataPath(o.dataPath ? Absolute(*o.dataPath) : fs::current_path().string());
  if (o.seed) XcodeProjectObject::SeedObjectIds(*o.seed);
  XcodeProjectEditor editor(Absolute(o.target));
  if (!editor.IsOpened()) {
    engine::Debug::LogError("xcproj-edit: cannot open the project at " + o.target);
    return kOperationError;
  }
  for (const auto& spec : o.specs) editor.ApplyMod(Absolute(spec));
  if (o.dryRun) {
    std::string text = editor.EncodeProject();
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    return kOk;
  }
  if (o.output) {
    editor.SaveTo(*o.output);
    return kOk;
  }
  std::string text = editor.EncodeProject();  // fails before the backup is touched
  if (o.backup) editor.BackupProjectFile();
  WriteTextFile(editor.ProjectFilePath(), text);
  return kOk;
}

int RunDump(const Options& o) {
  std::string file = LocateProjectFile(o.target);
  std::string text = ReadTextFile(file);
  XcodeProjectCodec codec;
  DictPtr root = codec.Decode(text);
  if (!root) throw XcodeProjectError("cannot decode " + file);
  auto json = IndexedJsonCodec::Encode(ToJson(root));
  if (!json) throw XcodeProjectError("cannot write the tree as JSON");
  Emit(o, JsonIndenter::Indent(*json) + "\n");
  return kOk;
}

int RunPatchLines(const Options& o) {
  TextLineEditor editor(o.target);
  if (!editor.Loaded()) return kOperationError;
  for (const auto& p : o.patches) {
    if (p[0] == "--insert-before-last-two")
      editor.InsertBeforeLastTwo(p[1]);
    else
      editor.ReplaceLineAfter(p[1], p[2]);
  }
  editor.Save();
  return kOk;
}

int RunPatchSource(const Options& o) {
  if (!fs::is_regular_file(o.target)) {
    engine::Debug::LogError(o.target + ": no such file to patch");
    return kOperationError;
  }
  SourceTextPatcher patcher(o.target);
  bool ok = true;
  for (const auto& p : o.patches) {
    if (p[0] == "--insert-below")
      ok = patcher.InsertBelowMarker(p[1], p[2]) && ok;
    else
      ok = patcher.ReplaceMarker(p[1], p[2]) && ok;
  }
  return ok ? kOk : kOperationError;
}

}  // namespace

int main(int argc, char** argv) {
  engine::Logger::Instance().SetSink(engine::Logger::StderrSink());
  Options o;
  try {
    o = Parse(argc, argv);
  } catch (const UsageError& e) {
    if (!e.message.empty()) std::cerr << "xcproj-edit: " << e.message << "\n";
    std::cerr << kUsage;
    return e.message.empty() ? kOk : kUsageError;
  }
  try {
    if (o.command == "apply" || o.command == "format") return RunEdit(o);
    if (o.command == "dump") return RunDump(o);
    if (o.command == "patch-lines") return RunPatchLines(o);
    return RunPatchSource(o);
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("xcproj-edit: ") + e.what());
    return kOperationError;
  }
}
