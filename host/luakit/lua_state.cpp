/*
 * Runs the life of one LuaJIT state: it opens the libraries, points require at the current loader,
 * runs chunks and looks up globals by dotted name. The control block behind core_ is shared with
 * the references, so clearing its L in Dispose kills them together. Chunks, require and name
 * lookups run as protected calls on the main stack, and each puts the stack back to the height it
 * found. References dropped on other threads wait in core_->pending until ReleasePendingRefs frees
 * them on the main thread.
 */
#include "host/luakit/lua_state.h"

#include <cstring>

#include "host/engine/core/log.h"

namespace luakit {

namespace detail {
void InstallKit(lua_State* L, StateCore* core);
}

namespace {

// Lua shows a name after "@" as a file name and one after "=" as it stands: "main" becomes
// "@main", "=input" is kept.
std::string ChunkName(const std::string& name) {
  if (!name.empty() && (name[0] == '=' || name[0] == '@')) return name;
  return "@" + name;
}

// package.loaders entry: reads through the current loader.
int KitSearcher(lua_State* L) {
  std::string name = luaL_checkstring(L, 1);
  LuaFileLoader* loader = LuaFileLoader::Current();
  if (!loader) {
    lua_pushstring(L, "\n\tno script loader");
    return 1;
  }
  // Module names use dots and the loader takes paths: "Game.Main" is read as "Game/Main".
  std::string path = name;
  for (char& c : path)
    if (c == '.') c = '/';
  std::optional<Bytes> bytes;
  std::string err;
  // Loader exceptions stop here and become message text, so they do not pass through Lua's own
  // require code.
  try {
    bytes = loader->ReadFile(path);
    if (!bytes) err = loader->NotFoundMessage(path);
  } catch (const std::exception& e) {
    err = e.what();
  }
  // A string result tells require that this searcher has no such module; require adds the text to
  // its "not found" error.
  if (!bytes) {
    std::string msg = "\n\t" + err;
    lua_pushlstring(L, msg.data(), msg.size());
    return 1;
  }
  std::string source = loader->SourceName(path);
  std::string chunk = "@";
  chunk += source.empty() ? path + loader->naming().extension : source;
  // A script that is found but does not compile raises its error, so require reports the syntax
  // error rather than a missing module.
  if (luaL_loadbuffer(L, reinterpret_cast<const char*>(bytes->data()), bytes->size(), chunk.c_str()) != 0)
    return lua_error(L);
  return 1;
}

// An error outside any protected call (out of memory in the kit's own C API use): thrown as
// LuaError instead of the default abort.
int Panic(lua_State* L) {
  const char* msg = lua_tostring(L, -1);
  throw LuaError(std::string("unprotected Lua error: ") + (msg ? msg : "?"));
}

// Lookup runs this under lua_pcall because lua_getfield may call an __index metamethod that
// raises. For "Game.Main" the first pass reads "Game" from the globals and sets start to 5, the
// second reads "Main" and ends the loop. The name stays in slot 1, which keeps the view into it
// valid.
int ResolveDotted(lua_State* L) {
  size_t n = 0;
  const char* s = lua_tolstring(L, 1, &n);
  std::string_view name(s, n);
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  std::size_t start = 0;
  while (true) {
    std::size_t dot = name.find('.', start);
    std::string part(name.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    // A missing step, such as "Game" being nil, gives nil here instead of an index error.
    if (!lua_istable(L, -1) && !lua_isuserdata(L, -1)) {
      lua_pushnil(L);
      return 1;
    }
    lua_getfield(L, -1, part.c_str());
    lua_remove(L, -2);
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return 1;
}

}  // namespace

LuaState::LuaState() : core_(std::make_shared<detail::StateCore>()) {
  lua_State* L = luaL_newstate();
  if (!L) throw LuaError("cannot create a Lua state");
  // The control block is filled in before InstallKit, which receives it.
  core_->L = L;
  core_->owner = this;
  core_->mainThread = std::this_thread::get_id();
  lua_atpanic(L, &Panic);
  luaL_openlibs(L);
  try {
    detail::InstallKit(L, core_.get());
  } catch (...) {
    // The destructor does not run when a constructor throws, so the state is closed here.
    lua_close(L);
    core_->L = nullptr;
    throw;
  }
  // require: preload first, then the kit's loader (plain Lua/C path searchers are dropped so
  // every script comes through the loader).
  lua_getglobal(L, "package");
  lua_getfield(L, -1, "loaders");
  lua_rawgeti(L, -1, 1);
  // The stack holds package, the old loaders and the preload searcher; the new table goes below
  // the searcher, so that lua_rawseti can pop it into slot 1.
  lua_createtable(L, 2, 0);
  lua_insert(L, -2);
  lua_rawseti(L, -2, 1);
  lua_pushcfunction(L, &KitSearcher);
  lua_rawseti(L, -2, 2);
  lua_setfield(L, -3, "loaders");
  lua_settop(L, 0);
}

LuaState::~LuaState() { Dispose(); }

LuaState* LuaState::Of(lua_State* L) {
  detail::StateCore* c = detail::CoreOf(L);
  return c ? c->owner : nullptr;
}

void LuaState::Start() {
  if (disposed()) throw LuaError("Start on a disposed Lua state");
  started_ = true;
}

static lua_State* Need(lua_State* L, const char* what) {
  if (!L) throw LuaError(std::string(what) + ": the Lua state has been disposed");
  return L;
}

std::vector<LuaValue> LuaState::DoBuffer(const void* bytes, std::size_t size, const std::string& chunkName) {
  lua_State* L = Need(this->L(), "DoBuffer");
  const int top = lua_gettop(L);
  lua_pushcfunction(L, &detail::TracebackHandler);
  std::string cn = ChunkName(chunkName);
  // Loading only compiles, so an error here carries no traceback. The message is copied before the
  // stack is cut, since Lua may free a string once it is popped.
  if (luaL_loadbuffer(L, static_cast<const char*>(bytes), size, cn.c_str()) != 0) {
    std::string msg = lua_tostring(L, -1) ? lua_tostring(L, -1) : "load error";
    lua_settop(L, top);
    throw LuaError(msg);
  }
  // While this scope lives, a function reference called from the chunk finds cppCallDepth nonzero
  // and takes the path that pushes its own handler.
  detail::CppCallScope scope(core_.get());
  if (lua_pcall(L, 0, LUA_MULTRET, top + 1) != 0) detail::ThrowCallError(L, top);
  std::vector<LuaValue> out;
  // The handler sits at top + 1 and the results replace the chunk from top + 2: with top 0 and two
  // results, slots 2 and 3 are read.
  for (int i = top + 2; i <= lua_gettop(L); ++i) out.push_back(LuaValue::FromStack(L, i));
  lua_settop(L, top);
  return out;
}

std::vector<LuaValue> LuaState::DoString(std::string_view code, const std::string& chunkName) {
  return DoBuffer(code.data(), code.size(), chunkName);
}

// The name goes to the loader unchanged; unlike in require, dots are not turned into slashes.
std::vector<LuaValue> LuaState::DoFile(const std::string& fileName) {
  Need(L(), "DoFile");
  LuaFileLoader* loader = LuaFileLoader::Current();
  if (!loader) throw LuaError("DoFile(" + fileName + "): no script loader");
  auto bytes = loader->ReadFile(fileName);
  if (!bytes) throw LuaError(loader->NotFoundMessage(fileName));
  std::string source = loader->SourceName(fileName);
  return DoBuffer(bytes->data(), bytes->size(), source.empty() ? fileName : source);
}

LuaValue LuaState::Require(const std::string& name) {
  lua_State* L = Need(this->L(), "Require");
  const int top = lua_gettop(L);
  lua_getglobal(L, "require");
  lua_pushlstring(L, name.data(), name.size());
  detail::ProtectedCall(L, 1, 1);
  LuaValue v = LuaValue::FromStack(L, -1);
  lua_settop(L, top);
  return v;
}

// An error raised during the lookup counts as not found, like a value of another type.
LuaRef LuaState::Lookup(std::string_view dottedName, int wantType, const char* what) {
  lua_State* L = Need(this->L(), what);
  const int top = lua_gettop(L);
  lua_pushcfunction(L, &detail::TracebackHandler);
  lua_pushcfunction(L, &ResolveDotted);
  lua_pushlstring(L, dottedName.data(), dottedName.size());
  LuaRef r;
  if (lua_pcall(L, 1, 1, top + 1) == 0 && lua_type(L, -1) == wantType) r = LuaRef::FromStack(L, -1);
  lua_settop(L, top);
  if (!r.valid()) engine::Debug::Log(std::string("Lua ") + what + " " + engine::Quoted(dottedName) + " not found");
  return r;
}

// A hit returns the function found first, even if a script has since assigned another one to that
// name.
LuaFunctionRef LuaState::GetFunction(std::string_view dottedName) {
  if (auto it = functions_.find(dottedName); it != functions_.end() && it->second.valid())
    return it->second;
  LuaFunctionRef f(Lookup(dottedName, LUA_TFUNCTION, "function"));
  if (f.valid()) functions_[std::string(dottedName)] = f;
  return f;
}

LuaTableRef LuaState::GetTable(std::string_view dottedName) {
  if (auto it = tables_.find(dottedName); it != tables_.end() && it->second.valid())
    return it->second;
  LuaTableRef t(Lookup(dottedName, LUA_TTABLE, "table"));
  if (t.valid()) tables_[std::string(dottedName)] = t;
  return t;
}

// A function without results gives an empty vector, which differs from the nullopt of a missing
// function.
std::optional<std::vector<LuaValue>> LuaState::Call(std::string_view dottedName, const std::vector<LuaValue>& args) {
  LuaFunctionRef f = GetFunction(dottedName);
  if (!f.valid()) return std::nullopt;
  return f.CallV(args);
}

void LuaState::Collect() {
  lua_State* L = Need(this->L(), "Collect");
  lua_gc(L, LUA_GCCOLLECT, 0);
}

std::size_t LuaState::MemoryBytes() const {
  lua_State* L = this->L();
  if (!L) return 0;
  // Lua reports whole kilobytes and the remainder apart: 3 and 100 make 3172 bytes.
  return static_cast<std::size_t>(lua_gc(L, LUA_GCCOUNT, 0)) * 1024 + static_cast<std::size_t>(lua_gc(L, LUA_GCCOUNTB, 0));
}

int LuaState::CheckTop() {
  lua_State* L = this->L();
  if (!L) return 0;
  int top = lua_gettop(L);
  if (top != 0) {
    engine::Debug::LogWarning("Lua stack not empty: " + std::to_string(top) + " values left; cleared");
    lua_settop(L, 0);
  }
  return top;
}

void LuaState::ReleasePendingRefs() {
  lua_State* L = this->L();
  if (!L) return;
  std::vector<int> refs;
  {
    // The lock covers only the swap, so threads dropping references do not wait while Lua frees
    // the slots.
    std::lock_guard<std::mutex> lock(core_->mutex);
    refs.swap(core_->pending);
  }
  for (int r : refs) luaL_unref(L, LUA_REGISTRYINDEX, r);
}

std::size_t LuaState::PendingRefCount() const {
  std::lock_guard<std::mutex> lock(core_->mutex);
  return core_->pending.size();
}

void LuaState::Dispose() {
  if (!core_->L) return;
  // The caches go first, while the registry their references release into still exists.
  functions_.clear();
  tables_.clear();
  lua_State* L = core_->L;
  // Finalizers that call back into Lua run on the main thread with the handler pushed.
  core_->callL = L;
  // Nonzero keeps LuaFunctionRef::Call off its short path, which expects a handler in slot 1.
  core_->callDepth = 1;
  lua_close(L);  // finalizers run while L is still set
  {
    std::lock_guard<std::mutex> lock(core_->mutex);
    core_->L = nullptr;
    // Queued slots belonged to the closed registry, so there is nothing left to free.
    core_->pending.clear();
    core_->owner = nullptr;
  }
  // The loader goes after lua_close, as a finalizer may still require a script.
  if (LuaFileLoader* loader = LuaFileLoader::Current()) loader->Dispose();
}

}  // namespace luakit
