/*
 * Adds to the object's local z angle on each update, scaled by the frame time so that the turning
 * speed does not depend on the frame rate.
 */
#include "src/samples/scroll/demo_rotator.h"

#include "host/engine/core/time.h"
#include "host/engine/core/transform.h"
#include "host/engine/core/type_registry.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(DemoRotator, "DemoRotator", engine::MonoBehaviour) { t.Field("Speed", &DemoRotator::Speed); }

DemoRotator::~DemoRotator() = default;

void DemoRotator::Update() { Advance(engine::Time::deltaTime()); }

void DemoRotator::Advance(float dt) {
  engine::Transform* t = transform();
  engine::Vector3 e = t->localEulerAngles();
  // Speed 90 with a frame of 0.5 seconds adds 45 degrees.
  e.z += Speed * dt;
  t->setLocalEulerAngles(e);
}

}  // namespace shell
