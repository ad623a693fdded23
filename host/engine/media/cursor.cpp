/*
 * Keeps the last cursor set in one shared record, which SetCursor overwrites and the getters read.
 * The record is built on first use, and Reset replaces it whole, so the call count restarts along
 * with the texture, hotspot and mode.
 */
#include "host/engine/media/cursor.h"

#include "host/engine/assets/texture2d.h"

namespace engine {

namespace {
struct State {
  Ref<Texture2D> texture;
  Vector2 hotspot;
  CursorMode mode = CursorMode::Auto;
  int setCount = 0;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

void Cursor::SetCursor(Texture2D* texture, Vector2 hotspot, CursorMode mode) {
  State& s = S();
  s.texture = texture;
  s.hotspot = hotspot;
  s.mode = mode;
  ++s.setCount;
}

Texture2D* Cursor::texture() { return S().texture.get(); }
Vector2 Cursor::hotspot() { return S().hotspot; }
CursorMode Cursor::mode() { return S().mode; }
int Cursor::setCount() { return S().setCount; }
void Cursor::Reset() { S() = State{}; }

}  // namespace engine
