#pragma once
// The player: boots an app folder and runs the frame loop. apps/player's main is a thin wrapper
// so that other programs (tests, tools) can boot the same way after registering extra types.
//
//   player --app DIR --data DIR [--frames N | --seconds S] [--fixed-step DT] [--platform P]
//          [--editor] [--set Key=Value ...] [--allow-errors]
//
// Boot: the stderr log sink, Application paths (data path = app folder, streaming assets under
// it, persistent data = the data folder, created when missing), platform (default 8; --editor
// selects the macOS editor value 0 and isEditor), the --set pairs into Settings (these keys also
// set the matching values: Application.version, Application.unityVersion, Screen.width,
// Screen.height, Screen.dpi), the boot hooks, then the first scene of the app folder's scene list.
// Run: Engine::Step per frame until Application::Quit, the frame or time limit, or
// RequestPlayerStop (SIGINT). Real time by default (Application::targetFrameRate, else 60 per
// second, sleeping to pace); simulated with --fixed-step (each frame advances DT, no sleeping).
// Shutdown: OnApplicationQuit, quitting callbacks, PlayerPrefs::Save, every object destroyed.
// Exit code: Application::Quit's non-zero code; else 1 when an error, assert or exception was
// logged (unless --allow-errors); else 0. Bad options: 2.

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
};

// False with a message for bad or missing options.
bool ParsePlayerArgs(int argc, const char* const* argv, PlayerOptions& out, std::string& error);
std::string PlayerUsage();

// Work to run at boot after the paths and settings are in place and before the first scene
// loads (registering component types, opening services). Returns an id.
int AddPlayerBootHook(std::function<void()> hook);

// Configures the application and loads the first scene; false (after logging) when that fails.
bool BootPlayer(const PlayerOptions& options);
// BootPlayer, the frame loop and shutdown; returns the exit code.
int RunPlayer(const PlayerOptions& options);
// Parses, runs, prints usage on bad options. Installs a SIGINT handler.
int PlayerMain(int argc, const char* const* argv);

// Ends the loop after the current frame. Async-signal-safe.
void RequestPlayerStop();

}  // namespace engine
