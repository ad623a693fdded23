#pragma once
// The UI-extension kit's identifier for serialized objects: a component that carries an
// identifier text, saved with the scene or prefab ("id"), by which saved data finds the object
// again (GameObject::FindObjectsOfType<ObjectIdentifier>() lists the loaded ones).

#include <string>

#include "host/engine/core/behaviour.h"

namespace kits {

class ObjectIdentifier : public engine::MonoBehaviour {
 public:
  ObjectIdentifier();  // out of line: code that uses the class links its registration
  ~ObjectIdentifier() override;
  std::string id;
};

}  // namespace kits
