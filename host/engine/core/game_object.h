#pragma once
// GameObject: a named node of the scene that owns its components; its Transform (always the
// first component) holds the hierarchy.
//
// Scene objects live in a scene (the active scene when created, or the don't-destroy-on-load
// set). Templates (prefab roots created with CreateTemplate, and everything under them) live in
// no scene: their components never run a lifecycle method and no Find sees them; Instantiate
// turns a template into live scene objects.

#include <any>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/component.h"
#include "host/engine/core/object.h"

namespace engine {

class Transform;
struct Vector3;
struct Quaternion;

// Layers: 32 numbered layers with names. Built in: 0 "Default", 1 "TransparentFX",
// 2 "Ignore Raycast", 4 "Water", 5 "UI".
struct LayerMask {
  int value = 0;
  // -1 for an unknown name.
  static int NameToLayer(std::string_view layerName);
  // "" for an unnamed or out-of-range layer.
  static std::string LayerToName(int layer);
  // Bit mask of the named layers (unknown names add nothing).
  static int GetMask(std::initializer_list<std::string_view> layerNames);
  // Project setting: names a user layer (8..31; built-in names may be changed too).
  static void SetLayerName(int layer, std::string name);
};

class GameObject final : public Object {
 public:
  ~GameObject() override;

  // A new active game object (with a Transform) at the root of the active scene.
  static GameObject* Create(std::string name = "New Game Object");
  // The same, then AddComponent for each registered type name (unknown names log an error).
  static GameObject* Create(std::string name, std::initializer_list<std::string_view> componentTypes);
  // A template root (prefab): lives in no scene and runs no lifecycle.
  static GameObject* CreateTemplate(std::string name);

  Transform* transform() const { return transform_; }
  // Also renames the components (a component's name is its game object's).
  void setName(std::string name) override;

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool value);

  const std::string& tag() const { return tag_; }
  void setTag(std::string tag);
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  // 0..31; other values log an error and change nothing.
  void setLayer(int layer);

  bool isTemplate() const { return template_; }
  // Handle of the scene the object belongs to (its root's scene); kNoScene for templates.
  int scene() const;

  // --- components ---
  // Creates the component; Awake (and OnEnable when enabled and active) run before it returns.
  // A Transform-derived type replaces the current transform (keeping hierarchy and placement).
  template <class T>
  T* AddComponent();
  // By registered type name; null (and an error log) for an unknown or abstract type.
  Component* AddComponent(std::string_view typeName);
  // Takes ownership of a constructed component and runs its lifecycle as AddComponent does.
  Component* AddComponent(std::unique_ptr<Component> component);

  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  // By registered type name (the type or a registered subtype); null when none.
  Component* GetComponent(std::string_view typeName) const;
  // Depth-first over self and descendants; active objects only unless includeInactive.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // Self, then parents upward; active objects only unless includeInactive.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInParent(bool includeInactive = false) const;

  // All live components, the Transform first.
  std::vector<Component*> components() const;
  // Calls f(Component*) on every live component, the Transform first, without a copy of the
  // list: f must not add or remove components.
  template <class F>
  void ForEachComponent(F&& f) const {
    for (const auto& c : components_)
      if (!c->destroyed()) f(c.get());
  }

  // A record a higher layer works out from this object's components and keeps with it (the UI
  // keeps the object's layout roles here, its only user). It holds while its epoch is
  // detail::ComponentsEpoch(); its maker checks that and refills a stale one.
  struct ComponentRecord {
    virtual ~ComponentRecord() = default;
    std::uint64_t epoch = 0;
  };
  ComponentRecord* componentRecord() const { return record_.get(); }
  void setComponentRecord(std::unique_ptr<ComponentRecord> record) const { record_ = std::move(record); }

  // Calls the named handler on every MonoBehaviour of this object that has one. Handler
  // exceptions are logged and delivery goes on. Without any receiver an error is logged unless
  // DontRequireReceiver. Inactive objects receive nothing.
  void SendMessage(std::string_view methodName, const std::any& value = {},
                   SendMessageOptions options = SendMessageOptions::RequireReceiver);
  void SendMessage(std::string_view methodName, SendMessageOptions options) {
    SendMessage(methodName, std::any{}, options);
  }

  // --- finding (scene objects active in the hierarchy only) ---
  // By name, or by path "a/b/c" (a leading "/" anchors at a root).
  static GameObject* Find(std::string_view nameOrPath);
  static GameObject* FindWithTag(std::string_view tag);
  static GameObject* FindGameObjectWithTag(std::string_view tag) { return FindWithTag(tag); }
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
  template <class T>
  static T* FindObjectOfType();
  template <class T>
  static std::vector<T*> FindObjectsOfType();

  // --- instantiate (deep copy; active clones ran Awake before return) ---
  // A clone of a live object or template, named "<name>(Clone)", at the root of the active scene
  // (or under parent). worldPositionStays keeps the original's world placement under parent.
  static GameObject* Instantiate(const GameObject* original);
  static GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays = false);
  static GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                                 Transform* parent = nullptr);

 private:
  friend struct ObjectAccess;
  friend class Transform;
  explicit GameObject(std::string name, bool isTemplate);
  Component* Attach(std::unique_ptr<Component> component);
  bool isAsset() const override { return template_; }

  std::vector<std::unique_ptr<Component>> components_;
  mutable std::unique_ptr<ComponentRecord> record_;
  Transform* transform_ = nullptr;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool template_ = false;
  int scene_ = 0;  // for roots
  int layer_ = 0;
  std::string tag_ = "Untagged";
};

// Scene handle of templates.
inline constexpr int kNoScene = -2;
// Scene handle of the don't-destroy-on-load set.
inline constexpr int kDontDestroyOnLoadScene = -1;

// Clones a game object (or a component's game object, returning the clone's matching
// component), with the same overloads as GameObject::Instantiate.
template <class T>
T* Instantiate(const T* original);
template <class T>
T* Instantiate(const T* original, Transform* parent, bool worldPositionStays = false);
template <class T>
T* Instantiate(const T* original, const Vector3& position, const Quaternion& rotation, Transform* parent = nullptr);

// ---------------------------------------------------------------------------------------------
// Template implementations.

namespace detail {
// Live scene game objects active in the hierarchy, roots in scene order, depth first.
std::vector<GameObject*> ActiveSceneObjects();
const std::vector<std::unique_ptr<Component>>& ComponentsOf(const GameObject* go);
std::vector<GameObject*> ChildrenOf(const GameObject* go);
GameObject* ParentOf(const GameObject* go);
}  // namespace detail

template <class T>
T* GameObject::AddComponent() {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
  return static_cast<T*>(AddComponent(std::unique_ptr<Component>(new T())));
}

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& c : components_)
    if (!c->destroyed())
      if (T* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (!c->destroyed())
      if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (GameObject* child : detail::ChildrenOf(this))
    if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy_) return out;
  for (T* t : GetComponents<T>()) out.push_back(t);
  for (GameObject* child : detail::ChildrenOf(this))
    for (T* t : child->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
  for (const GameObject* go = this; go; go = detail::ParentOf(go))
    if (includeInactive || go->activeInHierarchy_)
      if (T* t = go->GetComponent<T>()) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInParent(bool includeInactive) const {
  std::vector<T*> out;
  for (const GameObject* go = this; go; go = detail::ParentOf(go))
    if (includeInactive || go->activeInHierarchy_)
      for (T* t : go->GetComponents<T>()) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::FindObjectOfType() {
  for (GameObject* go : detail::ActiveSceneObjects())
    if (T* t = go->GetComponent<T>()) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::FindObjectsOfType() {
  std::vector<T*> out;
  for (GameObject* go : detail::ActiveSceneObjects())
    for (T* t : go->GetComponents<T>()) out.push_back(t);
  return out;
}

namespace detail {
template <class T, class Clone>
T* InstantiateAs(const T* original, Clone&& clone) {
  if (!original) return nullptr;
  if constexpr (std::is_same_v<T, GameObject>) {
    return clone(original);
  } else {
    const GameObject* go = original->gameObject();
    if (!go) return nullptr;
    auto comps = go->template GetComponents<Component>();
    size_t index = 0;
    for (; index < comps.size(); ++index)
      if (comps[index] == original) break;
    GameObject* copy = clone(go);
    if (!copy) return nullptr;
    auto copyComps = copy->template GetComponents<Component>();
    return index < copyComps.size() ? dynamic_cast<T*>(copyComps[index]) : nullptr;
  }
}
}  // namespace detail

template <class T>
T* Instantiate(const T* original) {
  return detail::InstantiateAs(original, [](const GameObject* g) { return GameObject::Instantiate(g); });
}
template <class T>
T* Instantiate(const T* original, Transform* parent, bool worldPositionStays) {
  return detail::InstantiateAs(
      original, [&](const GameObject* g) { return GameObject::Instantiate(g, parent, worldPositionStays); });
}
template <class T>
T* Instantiate(const T* original, const Vector3& position, const Quaternion& rotation, Transform* parent) {
  return detail::InstantiateAs(
      original, [&](const GameObject* g) { return GameObject::Instantiate(g, position, rotation, parent); });
}

// Component forwarding templates.
template <class T>
T* Component::GetComponent() const {
  return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}
template <class T>
std::vector<T*> Component::GetComponents() const {
  return gameObject_ ? gameObject_->GetComponents<T>() : std::vector<T*>{};
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_ ? gameObject_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return gameObject_ ? gameObject_->GetComponentsInChildren<T>(includeInactive) : std::vector<T*>{};
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return gameObject_ ? gameObject_->GetComponentInParent<T>(includeInactive) : nullptr;
}

// Behaviour::isActiveAndEnabled, without a call, for whoever asks it of many behaviours in a row
// (a layout pass asks it of every role of every rect).
inline bool ActiveAndEnabled(const Behaviour& b) {
  return b.enabled() && b.gameObject() && b.gameObject()->activeInHierarchy() && !b.destroyed();
}

}  // namespace engine
