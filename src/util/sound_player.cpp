#include "src/util/sound_player.h"

#include "host/engine/player_prefs.h"
#include "host/engine/resources.h"
#include "host/engine/type_registry.h"
#include "src/util/names.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(SoundPlayer, names::kSoundPlayerType, engine::MonoBehaviour) {}

engine::AudioClip* SoundPlayer::GetClip(std::string_view path) {
  if (engine::AudioClip* cached = FindClip(path)) return cached;
  engine::AudioClip* loaded = engine::Resources::Load<engine::AudioClip>(path);
  AddClip(path, loaded);
  return loaded;
}

bool SoundPlayer::MusicEnabled() const { return engine::PlayerPrefs::GetInt(names::kMusicSwitchKey, 1) == 1; }

bool SoundPlayer::EffectsEnabled() const { return engine::PlayerPrefs::GetInt(names::kEffectsSwitchKey, 1) == 1; }

void SoundPlayer::AddClip(std::string_view path, engine::AudioClip* clip) {
  if (!clip || FindClip(path)) return;
  clips_.insert_or_assign(std::string(path), engine::Ref<engine::AudioClip>(clip));
}

engine::AudioClip* SoundPlayer::FindClip(std::string_view path) const {
  const auto it = clips_.find(path);
  return it == clips_.end() ? nullptr : it->second.get();
}

}  // namespace shell
