/*
 * Plays looping music on one audio source and effects at a position, with clips cached by resource
 * path. PlayMusic gets its clip through GetClip, which tries FindClip, then loads and hands the
 * result to AddClip. Awake must run before PlayMusic, since it fetches the source.
 */
#include "src/util/sound_player.h"

#include <stdexcept>
#include <string>

#include "host/engine/assets/player_prefs.h"
#include "host/engine/assets/resources.h"
#include "host/engine/core/type_registry.h"
#include "src/framework/app_util.h"
#include "src/util/names.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(SoundPlayer, names::kSoundPlayerType, engine::MonoBehaviour) {}

// The source is looked up only here, so one added to the host object later is not noticed.
void SoundPlayer::Awake() { audioSource_ = engine::Ref<engine::AudioSource>(GetComponent<engine::AudioSource>()); }

void SoundPlayer::PlayMusic(std::string_view path, bool play) {
  engine::AudioSource* source = audioSource_.get();
  if (!source) throw std::runtime_error(names::kSoundNoAudioSource);
  engine::AudioClip* current = source->clip();
  // A running clip named "city" matches the path "music/city" and is not restarted.
  const bool same = current && path.find(current->name()) != std::string_view::npos;
  if (play) {
    if (same) return;  // already the music
    source->setLoop(true);
    source->setClip(GetClip(path));
    source->Play();
    return;
  }
  source->Stop();
  source->setClip(nullptr);
  AppUtil::CollectAllGarbage();
}

void SoundPlayer::PlayClipAt(engine::AudioClip* clip, engine::Vector3 position) {
  // The switch is read on each call, so a change applies from the next effect.
  if (EffectsEnabled()) engine::AudioSource::PlayClipAtPoint(clip, position);
}

engine::AudioClip* SoundPlayer::GetClip(std::string_view path) {
  if (engine::AudioClip* cached = FindClip(path)) return cached;
  engine::AudioClip* loaded = engine::Resources::Load<engine::AudioClip>(path);
  AddClip(path, loaded);
  return loaded;
}

bool SoundPlayer::MusicEnabled() const { return engine::PlayerPrefs::GetInt(names::kMusicSwitchKey, 1) == 1; }

bool SoundPlayer::EffectsEnabled() const { return engine::PlayerPrefs::GetInt(names::kEffectsSwitchKey, 1) == 1; }

void SoundPlayer::AddClip(std::string_view path, engine::AudioClip* clip) {
  // A null clip is not remembered, so the next GetClip for that path tries to load again.
  if (!clip || FindClip(path)) return;
  // Assigning, rather than plain inserting, replaces an entry whose clip has been destroyed.
  clips_.insert_or_assign(std::string(path), engine::Ref<engine::AudioClip>(clip));
}

engine::AudioClip* SoundPlayer::FindClip(std::string_view path) const {
  const auto it = clips_.find(path);
  return it == clips_.end() ? nullptr : it->second.get();
}

}  // namespace shell
