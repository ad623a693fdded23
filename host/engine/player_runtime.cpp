/*
 * Turns a command line into PlayerOptions, boots the app folder with them, and steps the engine
 * frame by frame until something asks it to stop. Hooks and start checks are registered beforehand
 * and run inside the boot, on either side of the first scene's load. Signal handlers, failed
 * checks and outside callers don't end the loop themselves: they set file-level flags that the
 * loop tests between frames. The same flags, with the quit request and the logger's error count,
 * then decide the exit code once shutdown is done.
 */
#include "host/engine/player_runtime.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "host/engine/assets/player_prefs.h"
#include "host/engine/assets/scene_manager.h"
#include "host/engine/core/engine.h"
#include "host/engine/core/log.h"
#include "host/engine/core/settings.h"
#include "host/engine/platform/application.h"
#include "host/engine/platform/screen.h"
#include "host/engine/platform/scripted_input.h"

#ifndef SHELL_VERSION
#define SHELL_VERSION "unknown"
#endif

namespace engine {

namespace {

constexpr const char* kContentSourceFile = "content.json";  // what a content source tree holds
constexpr const char* kSceneListFile = "scenes.json";        // what a packed app holds

// Written from a signal handler, hence volatile sig_atomic_t; other types would not be allowed
// there.
volatile std::sig_atomic_t g_stop = 0;    // end the loop after the frame
volatile std::sig_atomic_t g_signal = 0;  // the signal that asked for it
bool g_running = false;                   // RunPlayer's loop is on
// Set by FailPlayerStart during a run, cleared when the next RunPlayer begins.
bool g_startFailed = false;

// Built on first use, so hooks can be added from static initialisers in other source files
// whatever their order. The vector is never deleted, which keeps it valid while statics are
// destroyed at exit.
std::vector<std::function<void()>>& BootHooks() {
  static auto* v = new std::vector<std::function<void()>>();
  return *v;
}

std::vector<std::function<std::string()>>& StartChecks() {
  static auto* v = new std::vector<std::function<std::string()>>();
  return *v;
}

// The first SIGINT or SIGTERM ends the loop after the frame; a second one ends the process.
void OnStopSignal(int signo) {
  g_stop = 1;
  g_signal = signo;
  // Restores the default action for this signal only, so a repeat of it kills a run whose frame
  // never finishes.
  std::signal(signo, SIG_DFL);
}

// Takes the string only if strtoll consumed all of it: "12" passes, "12x" and "" fail. errno is
// cleared first because strtoll sets it on overflow but does not reset it on success. On failure
// `out` is left alone.
bool ParseInt64(const std::string& s, std::int64_t& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(s.c_str(), &end, 10);
  if (errno || !end || *end) return false;
  out = v;
  return true;
}

bool ParseDouble(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  if (!end || *end) return false;
  out = v;
  return true;
}

// A number is tried first and settles the matter: "8" gives 8, while "1001" fails without a look
// at the names. Names must match exactly, in lower case.
bool ParsePlatform(const std::string& s, int& out) {
  std::int64_t n;
  if (ParseInt64(s, n)) {
    if (n < 0 || n > 1000) return false;
    out = static_cast<int>(n);
    return true;
  }
  struct Named {
    const char* name;
    RuntimePlatform value;
  };
  static const Named kNames[] = {{"ios", RuntimePlatform::IPhonePlayer},      {"iphone", RuntimePlatform::IPhonePlayer},
                                 {"android", RuntimePlatform::Android},        {"editor", RuntimePlatform::OSXEditor},
                                 {"osxeditor", RuntimePlatform::OSXEditor},    {"osx", RuntimePlatform::OSXPlayer},
                                 {"windows", RuntimePlatform::WindowsPlayer},  {"windowseditor", RuntimePlatform::WindowsEditor},
                                 {"linux", RuntimePlatform::LinuxPlayer},      {"linuxeditor", RuntimePlatform::LinuxEditor}};
  for (const auto& n : kNames)
    if (s == n.name) {
      out = static_cast<int>(n.value);
      return true;
    }
  return false;
}

void ApplyKnownSetting(const std::string& key, const std::string& value) {
  std::int64_t n;
  double d;
  if (key == "Application.version") {
    Application::setVersion(value);
  } else if (key == "Application.unityVersion") {
    Application::setUnityVersion(value);
  } else if (key == "Screen.width" && ParseInt64(value, n) && n > 0) {
    // Each side is set with the current value of the other, so width and height may come in either
    // order.
    Screen::SetSize(static_cast<int>(n), Screen::height());
  } else if (key == "Screen.height" && ParseInt64(value, n) && n > 0) {
    Screen::SetSize(Screen::width(), static_cast<int>(n));
  } else if (key == "Screen.dpi" && ParseDouble(value, d) && d > 0) {
    Screen::setDpi(static_cast<float>(d));
  }
}

// The first cause that applies wins: a signal (SIGINT is 2, so 128 + 2 = 130), a failed start, a
// non-zero quit code, then logged errors. A quit with code 0 does not hide logged errors;
// allowErrors does, but it leaves the earlier causes alone.
int ExitCode(const PlayerOptions& o) {
  if (g_signal) return 128 + g_signal;
  if (g_startFailed) return 1;
  if (Application::quitRequested() && Application::quitExitCode() != 0) return Application::quitExitCode();
  if (!o.allowErrors && Logger::Instance().ErrorCount() > 0) return 1;
  return 0;
}

// The order matters: quit handlers and quitting callbacks run while the objects still exist, and
// preferences they change are in place before Save. Exceptions are logged here rather than passed
// on, so RunPlayer still gets to return its exit code.
void Shutdown() {
  try {
    Engine::SendApplicationQuit();
    Application::NotifyQuitting();
    PlayerPrefs::Save();
    Engine::Reset();
  } catch (const std::exception& e) {
    Debug::LogException(std::string("shutdown: ") + e.what());
  }
}

// Validators that keep the value's text; the options store it and convert after parsing.
CLI::Validator WholeNumber() {
  return CLI::Validator(
      [](std::string& v) -> std::string {
        std::int64_t n;
        return ParseInt64(v, n) && n >= 0 ? "" : "needs a whole number >= 0, got \"" + v + "\"";
      },
      "", "whole number");
}
// An empty answer means the text is accepted. Seconds(0, false, 10) takes "0.02" and refuses "0"
// and "10.5". "nan" is refused too, because its comparisons are false.
CLI::Validator Seconds(double low, bool lowIncluded, double high) {
  return CLI::Validator(
      [=](std::string& v) -> std::string {
        double d;
        bool ok = ParseDouble(v, d) && (lowIncluded ? d >= low : d > low) && d <= high;
        if (ok) return "";
        std::string range = std::string(lowIncluded ? ">= " : "> ") + (low == 0 ? "0" : std::to_string(low));
        // Leaves a huge limit such as 1e308 out of the message; it would not fit the cast to int
        // either.
        if (high < 1e300) range += " and <= " + std::to_string(static_cast<int>(high));
        return "needs a number of seconds " + range + ", got \"" + v + "\"";
      },
      "", "seconds");
}

}  // namespace

std::optional<int> ParsePlayerCommandLine(int argc, const char* const* argv, PlayerOptions& out) {
  out = PlayerOptions();
  CLI::App app{"Runs a packed game headless: boots the first scene of the app folder and runs its frame loop.\n"
               "Logs go to stderr, the scripts' print to stdout.",
               "player"};
  app.set_help_flag("-h,--help", "Print this help and exit");
  app.set_version_flag("--version", std::string("player ") + SHELL_VERSION, "Print the version and exit");
  // Kept as text while parsing, so an empty string means the option was not given; the conversions
  // follow once the validators have passed.
  std::string frames, seconds, fixedStep, platform;
  std::vector<std::string> settings;
  app.add_option("--app", out.appDir, "The app folder to run (contentpack's output)")->required()->type_name("DIR");
  app.add_option("--data", out.dataDir, "The writable data folder (created when missing)")->required()->type_name("DIR");
  auto* framesOpt = app.add_option("--frames", frames, "Stop after N frames (default: no limit)")
                        ->type_name("N")
                        ->check(WholeNumber());
  auto* secondsOpt = app.add_option("--seconds", seconds, "Stop after S seconds, simulated ones with --fixed-step (default: no limit)")
                         ->type_name("S")
                         ->check(Seconds(0, true, 1e308));
  app.add_option("--fixed-step", fixedStep,
                 "Simulated clock: each frame advances DT seconds, no sleeping (default: real time, 60 frames a second)")
      ->type_name("DT")
      ->check(Seconds(0, false, 10));
  app.add_option("--platform", platform,
                 "Runtime platform: a number, or ios, android, editor, osx, windows, linux (default: ios, 8)")
      ->type_name("P")
      ->check(CLI::Validator(
          [](std::string& v) -> std::string {
            int p;
            return ParsePlatform(v, p) ? "" : "needs a platform number or name (ios, android, editor, osx, windows, linux), got \"" + v + "\"";
          },
          "", "platform"));
  app.add_flag("--editor", out.editor, "Run as inside the editor (its platform unless --platform is given)");
  // Without allow_extra_args(false) a vector option would also swallow the words after its first
  // value; this way each --set takes exactly one.
  app.add_option("--set", settings,
                 "A setting for the engine and the scripts, e.g. shell.log_level=log; may be repeated")
      ->type_name("KEY=VALUE")
      ->allow_extra_args(false)
      ->check(CLI::Validator(
          [](std::string& v) -> std::string {
            std::string key, value;
            return Settings::ParseAssignment(v, key, value) ? "" : "needs KEY=VALUE, got \"" + v + "\"";
          },
          "", "assignment"));
  app.add_flag("--allow-errors", out.allowErrors, "Exit 0 even when the run logged an error");
  app.add_option("--input", out.inputFile, "Feed the scripted input of FILE (timed clicks, drags, touches, keys)")
      ->type_name("FILE");
  app.footer(
      "Scripted input (--input FILE): one event a line, `frame N ACTION ...` or `time S ACTION ...`; '#' starts a\n"
      "comment. Actions: click X Y [BUTTON], mouse down|up X Y [BUTTON], mouse move X Y, scroll DX DY,\n"
      "drag X1 Y1 X2 Y2 [FRAMES], tap X Y, touch begin|move ID X Y, touch end ID [X Y], touch cancel ID,\n"
      "key [down|up] NAME, type TEXT, axis NAME VALUE, button NAME down|up (X, Y: pixels from the bottom left).\n"
      "The reference of the input file, the scripts' API and the content format: docs/lua-api.md, docs/content.md.");
  try {
    app.parse(argc, argv);
    // Thrown inside the try, so giving both limits is reported like the parser's own usage errors.
    if (framesOpt->count() && secondsOpt->count()) throw CLI::ExcludesError("--frames", "--seconds");
  } catch (const CLI::ParseError& e) {
    // exit prints the help, version or error text. Its result is 0 for help and version; the
    // parser's various error codes are folded into 2.
    return app.exit(e) == 0 ? 0 : 2;
  }
  std::int64_t n;
  double d;
  int p;
  if (!frames.empty() && ParseInt64(frames, n)) out.frames = n;
  if (!seconds.empty() && ParseDouble(seconds, d)) out.seconds = d;
  if (!fixedStep.empty() && ParseDouble(fixedStep, d)) out.fixedStep = static_cast<float>(d);
  if (!platform.empty() && ParsePlatform(platform, p)) out.platform = p;
  for (const auto& a : settings) {
    std::string key, value;
    if (Settings::ParseAssignment(a, key, value)) out.settings.emplace_back(key, value);
  }
  return std::nullopt;
}

// The id is the hook's position counted from 1; hooks run in the order they were added.
int AddPlayerBootHook(std::function<void()> hook) {
  BootHooks().push_back(std::move(hook));
  return static_cast<int>(BootHooks().size());
}

int AddPlayerStartCheck(std::function<std::string()> check) {
  StartChecks().push_back(std::move(check));
  return static_cast<int>(StartChecks().size());
}

void FailPlayerStart(const std::string& line, const std::string& stack) {
  Logger::Instance().Write(LogType::Error, line, stack);
  if (!g_running) return;
  // During boot the first flag makes BootPlayer return false; once frames run, the second ends the
  // loop after the current one.
  g_startFailed = true;
  g_stop = 1;
}

bool BootPlayer(const PlayerOptions& o) {
  Logger::Instance().SetMainThread();
  Logger::Instance().SetSink(Logger::StderrSink());

  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path app = fs::absolute(o.appDir, ec);
  if (ec || !fs::is_directory(app, ec)) {
    Debug::LogError("player: the app folder " + o.appDir + " does not exist");
    return false;
  }
  // Refused only when the source file is there and the scene list is not; a folder with both goes
  // on.
  if (fs::exists(app / kContentSourceFile, ec) && !fs::exists(app / kSceneListFile, ec)) {
    Debug::LogError("player: " + o.appDir + " is a content source tree, not a packed app: pack it with `contentpack " +
                    o.appDir + " OUT_DIR` and run the player with --app OUT_DIR");
    return false;
  }
  fs::path data = fs::absolute(o.dataDir, ec);
  // The result is not looked at: the is_directory test below decides, and it also accepts a folder
  // that already existed.
  fs::create_directories(data, ec);
  if (!fs::is_directory(data, ec)) {
    Debug::LogError("player: cannot create the data folder " + o.dataDir);
    return false;
  }
  // Absolute, normalised paths do not depend on the working directory later on; "a/../b" becomes
  // "b" under it.
  Application::setDataPath(app.lexically_normal().string());
  Application::setPersistentDataPath(data.lexically_normal().string());
  Application::setIsEditor(o.editor);
  // An explicit platform beats the editor's; with neither, Application keeps the value it has.
  if (o.platform)
    Application::setPlatform(static_cast<RuntimePlatform>(*o.platform));
  else if (o.editor)
    Application::setPlatform(RuntimePlatform::OSXEditor);
  // Applied in command-line order and before the hooks, so hooks see the settings and a repeated
  // key ends with its last value.
  for (const auto& [k, v] : o.settings) {
    Settings::Set(k, v);
    ApplyKnownSetting(k, v);
  }

  for (auto& hook : BootHooks()) {
    try {
      hook();
    } catch (const std::exception& e) {
      // A throwing hook does not stop the boot or the hooks after it, but the logged exception
      // counts as an error for the exit code.
      Debug::LogException(std::string("player boot hook: ") + e.what());
    }
  }

  if (!SceneManager::LoadBuildSettings(Application::dataPath())) return false;
  if (SceneManager::sceneCountInBuildSettings() == 0) {
    Debug::LogError("player: " + Application::dataPath() + "/" + kSceneListFile + " lists no scene");
    return false;
  }
  if (!SceneManager::LoadScene(0)) return false;
  // The checks go on after one fails, so a single run reports all their problems.
  for (auto& check : StartChecks()) {
    std::string problem;
    try {
      problem = check();
    } catch (const std::exception& e) {
      problem = std::string("player start check: ") + e.what();
    }
    if (!problem.empty()) FailPlayerStart(problem);
  }
  // Also catches a FailPlayerStart called by a hook or while the scene was loading.
  return !g_startFailed;
}

int RunPlayer(const PlayerOptions& o) {
  // Clears what an earlier run in this process left behind; a stop requested before this point is
  // forgotten.
  g_stop = 0;
  g_signal = 0;
  g_startFailed = false;
  Logger::Instance().SetSink(Logger::StderrSink());
  std::optional<ScriptedInput> input;
  if (!o.inputFile.empty()) {
    // Read before booting, so an unreadable script ends the run with nothing to shut down.
    try {
      input = ScriptedInput::Load(o.inputFile);
    } catch (const ScriptedInputError& e) {
      Debug::LogError(std::string("player: ") + e.what());
      return 1;
    }
  }
  g_running = true;
  // Clears g_running on each way out of the function, early returns and exceptions included.
  struct NotRunning {
    ~NotRunning() { g_running = false; }
  } notRunning;
  if (!BootPlayer(o)) {
    // A failed boot may already have run hooks or loaded objects, so it is shut down like a full
    // run.
    Shutdown();
    int code = ExitCode(o);
    // A failed boot never reports success: with allowErrors ExitCode can give 0, which becomes 1
    // here.
    return code == 0 ? 1 : code;
  }
  using Clock = std::chrono::steady_clock;
  // Taken after the boot, so loading time does not count towards the seconds limit.
  const auto started = Clock::now();
  auto nextFrame = started;
  std::int64_t frames = 0;
  double simulated = 0.0;
  while (!g_stop && !Application::quitRequested()) {
    // `frames` counts finished frames: a limit of 3 runs frames 1 to 3, and 0 boots and shuts down
    // without running one.
    if (o.frames && frames >= *o.frames) break;
    if (o.seconds) {
      double elapsed =
          o.fixedStep ? simulated : std::chrono::duration<double>(Clock::now() - started).count();
      // With a step of 0.25 and a limit of 1, frames start at 0, 0.25, 0.5 and 0.75; at 1 the loop
      // ends after four.
      if (elapsed >= *o.seconds) break;
    }
    if (input) {
      double elapsed = o.fixedStep ? simulated : std::chrono::duration<double>(Clock::now() - started).count();
      // The coming frame's number is one above the finished count, since scripts number frames
      // from 1.
      input->Feed(frames + 1, elapsed);
    }
    try {
      if (o.fixedStep) {
        Engine::Step(*o.fixedStep);
        simulated += *o.fixedStep;
      } else {
        Engine::StepRealTime();
      }
    } catch (const std::exception& e) {
      // One bad frame does not end the run: it is logged, still counted, and the loop goes on.
      Debug::LogException(std::string("frame: ") + e.what());
    } catch (...) {
      Debug::LogException("frame: unknown exception");
    }
    ++frames;
    if (!o.fixedStep) {
      // Read again after each frame, so a script's change takes effect at once; zero or less means
      // 60.
      int fps = Application::targetFrameRate() > 0 ? Application::targetFrameRate() : 60;
      // Advances from the last deadline, not from now, so small oversleeps do not add up. At 60 a
      // second a frame gets 16,666,666 ns.
      nextFrame += std::chrono::nanoseconds(1'000'000'000LL / fps);
      auto now = Clock::now();
      if (nextFrame > now)
        std::this_thread::sleep_until(nextFrame);
      else
        nextFrame = now;  // late: do not try to catch up
    }
  }
  // Comes before ExitCode so that errors logged while shutting down still count.
  Shutdown();
  return ExitCode(o);
}

int PlayerMain(int argc, const char* const* argv) {
  PlayerOptions o;
  // Tests whether there is a code, not its value: the 0 after --help ends the program here too.
  if (auto code = ParsePlayerCommandLine(argc, argv, o)) return *code;
  // setvbuf has to come before the first output on the stream, so it precedes anything a script
  // could print.
  std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
  return RunPlayer(o);
}

void RequestPlayerStop() { g_stop = 1; }

}  // namespace engine
