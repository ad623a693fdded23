/*
 * Makes the sound player usable from Lua: its class with methods, and a getter that finds the
 * instance through the component hub. Since clips cross into scripts, the binding first sees to it
 * that the engine's clip class is present wherever its base class is. The checks read the Lua
 * registry, so they hold for each Lua state separately.
 */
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
  // The registry key is the address of the class's ClassInfo. The const_cast is there because Lua
  // takes a plain void pointer; nothing is written through it.
  lua_pushlightuserdata(L, const_cast<luakit::ClassInfo*>(cls));
  lua_rawget(L, LUA_REGISTRYINDEX);
  bool bound = false;
  if (lua_istable(L, -1)) {
    // Each push has its pop: the field is removed here and the registry value below, so the stack
    // is as before on both paths.
    lua_getfield(L, -1, "__methods");
    bound = !lua_isnil(L, -1);
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  return bound;
}

// Clips go to the scripts and come back (PlayClipAt, AddClip) as engine.AudioClip.
void BindAudioClipWhenMissing(lua_State* L) {
  // Leaves an existing binding of the clip class alone instead of registering it a second time.
  if (BoundHere(L, &luakit::ClassOf<engine::AudioClip>())) return;
  if (!BoundHere(L, &luakit::ClassOf<engine::Asset>())) return;  // no engine exports in this state
  // Uses the engine's namespace rather than the caller's module name, so scripts see the type
  // beside the other engine classes.
  luakit::Module engineModule(L, engine::lua::kLuaNamespace);
  engineModule.Class<engine::AudioClip, engine::Asset>("AudioClip", "A sound asset.")
      .Property<&engine::AudioClip::length>("length", "Its length in seconds.")
      .Property<&engine::AudioClip::samples>("samples", "Its length in samples per channel.")
      .Property<&engine::AudioClip::channels>("channels", "Its number of channels.")
      .Property<&engine::AudioClip::frequency>("frequency", "Its sample rate in hertz.");
}

// Asks the hub on every call and keeps no pointer, so a player that is registered later or
// replaced is found.
SoundPlayer* GetSoundPlayer() { return ComponentHub::FindComponent<SoundPlayer>(names::kSoundPlayerKey); }

int LuaGetSoundPlayer(lua_State* L) {
  return luakit::detail::Guarded(L, [L] {
    // A null pointer is an ordinary case here: it reaches the script as nil when the hub has no
    // player.
    luakit::detail::PushPointer<SoundPlayer>(L, GetSoundPlayer());
    return 1;
  });
}

}  // namespace

// Binds the class first, then adds the getter to the LuaServices table below the same module. With
// the module name "game", scripts call game.LuaServices.GetSoundPlayer(), and the signature text
// names game.SoundPlayer as its result.
void BindSoundPlayerLua(lua_State* L, const char* moduleName) {
  // Comes first so that the clip type is in place before the methods that take or return clips are
  // registered.
  BindAudioClipWhenMissing(L);
  luakit::Module module(L, moduleName);
  module.Class<SoundPlayer, engine::MonoBehaviour>("SoundPlayer", "Plays the game's music and sound effects, with a cache of clips by resource path.")
      .Method<&SoundPlayer::GetClip>("GetClip", {"The cached clip of a path, else the clip loaded from the resources there (then cached).",
                                                 {"path: the resource path", "-> the clip, or nil when there is none"}})
      .Method<&SoundPlayer::MusicEnabled>("MusicEnabled", {"Whether music is switched on (player preference \"MusicEnabled\", 1 by default).",
                                                           {"-> true when on"}})
      .Method<&SoundPlayer::EffectsEnabled>("EffectsEnabled", {"Whether sound effects are switched on (player preference \"EffectsEnabled\", 1 by default).",
                                                               {"-> true when on"}})
      .Method<&SoundPlayer::PlayMusic>("PlayMusic", {"Loops the music at a path (running music whose name the path contains goes on), or stops the music.",
                                                     {"path: the clip's resource path", "play: true to play, false to stop and clear the source"}})
      .Method<&SoundPlayer::PlayClipAt>("PlayClipAt", {"Plays a clip once at a position when effects are switched on.",
                                                       {"clip: the clip", "position: the world position"}})
      .Method<&SoundPlayer::AddClip>("AddClip", {"Caches a clip under a path unless the path has a live clip already.",
                                                 {"path: the resource path", "clip?: the clip (nil: nothing happens)"}})
      .Method<&SoundPlayer::FindClip>("FindClip", {"The cached clip of a path.", {"path: the resource path", "-> the clip, or nil"}});

  // LuaServices.GetSoundPlayer joins the Lua host's getters (the table is made when missing).
  luakit::Module(L, std::string(moduleName) + ".LuaServices")
      .RawFunction("GetSoundPlayer", &LuaGetSoundPlayer, std::string("() -> ") + moduleName + ".SoundPlayer?",
                   {"The game's sound player.", {"-> the SoundPlayer, or nil when the hub has none"}});
}

}  // namespace shell
