#pragma once
// ClipSampler: plays the last clip of its object's animator by sampling it frame by frame, in a
// set duration whatever the clip's length, and reports the object's scaled world position to a
// ClipOffsetMixer each frame. When the clip has ended (or when there is no clip to play) it
// takes its id off the mixer and destroys its object. ClipOffsetMixer::Spawn starts it through
// the hook this module installs.

#include <vector>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/object.h"
#include "host/engine/media/animation_clip.h"
#include "src/ui/widgets/transform_behaviours.h"

namespace shell {

class ClipSampler : public engine::MonoBehaviour {
 public:
  std::vector<engine::Ref<engine::AnimationClip>> clips;
  engine::Ref<ClipOffsetMixer> mixer;
  bool playing = false;
  float time = 0;
  int id = 0;
  float offsetScale = 1;
  float duration = 1;  // seconds

  // Takes the clips of the object's animator's controller and starts playing: the offsets are
  // scaled by a / 10000 and the clip plays in b / 1000 seconds.
  void Begin(ClipOffsetMixer* mixer, int id, float a, float b);
  void Update() override;

  // Adds a sampler to the instance and begins it: the hook ClipOffsetMixer::Spawn calls.
  static void StartOn(engine::GameObject* instance, ClipOffsetMixer* mixer, int id, float a, float b);

 private:
  // Takes the id off the mixer, resets the fields and destroys the object at once.
  void Finish();
};

}  // namespace shell
