// The player with a tester's finger: from the first frame it draws a circle on the screen (injected
// touches), which opens the log console of the boot scene. The game taps and drags with finger 0
// at moments of its own; the tester uses another finger, and when the game's finger comes down
// during a circle (the console then sees two fingers and starts over) it lifts and draws again
// once the screen is free. While the console is open it
// reads the toolbar's three counts from the GUI's draw records and compares them with the
// messages it saw logged itself (counted from the moment the console subscribed to the log).
// The comparison is made on quiet frames only (no message logged since the previous frame ended),
// so that nothing is still on its way to the console. Prints one summary line; exits 3 when the
// console did not open or a count differed, else with the player's code.
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "host/engine/core/engine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/log.h"
#include "host/engine/imgui/gui.h"
#include "src/app/shell_types.h"
#include "host/engine/platform/input.h"
#include "host/engine/player_runtime.h"
#include "src/debug/log_console.h"
#include "src/debug/names.h"

namespace {

using engine::LogType;

constexpr int kFinger = 5;              // the game's own taps use finger 0
constexpr int kGestureMoves = 13;       // 30-degree steps: a little more than a full turn
constexpr int kPauseFrames = 3;         // between attempts
constexpr float kRadius = 150;          // around (180, 180) in input coordinates (y up)

struct Tally {
  std::atomic<long> total{0};
  std::atomic<long> counted[3] = {0, 0, 0};  // plain logs, warnings, errors
};
Tally g_tally;

struct Run {
  int frame = 0;
  int step = -1;  // of the circle being drawn; -1 between attempts
  int pause = 0;
  int attempts = 0;
  long totalAtLastFrameEnd = -1;
  int openedAt = -1;
  int checked = 0;
  int mismatches = 0;
  std::string firstMismatch;
  std::array<long, 3> lastCounts{};
} g_run;

void Count(LogType type) {
  g_tally.total.fetch_add(1);
  if (!shell::LogConsole::instanceCreated.load()) return;
  int cls = type == LogType::Log ? 0 : type == LogType::Warning ? 1 : 2;
  g_tally.counted[cls].fetch_add(1);
}

engine::Vector2 CirclePoint(int step) {
  float a = static_cast<float>(step) * 30.0f * 3.14159265f / 180.0f;
  return {180 + kRadius * std::cos(a), 180 + kRadius * std::sin(a)};
}

void Gesture(bool consoleOpen) {
  using engine::InputInjection;
  if (g_run.step >= 0) {
    // Done, interrupted by another finger, or round without opening: lift and pause.
    if (consoleOpen || engine::Input::touchCount() > 1 || g_run.step >= kGestureMoves) {
      InputInjection::TouchEnd(kFinger);
      g_run.step = -1;
      g_run.pause = kPauseFrames;
    } else {
      InputInjection::TouchMove(kFinger, CirclePoint(++g_run.step));
    }
    return;
  }
  if (consoleOpen) return;
  if (g_run.pause > 0) {
    --g_run.pause;
    return;
  }
  if (engine::Input::touchCount() != 0) return;  // the game's finger is down
  InputInjection::TouchBegin(kFinger, CirclePoint(0));
  g_run.step = 0;
  ++g_run.attempts;
}

// The toolbar's count buttons (the count prefix and a number, in the label style), in order.
std::vector<long> ToolbarCounts(const shell::LogConsole& console) {
  std::vector<long> out;
  const std::string prefix = shell::debug::kCountPrefix;
  for (const auto& r : engine::GUI::drawRecords()) {
    if (r.kind != "Button" || r.style != shell::debug::kLabelStyle || r.rect.y >= 2 * console.size.y) continue;
    if (r.text.size() <= prefix.size() || r.text.compare(0, prefix.size(), prefix) != 0) continue;
    out.push_back(std::stol(r.text.substr(prefix.size())));
  }
  return out;
}

void AtFrameEnd() {
  ++g_run.frame;
  long total = g_tally.total.load();
  bool quiet = total == g_run.totalAtLastFrameEnd;
  g_run.totalAtLastFrameEnd = total;
  auto* console = engine::GameObject::FindObjectOfType<shell::LogConsole>();
  Gesture(console && console->isOpen);
  if (!console || !console->isOpen) return;
  if (g_run.openedAt < 0) g_run.openedAt = g_run.frame;
  if (!quiet) return;
  std::vector<long> shown = ToolbarCounts(*console);
  if (shown.size() != 3) return;  // not drawn yet in this frame
  std::array<long, 3> expected = {g_tally.counted[0].load(), g_tally.counted[1].load(), g_tally.counted[2].load()};
  ++g_run.checked;
  g_run.lastCounts = expected;
  if (shown[0] != expected[0] || shown[1] != expected[1] || shown[2] != expected[2]) {
    if (g_run.mismatches++ == 0)
      g_run.firstMismatch = "frame " + std::to_string(g_run.frame) + ": toolbar " + std::to_string(shown[0]) + "/" +
                            std::to_string(shown[1]) + "/" + std::to_string(shown[2]) + ", logged " +
                            std::to_string(expected[0]) + "/" + std::to_string(expected[1]) + "/" +
                            std::to_string(expected[2]);
  }
}

}  // namespace

int main(int argc, char** argv) {
  shell::RegisterShellTypes();
  engine::AddPlayerBootHook([] {
    engine::Logger::Instance().AddThreadedCallback(
        [](std::string_view, std::string_view, LogType type) { Count(type); });
    engine::Engine::AddPhaseHook(engine::Phase::EndOfFrame, AtFrameEnd);
  });
  int code = engine::PlayerMain(argc, argv);
  bool ok = g_run.openedAt > 0 && g_run.checked > 0 && g_run.mismatches == 0;
  if (g_run.openedAt > 0)
    std::printf("[console-check] opened by the circle gesture at frame %d (attempt %d)\n", g_run.openedAt,
                g_run.attempts);
  if (ok)
    std::printf("[console-check] toolbar counts matched the messages logged on %d quiet frames "
                "(last: %ld logs, %ld warnings, %ld errors)\n",
                g_run.checked, g_run.lastCounts[0], g_run.lastCounts[1], g_run.lastCounts[2]);
  else
    std::printf("[console-check] FAILED: opened at frame %d, %d frames checked, %d mismatches%s%s\n", g_run.openedAt,
                g_run.checked, g_run.mismatches, g_run.firstMismatch.empty() ? "" : "; first at ",
                g_run.firstMismatch.c_str());
  std::fflush(stdout);
  return ok ? code : 3;
}
