#pragma once
// Component: a part of a GameObject. Component < Behaviour (enabled) < MonoBehaviour (lifecycle).

#include <any>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/engine/core/object.h"

namespace engine {

class GameObject;
class MonoBehaviour;
class Transform;

enum class SendMessageOptions { RequireReceiver = 0, DontRequireReceiver = 1 };

class Component : public Object {
 public:
  ~Component() override;

  // The owner; never null while the component is alive.
  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;

  // The game object's name, tag, and messages.
  const std::string& tag() const;
  void setTag(std::string tag);
  bool CompareTag(std::string_view tag) const;
  void setName(std::string name) override;

  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;

  void SendMessage(std::string_view methodName, const std::any& value = {},
                   SendMessageOptions options = SendMessageOptions::RequireReceiver) const;
  void SendMessage(std::string_view methodName, SendMessageOptions options) const {
    SendMessage(methodName, std::any{}, options);
  }

 public:
  using ObjectRemap = std::function<Object*(const Object*)>;

 protected:
  Component() = default;
  bool isAsset() const override;

  // Instantiate: called on the copy after its registered fields were copied from `source` (an
  // object of the same type), before the copy's Awake. `remap` maps an object of the copied
  // hierarchy to its copy (others to themselves). Override to copy state that is not a
  // registered field; the default does nothing.
  virtual void CopyFrom(const Component& source, const ObjectRemap& remap) {
    (void)source;
    (void)remap;
  }

 private:
  friend class GameObject;
  friend struct ObjectAccess;
  friend struct CloneAccess;
  GameObject* gameObject_ = nullptr;
  // This component as a MonoBehaviour (null when it is none), found once as it is attached:
  // activation asks it of every component of every object it reaches.
  MonoBehaviour* behaviour_ = nullptr;
};

}  // namespace engine
