#pragma once
// The player: boots an app folder and runs the frame loop. apps/player's main is a thin wrapper
// so that other programs (tests, tools) can boot the same way after registering extra types.
//
//   player --app DIR --data DIR [--frames N | --seconds S] [--fixed-step DT] [--platform P]
//          [--editor] [--set KEY=VALUE]... [--allow-errors] [--input FILE]
//
// Boot: the stderr log sink, Application paths (data path = app folder, streaming assets under
// it, persistent data = the data folder, created when missing), platform (default 8; --editor
// selects the macOS editor value 0 and isEditor), the --set pairs into Settings (these keys also
// set the matching values: Application.version, Application.unityVersion, Screen.width,
// Screen.height, Screen.dpi), the boot hooks, then the first scene of the app folder's scene list
// and the start checks. A folder holding content.json but no scenes.json is a content source
// tree that was not packed, and is refused as such.
// Run: Engine::Step per frame until Application::Quit, the frame or time limit, a fatal start-up
// error (FailPlayerStart), SIGINT or SIGTERM (both end the loop after the current frame; a second
// one ends the process), or RequestPlayerStop. Real time by default (Application::targetFrameRate,
// else 60 per second, sleeping to pace); simulated with --fixed-step (each frame advances DT, no
// sleeping). --input feeds a scripted input file (scripted_input.h) before each frame.
// Shutdown: OnApplicationQuit, quitting callbacks, PlayerPrefs::Save, every object destroyed.
// Exit code: 130 after SIGINT, 143 after SIGTERM; 1 after a fatal start-up error; else
// Application::Quit's non-zero code; else 1 when an error, assert or exception was logged (unless
// --allow-errors); else 0. Usage errors: 2, with the message and a hint to --help on stderr;
// --help and --version print to stdout and exit 0. stdout is line-buffered so that script output
// and the log (stderr) keep their order when both go to one pipe.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct PlayerOptions {
  std::string appDir;
  std::string dataDir;
  std::optional<std::int64_t> frames;
  std::optional<double> seconds;
  std::optional<float> fixedStep;
  std::optional<int> platform;
  bool editor = false;
  bool allowErrors = false;
  std::vector<std::pair<std::string, std::string>> settings;
  std::string inputFile;  // scripted input; empty for none
};

// Reads the command line into `out`. Nothing when the run should go on; otherwise the exit code
// to end with, its text already printed: 0 after --help or --version, 2 after a usage error.
std::optional<int> ParsePlayerCommandLine(int argc, const char* const* argv, PlayerOptions& out);

// A --set pair: into Settings; the keys the engine reads itself (Application.version,
// Application.unityVersion, Screen.width, Screen.height, Screen.dpi) also set their values, when
// the value is one PlayerSettingProblem takes. ParsePlayerCommandLine refuses any other.
void ApplyPlayerSetting(const std::string& key, const std::string& value);
// Why the value is not one for the key (empty when it is): the screen's sides are whole numbers
// of pixels from 1 to 65536, its dpi a number above 0 and at most 100000.
std::string PlayerSettingProblem(const std::string& key, const std::string& value);

// Work to run at boot after the paths and settings are in place and before the first scene
// loads (registering component types, opening services). Returns an id.
int AddPlayerBootHook(std::function<void()> hook);
// A check that runs once the first scene has loaded (its objects awake, before the first frame).
// A non-empty answer is a fatal start-up error (FailPlayerStart with that line).
int AddPlayerStartCheck(std::function<std::string()> check);

// A start-up failure that leaves the game nothing to run (no main script, no entry behaviour):
// logs `line` as an error (with `stack` as its stack text) and ends the run after the current
// frame with exit code 1. Without a running player only the log entry remains.
void FailPlayerStart(const std::string& line, const std::string& stack = {});

// Configures the application and loads the first scene; false (after logging) when that fails.
bool BootPlayer(const PlayerOptions& options);
// BootPlayer, the frame loop and shutdown; returns the exit code.
int RunPlayer(const PlayerOptions& options);
// Parses, runs; installs the SIGINT and SIGTERM handlers and line-buffers stdout.
int PlayerMain(int argc, const char* const* argv);

// Ends the loop after the current frame (exit code as without it). Async-signal-safe.
void RequestPlayerStop();

}  // namespace engine
