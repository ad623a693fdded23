#include <string>

#include "host/engine/assets/asset.h"
#include "host/engine/assets/audio_clip.h"
#include "host/engine/core/behaviour.h"
#include "host/engine/engine_lua.h"
#include "host/luakit/luakit.h"
#include "src/framework/component_hub.h"
#include "src/framework/names.h"
#include "src/util/sound_player.h"
#include "src/util/util_lua.h"

namespace shell {

namespace {

// Whether class `cls` is bound in this Lua state (its metatable carries the method table).
bool BoundHere(lua_State* L, const luakit::ClassInfo* cls) {
  lua_pushlightuserdata(L, const_cast<luakit::ClassInfo*>(cls));
  lua_rawget(L, LUA_REGISTRYINDEX);
  bool bound = false;
  if (lua_istable(L, -1)) {
    lua_getfield(L, -1, "__methods");
    bound = !lua_isnil(L, -1);
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  return bound;
}

// Clips go to the scripts and come back (PlayClipAt, AddClip) as engine.AudioClip.
void BindAudioClipWhenMissing(lua_State* L) {
  if (BoundHere(L, &luakit::ClassOf<engine::AudioClip>())) return;
  if (!BoundHere(L, &luakit::ClassOf<engine::Asset>())) return;  // no engine exports in this state
  luakit::Module engineModule(L, engine::lua::kLuaNamespace);
  engineModule.Class<engine::AudioClip, engine::Asset>("AudioClip")
      .Property<&engine::AudioClip::length>("length")
      .Property<&engine::AudioClip::samples>("samples")
      .Property<&engine::AudioClip::channels>("channels")
      .Property<&engine::AudioClip::frequency>("frequency");
}

SoundPlayer* GetSoundPlayer() { return ComponentHub::FindComponent<SoundPlayer>(names::kSoundPlayerKey); }

int LuaGetSoundPlayer(lua_State* L) {
  return luakit::detail::Guarded(L, [L] {
    luakit::detail::PushPointer<SoundPlayer>(L, GetSoundPlayer());
    return 1;
  });
}

}  // namespace

void BindSoundPlayerLua(lua_State* L, const char* moduleName) {
  BindAudioClipWhenMissing(L);
  luakit::Module module(L, moduleName);
  module.Class<SoundPlayer, engine::MonoBehaviour>("SoundPlayer")
      .Method<&SoundPlayer::GetClip>("GetClip")
      .Method<&SoundPlayer::MusicEnabled>("MusicEnabled")
      .Method<&SoundPlayer::EffectsEnabled>("EffectsEnabled")
      .Method<&SoundPlayer::PlayMusic>("PlayMusic")
      .Method<&SoundPlayer::PlayClipAt>("PlayClipAt")
      .Method<&SoundPlayer::AddClip>("AddClip")
      .Method<&SoundPlayer::FindClip>("FindClip");

  // LuaServices.GetSoundPlayer joins the Lua host's getters (the table is made when missing).
  luakit::Module(L, std::string(moduleName) + ".LuaServices").RawFunction("GetSoundPlayer", &LuaGetSoundPlayer, std::string("() -> ") + moduleName + ".SoundPlayer?");
}

}  // namespace shell
