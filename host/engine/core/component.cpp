/*
 * Passes a component's transform, name, tag and messages on to its game object, so components of
 * one object share them. With no owner attached, each call falls back to a harmless default.
 */
#include "host/engine/core/component.h"

#include "host/engine/core/game_object.h"
#include "host/engine/core/transform.h"

namespace engine {

Component::~Component() = default;

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::tag() const {
  // Static because the function returns a reference, which must outlive the call.
  static const std::string kNone;
  return gameObject_ ? gameObject_->tag() : kNone;
}

void Component::setTag(std::string tag) {
  if (gameObject_) gameObject_->setTag(std::move(tag));
}

bool Component::CompareTag(std::string_view tag) const { return gameObject_ && gameObject_->CompareTag(tag); }

// A component's name is its game object's name.
void Component::setName(std::string name) {
  // Without an owner, the name is stored on the component itself.
  if (gameObject_)
    gameObject_->setName(std::move(name));
  else
    Object::setName(std::move(name));
}

void Component::SendMessage(std::string_view methodName, const std::any& value, SendMessageOptions options) const {
  if (gameObject_) gameObject_->SendMessage(methodName, value, options);
}

bool Component::isAsset() const { return gameObject_ && gameObject_->isTemplate(); }

}  // namespace engine
