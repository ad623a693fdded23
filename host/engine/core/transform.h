#pragma once
// Transform: position, rotation and scale of a game object, and the hierarchy (parent, ordered
// children). Every game object has exactly one (its first component). RectTransform (UI)
// derives from it and hears about hierarchy changes through the virtual hooks below.

#include <cstdint>
#include <string_view>
#include <vector>

#include "host/engine/core/component.h"
#include "host/engine/math/matrix4x4.h"
#include "host/engine/math/quaternion.h"
#include "host/engine/math/vector3.h"

namespace engine {

enum class Space { World = 0, Self = 1 };

class Transform : public Component {
 public:
  Transform();
  ~Transform() override;

  // --- hierarchy ---
  Transform* parent() const { return parent_; }
  // Same as SetParent(parent, true).
  void setParent(Transform* parent) { SetParent(parent, true); }
  // worldPositionStays: keep the world position, rotation and (as far as possible) scale;
  // otherwise keep the local values. Null moves the object to the root of its scene.
  // Making an object its own ancestor logs an error and changes nothing.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* root() const;
  int childCount() const { return static_cast<int>(children_.size()); }
  // Null (and an error log) when out of range.
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling();
  void SetAsLastSibling();
  // Child by name or by path "a/b" below this transform (inactive children too); null if none.
  Transform* Find(std::string_view path) const;
  // Moves every child to the root (keeping world placement).
  void DetachChildren();
  bool IsChildOf(const Transform* parent) const;

  // --- local placement ---
  Vector3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vector3 v);
  Quaternion localRotation() const { return localRotation_; }
  void setLocalRotation(Quaternion q);
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void setLocalEulerAngles(Vector3 euler) { setLocalRotation(Quaternion::Euler(euler)); }
  Vector3 localScale() const { return localScale_; }
  void setLocalScale(Vector3 v);

  // --- world placement ---
  Vector3 position() const;
  void setPosition(Vector3 v);
  Quaternion rotation() const;
  void setRotation(Quaternion q);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void setEulerAngles(Vector3 euler) { setRotation(Quaternion::Euler(euler)); }
  Vector3 lossyScale() const;
  void SetPositionAndRotation(Vector3 position, Quaternion rotation);

  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  Vector3 forward() const { return rotation() * Vector3::forward(); }

  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const;

  Vector3 TransformPoint(Vector3 p) const;
  Vector3 InverseTransformPoint(Vector3 p) const;
  Vector3 TransformDirection(Vector3 d) const;
  Vector3 InverseTransformDirection(Vector3 d) const;
  Vector3 TransformVector(Vector3 v) const;
  Vector3 InverseTransformVector(Vector3 v) const;

  void Translate(Vector3 translation, Space relativeTo = Space::Self);
  void Translate(Vector3 translation, const Transform* relativeTo);
  void Rotate(Vector3 eulers, Space relativeTo = Space::Self);
  void Rotate(Vector3 axis, float angle, Space relativeTo = Space::Self);
  void RotateAround(Vector3 point, Vector3 axis, float angle);
  void LookAt(Vector3 worldPosition, Vector3 worldUp = Vector3::up());

  // Set when anything of this transform's placement changed; cleared by whoever watches.
  bool hasChanged() const { return hasChanged_; }
  void setHasChanged(bool v) { hasChanged_ = v; }

  // Counts the changes of any transform's placement or parent (and of any rect's layout, see
  // RectTransform): while it reads the same, nothing was moved, resized or re-parented.
  static std::uint64_t PlacementEpoch() { return placementEpoch_; }
  // The PlacementEpoch of the last change of this transform's local placement or of any
  // transform above it (or of its making): while it and HierarchyEpoch read the same, its world
  // placement is what it was.
  std::uint64_t PlacementStamp() const { return placementStamp_; }
  // The PlacementEpoch of the last change of this transform's own placement (or of its making):
  // its local position, rotation, scale or parent, and for a rect also its layout (see
  // RectTransform). Unlike PlacementStamp it stays as it is when only something above moves:
  // while it reads the same, this transform's own values are what they were.
  std::uint64_t LocalStamp() const { return localStamp_; }
  // Counts the changes of any transform's parent (a re-parenting, a transform replaced on its
  // game object): while it reads the same, every transform has the parent it had.
  static std::uint64_t HierarchyEpoch() { return hierarchyEpoch_; }
  // Counts the changes of which children any transform has and in what order, and of any
  // object's activation in the hierarchy: while it reads the same, every transform has the
  // children it had, in their order, each as active as it was.
  static std::uint64_t ArrangementEpoch() { return arrangementEpoch_ + hierarchyEpoch_; }

 protected:
  // Hooks for derived transforms, called after the change is made.
  virtual void OnTransformParentChanged() {}
  virtual void OnTransformChildrenChanged() {}
  // Local placement changed (this transform's own values).
  virtual void OnLocalPlacementChanged() {}
  // Copies placement from another transform when this one replaces it on a game object or a
  // clone is made. Derived transforms extend it (call the base).
  virtual void CopyPlacementFrom(const Transform& other);
  // A derived transform's own layout changed (see PlacementEpoch and LocalStamp).
  void NoteOwnLayoutChange() { localStamp_ = ++placementEpoch_; }

 private:
  friend class GameObject;
  friend struct ObjectAccess;
  // This transform's own placement changed: it and everything below it are marked.
  void MarkChanged();
  void MarkSubtreeChanged();
  void RemoveChild(Transform* child);

  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_{0, 0, 0};
  Quaternion localRotation_ = Quaternion::identity();
  Vector3 localScale_{1, 1, 1};
  bool hasChanged_ = true;
  std::uint64_t placementStamp_;
  std::uint64_t localStamp_;
  static inline std::uint64_t placementEpoch_ = 0;
  static inline std::uint64_t hierarchyEpoch_ = 0;
  static inline std::uint64_t arrangementEpoch_ = 0;
};

}  // namespace engine
