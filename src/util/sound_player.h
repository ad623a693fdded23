#pragma once
// SoundPlayer: the hub component for background music (on the host object's audio source) and
// one-shot effects at a position. It loads audio
// clips from the application's resources by path and keeps them (one load per path), and reports
// the two user switches (music, effects) kept as integers in player preferences: absent counts
// as 1, and a switch is on exactly when its value is 1.

#include <map>
#include <string>
#include <string_view>

#include "host/engine/assets/audio_clip.h"
#include "host/engine/core/object.h"
#include "host/engine/math/vector3.h"
#include "host/engine/media/audio_source.h"
#include "src/framework/framework_behaviour.h"

namespace shell {

class SoundPlayer : public ManagerBehaviour {
 public:
  // The cached clip; otherwise the clip loaded from the resources at the path, then cached.
  // Null when there is no audio clip at the path (nothing is cached then).
  engine::AudioClip* GetClip(std::string_view path);
  bool MusicEnabled() const;
  bool EffectsEnabled() const;

  // With play set: keeps running music whose clip name the path contains (plain substring
  // test), otherwise loops the clip at the path (silence when there is none). Without play:
  // stops the source, clears its clip and collects garbage. Does not consult the music switch.
  // Throws std::runtime_error when the host object had no audio source at Awake.
  void PlayMusic(std::string_view path, bool play);
  // Plays the clip once at the position (a temporary source) when the effects switch is on.
  void PlayClipAt(engine::AudioClip* clip, engine::Vector3 position);

  // Adds the pair unless the path already has a live clip or the clip is null.
  void AddClip(std::string_view path, engine::AudioClip* clip);
  // The cached clip, null when absent (or destroyed since).
  engine::AudioClip* FindClip(std::string_view path) const;

  engine::AudioSource* audioSource() const { return audioSource_.get(); }

  void Awake() override;

 private:
  engine::Ref<engine::AudioSource> audioSource_;
  std::map<std::string, engine::Ref<engine::AudioClip>, std::less<>> clips_;
};

}  // namespace shell
