#include "host/engine/player_runtime.h"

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

namespace engine {

namespace {

volatile std::sig_atomic_t g_stop = 0;

std::vector<std::function<void()>>& BootHooks() {
  static auto* v = new std::vector<std::function<void()>>();
  return *v;
}

// The first interrupt ends the loop after the frame; a second one ends the process.
void OnSigint(int) {
  g_stop = 1;
  std::signal(SIGINT, SIG_DFL);
}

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
    Screen::SetSize(static_cast<int>(n), Screen::height());
  } else if (key == "Screen.height" && ParseInt64(value, n) && n > 0) {
    Screen::SetSize(Screen::width(), static_cast<int>(n));
  } else if (key == "Screen.dpi" && ParseDouble(value, d) && d > 0) {
    Screen::setDpi(static_cast<float>(d));
  }
}

int ExitCode(const PlayerOptions& o) {
  if (Application::quitRequested() && Application::quitExitCode() != 0) return Application::quitExitCode();
  if (!o.allowErrors && Logger::Instance().ErrorCount() > 0) return 1;
  return 0;
}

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

}  // namespace

std::string PlayerUsage() {
  return "usage: player --app DIR --data DIR [--frames N | --seconds S] [--fixed-step DT] [--platform P]\n"
         "              [--editor] [--set Key=Value ...] [--allow-errors]\n";
}

bool ParsePlayerArgs(int argc, const char* const* argv, PlayerOptions& out, std::string& error) {
  out = PlayerOptions();
  auto need = [&](int& i, const std::string& opt, std::string& value) {
    if (i + 1 >= argc) {
      error = opt + " needs a value";
      return false;
    }
    value = argv[++i];
    return true;
  };
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i], v;
    if (a == "--app") {
      if (!need(i, a, v)) return false;
      out.appDir = v;
    } else if (a == "--data") {
      if (!need(i, a, v)) return false;
      out.dataDir = v;
    } else if (a == "--frames") {
      std::int64_t n;
      if (!need(i, a, v)) return false;
      if (!ParseInt64(v, n) || n < 0) {
        error = "--frames needs a whole number >= 0";
        return false;
      }
      out.frames = n;
    } else if (a == "--seconds") {
      double d;
      if (!need(i, a, v)) return false;
      if (!ParseDouble(v, d) || !(d >= 0)) {
        error = "--seconds needs a number >= 0";
        return false;
      }
      out.seconds = d;
    } else if (a == "--fixed-step") {
      double d;
      if (!need(i, a, v)) return false;
      if (!ParseDouble(v, d) || !(d > 0) || d > 10) {
        error = "--fixed-step needs a number of seconds > 0 and <= 10";
        return false;
      }
      out.fixedStep = static_cast<float>(d);
    } else if (a == "--platform") {
      int p;
      if (!need(i, a, v)) return false;
      if (!ParsePlatform(v, p)) {
        error = "--platform needs a platform number or name (ios, android, editor, osx, windows, linux)";
        return false;
      }
      out.platform = p;
    } else if (a == "--editor") {
      out.editor = true;
    } else if (a == "--allow-errors") {
      out.allowErrors = true;
    } else if (a == "--set") {
      std::string key, value;
      if (!need(i, a, v)) return false;
      if (!Settings::ParseAssignment(v, key, value)) {
        error = "--set needs Key=Value, got \"" + v + "\"";
        return false;
      }
      out.settings.emplace_back(key, value);
    } else {
      error = "unknown option \"" + a + "\"";
      return false;
    }
  }
  if (out.frames && out.seconds) {
    error = "--frames and --seconds exclude each other";
    return false;
  }
  if (out.appDir.empty()) {
    error = "--app DIR is required";
    return false;
  }
  if (out.dataDir.empty()) {
    error = "--data DIR is required";
    return false;
  }
  return true;
}

int AddPlayerBootHook(std::function<void()> hook) {
  BootHooks().push_back(std::move(hook));
  return static_cast<int>(BootHooks().size());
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
  fs::path data = fs::absolute(o.dataDir, ec);
  fs::create_directories(data, ec);
  if (!fs::is_directory(data, ec)) {
    Debug::LogError("player: cannot create the data folder " + o.dataDir);
    return false;
  }
  Application::setDataPath(app.lexically_normal().string());
  Application::setPersistentDataPath(data.lexically_normal().string());
  Application::setIsEditor(o.editor);
  if (o.platform)
    Application::setPlatform(static_cast<RuntimePlatform>(*o.platform));
  else if (o.editor)
    Application::setPlatform(RuntimePlatform::OSXEditor);
  for (const auto& [k, v] : o.settings) {
    Settings::Set(k, v);
    ApplyKnownSetting(k, v);
  }

  for (auto& hook : BootHooks()) {
    try {
      hook();
    } catch (const std::exception& e) {
      Debug::LogException(std::string("player boot hook: ") + e.what());
    }
  }

  if (!SceneManager::LoadBuildSettings(Application::dataPath())) return false;
  if (SceneManager::sceneCountInBuildSettings() == 0) {
    Debug::LogError("player: " + Application::dataPath() + "/scenes.json lists no scene");
    return false;
  }
  return SceneManager::LoadScene(0);
}

int RunPlayer(const PlayerOptions& o) {
  g_stop = 0;
  if (!BootPlayer(o)) {
    Shutdown();
    return ExitCode(o) == 0 ? 1 : ExitCode(o);
  }
  using Clock = std::chrono::steady_clock;
  const auto started = Clock::now();
  auto nextFrame = started;
  std::int64_t frames = 0;
  double simulated = 0.0;
  while (!g_stop && !Application::quitRequested()) {
    if (o.frames && frames >= *o.frames) break;
    if (o.seconds) {
      double elapsed =
          o.fixedStep ? simulated : std::chrono::duration<double>(Clock::now() - started).count();
      if (elapsed >= *o.seconds) break;
    }
    try {
      if (o.fixedStep) {
        Engine::Step(*o.fixedStep);
        simulated += *o.fixedStep;
      } else {
        Engine::StepRealTime();
      }
    } catch (const std::exception& e) {
      Debug::LogException(std::string("frame: ") + e.what());
    } catch (...) {
      Debug::LogException("frame: unknown exception");
    }
    ++frames;
    if (!o.fixedStep) {
      int fps = Application::targetFrameRate() > 0 ? Application::targetFrameRate() : 60;
      nextFrame += std::chrono::nanoseconds(1'000'000'000LL / fps);
      auto now = Clock::now();
      if (nextFrame > now)
        std::this_thread::sleep_until(nextFrame);
      else
        nextFrame = now;  // late: do not try to catch up
    }
  }
  Shutdown();
  return ExitCode(o);
}

int PlayerMain(int argc, const char* const* argv) {
  PlayerOptions o;
  std::string error;
  if (!ParsePlayerArgs(argc, argv, o, error)) {
    std::fprintf(stderr, "player: %s\n%s", error.c_str(), PlayerUsage().c_str());
    return 2;
  }
  std::signal(SIGINT, OnSigint);
  return RunPlayer(o);
}

void RequestPlayerStop() { g_stop = 1; }

}  // namespace engine
