/*
 * Turns a ring of children and shades them by depth. Select converts an index to an angle with
 * StepAngle and hands it to SetAngle, which does the turning and shading. Start must fix
 * referenceDepth before its own call of SetAngle, since the shade is measured from it. The methods
 * reach the container through ContainerOf, which throws when it is not set.
 */
#include "src/ui/widgets/child_ring.h"

#include <algorithm>
#include <cmath>

#include "host/engine/core/transform.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/ui/renderer.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(ChildRing, "ChildRing", engine::MonoBehaviour) {
  t.Field("angle", &ChildRing::angle)
      .Field("container", &ChildRing::container)
      .Field("itemCount", &ChildRing::itemCount)
      .Field("selectedIndex", &ChildRing::selectedIndex)
      .Field("referenceDepth", &ChildRing::referenceDepth)
      .Method("SetAngle", &ChildRing::SetAngle)
      .Method("Select", &ChildRing::Select)
      .Method("ShowCount", &ChildRing::ShowCount);
}

namespace {
engine::Transform* ContainerOf(const ChildRing& ring) {
  engine::GameObject* c = ring.container.get();
  if (!c) throw engine::MissingReferenceError(ring.ToString() + ": no container");
  return c->transform();
}
}  // namespace

void ChildRing::Start() {
  engine::Transform* c = ContainerOf(*this);
  const int n = c->childCount();
  // Read before the container is turned, so it is the depth the child has as placed in the scene.
  // A selectedIndex of 7 with 4 children reads child 3.
  referenceDepth = n > 0 ? c->GetChild(std::clamp(selectedIndex, 0, n - 1))->position().z : c->position().z;
  SetAngle(angle);
}

void ChildRing::SetAngle(float a) {
  angle = a;
  engine::Transform* c = ContainerOf(*this);
  engine::Vector3 e = c->localEulerAngles();
  c->setLocalEulerAngles({e.x, a, e.z});
  for (engine::Transform* child : c->children()) {
    engine::Vector3 ce = child->localEulerAngles();
    child->setLocalEulerAngles({ce.x, -a, ce.z});
    // The container has already turned, so this z is the child's new depth. A child 1.5 units from
    // the reference, in front or behind, gets 0.5.
    const float g = std::max(0.0f, 1.0f - std::fabs(referenceDepth - child->position().z) / 3.0f);
    for (engine::SpriteRenderer* r : child->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
      const engine::Color old = r->color();
      // The grey replaces the old colour instead of multiplying it, so repeated turns do not
      // darken a sprite further, but its own tint is lost.
      r->setColor(engine::Color(g, g, g, old.a));
    }
  }
}

// The index is neither clamped nor wrapped: with 8 children, 2 gives 90 degrees and -1 gives -45.
void ChildRing::Select(int index) {
  selectedIndex = index;
  SetAngle(StepAngle() * static_cast<float>(index));
}

float ChildRing::StepAngle() const {
  // The step comes from the real children, not from itemCount.
  const int n = ContainerOf(*this)->childCount();
  return n == 0 ? 0.0f : 360.0f / static_cast<float>(n);
}

void ChildRing::ShowCount(float count) {
  engine::Transform* c = ContainerOf(*this);
  const auto children = c->children();  // copy: activation may reorder nothing, but stay safe
  for (std::size_t i = 0; i < children.size(); ++i)
    children[i]->gameObject()->SetActive(static_cast<float>(i) < count);
}

}  // namespace shell
