/*
 * Stores the pixels in one buffer reached through Get(), which on first use takes the Screen's
 * size and fills it with opaque black. From then on the buffer has its own size, and
 * Screen::SetSize doesn't affect it until Reset. Rows follow one another, so with width 4 the
 * pixel (1, 2) is at index 2 * 4 + 1 = 9.
 */
#include "host/engine/platform/screen_buffer.h"

#include "host/engine/platform/screen.h"

namespace engine {
namespace {

struct Buffer {
  bool sized = false;
  int width = 0, height = 0;
  std::vector<Color32> pixels;
};

Buffer& Get() {
  static Buffer b;
  if (!b.sized) {
    b.sized = true;
    b.width = Screen::width();
    b.height = Screen::height();
    b.pixels.assign(static_cast<std::size_t>(b.width) * b.height, Color32(0, 0, 0, 255));
  }
  return b;
}

}  // namespace

int ScreenBuffer::width() { return Get().width; }
int ScreenBuffer::height() { return Get().height; }

void ScreenBuffer::Resize(int width, int height) {
  // Get() has to run first so that sized is already true; otherwise the next access would replace
  // this size with the screen's.
  auto& b = Get();
  b.width = width > 0 ? width : 0;
  b.height = height > 0 ? height : 0;
  b.pixels.assign(static_cast<std::size_t>(b.width) * b.height, Color32(0, 0, 0, 255));
}

Color32 ScreenBuffer::GetPixel(int x, int y) {
  auto& b = Get();
  if (x < 0 || y < 0 || x >= b.width || y >= b.height) return {};
  return b.pixels[static_cast<std::size_t>(y) * b.width + x];
}

void ScreenBuffer::SetPixel(int x, int y, Color32 color) {
  auto& b = Get();
  if (x < 0 || y < 0 || x >= b.width || y >= b.height) return;
  b.pixels[static_cast<std::size_t>(y) * b.width + x] = color;
}

void ScreenBuffer::Fill(Color32 color) {
  for (auto& p : Get().pixels) p = color;
}

void ScreenBuffer::Reset() {
  auto& b = Get();
  b.sized = false;
  Get();
}

}  // namespace engine
