#pragma once
// The screen's pixels as the last rendered frame left them: a stand-in for the frame buffer that
// Texture2D::ReadPixels copies from. Nothing renders here; tests and tools paint into it. Sized
// like the screen until resized. Rows bottom to top. Main thread.

#include <vector>

#include "host/engine/math/color.h"

namespace engine {

struct ScreenBuffer {
  static int width();
  static int height();
  // Resizes (clearing to opaque black).
  static void Resize(int width, int height);
  static Color32 GetPixel(int x, int y);  // outside: transparent black
  static void SetPixel(int x, int y, Color32 color);
  static void Fill(Color32 color);
  // Back to the screen's size, opaque black.
  static void Reset();
};

}  // namespace engine
