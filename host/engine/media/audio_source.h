#pragma once
// AudioSource: a silent sound source with exact playback state. Nothing is heard; the source
// keeps what a real one would report: a clip plays for clip length / |pitch| seconds of
// unscaled engine time (Engine::Step advances it), then isPlaying turns false, unless it loops.
// One-shots run beside the main clip and keep isPlaying true while any of them lasts.
#include <vector>
#include "host/engine/assets/audio_clip.h"
#include "host/engine/core/behaviour.h"
#include "host/engine/core/object.h"
#include "host/engine/math/vector3.h"

namespace engine {

class AudioSource : public MonoBehaviour {
 public:
  // Registers the type by name (once; engine_types.h calls it at start-up).
  static bool RegisterType();
  AudioClip* clip() const { return clip_.get(); }
  // Changing the clip stops the source.
  void setClip(AudioClip* clip);
  bool loop() const { return loop_; }
  void setLoop(bool v) { loop_ = v; }
  // 0..1 (clamped).
  float volume() const { return volume_; }
  void setVolume(float v);
  // -3..3 (clamped); the playback rate. Pitch 0 holds the position.
  float pitch() const { return pitch_; }
  void setPitch(float v);
  bool mute() const { return mute_; }
  void setMute(bool v) { mute_ = v; }
  bool playOnAwake() const { return playOnAwake_; }
  void setPlayOnAwake(bool v) { playOnAwake_ = v; }
  // 0 (2D) .. 1 (3D), clamped.
  float spatialBlend() const { return spatialBlend_; }
  void setSpatialBlend(float v);
  // 0..1.1, clamped.
  float reverbZoneMix() const { return reverbZoneMix_; }
  void setReverbZoneMix(float v);

  // The main clip is playing (not paused) or a one-shot still lasts.
  bool isPlaying() const;
  // Playback position of the main clip in seconds (0 when stopped).
  float time() const;
  void setTime(float seconds);

  // Starts the clip from the beginning (restarts a playing one). Without a clip: nothing plays.
  // A disabled or inactive source logs a warning and does not play.
  void Play();
  // Stops the main clip and every one-shot.
  void Stop();
  // Holds the main clip's position; UnPause or Play continues.
  void Pause();
  void UnPause();
  // Plays the clip once beside the main clip (volume scale 0..1); a null clip logs a warning.
  void PlayOneShot(AudioClip* clip, float volumeScale = 1.0f);
  // One-shots that still last.
  int oneShotCount() const;
  // The clip of the last PlayOneShot (null before any).
  AudioClip* lastOneShotClip() const { return lastOneShot_.get(); }

  // Plays the clip at a position through a new game object "One shot audio" holding a 3D
  // source; the object is destroyed once the clip has played. Returns that source (null for a
  // null clip).
  static AudioSource* PlayClipAtPoint(AudioClip* clip, Vector3 position, float volume = 1.0f);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Voice {
    Ref<AudioClip> clip;
    double end;
  };
  static const bool registered_;
  static double Now();
  double Position() const;  // clip seconds of the main clip
  Ref<AudioClip> clip_;
  Ref<AudioClip> lastOneShot_;
  bool loop_ = false, mute_ = false, playOnAwake_ = true;
  float volume_ = 1, pitch_ = 1, spatialBlend_ = 0, reverbZoneMix_ = 1;
  bool playing_ = false, paused_ = false;
  double startClock_ = 0;    // engine clock when the position was startPosition_
  double startPosition_ = 0;  // clip seconds
  std::vector<Voice> oneShots_;
};

}  // namespace engine
