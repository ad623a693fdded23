#pragma once
// Cursor: the system mouse cursor. Nothing is shown; the cursor last set (texture, hotspot,
// mode) is kept as the current one, and every SetCursor call is counted, so the code above can
// be checked.

#include "host/engine/core/object.h"
#include "host/engine/math/vector2.h"

namespace engine {

class Texture2D;

// The engine's numbering.
enum class CursorMode : int { Auto = 0, ForceSoftware = 1 };

class Cursor {
 public:
  // A null texture restores the default cursor. The hotspot is the texture pixel (from its top
  // left) that points.
  static void SetCursor(Texture2D* texture, Vector2 hotspot, CursorMode mode);

  // The current cursor's texture; null for the default cursor (or once the texture is gone).
  static Texture2D* texture();
  static Vector2 hotspot();
  static CursorMode mode();
  // SetCursor calls since the start (or the last Reset).
  static int setCount();
  // Back to the default cursor, count 0 (tests).
  static void Reset();
};

}  // namespace engine
