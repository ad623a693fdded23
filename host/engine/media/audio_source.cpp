/*
 * Models playback as clock arithmetic: the position is a stored start position plus the unscaled
 * time since a stored clock reading, multiplied by the pitch. Code that pauses or changes the rate
 * must first fold the elapsed time into the start position. One-shots are tracked apart, as end
 * times, and survive a change of the main clip. Disabling the component stops both kinds.
 */
#include "host/engine/media/audio_source.h"

#include <algorithm>
#include <cmath>

#include "host/engine/core/game_object.h"
#include "host/engine/core/log.h"
#include "host/engine/core/time.h"
#include "host/engine/core/transform.h"
#include "host/engine/core/type_registry.h"

namespace engine {

bool AudioSource::RegisterType() {
  static const bool once = [] {
    TypeRegistry::Instance()
        .Register<AudioSource, MonoBehaviour>("AudioSource")
        .RefField("clip", &AudioSource::clip_)
        .Field("loop", &AudioSource::loop_)
        .Field("mute", &AudioSource::mute_)
        .Field("playOnAwake", &AudioSource::playOnAwake_)
        .Field("volume", &AudioSource::volume_)
        .Field("pitch", &AudioSource::pitch_)
        .Field("spatialBlend", &AudioSource::spatialBlend_)
        .Field("reverbZoneMix", &AudioSource::reverbZoneMix_);
    return true;
  }();
  return once;
}
const bool AudioSource::registered_ = AudioSource::RegisterType();

double AudioSource::Now() { return Time::unscaledTimeAsDouble(); }

void AudioSource::setClip(AudioClip* clip) {
  // Setting the same clip again leaves playback alone; a different one stops it, and Play must
  // follow.
  if (clip == clip_.get()) return;
  playing_ = paused_ = false;
  startPosition_ = 0;
  clip_ = clip;
}

void AudioSource::setVolume(float v) { volume_ = std::clamp(v, 0.0f, 1.0f); }
void AudioSource::setPitch(float v) {
  // After 4 s at pitch 1 and 3 s at pitch 2 the position is 4 + 6 = 10; without this step it would
  // jump to 7 * 2 = 14.
  if (playing_ && !paused_) {  // keep the position continuous across the rate change
    startPosition_ = Position();
    startClock_ = Now();
  }
  pitch_ = std::clamp(v, -3.0f, 3.0f);
}
void AudioSource::setSpatialBlend(float v) { spatialBlend_ = std::clamp(v, 0.0f, 1.0f); }
void AudioSource::setReverbZoneMix(float v) { reverbZoneMix_ = std::clamp(v, 0.0f, 1.1f); }

double AudioSource::Position() const {
  if (!playing_) return 0;
  if (paused_) return startPosition_;
  // The absolute pitch makes a negative one advance as well. The result is not limited to the
  // clip, so callers wrap or cap it.
  return startPosition_ + (Now() - startClock_) * std::fabs(pitch_);
}

bool AudioSource::isPlaying() const {
  if (!isActiveAndEnabled()) return false;
  double now = Now();
  // A running one-shot counts as playing even while the main clip is paused or stopped.
  for (const Voice& v : oneShots_)
    if (v.end > now) return true;
  if (!playing_ || paused_) return false;
  AudioClip* c = clip_.get();
  if (!c) return false;
  if (loop_) return c->length() > 0;
  // playing_ stays true after a clip runs out, so the end is detected from the position.
  return Position() < c->length();
}

float AudioSource::time() const {
  AudioClip* c = clip_.get();
  if (!c || !playing_) return 0;
  double pos = Position();
  double len = c->length();
  if (len <= 0) return 0;
  // Wraps into the current pass: position 12 in a 5 s clip gives 2.
  if (loop_) return static_cast<float>(std::fmod(pos, len));
  return static_cast<float>(std::min(pos, len));
}

void AudioSource::setTime(float seconds) {
  AudioClip* c = clip_.get();
  if (!c) return;
  float len = c->length();
  // Written as a negated test so that NaN is caught too; NaN and infinity then become 0.
  if (!(seconds >= 0) || seconds > len) {
    Debug::LogWarning("AudioSource.time: position " + std::to_string(seconds) + " is outside the clip");
    seconds = std::clamp(std::isfinite(seconds) ? seconds : 0.0f, 0.0f, len);
  }
  startPosition_ = seconds;
  startClock_ = Now();
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    Debug::LogWarning("Can not play a disabled audio source");
    return;
  }
  playing_ = true;
  paused_ = false;
  // Play restarts from the beginning even when paused; UnPause is the call that resumes.
  startPosition_ = 0;
  startClock_ = Now();
}

void AudioSource::Stop() {
  playing_ = paused_ = false;
  startPosition_ = 0;
  oneShots_.clear();
}

void AudioSource::Pause() {
  if (!playing_ || paused_) return;
  // Must come before paused_ is set, because Position() then returns the stored value without the
  // elapsed time.
  startPosition_ = Position();
  paused_ = true;
}

void AudioSource::UnPause() {
  if (!playing_ || !paused_) return;
  paused_ = false;
  // Restarting the clock keeps the paused time out of the position.
  startClock_ = Now();
}

void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale) {
  if (!clip) {
    Debug::LogWarning("PlayOneShot was called with a null audio clip");
    return;
  }
  if (!isActiveAndEnabled()) {
    Debug::LogWarning("Can not play a disabled audio source");
    return;
  }
  (void)volumeScale;
  double now = Now();
  // Finished voices are dropped on each new one-shot, which keeps the list from growing without
  // end.
  std::erase_if(oneShots_, [now](const Voice& v) { return v.end <= now; });
  float rate = std::fabs(pitch_);
  // A 3 s clip at pitch 1.5 ends after 2 s. Pitch 0 would divide by zero, so the voice gets an end
  // far in the future. Later pitch changes do not move the end.
  double end = rate > 0 ? now + clip->length() / rate : now + 1e30;
  oneShots_.push_back({Ref<AudioClip>(clip), end});
  lastOneShot_ = clip;
}

int AudioSource::oneShotCount() const {
  double now = Now();
  // Ignores finished voices that are still in the list, as a const method cannot remove them.
  return static_cast<int>(std::count_if(oneShots_.begin(), oneShots_.end(), [now](const Voice& v) { return v.end > now; }));
}

void AudioSource::OnEnable() {
  // Runs on each enable, so re-enabling starts the clip from the beginning.
  if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

AudioSource* AudioSource::PlayClipAtPoint(AudioClip* clip, Vector3 position, float volume) {
  if (!clip) {
    Debug::LogWarning("AudioSource.PlayClipAtPoint: the clip is null");
    return nullptr;
  }
  GameObject* go = GameObject::Create("One shot audio");
  go->transform()->setPosition(position);
  auto* source = go->AddComponent<AudioSource>();
  // The clip must be set before Play, because setClip stops playback when the clip changes.
  source->setClip(clip);
  source->setSpatialBlend(1.0f);
  source->setVolume(volume);
  source->Play();
  // Destroy runs on scaled time; the sound runs on unscaled time.
  float scale = std::max(Time::timeScale(), 0.01f);
  Object::Destroy(go, clip->length() * scale);
  // The caller must not use this pointer once the object has been destroyed.
  return source;
}

}  // namespace engine
