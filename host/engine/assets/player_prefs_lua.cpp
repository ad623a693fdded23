// Lua exports of PlayerPrefs.
#include "host/engine/assets/assets_lua.h"
#include "host/engine/assets/player_prefs.h"

namespace engine::lua {

namespace {
auto Lx1(std::string_view k) { return PlayerPrefs::GetInt(k); }
auto Lx2(std::string_view k) { return PlayerPrefs::GetFloat(k); }
auto Lx3(std::string_view k) { return PlayerPrefs::GetString(k); }
}  // namespace

void RegisterPlayerPrefs(lua_State* L) {
  luakit::Module m(L, kLuaNamespace);
  m.Class<PlayerPrefs>("PlayerPrefs")
      .Static<&PlayerPrefs::SetInt>("SetInt")
      .Static<&PlayerPrefs::SetFloat>("SetFloat")
      .Static<&PlayerPrefs::SetString>("SetString")
      .Static<&Lx1, &PlayerPrefs::GetInt>("GetInt")
      .Static<&Lx2, &PlayerPrefs::GetFloat>("GetFloat")
      .Static<&Lx3, &PlayerPrefs::GetString>("GetString")
      .Static<&PlayerPrefs::HasKey>("HasKey")
      .Static<&PlayerPrefs::DeleteKey>("DeleteKey")
      .Static<&PlayerPrefs::DeleteAll>("DeleteAll")
      .Static<&PlayerPrefs::Save>("Save");
}

}  // namespace engine::lua
