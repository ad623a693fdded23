#include "tests/apps/lua-api-doc/api_fuzz.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <tuple>

#include "host/engine/core/engine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/log.h"
#include "host/engine/platform/application.h"
#include "host/luakit/api_catalog.h"
#include "host/luakit/luakit.h"
#include "src/app/boot_components.h"
#include "src/framework/app_config.h"
#include "src/framework/app_util.h"
#include "src/framework/component_hub.h"
#include "src/framework/names.h"
#include "src/scripting/script_host.h"
#include "tests/apps/lua-api-doc/api_fuzz_driver.lua.h"

namespace apifuzz {

namespace fs = std::filesystem;

namespace {

// Exports that open a connection to the host they are given: their strings are loopback
// addresses.
const std::set<std::string> kLoopbackOnly = {"shell.NetService:ConnectToServer", "shell.NetService:ConnectUdp"};

struct Export {
  std::string kind, module, cls, name, title, type;
  std::vector<std::string> types;  // the first overload's parameter types
  int arity = 0;                   // the most parameters of an overload
};

const char* KindName(luakit::ApiKind k) {
  switch (k) {
    case luakit::ApiKind::Function:
    case luakit::ApiKind::Delegate: return "function";
    case luakit::ApiKind::Constructor: return "constructor";
    case luakit::ApiKind::Method: return "method";
    case luakit::ApiKind::Static: return "static";
    case luakit::ApiKind::Property: return "property";
    case luakit::ApiKind::StaticProperty: return "static property";
    case luakit::ApiKind::Event: return "event";
    case luakit::ApiKind::Meta: return "meta";
    default: return nullptr;
  }
}

}  // namespace

struct Session::Impl {
  fs::path base, previousDir;
  engine::GameObject* host = nullptr;
  luakit::LuaState* state = nullptr;
  std::vector<Export> exports;
  std::vector<std::pair<std::string, const luakit::ClassInfo*>> classes;
  std::set<std::string> enums;
  luakit::LuaFunctionRef sweep, one;

  // Empties the hub (the session's host's entry and what calls registered).
  static void UnregisterAll() {
    for (const auto& key : shell::ComponentHub::RegisteredKeys()) shell::ComponentHub::UnregisterComponent(key);
  }

  void Boot() {
    // What the last state's calls registered goes with it (a destroyed host's entry included).
    UnregisterAll();
    engine::Engine::Reset();
    engine::Logger::Instance().SetMainThread();
    engine::Application::setPersistentDataPath(base.string());
    shell::AppUtil::ResetCaches();
    shell::AppConfig::ResetToDefaults();
    shell::InstallBootPlan();
    {
      luakit::ApiCatalog catalog;
      host = engine::GameObject::Create(shell::names::kHostObject);
      auto* scriptHost = host->AddComponent<shell::ScriptHost>();
      // Registered under its key as the player's boot registers it: the exports that reach the
      // script host through the hub find it, and a call that destroys it is told by its absence.
      shell::ComponentHub::RegisterComponent(shell::names::kScriptHostKey, scriptHost);
      state = scriptHost->luaState();
      if (exports.empty()) Collect(catalog);
    }
    if (!state) throw std::runtime_error("apifuzz: the script host built no state");
    Install();
  }

  void Collect(const luakit::ApiCatalog& catalog) {
    for (const luakit::ApiEntry& e : catalog.entries()) {
      if (e.kind == luakit::ApiKind::Class && e.cls) classes.emplace_back(e.cls->name(), e.cls);
      if (e.kind == luakit::ApiKind::Enum) enums.insert(e.module == "_G" ? e.name : e.module + "." + e.name);
      const char* kind = KindName(e.kind);
      if (!kind) continue;
      Export x;
      x.kind = kind;
      x.module = e.module;
      x.cls = e.owner ? e.owner->name() : "";
      x.name = e.name;
      const bool member = e.owner != nullptr;
      x.title = (member ? x.cls : x.module) + (e.kind == luakit::ApiKind::Method ? ":" : ".") + e.name;
      if (e.type) x.type = e.type(catalog);
      bool first = true;
      for (const luakit::ApiSignature& s : e.overloads) {
        int n = s.text.empty() ? static_cast<int>(s.params.size()) : 3;
        x.arity = std::max(x.arity, n);
        if (first && s.text.empty())
          for (auto p : s.params) x.types.push_back(p(catalog));
        first = false;
      }
      if (e.kind == luakit::ApiKind::Meta) x.arity = std::max(x.arity, 1);
      exports.push_back(std::move(x));
    }
  }

  void Install() {
    lua_State* L = state->L();
    luakit::StackGuard guard(L);
    if (luaL_loadbuffer(L, kDriverLua, std::strlen(kDriverLua), "=apifuzz") != 0)
      throw std::runtime_error(std::string("apifuzz: ") + lua_tostring(L, -1));
    const int fn = lua_gettop(L);
    lua_createtable(L, static_cast<int>(exports.size()), 0);
    for (std::size_t i = 0; i < exports.size(); ++i) {
      const Export& x = exports[i];
      lua_createtable(L, 0, 8);
      auto field = [L](const char* k, const std::string& v) {
        lua_pushlstring(L, v.data(), v.size());
        lua_setfield(L, -2, k);
      };
      field("kind", x.kind);
      field("module", x.module);
      if (!x.cls.empty()) field("cls", x.cls);
      field("name", x.name);
      field("title", x.title);
      if (!x.type.empty()) field("type", x.type);
      lua_pushinteger(L, x.arity);
      lua_setfield(L, -2, "arity");
      lua_createtable(L, static_cast<int>(x.types.size()), 0);
      for (std::size_t k = 0; k < x.types.size(); ++k) {
        lua_pushstring(L, x.types[k].c_str());
        lua_rawseti(L, -2, static_cast<int>(k + 1));
      }
      lua_setfield(L, -2, "types");
      lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    lua_newtable(L);
    for (const auto& [name, info] : classes) {
      lua_pushlightuserdata(L, const_cast<luakit::ClassInfo*>(info));
      lua_rawget(L, LUA_REGISTRYINDEX);
      if (lua_istable(L, -1))
        lua_setfield(L, -2, name.c_str());
      else
        lua_pop(L, 1);
    }
    lua_newtable(L);
    for (const auto& name : enums) {
      lua_pushboolean(L, 1);
      lua_setfield(L, -2, name.c_str());
    }
    lua_newtable(L);
    for (const auto& name : kLoopbackOnly) {
      lua_pushboolean(L, 1);
      lua_setfield(L, -2, name.c_str());
    }
    if (lua_pcall(L, 4, 1, 0) != 0) {
      std::string msg = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
      lua_settop(L, fn - 1);
      throw std::runtime_error("apifuzz: the driver failed: " + msg);
    }
    lua_setglobal(L, "__apifuzz");
    sweep = state->GetFunction("__apifuzz.sweep");
    one = state->GetFunction("__apifuzz.one");
  }

  // The state is closed at the next frame once its host is gone (a call destroyed it).
  bool HostAlive() const { return shell::ComponentHub::FindComponent<shell::ScriptHost>(shell::names::kScriptHostKey); }

  Outcome Take(const std::tuple<double, double, std::string>& r) {
    Outcome o;
    o.calls = static_cast<std::size_t>(std::get<0>(r));
    o.errors = static_cast<std::size_t>(std::get<1>(r));
    if (!std::get<2>(r).empty()) o.faults.push_back(std::get<2>(r));
    return o;
  }
};

Session::Session() : impl_(std::make_unique<Impl>()) {
  impl_->base = fs::temp_directory_path() / ("apifuzz_" + std::to_string(::getpid()));
  fs::remove_all(impl_->base);
  fs::create_directories(impl_->base);
  // Files the calls write under names they are given land here; web requests go through a proxy
  // on a closed loopback port, so no host name they are given is looked up.
  impl_->previousDir = fs::current_path();
  fs::current_path(impl_->base);
  for (const char* v : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
    ::setenv(v, "http://127.0.0.1:9", 1);
  ::unsetenv("NO_PROXY");
  ::unsetenv("no_proxy");
  impl_->Boot();
}

Session::~Session() {
  impl_->sweep = {};
  impl_->one = {};
  Impl::UnregisterAll();
  engine::Engine::Reset();
  engine::Application::Reset();
  shell::AppUtil::ResetCaches();
  std::error_code ec;
  fs::current_path(impl_->previousDir, ec);
  fs::remove_all(impl_->base, ec);
}

std::size_t Session::exportCount() const { return impl_->exports.size(); }
std::string Session::ExportName(std::size_t index) const { return impl_->exports.at(index).title; }

Session::Outcome Session::Sweep(std::size_t index) {
  try {
    return impl_->Take(impl_->sweep.Call<std::tuple<double, double, std::string>>(static_cast<double>(index + 1)));
  } catch (const std::exception& e) {
    Outcome o;
    o.faults.push_back(ExportName(index) + ": the sweep itself failed: " + e.what());
    return o;
  }
}

Session::Outcome Session::FuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size < 3 || impl_->exports.empty()) return {};
  const std::size_t index = ((static_cast<std::size_t>(data[0]) << 8) | data[1]) % impl_->exports.size();
  const int selfKind = data[2] % 4;
  std::vector<luakit::LuaValue> picks;
  for (std::size_t k = 3; k < size && picks.size() < 6; ++k) picks.emplace_back(static_cast<double>(data[k]));
  Outcome o;
  try {
    o = impl_->Take(impl_->one.Call<std::tuple<double, double, std::string>>(
        static_cast<double>(index + 1), static_cast<double>(selfKind), picks));
  } catch (const std::exception& e) {
    o.faults.push_back(ExportName(index) + ": the call itself failed: " + e.what());
  }
  // A frame after every call, as the player runs them: what a call leaves for later (destroys,
  // posted work, coroutines, the ends of its requests) happens before the next one, and none of
  // it piles up.
  Step();
  if (!impl_->HostAlive()) {  // the call destroyed the host: its state closes, and a fresh one starts
    Step();
    impl_->Boot();
  }
  return o;
}

bool Session::StateWorks() {
  if (!impl_->state || impl_->state->disposed()) return false;
  auto out = impl_->state->DoString("return 1 + 1");
  return out.size() == 1 && out[0].asNumber() == 2 && lua_gettop(impl_->state->L()) == 0;
}

std::string Session::Report() {
  auto fn = impl_->state->GetFunction("__apifuzz.report");
  return fn.Call<std::string>();
}

void Session::Step() { engine::Engine::Step(1.0f / 60); }

}  // namespace apifuzz
