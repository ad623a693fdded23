/*
 * Holds small independent behaviours, most of which look up a component or read its values once
 * when they wake or start. SpinBehaviour works in every update, and TipRotator runs a coroutine.
 * TipRotator is also the only one that registers fields.
 */
#include "src/ui/widgets/small_components.h"

#include "host/engine/core/game_object.h"
#include "host/engine/core/time.h"
#include "host/engine/core/transform.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/math/random.h"
#include "host/engine/platform/screen.h"
#include "host/engine/ui/rect_transform.h"
#include "host/engine/ui/renderer.h"
#include "host/engine/ui/text.h"
#include "host/kits/skeleton_animation.h"
#include "src/ui/widgets/script_widget_names.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(SpinBehaviour, "SpinBehaviour", engine::MonoBehaviour) {}
ENGINE_REGISTER_COMPONENT(SortingOrderCache, "SortingOrderCache", engine::MonoBehaviour) {}
ENGINE_REGISTER_COMPONENT(RectTransformSnapshot, "RectTransformSnapshot", engine::MonoBehaviour) {}
ENGINE_REGISTER_COMPONENT(TipRotator, "TipRotator", engine::MonoBehaviour) {
  t.Field("label", &TipRotator::label).Field("tips", &TipRotator::tips).Field("interval", &TipRotator::interval);
}
ENGINE_REGISTER_COMPONENT(ComponentCache, "ComponentCache", engine::MonoBehaviour) {}
ENGINE_REGISTER_COMPONENT(EmptyComponent, "EmptyComponent", engine::MonoBehaviour) {}
ENGINE_REGISTER_COMPONENT(EmptyComponent2, "EmptyComponent2", engine::MonoBehaviour) {}

void SpinBehaviour::Start() { angles = transform()->eulerAngles(); }

// Adds to its own stored angles instead of reading the transform back, so a rotation set elsewhere
// is overwritten at the next update. A frame of 0.02 seconds adds 2 degrees; the sum is not
// wrapped at 360.
void SpinBehaviour::Update() {
  angles.y += script_widgets::kSpinDegreesPerSecond * engine::Time::deltaTime();
  transform()->setEulerAngles(angles);
}

void SortingOrderCache::Awake() { renderer = GetComponent<engine::Renderer>(); }

// Without a renderer the order stays 0. A later change of the renderer's order is not followed.
void SortingOrderCache::Start() {
  if (engine::Renderer* r = renderer.get()) sortingOrder = r->sortingOrder();
}

void RectTransformSnapshot::Awake() { rectTransform = GetComponent<engine::RectTransform>(); }

// Without a rect transform nothing is copied, not even the screen size.
void RectTransformSnapshot::Start() {
  engine::RectTransform* rt = rectTransform.get();
  if (!rt) return;
  offsetMin = rt->offsetMin();
  offsetMax = rt->offsetMax();
  anchorMin = rt->anchorMin();
  anchorMax = rt->anchorMax();
  localPosition = rt->localPosition();
  worldPosition = rt->position();
  pivot = rt->pivot();
  sizeDelta = rt->sizeDelta();
  rect = rt->rect();
  screenSize = engine::Vector2(static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()));
}

void TipRotator::Start() {
  if (!tips.empty()) StartCoroutine(Rotate());
}

engine::Routine TipRotator::Rotate() {
  for (;;) {
    // Checked again each round because the list is public and may be emptied during the wait. The
    // coroutine then ends, and filling the list later does not restart it.
    if (tips.empty()) co_return;
    // The index must stay below the list's size: with 3 tips it is 0, 1 or 2. The same tip can
    // come up twice in a row.
    const int at = engine::Random::Range(0, static_cast<int>(tips.size()));
    // Without a label the round shows nothing, but the loop goes on and tries again after the
    // interval.
    if (engine::Text* l = label.get()) l->setText(tips[static_cast<size_t>(at)]);
    co_await engine::WaitForSeconds(interval);
  }
}

void ComponentCache::Awake() {
  skeleton = GetComponent<kits::SkeletonAnimation>();
  meshRenderer = GetComponent<engine::MeshRenderer>();
}

}  // namespace shell
