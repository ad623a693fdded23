/*
 * Keeps the virtual screen's settings in one process-wide State, read and written through static
 * accessors that take the same mutex. Setters store the value as given. The lock covers a single
 * call, so width() followed by height() can straddle a SetSize from another thread.
 */
#include "host/engine/platform/screen.h"

#include <mutex>
#include <optional>

namespace engine {

namespace {
struct State {
  int width = 1334, height = 750;
  float dpi = 326.0f;
  std::optional<Rect> safeArea;
  int sleepTimeout = SleepTimeout::SystemSetting;
  ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
  bool fullScreen = true;
};
std::mutex g_mu;
State g_state;
}  // namespace

int Screen::width() {
  std::lock_guard lk(g_mu);
  return g_state.width;
}
int Screen::height() {
  std::lock_guard lk(g_mu);
  return g_state.height;
}
void Screen::SetSize(int width, int height) {
  std::lock_guard lk(g_mu);
  g_state.width = width;
  g_state.height = height;
}
float Screen::dpi() {
  std::lock_guard lk(g_mu);
  return g_state.dpi;
}
void Screen::setDpi(float dpi) {
  std::lock_guard lk(g_mu);
  g_state.dpi = dpi;
}
Rect Screen::safeArea() {
  std::lock_guard lk(g_mu);
  if (g_state.safeArea) return *g_state.safeArea;
  // Worked out from the current size on each call, so after SetSize(1000, 500) an unset area reads
  // (0, 0, 1000, 500). The fields are read directly because width() would lock the non-recursive
  // g_mu a second time.
  return Rect(0, 0, static_cast<float>(g_state.width), static_cast<float>(g_state.height));
}
void Screen::setSafeArea(const Rect& area) {
  std::lock_guard lk(g_mu);
  g_state.safeArea = area;
}
int Screen::sleepTimeout() {
  std::lock_guard lk(g_mu);
  return g_state.sleepTimeout;
}
void Screen::setSleepTimeout(int value) {
  std::lock_guard lk(g_mu);
  g_state.sleepTimeout = value;
}
ScreenOrientation Screen::orientation() {
  std::lock_guard lk(g_mu);
  return g_state.orientation;
}
void Screen::setOrientation(ScreenOrientation o) {
  std::lock_guard lk(g_mu);
  g_state.orientation = o;
}
bool Screen::fullScreen() {
  std::lock_guard lk(g_mu);
  return g_state.fullScreen;
}
void Screen::setFullScreen(bool v) {
  std::lock_guard lk(g_mu);
  g_state.fullScreen = v;
}
void Screen::Reset() {
  std::lock_guard lk(g_mu);
  g_state = State();
}

}  // namespace engine
