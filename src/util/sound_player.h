#pragma once
// SoundPlayer: the hub component for background music and one-shot effects. It loads audio
// clips from the application's resources by path and keeps them (one load per path), and reports
// the two user switches (music, effects) kept as integers in player preferences: absent counts
// as 1, and a switch is on exactly when its value is 1.

#include <map>
#include <string>
#include <string_view>

#include "host/engine/audio_clip.h"
#include "host/engine/object.h"
#include "src/framework/framework_behaviour.h"

namespace shell {

class SoundPlayer : public ManagerBehaviour {
 public:
  // The cached clip; otherwise the clip loaded from the resources at the path, then cached.
  // Null when there is no audio clip at the path (nothing is cached then).
  engine::AudioClip* GetClip(std::string_view path);
  bool MusicEnabled() const;
  bool EffectsEnabled() const;

  // Adds the pair unless the path already has a live clip or the clip is null.
  void AddClip(std::string_view path, engine::AudioClip* clip);
  // The cached clip, null when absent (or destroyed since).
  engine::AudioClip* FindClip(std::string_view path) const;

 private:
  std::map<std::string, engine::Ref<engine::AudioClip>, std::less<>> clips_;
};

}  // namespace shell
