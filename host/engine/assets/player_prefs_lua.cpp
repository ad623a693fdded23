// Lua exports of PlayerPrefs.
#include "host/engine/assets/assets_lua.h"
#include "host/engine/assets/player_prefs.h"

namespace engine::lua {

namespace {
// A function pointer does not carry C++ default arguments, so the form with the key alone needs a
// function of its own; GetInt then supplies 0.
auto Lx1(std::string_view k) { return PlayerPrefs::GetInt(k); }
auto Lx2(std::string_view k) { return PlayerPrefs::GetFloat(k); }
// Returns an owned string, so the result does not depend on the key's or the store's memory.
auto Lx3(std::string_view k) { return PlayerPrefs::GetString(k); }
}  // namespace

// Publishes the PlayerPrefs calls to Lua. Each getter is registered with two functions, the
// key-only form above and the full one, which makes the default optional for scripts.
void RegisterPlayerPrefs(lua_State* L) {
  luakit::Module m(L, kLuaNamespace);
  // The texts beside each name describe the call, its parameters in C++ order and, after "->", its
  // result; change them together with the signatures.
  m.Class<PlayerPrefs>("PlayerPrefs", "Small settings kept between runs, by key.")
      .Static<&PlayerPrefs::SetInt>("SetInt", {"Stores an integer under a key.", {"key: the key", "value: the integer"}})
      .Static<&PlayerPrefs::SetFloat>("SetFloat", {"Stores a number under a key.", {"key: the key", "value: the number"}})
      .Static<&PlayerPrefs::SetString>("SetString", {"Stores a text under a key.", {"key: the key", "value: the text"}})
      .Static<&Lx1, &PlayerPrefs::GetInt>("GetInt", {"The integer stored under a key, or a default.", {"key: the key", "defaultValue: answered when the key is missing (0 when left out)", "-> the integer"}})
      .Static<&Lx2, &PlayerPrefs::GetFloat>("GetFloat", {"The number stored under a key, or a default.", {"key: the key", "defaultValue: answered when the key is missing (0 when left out)", "-> the number"}})
      .Static<&Lx3, &PlayerPrefs::GetString>("GetString", {"The text stored under a key, or a default.", {"key: the key", "defaultValue: answered when the key is missing (\"\" when left out)", "-> the text"}})
      .Static<&PlayerPrefs::HasKey>("HasKey", {"Whether a key has a value.", {"key: the key", "-> true when stored"}})
      .Static<&PlayerPrefs::DeleteKey>("DeleteKey", {"Removes a key and its value.", {"key: the key"}})
      .Static<&PlayerPrefs::DeleteAll>("DeleteAll", "Removes every key.")
      .Static<&PlayerPrefs::Save>("Save", {"Writes the preferences to disk at once (they are also written when the game quits).", {"-> false when the file could not be written (the previous one stays)"}});
}

}  // namespace engine::lua
