// Component types used by the fixture apps of the player tests.
#include <stdexcept>
#include <string>

#include "host/engine/assets/player_prefs.h"
#include "host/engine/core/behaviour.h"
#include "host/engine/core/log.h"
#include "host/engine/core/settings.h"
#include "host/engine/core/time.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/platform/application.h"

namespace {

// Throws from every Update.
class Thrower : public engine::MonoBehaviour {
 public:
  // The frame number goes into the message, so errors from different frames can be told apart.
  void Update() override { throw std::runtime_error("boom at frame " + std::to_string(engine::Time::frameCount())); }
};

// Logs "frame N" every `every` frames.
class FrameLogger : public engine::MonoBehaviour {
 public:
  int every = 1;
  void Update() override {
    int f = engine::Time::frameCount();
    // The test for a positive `every` comes first and guards the modulo against a division by
    // zero; zero or a negative value logs nothing. With `every` at 3, frames 3, 6 and 9 are
    // logged.
    if (every > 0 && f % every == 0) engine::Debug::Log("frame " + std::to_string(f));
  }
};

// Quits at frame `atFrame` with `exitCode`.
class Quitter : public engine::MonoBehaviour {
 public:
  int atFrame = 1;
  int exitCode = 0;
  void Update() override {
    // Uses >= so that a frame already past `atFrame` still quits. If Update runs again after the
    // request, it logs and asks again.
    if (engine::Time::frameCount() >= atFrame) {
      engine::Debug::Log("quitting at frame " + std::to_string(engine::Time::frameCount()));
      engine::Application::Quit(exitCode);
    }
  }
};

// Counts runs in PlayerPrefs and reports settings and platform.
class RunCounter : public engine::MonoBehaviour {
 public:
  void Start() override {
    // A missing entry counts as 0, so the first run logs "runs 1"; with 4 stored, it logs "runs
    // 5".
    int runs = engine::PlayerPrefs::GetInt("runs", 0) + 1;
    engine::PlayerPrefs::SetInt("runs", runs);
    engine::Debug::Log("runs " + std::to_string(runs));
    engine::Debug::Log("greeting " + engine::Settings::Get("greeting", "none"));
    // The platform is logged as the number of its enum value.
    engine::Debug::Log("platform " + std::to_string(static_cast<int>(engine::Application::platform())) +
                       " editor " + (engine::Application::isEditor() ? "1" : "0"));
  }
};

}  // namespace

ENGINE_REGISTER_COMPONENT(Thrower, "Thrower", engine::MonoBehaviour) {}
// Registers the member under the name "every"; the initializer in the class stays the value when
// nothing sets the field.
ENGINE_REGISTER_COMPONENT(FrameLogger, "FrameLogger", engine::MonoBehaviour) { t.Field("every", &FrameLogger::every); }
ENGINE_REGISTER_COMPONENT(Quitter, "Quitter", engine::MonoBehaviour) {
  t.Field("atFrame", &Quitter::atFrame).Field("exitCode", &Quitter::exitCode);
}
ENGINE_REGISTER_COMPONENT(RunCounter, "RunCounter", engine::MonoBehaviour) {}
