// xcproj-edit: the project editor for build scripts.
//
//   xcproj-edit apply <project> --spec FILE... [--backup] [-o FILE | --dry-run] [--data-path DIR] [--seed N]
//   xcproj-edit format <project> [-o FILE | --dry-run] [--data-path DIR] [--seed N]
//   xcproj-edit dump <project|project-file> [-o FILE]
//   xcproj-edit patch-lines <folder> [--insert-before-last-two LINE | --replace-after MARKER TEXT]...
//   xcproj-edit patch-source <file> [--insert-below MARKER TEXT | --replace MARKER TEXT]...
//
// <project> is a project bundle or a folder that holds one; -o is also spelled --output. Logs go
// to stderr; --dry-run and dump print to stdout. --help (also after a command) and --version
// print to stdout. Exit codes: 0 success, 1 operation error, 2 usage error.

#include <CLI/CLI.hpp>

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

// Turns one command line into one project edit, dump or text patch. Parse fills an Options, and
// main picks the run function by the command's name. The apply and format commands share RunEdit
// and differ only in the specs and the backup; dump takes its own path from file to tree to JSON.
// The run functions return the exit code, and an exception derived from std::exception that leaves
// one is logged in main and becomes kOperationError.
constexpr int kOk = 0;
constexpr int kOperationError = 1;
constexpr int kUsageError = 2;

// Filled by Parse and only read afterwards. The optional members tell "not given" from a real
// value, so a seed of 0 still counts as a seed. Fields that a command has no option for keep their
// defaults.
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

// Normalizes the text only: from /w, "a/../b" becomes /w/b. The path need not exist and symbolic
// links are not followed.
std::string Absolute(const std::string& p) { return fs::absolute(p).lexically_normal().string(); }

// Reads the command line into `o`. Nothing when the command should run; otherwise the exit code,
// its text already printed (0 after --help or --version, kUsageError after a usage error).
std::optional<int> Parse(int argc, char** argv, Options& o) {
  CLI::App app{"Edits an exported Xcode project for build scripts: modification specs, formatting, patches.",
               "xcproj-edit"};
  app.set_help_flag("-h,--help", "Print this help and exit");
  app.set_version_flag("--version", std::string("xcproj-edit ") + SHELL_VERSION, "Print the version and exit");
  app.require_subcommand(1);
  std::string seed;
  // The options that apply and format have in common. Both commands bind to the same variables,
  // which works because exactly one command is accepted per run.
  auto editing = [&](CLI::App* cmd) {
    cmd->add_option("-o,--output", o.output, "Write the project file to FILE instead of in place")->type_name("FILE");
    cmd->add_flag("--dry-run", o.dryRun, "Print the project file instead of writing it");
    cmd->add_option("--data-path", o.dataPath, "The folder that relative paths in specs start from (default: the current folder)")
        ->type_name("DIR");
    cmd->add_option("--seed", seed, "Seed of the new objects' ids, for output that repeats")
        ->type_name("N")
        ->check(CLI::Validator(
            [](std::string& v) -> std::string {
              char* end = nullptr;
              // Parsing must reach the end of the text: "12" passes, while "12x" stops at the x
              // and is refused. The minus sign is refused separately because strtoull would accept
              // it and wrap the value around.
              std::strtoull(v.c_str(), &end, 10);
              return !v.empty() && v[0] != '-' && *end == 0 ? "" : "needs a whole number, got \"" + v + "\"";
            },
            "", "number"));
  };
  auto* apply = app.add_subcommand("apply", "Apply modification specs to a project");
  apply->add_option("PROJECT", o.target, "A project bundle or a folder that holds one")->required()->type_name("");
  apply->add_option("--spec", o.specs, "The modification specs, applied in order")->required()->expected(1, -1)->type_name("FILE");
  apply->add_flag("--backup", o.backup, "Keep the project file as it was beside it before writing");
  editing(apply);
  auto* format = app.add_subcommand("format", "Read and write a project unchanged (the editor's own formatting)");
  format->add_option("PROJECT", o.target, "A project bundle or a folder that holds one")->required()->type_name("");
  editing(format);
  auto* dump = app.add_subcommand("dump", "Print a project's tree as indented JSON");
  dump->add_option("PROJECT", o.target, "A project bundle, a folder that holds one, or a project file")->required()->type_name("");
  dump->add_option("-o,--output", o.output, "Write the JSON to FILE")->type_name("FILE");
  // Patch operations run in the order given, whatever their kind.
  auto patch = [&](CLI::App* cmd, const char* name, int values, const char* type, const char* what) {
    // Each use of the option appends one entry, so "--replace-after A B" becomes
    // {"--replace-after", "A", "B"}. The run functions index these entries without checking their
    // size and rely on the value count set here. Running the callback during parsing, not after
    // it, keeps the order across different options.
    cmd->add_option_function<std::vector<std::string>>(
           name,
           [&o, name](const std::vector<std::string>& v) {
             std::vector<std::string> op{name};
             op.insert(op.end(), v.begin(), v.end());
             o.patches.push_back(std::move(op));
           },
           what)
        ->expected(values)
        ->option_text(type)
        ->trigger_on_parse();
  };
  auto* lines = app.add_subcommand("patch-lines", "Patch the property list in a folder, line by line");
  lines->add_option("FOLDER", o.target, "The folder that holds the property list")->required()->type_name("");
  patch(lines, "--insert-before-last-two", 1, "LINE", "Insert LINE before the last two lines");
  patch(lines, "--replace-after", 2, "MARKER TEXT", "Replace the line after the line MARKER with TEXT");
  auto* source = app.add_subcommand("patch-source", "Patch a source file at marker texts");
  source->add_option("FILE", o.target, "The source file")->required()->type_name("");
  patch(source, "--insert-below", 2, "MARKER TEXT", "Insert TEXT on a new line below the line holding MARKER");
  patch(source, "--replace", 2, "MARKER TEXT", "Replace every MARKER with TEXT");
  try {
    const std::string first = argc > 1 ? argv[1] : "";
    // The empty filter asks for every registered command; the call without arguments further down
    // gives just those found on the command line.
    const auto& commands = app.get_subcommands({});
    // Checked before parsing so that a mistyped command gets a message listing the valid ones. A
    // first argument starting with a dash is left to the parser, for --help and --version.
    if (!first.empty() && first[0] != '-' &&
        std::none_of(commands.begin(), commands.end(), [&](const CLI::App* c) { return c->get_name() == first; }))
      throw CLI::ParseError("unknown command \"" + std::string(argv[1]) + "\" (apply, format, dump, patch-lines, patch-source)",
                            CLI::ExitCodes::ExtrasError);
    app.parse(argc, argv);
    if (o.output && o.dryRun) throw CLI::ExcludesError("--output", "--dry-run");
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? kOk : kUsageError;
  }
  o.command = app.get_subcommands().front()->get_name();
  // Converted after parsing, when the validator has accepted the text. An empty string means the
  // option was not given, and the seed stays unset.
  if (!seed.empty()) o.seed = std::strtoull(seed.c_str(), nullptr, 10);
  return std::nullopt;
}

// Recurses through dictionaries and lists. Binary data has no JSON form, so it becomes a string of
// its digits in angle brackets, and a value of no known kind becomes null.
JsonValue ToJson(const Value& v) {
  if (auto t = AsText(v)) return *t;
  // A double holds every 32-bit integer exactly, so no digits are lost.
  if (auto i = std::get_if<int32_t>(&v)) return static_cast<double>(*i);
  if (auto data = std::get_if<DataValue>(&v)) return "<" + data->digits.str() + ">";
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

// Used by dump alone. A regular file is taken as it is, a bundle path gets the project file's name
// appended, and another folder is searched one level deep for bundles. In the last two cases the
// file itself is not checked to exist.
std::string LocateProjectFile(const std::string& target) {
  if (fs::is_regular_file(target)) return target;
  std::string t = target;
  while (t.size() > 1 && t.back() == '/') t.pop_back();
  // The size test keeps the unsigned subtraction from wrapping on short paths, which would make
  // compare throw. The 10 has to equal the suffix's length, or no path would match. Trailing
  // slashes are removed above so that they do not hide the suffix.
  if (t.size() >= 10 && t.compare(t.size() - 10, 10, names::kProjectBundleSuffix) == 0)
    return (fs::path(t) / names::kProjectFileName).string();
  std::vector<fs::path> bundles;
  std::error_code ec;
  // With the error code, a folder that is missing or cannot be opened ends the loop quietly and is
  // reported below as holding no bundle.
  for (fs::directory_iterator it(t, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_directory() && it->path().extension() == names::kProjectBundleSuffix) bundles.push_back(it->path());
  if (bundles.empty()) throw XcodeProjectError("no project bundle in " + target);
  // Directory order is unspecified; sorting makes repeated runs choose the same bundle when there
  // are several.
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

// The editor of this run. It is never taken apart: the process ends right after the save, and
// freeing a tree of a million values one by one would cost a tenth of the run.
XcodeProjectEditor* gEditor = nullptr;

// For format the spec list is empty, so the project is just read and encoded again.
int RunEdit(const Options& o) {
  engine::Application::setDataPath(o.dataPath ? Absolute(*o.dataPath) : fs::current_path().string());
  // Seeded before the editor exists, so that no id is drawn ahead of the seed.
  if (o.seed) XcodeProjectObject::SeedObjectIds(*o.seed);
  gEditor = new XcodeProjectEditor(Absolute(o.target));
  XcodeProjectEditor& editor = *gEditor;
  if (!editor.IsOpened()) {
    engine::Debug::LogError("xcproj-edit: cannot open the project at " + o.target);
    return kOperationError;
  }
  // All specs go to the same editor, in command-line order. An exception here skips the output and
  // save steps below.
  for (const auto& spec : o.specs) editor.ApplyMod(Absolute(spec));
  if (o.dryRun) {
    std::string text = editor.EncodeProject();
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    return kOk;
  }
  // This returns before the backup step, so --backup has no effect together with -o.
  if (o.output) {
    editor.SaveTo(*o.output);
    return kOk;
  }
  if (!o.backup) {
    editor.Save();
    return kOk;
  }
  std::string text = editor.EncodeProject();  // fails before the backup is touched
  // The order matters: the text is ready before the backup is made, and if the backup throws, the
  // write below is not reached.
  editor.BackupProjectFile();
  WriteTextFile(editor.ProjectFilePath(), text);
  return kOk;
}

// The whole JSON text is built before Emit is called, so a project that cannot be decoded leaves
// an existing output file untouched.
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

// The operations share one editor, so each works on the result of those before it, and a single
// save follows the last. An exception on the way skips that save.
int RunPatchLines(const Options& o) {
  TextLineEditor editor(o.target);
  if (!editor.Loaded()) return kOperationError;
  for (const auto& p : o.patches) {
    // Parse registers just two operations for this command, so the else branch can only be
    // --replace-after; a third one would need its own test here.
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
    // The patcher call stands before "&& ok" so that it runs even after an earlier failure. With
    // results false, then true, the second step gives true && false, and the exit code still
    // reports the failure.
    if (p[0] == "--insert-below")
      ok = patcher.InsertBelowMarker(p[1], p[2]) && ok;
    else
      ok = patcher.ReplaceMarker(p[1], p[2]) && ok;
  }
  return ok ? kOk : kOperationError;
}

}  // namespace

int main(int argc, char** argv) {
  // Set before anything can log, because stdout carries the output of dump and --dry-run.
  engine::Logger::Instance().SetSink(engine::Logger::StderrSink());
  Options o;
  if (auto code = Parse(argc, argv, o)) return *code;
  try {
    if (o.command == "apply" || o.command == "format") return RunEdit(o);
    if (o.command == "dump") return RunDump(o);
    // Parse lets only the five registered commands through, so what remains here is patch-source.
    if (o.command == "patch-lines") return RunPatchLines(o);
    return RunPatchSource(o);
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("xcproj-edit: ") + e.what());
    return kOperationError;
  }
}
