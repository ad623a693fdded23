#pragma once
// AnimationClip: keyed curves over time that set properties of a game object (and of objects
// below it by relative path). Supported properties: the transform's "localPosition.x/y/z",
// "localScale.x/y/z" and "localEulerAngles.x/y/z" (type name "Transform").
#include <string>
#include <string_view>
#include <vector>
#include "host/engine/assets/asset.h"

namespace engine {

class GameObject;

struct Keyframe {
  float time = 0, value = 0, inTangent = 0, outTangent = 0;
  Keyframe() = default;
  Keyframe(float t, float v) : time(t), value(v) {}
  Keyframe(float t, float v, float in, float out) : time(t), value(v), inTangent(in), outTangent(out) {}
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);
  // A straight line from (t0, v0) to (t1, v1).
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  // Hermite between the keys; before the first / after the last key: that key's value.
  float Evaluate(float time) const;
  // Inserts in time order; a key at an existing time replaces it. Returns its index.
  int AddKey(Keyframe key);
  const std::vector<Keyframe>& keys() const { return keys_; }
  int length() const { return static_cast<int>(keys_.size()); }

 private:
  std::vector<Keyframe> keys_;
};

enum class WrapMode { Once = 1, Loop = 2, PingPong = 4, Default = 0, ClampForever = 8 };

class AnimationClip final : public Asset {
 public:
  // A new clip (owned by the asset store).
  static AnimationClip* Create(std::string name = "New Animation");

  // The last key time over all curves (0 without keys).
  float length() const;
  float frameRate() const { return frameRate_; }
  void setFrameRate(float v) { frameRate_ = v; }
  WrapMode wrapMode() const { return wrapMode_; }
  void setWrapMode(WrapMode m) { wrapMode_ = m; }
  bool empty() const { return curves_.empty(); }

  // Binds a curve to a property of the object at relativePath ("" = the sampled object). An
  // unsupported type or property logs an error and binds nothing. A second curve for the same
  // binding replaces the first.
  void SetCurve(std::string_view relativePath, std::string_view type, std::string_view propertyName,
                AnimationCurve curve);
  void ClearCurves() { curves_.clear(); }

  // Applies every curve at `time` (seconds, clamped to 0..length) to the object and the objects
  // below it. A path that does not resolve is skipped.
  void SampleAnimation(GameObject* gameObject, float time) const;

 private:
  explicit AnimationClip(std::string name) : Asset(std::move(name)) {}
  struct Binding {
    std::string path, property;
    AnimationCurve curve;
  };
  std::vector<Binding> curves_;
  float frameRate_ = 60.0f;
  WrapMode wrapMode_ = WrapMode::Default;
};

// The clips an animator plays (the states' motions, in order).
class RuntimeAnimatorController final : public Asset {
 public:
  static RuntimeAnimatorController* Create(std::string name, std::vector<AnimationClip*> clips);
  std::vector<AnimationClip*> animationClips() const;

 private:
  explicit RuntimeAnimatorController(std::string name) : Asset(std::move(name)) {}
  std::vector<Ref<AnimationClip>> clips_;
};

}  // namespace engine
