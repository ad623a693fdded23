/*
 * Keeps the parent and child links of game objects and their placement. Only local position,
 * rotation and scale are stored; world values are computed on request by walking up the parents,
 * and world setters convert back to local values and end in the setLocal functions. Changes of
 * placement stamp the transform and everything below it from a shared counter, so watchers can
 * compare numbers instead of values. Transforms without a parent are listed in the world's root
 * lists, which SetParent and SetSiblingIndex keep in step. The registration at the end maps the
 * local values to JSON.
 */
#include "host/engine/core/transform.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "host/engine/core/game_object.h"
#include "host/engine/core/log.h"
#include "host/engine/core/world.h"

namespace engine {

// placementStamp_ is declared before localStamp_ in the class, so it is set first and localStamp_
// can copy it. Swapping the declarations would copy an unset value.
Transform::Transform() : placementStamp_(++placementEpoch_), localStamp_(placementStamp_) {}
Transform::~Transform() = default;

// The own stamp is copied after the walk because each child below takes a further epoch. With the
// epoch at 10 and two children, this transform gets 11, the children 12 and 13, and localStamp_
// becomes 11, not 13. The children's localStamp_ stays, as their own values did not change.
void Transform::MarkChanged() {
  MarkSubtreeChanged();
  localStamp_ = placementStamp_;
}

void Transform::MarkSubtreeChanged() {
  placementStamp_ = ++placementEpoch_;
  hasChanged_ = true;
  for (Transform* c : children_) c->MarkSubtreeChanged();
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return const_cast<Transform*>(t);
}

// The walk starts at this transform itself, so a transform counts as its own child here. SetParent
// relies on that to refuse parenting an object to itself.
bool Transform::IsChildOf(const Transform* parent) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == parent) return true;
  return false;
}

namespace {

// Compares bits rather than values because -0.0f == 0.0f is true, while a negative zero could
// change the signs of later results.
bool HasBits(float f, std::uint32_t bits) { return std::bit_cast<std::uint32_t>(f) == bits; }
bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A placement that is only a translation, bit for bit: rotation (+0, +0, +0, 1), scale (1, 1, 1)
// and a finite position. Its matrix (TRS) is Translate(position) exactly, and the product of two
// such matrices is again the identity with a translation (every other entry sums exact zeros of
// the positive sign and ones, the translations being finite), so a chain of them has such world
// matrices all the way down; its world rotation is the identity's bits and its world scale one.
bool TranslatedOnly(const Transform* t) {
  constexpr std::uint32_t kOne = 0x3f800000u;
  const Quaternion r = t->localRotation();
  const Vector3 s = t->localScale();
  return HasBits(r.x, 0) && HasBits(r.y, 0) && HasBits(r.z, 0) && HasBits(r.w, kOne) && HasBits(s.x, kOne) &&
         HasBits(s.y, kOne) && HasBits(s.z, kOne) && Finite(t->localPosition());
}

// The translation of t's world matrix (which is then Translate of it) where t and every
// transform above it are translated only and every world translation on the way is finite;
// false otherwise.
bool TranslatedOnlyWorld(const Transform* t, Vector3& translation) {
  if (!TranslatedOnly(t)) return false;
  if (!t->parent()) {
    translation = t->localPosition();
    return true;
  }
  // Recurses to the root first and composes on the way back down, parent translation before local
  // one. Finite is tested at each level because two finite floats can still add up to infinity.
  Vector3 above;
  if (!TranslatedOnlyWorld(t->parent(), above)) return false;
  translation = Matrix4x4::TranslationOfProduct(above, t->localPosition());
  return Finite(translation);
}

}  // namespace

// Tells the transform first, then its descendants, depth first. The children are copied into Refs
// because a hook may re-parent or destroy some of them while the loop runs; a Ref that has become
// empty is skipped.
static void NotifyParentChanged(Transform* t) {
  ObjectAccess::ParentChanged(t);
  std::vector<Ref<Transform>> kids(t->children().begin(), t->children().end());
  for (auto& k : kids)
    if (Transform* c = k.get()) NotifyParentChanged(c);
}

// Works in a fixed order: refuse bad moves, read the world placement under the old parent, relink,
// write the placement back under the new parent, and only then run the hooks. The setters convert
// through parent_, so writing back before the relink would use the wrong parent.
void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (destroyed() || !gameObject()) return;
  // A destroyed parent is treated as null, so the object moves to the root instead of the call
  // being refused.
  if (parent && parent->destroyed()) parent = nullptr;
  if (parent == parent_) return;
  if (parent && parent->IsChildOf(this)) {
    Debug::LogError("Cannot make " + Quoted(gameObject()->name()) + " a child of itself or of one of its children");
    return;
  }
  GameObject* go = gameObject();
  if (parent && parent->gameObject()->isTemplate() != go->isTemplate()) {
    Debug::LogError("Cannot parent " + Quoted(go->name()) + " across a template and a scene object");
    return;
  }
  // The world placement to keep (read before the move; a move that keeps the local placement
  // needs none of it).
  Vector3 worldPos, worldScale;
  Quaternion worldRot;
  // Where the old and the new parent's chains are translated only, the placement is kept by
  // the same operations on their world translations (see TranslatedOnly).
  Vector3 oldWorld, newWorld;
  // A missing parent counts as translated only. oldWorld and newWorld are filled only when the
  // matching parent exists, which is why each later use tests the parent first.
  const bool translatedOnly = worldPositionStays && (!parent_ || TranslatedOnlyWorld(parent_, oldWorld)) &&
                              (!parent || TranslatedOnlyWorld(parent, newWorld));
  if (translatedOnly) {
    worldPos = parent_ ? Matrix4x4::Translate(oldWorld).MultiplyPoint3x4(localPosition_) : localPosition_;
    // The products with the identity and with one look redundant, but they repeat what rotation()
    // and lossyScale() compute, so both branches give the same floats.
    worldRot = parent_ ? Quaternion::identity() * localRotation_ : localRotation_;
    worldScale = parent_ ? Vector3::Scale(Vector3::one(), localScale_) : localScale_;
  } else if (worldPositionStays) {
    worldPos = position();
    worldRot = rotation();
    worldScale = lossyScale();
  }
  // The scene it is in now, for a move to the root.
  const int scene = parent ? 0 : go->scene();

  Transform* oldParent = parent_;
  if (oldParent) {
    oldParent->RemoveChild(this);
  } else {
    detail::RemoveRoot(go);
  }
  parent_ = parent;
  // ArrangementEpoch() adds this counter to its own, so a re-parenting needs no separate step of
  // arrangementEpoch_.
  ++hierarchyEpoch_;
  if (parent) {
    parent->children_.push_back(this);
  } else {
    // The scene was read before the move, and is set before the object joins the root list, where
    // sibling order is counted per scene.
    ObjectAccess::SetScene(go, scene);
    detail::AddRoot(go);
  }
  if (worldPositionStays) {
    if (translatedOnly) {
      setLocalPosition(parent ? Matrix4x4::InverseTranslatePoint(newWorld, worldPos) : worldPos);
      setLocalRotation(parent ? Quaternion::Inverse(Quaternion::identity()) * worldRot : worldRot);
    } else {
      setPosition(worldPos);
      setRotation(worldRot);
    }
    if (parent) {
      Vector3 ps = translatedOnly ? Vector3::one() : parent->lossyScale();
      auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
      // Divides out the parent's scale per axis: a world scale of 6 under a parent scale of 2
      // gives 3. On an axis where the parent's scale is 0 the world scale is kept as the local
      // one, avoiding a division by zero.
      localScale_ = Vector3(div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z));
    } else {
      localScale_ = worldScale;
    }
  }
  // Needed even after the setters above: the scale was written straight to its field, and a move
  // that keeps the local values has called no setter at all.
  MarkChanged();
  // The hooks may destroy this transform, so a Ref taken beforehand tells whether it still exists
  // before the active state is refreshed.
  Ref<Transform> self(this);
  NotifyParentChanged(this);
  if (oldParent && !oldParent->destroyed()) oldParent->OnTransformChildrenChanged();
  if (parent && !parent->destroyed()) parent->OnTransformChildrenChanged();
  if (self) detail::RefreshActive(go);
}

// Unlinks only; the order of the other children stays. The caller updates parent_, the epochs and
// the root list.
void Transform::RemoveChild(Transform* child) {
  children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) {
    Debug::LogError("Transform child out of bounds: " + std::to_string(index) + " of " + std::to_string(childCount()));
    return nullptr;
  }
  return children_[index];
}

// Children are counted in the parent's list. A root is counted among the roots of its own scene,
// because the world list mixes scenes: for roots A, B, C in scenes 1, 2, 1, C has index 1. A
// transform not found in its list reports 0.
int Transform::GetSiblingIndex() const {
  const std::vector<Transform*>* list = nullptr;
  std::vector<Transform*> roots;
  if (parent_) {
    list = &parent_->children_;
  } else {
    auto& w = detail::GetWorld();
    auto& src = gameObject()->isTemplate() ? w.templateRoots : w.roots;
    int scene = gameObject()->scene();
    for (GameObject* g : src)
      if (g->scene() == scene) roots.push_back(g->transform());
    list = &roots;
  }
  auto it = std::find(list->begin(), list->end(), this);
  return it == list->end() ? 0 : static_cast<int>(it - list->begin());
}

void Transform::SetSiblingIndex(int index) {
  if (parent_) {
    auto& v = parent_->children_;
    auto it = std::find(v.begin(), v.end(), this);
    if (it == v.end()) return;
    // Removing first makes index the final position: in [A, B, C], moving A to 1 leaves [B, C] and
    // inserts to give [B, A, C]. The clamp uses the shortened list, so an index past the end means
    // last.
    v.erase(it);
    index = std::clamp(index, 0, static_cast<int>(v.size()));
    v.insert(v.begin() + index, this);
    ++arrangementEpoch_;
    parent_->OnTransformChildrenChanged();
    return;
  }
  // Roots: order among the roots of the same scene.
  auto& w = detail::GetWorld();
  auto& src = gameObject()->isTemplate() ? w.templateRoots : w.roots;
  GameObject* go = gameObject();
  int scene = go->scene();
  src.erase(std::remove(src.begin(), src.end(), go), src.end());
  // slots maps an index within the scene to a position in the mixed list. With the remaining roots
  // in scenes 1, 2, 1 and go in scene 1, slots is {0, 2}: index 1 inserts at 2, and index 5 is
  // clamped to 2 and inserts at 3, just after the scene's last root. Without other roots in the
  // scene, it goes to the end of the list.
  std::vector<size_t> slots;
  for (size_t i = 0; i < src.size(); ++i)
    if (src[i]->scene() == scene) slots.push_back(i);
  index = std::clamp(index, 0, static_cast<int>(slots.size()));
  size_t pos = index < static_cast<int>(slots.size()) ? slots[index] : (slots.empty() ? src.size() : slots.back() + 1);
  src.insert(src.begin() + static_cast<std::ptrdiff_t>(pos), go);
}

void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }
// Relies on the clamp in SetSiblingIndex to turn the huge index into the last place.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// Takes one path part at a time and steps to the first child of that name in sibling order. It
// does not go back: if two children are called "a" and only the second has a "b", "a/b" finds
// nothing.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    // Empty parts are skipped, so "/a//b/" is read like "a/b".
    if (part.empty()) continue;
    const Transform* next = nullptr;
    if (part == "..") {
      next = cur->parent_;
    } else {
      for (Transform* c : cur->children_)
        if (!c->destroyed() && c->gameObject()->name() == part) {
          next = c;
          break;
        }
    }
    if (!next) return nullptr;
    cur = next;
  }
  // A path that ends where it began, such as "" or "a/..", gives null rather than this transform.
  return cur == this ? nullptr : const_cast<Transform*>(cur);
}

void Transform::DetachChildren() {
  // SetParent removes each child from children_, so the loop runs over a copy; the Refs also cover
  // children destroyed by hooks on the way.
  std::vector<Ref<Transform>> kids(children_.begin(), children_.end());
  for (auto& k : kids)
    if (Transform* c = k.get()) c->SetParent(nullptr, true);
}

// ------------------------------------------------------------------------------- placement

void Transform::setLocalPosition(Vector3 v) {
  localPosition_ = v;
  MarkChanged();
  OnLocalPlacementChanged();
}

void Transform::setLocalRotation(Quaternion q) {
  // Normalized on every write, so input of another length does not bring scaling into the matrices
  // built from it.
  localRotation_ = q.normalized();
  MarkChanged();
  OnLocalPlacementChanged();
}

void Transform::setLocalScale(Vector3 v) {
  localScale_ = v;
  MarkChanged();
  OnLocalPlacementChanged();
}

// Built anew on each call by recursion to the root, so the cost grows with the depth; keep the
// result when converting many points.
Matrix4x4 Transform::localToWorldMatrix() const {
  Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
  return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Matrix4x4 Transform::worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

Vector3 Transform::position() const {
  // Uses the parent's matrix only, since a transform's own rotation and scale do not move its
  // origin.
  return parent_ ? parent_->localToWorldMatrix().MultiplyPoint3x4(localPosition_) : localPosition_;
}

void Transform::setPosition(Vector3 v) {
  setLocalPosition(parent_ ? parent_->InverseTransformPoint(v) : v);
}

Quaternion Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Transform::setRotation(Quaternion q) {
  // World rotation is parent * local, so the local one is the parent's inverse times q, in that
  // order.
  setLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
}

// Multiplies the scales per axis and ignores rotations, so under a rotated parent with uneven
// scale it only approximates the real stretch.
Vector3 Transform::lossyScale() const {
  return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
  setPosition(p);
  setRotation(q);
}

Vector3 Transform::TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
Vector3 Transform::InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
// Directions are only rotated, so scale has no effect on them; TransformVector goes through the
// matrix and does apply it.
Vector3 Transform::TransformDirection(Vector3 d) const { return rotation() * d; }
Vector3 Transform::InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
Vector3 Transform::TransformVector(Vector3 v) const { return localToWorldMatrix().MultiplyVector(v); }
Vector3 Transform::InverseTransformVector(Vector3 v) const { return worldToLocalMatrix().MultiplyVector(v); }

// In Self space t is turned by the rotation but not scaled, so its length is in world units even
// under a scaled parent.
void Transform::Translate(Vector3 t, Space relativeTo) {
  if (relativeTo == Space::World)
    setPosition(position() + t);
  else
    setPosition(position() + TransformDirection(t));
}

void Transform::Translate(Vector3 t, const Transform* relativeTo) {
  if (relativeTo)
    setPosition(position() + relativeTo->TransformDirection(t));
  else
    setPosition(position() + t);
}

// The side of the product picks the space: on the right of the local rotation it turns about the
// object's own axes, on the left of the world rotation about the world's.
void Transform::Rotate(Vector3 eulers, Space relativeTo) {
  Quaternion r = Quaternion::Euler(eulers);
  if (relativeTo == Space::Self)
    setLocalRotation(localRotation_ * r);
  else
    setRotation(r * rotation());
}

void Transform::Rotate(Vector3 axis, float angle, Space relativeTo) {
  Vector3 worldAxis = relativeTo == Space::Self ? TransformDirection(axis) : axis;
  setRotation(Quaternion::AngleAxis(angle, worldAxis) * rotation());
}

// Rotates the offset from the point, then the orientation. For a position (2, 0, 0), point (1, 0,
// 0) and 180 degrees about y, the offset (1, 0, 0) becomes (-1, 0, 0) and the object lands at the
// origin.
void Transform::RotateAround(Vector3 point, Vector3 axis, float angle) {
  Quaternion q = Quaternion::AngleAxis(angle, axis);
  setPosition(point + q * (position() - point));
  setRotation(q * rotation());
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
  Vector3 dir = target - position();
  // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
  if (dir.sqrMagnitude() < 1e-12f) return;
  setRotation(Quaternion::LookRotation(dir, worldUp));
}

// Writes the fields directly and marks once, without OnLocalPlacementChanged. Parent and children
// are not copied.
void Transform::CopyPlacementFrom(const Transform& other) {
  localPosition_ = other.localPosition_;
  localRotation_ = other.localRotation_;
  localScale_ = other.localScale_;
  MarkChanged();
}

}  // namespace engine

// ------------------------------------------------------------------------- registration

#include "host/engine/core/type_registry.h"

namespace engine {
namespace {

// [x, y, z(, w)] or {"x": .., "y": .., "z": ..(, "w": ..)}; missing parts keep `fallback`.
float Part(const nlohmann::json& j, int i, const char* key, float fallback) {
  if (j.is_array()) {
    if (i < static_cast<int>(j.size())) return j.at(i).get<float>();
    return fallback;
  }
  if (j.is_object()) {
    auto it = j.find(key);
    return it == j.end() ? fallback : it->get<float>();
  }
  // Throws the library's own type error, which ReadFields catches and reports with the name of the
  // field.
  throw nlohmann::json::type_error::create(302, "expected an array or an object of numbers", &j);
}

// Each part falls back on its own: [1, 2] with a fallback of (1, 1, 1) reads as (1, 2, 1).
Vector3 ReadVector3(const nlohmann::json& j, Vector3 fallback) {
  return {Part(j, 0, "x", fallback.x), Part(j, 1, "y", fallback.y), Part(j, 2, "z", fallback.z)};
}

nlohmann::json WriteVector3(Vector3 v) { return nlohmann::json::array({v.x, v.y, v.z}); }

}  // namespace

// Reading goes through the public setters, so loaded values are marked and announced like other
// changes. localRotation and localEulerAngles set the same rotation; where the data holds both,
// the one read later decides.
ENGINE_REGISTER_COMPONENT(Transform, "Transform", Component) {
  t.Field(
       "localPosition",
       [](Transform& self, const nlohmann::json& j, const SerializeContext&) {
         self.setLocalPosition(ReadVector3(j, Vector3::zero()));
       },
       [](const Transform& self, const SerializeContext&) { return WriteVector3(self.localPosition()); })
      .Field(
          "localRotation",
          [](Transform& self, const nlohmann::json& j, const SerializeContext&) {
            // With w defaulting to 1, an empty array or object reads as the identity.
            Quaternion q(Part(j, 0, "x", 0), Part(j, 1, "y", 0), Part(j, 2, "z", 0), Part(j, 3, "w", 1));
            self.setLocalRotation(q);
          },
          [](const Transform& self, const SerializeContext&) {
            Quaternion q = self.localRotation();
            return nlohmann::json::array({q.x, q.y, q.z, q.w});
          })
      .Field(
          "localEulerAngles",
          [](Transform& self, const nlohmann::json& j, const SerializeContext&) {
            self.setLocalEulerAngles(ReadVector3(j, Vector3::zero()));
          },
          [](const Transform& self, const SerializeContext&) { return WriteVector3(self.localEulerAngles()); })
      .Field(
          "localScale",
          [](Transform& self, const nlohmann::json& j, const SerializeContext&) {
            // Missing parts become 1, not 0, so a short array does not flatten the object.
            self.setLocalScale(ReadVector3(j, Vector3::one()));
          },
          [](const Transform& self, const SerializeContext&) { return WriteVector3(self.localScale()); });
}

}  // namespace engine
