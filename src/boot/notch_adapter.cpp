/*
 * Insets this object's rect on two exact screen sizes, 1125x2436 and its landscape form, in units
 * of the canvas scaler's reference height; at other sizes the offsets stay untouched.
 */
#include "src/boot/notch_adapter.h"

#include "host/engine/core/game_object.h"
#include "host/engine/core/log.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/platform/screen.h"
#include "host/engine/ui/canvas.h"
#include "host/engine/ui/rect_transform.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(NotchAdapter, "NotchAdapter", engine::MonoBehaviour) {}

void NotchAdapter::Adjust() {
  engine::Component* root = canvasRoot.get();
  engine::CanvasScaler* scaler = root ? root->gameObject()->GetComponent<engine::CanvasScaler>() : nullptr;
  auto* rect = dynamic_cast<engine::RectTransform*>(transform());
  if (!scaler || !rect) {
    engine::Debug::LogError("NotchAdapter: needs a canvas scaler on canvasRoot and a rect transform");
    return;
  }
  const float h = scaler->referenceResolution().y;
  const int w = engine::Screen::width();
  const int sh = engine::Screen::height();
  if (w == 1125 && sh == 2436) {
    // The factor is 132/2436: a reference height of 1334 gives about 72.3 at top and bottom.
    const float inset = h * 0.054187194f;
    rect->setOffsetMin({0, inset});
    rect->setOffsetMax({0, -inset});
  } else if (w == 2436 && sh == 1125) {
    // With a reference height of 750, side is 88 and bottom 42; the top stays flush.
    const float side = h / 1125.0f * 132.0f;
    const float bottom = h * 0.056f;
    rect->setOffsetMin({side, bottom});
    rect->setOffsetMax({-side, 0});
  }
}

}  // namespace shell
