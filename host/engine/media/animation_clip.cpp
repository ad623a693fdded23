/*
 * Evaluates keyed curves and writes the results into transforms. A clip is a list of path,
 * property and curve bindings; SetCurve admits only known transform properties, and
 * SampleAnimation relies on that when it reads group and axis from the property name. Keys stay
 * sorted by time, which both the search in Evaluate and length() depend on. Clips and controllers
 * are handed to the asset store, and callers receive plain pointers.
 */
#include "host/engine/media/animation_clip.h"

#include <algorithm>
#include <memory>

#include "host/engine/core/game_object.h"
#include "host/engine/core/log.h"
#include "host/engine/core/transform.h"

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
  // Adding keys one by one sorts unordered input, and for equal times the last key wins.
  for (const Keyframe& k : keys) AddKey(k);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // From (0, 0) to (2, 10) the slope is 5. Equal times would divide by zero, so the slope is 0,
  // and AddKey then leaves just the second key.
  float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return AnimationCurve({Keyframe(t0, v0, 0, slope), Keyframe(t1, v1, slope, 0)});
}

int AnimationCurve::AddKey(Keyframe key) {
  auto it = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                             [](const Keyframe& k, float t) { return k.time < t; });
  if (it != keys_.end() && it->time == key.time) {
    *it = key;
    return static_cast<int>(it - keys_.begin());
  }
  // Later keys move up by one, so indices returned earlier may no longer match.
  it = keys_.insert(it, key);
  return static_cast<int>(it - keys_.begin());
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0;
  // This and the next test leave only times strictly inside the range, so the search below finds a
  // key that also has one before it.
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  auto it = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& b = *it;
  const Keyframe& a = *(it - 1);
  float dt = b.time - a.time;
  if (dt <= 0) return b.value;
  float s = (time - a.time) / dt;
  float s2 = s * s, s3 = s2 * s;
  // Tangents are slopes per unit of time while s runs 0..1, so they are scaled by dt. For the line
  // from (0, 0) to (2, 10) at time 0.5, s is 0.25 and the terms 1.40625 + 1.5625 - 0.46875 give
  // 2.5.
  float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

AnimationClip* AnimationClip::Create(std::string name) {
  // The constructor is private, so std::make_unique could not call it.
  return AssetStore::Adopt(std::unique_ptr<AnimationClip>(new AnimationClip(std::move(name))));
}

float AnimationClip::length() const {
  float len = 0;
  for (const Binding& b : curves_)
    if (!b.curve.keys().empty()) len = std::max(len, b.curve.keys().back().time);
  return len;
}

namespace {
bool Supported(std::string_view p) {
  static const char* kProps[] = {"localPosition.x", "localPosition.y", "localPosition.z",
                                 "localScale.x",    "localScale.y",    "localScale.z",
                                 "localEulerAngles.x", "localEulerAngles.y", "localEulerAngles.z"};
  for (const char* k : kProps)
    if (p == k) return true;
  return false;
}
}  // namespace

void AnimationClip::SetCurve(std::string_view relativePath, std::string_view type, std::string_view propertyName,
                             AnimationCurve curve) {
  if (type != "Transform" || !Supported(propertyName)) {
    Debug::LogError("AnimationClip.SetCurve: unsupported binding " + std::string(type) + "." +
                    std::string(propertyName));
    return;
  }
  for (Binding& b : curves_)
    if (b.path == relativePath && b.property == propertyName) {
      b.curve = std::move(curve);
      return;
    }
  curves_.push_back({std::string(relativePath), std::string(propertyName), std::move(curve)});
}

void AnimationClip::SampleAnimation(GameObject* gameObject, float time) const {
  if (IsNull(gameObject)) {
    Debug::LogError("AnimationClip.SampleAnimation: the game object is null");
    return;
  }
  // Times past the end hold the last pose; the wrap mode is not consulted. length() is never below
  // 0, so the bounds are valid.
  time = std::clamp(time, 0.0f, length());
  for (const Binding& b : curves_) {
    // Each binding starts again from the sampled object, since its path is relative to that
    // object.
    Transform* t = gameObject->transform();
    if (!b.path.empty()) t = t->Find(b.path);
    if (!t) continue;
    float v = b.curve.Evaluate(time);
    // The last letter gives the index: "localScale.y" gives 1, and dropping its last two
    // characters leaves "localScale".
    int axis = b.property.back() - 'x';
    std::string_view group = std::string_view(b.property).substr(0, b.property.size() - 2);
    if (group == "localPosition") {
      // Reads the whole vector first so that the other two axes keep their values.
      Vector3 p = t->localPosition();
      p[axis] = v;
      t->setLocalPosition(p);
    } else if (group == "localScale") {
      Vector3 s = t->localScale();
      s[axis] = v;
      t->setLocalScale(s);
    } else {
      Vector3 e = t->localEulerAngles();
      e[axis] = v;
      t->setLocalEulerAngles(e);
    }
  }
}

RuntimeAnimatorController* RuntimeAnimatorController::Create(std::string name, std::vector<AnimationClip*> clips) {
  auto* c = AssetStore::Adopt(std::unique_ptr<RuntimeAnimatorController>(new RuntimeAnimatorController(std::move(name))));
  for (AnimationClip* clip : clips) c->clips_.emplace_back(clip);
  return c;
}

std::vector<AnimationClip*> RuntimeAnimatorController::animationClips() const {
  std::vector<AnimationClip*> out;
  // Empty references are left out, so the result can be shorter than the list given to Create.
  for (const auto& r : clips_)
    if (r) out.push_back(r.get());
  return out;
}

}  // namespace engine
