#pragma once
// The (virtual) screen. Size and density are settings; nothing is drawn.

#include "host/engine/math/rect.h"

namespace engine {

struct SleepTimeout {
  static constexpr int NeverSleep = -1;
  static constexpr int SystemSetting = -2;
};

enum class ScreenOrientation : int {
  Unknown = 0,
  Portrait = 1,
  PortraitUpsideDown = 2,
  LandscapeLeft = 3,
  LandscapeRight = 4,
  AutoRotation = 5,
};

struct Screen {
  static int width();  // default 1334
  static int height();  // default 750
  // Also resets the safe area to the full screen unless one was set explicitly.
  static void SetSize(int width, int height);
  static float dpi();  // default 326
  static void setDpi(float dpi);
  // Full screen unless set.
  static Rect safeArea();
  static void setSafeArea(const Rect& area);
  static int sleepTimeout();  // default SleepTimeout::SystemSetting
  static void setSleepTimeout(int value);
  static ScreenOrientation orientation();
  static void setOrientation(ScreenOrientation o);
  static bool fullScreen();
  static void setFullScreen(bool v);
  static void Reset();
};

}  // namespace engine
