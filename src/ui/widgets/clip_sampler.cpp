/*
 * Plays a clip on a spawned object and feeds its movement to a mixer. The mixer's hook leads to
 * StartOn, which adds a sampler and calls Begin; from then on Update samples, reports and advances
 * each frame until Finish takes the id off the mixer and destroys the object.
 */
#include "src/ui/widgets/clip_sampler.h"

#include "host/engine/core/game_object.h"
#include "host/engine/core/time.h"
#include "host/engine/core/transform.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/media/animator.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(ClipSampler, "ClipSampler", engine::MonoBehaviour) {
  t.Field("clips", &ClipSampler::clips)
      .Field("mixer", &ClipSampler::mixer)
      .Field("playing", &ClipSampler::playing)
      .Field("time", &ClipSampler::time)
      .Field("id", &ClipSampler::id)
      .Field("offsetScale", &ClipSampler::offsetScale)
      .Field("duration", &ClipSampler::duration);
}

namespace {
// Spawned instances get their sampler through the mixer's hook.
const bool kStarterInstalled = [] {
  // Runs while the program's static objects are initialised; the bool exists only to give this
  // assignment a place to run.
  ClipOffsetMixer::samplerStarter() = &ClipSampler::StartOn;
  return true;
}();
}  // namespace

void ClipSampler::StartOn(engine::GameObject* instance, ClipOffsetMixer* mixer, int id, float a, float b) {
  instance->AddComponent<ClipSampler>()->Begin(mixer, id, a, b);
}

void ClipSampler::Begin(ClipOffsetMixer* m, int newId, float a, float b) {
  // Clips of an earlier Begin are dropped, but time is left alone, so play starts from its current
  // value, 0 on a new sampler.
  clips.clear();
  if (auto* animator = GetComponent<engine::Animator>()) {
    if (engine::RuntimeAnimatorController* controller = animator->runtimeAnimatorController()) {
      for (engine::AnimationClip* clip : controller->animationClips()) clips.emplace_back(clip);
    }
  }
  mixer = m;
  id = newId;
  // An a of 5000 scales the offsets by 0.5, and a b of 2000 plays the clip in 2 seconds.
  offsetScale = a / 10000.0f;
  duration = b / 1000.0f;
  playing = true;
}

// time counts in clip seconds, not real ones: a 3-second clip with a duration of 1.5 advances by 2
// for each real second.
void ClipSampler::Update() {
  if (!playing) return;
  engine::AnimationClip* clip = clips.empty() ? nullptr : clips.back().get();
  if (!clip) {  // nothing to play: the sampler ends at once
    Finish();
    return;
  }
  const float length = clip->length();
  if (time > length) time = length;
  clip->SampleAnimation(gameObject(), time);
  // Read after the sampling, because the clip may just have moved the object.
  const engine::Vector3 offset = transform()->position() * offsetScale;
  if (ClipOffsetMixer* m = mixer.get()) m->AddVector(offset.x, offset.y, offset.z);
  // The whole clip plays in the duration; with no duration left it is over.
  if (duration > 0) time += engine::Time::deltaTime() * (length / duration);
  else time = length;
  if (time >= length) Finish();
}

// The id must leave the mixer before it is reset to 0. The destruction comes last since it takes
// this sampler with it, and Update touches no member after calling Finish.
void ClipSampler::Finish() {
  if (ClipOffsetMixer* m = mixer.get()) m->RemoveId(id);
  playing = false;
  time = 0;
  id = 0;
  offsetScale = 1;
  duration = 1;
  engine::Object::DestroyImmediate(gameObject());
}

}  // namespace shell
