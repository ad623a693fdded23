/*
 * Lets a Lua coroutine sleep while an engine coroutine waits on its behalf. The embedded Lua code
 * calls Schedule with the running thread and then yields; Schedule starts Wait on the runner, and
 * once the engine wait is over Wait calls ResumeThread. LiveWaits links a Lua thread to its
 * pending engine coroutine, which is how Cancel finds what to stop. RegisterCoroutines must come
 * first, since it stores the runner that Schedule and Cancel look up.
 */
#include "host/luakit/lua_coroutine.h"

#include <map>

#include "host/engine/core/async_operation.h"
#include "host/engine/core/coroutine.h"
#include "host/engine/core/log.h"

namespace luakit {

namespace {

// Only the address matters: as a light userdata key it cannot clash with string keys in the
// registry.
char kRunnerKey;

// The kind numbers 1 to 5 must match the branches in Schedule and Wait. Error level 3 counts
// current, the wait function and then its caller, so the message points at the script line that
// called the wait.
const char kCoroutineLua[] = R"LUA(
local schedule, cancel = ...
local create, resume, yield, running, status = coroutine.create, coroutine.resume, coroutine.yield, coroutine.running, coroutine.status
local traceback, error = debug.traceback, error
local M = {}
local function current(name)
  local co = running()
  if co == nil then error("coroutine." .. name .. " must be called inside a coroutine started with coroutine.start", 3) end
  return co
end
function M.start(f, ...)
  local co = create(f)
  local ok, err = resume(co, ...)
  if not ok then error(traceback(co, tostring(err)), 2) end
  return co
end
function M.wait(seconds) local co = current("wait") schedule(co, 1, seconds or 0) return yield() end
function M.step(frames) local co = current("step") schedule(co, 2, frames or 1) return yield() end
function M.endOfFrame() local co = current("endOfFrame") schedule(co, 3, 0) return yield() end
function M.waitFor(op) local co = current("waitFor") schedule(co, 4, op) return yield() end
function M.waitUntil(fn) local co = current("waitUntil") schedule(co, 5, fn) return yield() end
function M.stop(co) if co ~= nil then cancel(co) end end
return M
)LUA";

std::map<const void*, engine::Coroutine>& LiveWaits() {
  static std::map<const void*, engine::Coroutine> m;
  return m;
}

// Resumes with no arguments, so the yield inside the Lua wait function returns nothing.
void ResumeThread(const LuaRef& thread) {
  lua_State* L = thread.state();
  if (!L) return;
  thread.Push(L);
  lua_State* co = lua_tothread(L, -1);
  lua_pop(L, 1);
  if (!co) return;
  int status;
  {
    detail::CppCallScope scope(detail::CoreOf(L));
    status = lua_resume(co, 0);
  }
  // Finished or waiting again: the returned or yielded values are dropped so that they do not pile
  // up on the thread's stack.
  if (status == 0 || status == LUA_YIELD) {
    lua_settop(co, 0);
    return;
  }
  // A failed resume leaves the coroutine's stack unwound, so the traceback can still be read from
  // it. The message is copied before lua_settop removes the Lua string; it is null for an error
  // object such as a table.
  const char* msg = lua_tostring(co, -1);
  std::string message = msg ? msg : "(error object is not a string)";
  luaL_traceback(L, co, nullptr, 0);
  std::string tb = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
  lua_pop(L, 1);
  lua_settop(co, 0);
  engine::Debug::LogException("Lua coroutine error: " + message, tb);
}

// kind decides which field counts: value for 1 (seconds) and 2 (frames), op for 4, pred for 5,
// none for 3.
struct WaitRequest {
  LuaRef thread;
  int kind = 0;
  double value = 0;
  engine::AsyncOperation op;
  LuaFunctionRef pred;
};

bool PredicateReady(const std::shared_ptr<WaitRequest>& req) { return req->pred.valid() && req->pred.Call<bool>(); }

// One shared request as the only parameter: the frame holds nothing else that needs care.
engine::Routine Wait(std::shared_ptr<WaitRequest> req) {
  if (req->kind == 1) {
    co_await engine::WaitForSeconds(static_cast<float>(req->value));
  } else if (req->kind == 2) {
    // One await per frame: step(3) passes here three times, and a fraction is cut off, so 2.9
    // gives two.
    for (int i = 0; i < static_cast<int>(req->value); ++i) co_await nullptr;
  } else if (req->kind == 3) {
    co_await engine::WaitForEndOfFrame{};
  } else if (req->kind == 4) {
    co_await req->op;
  } else if (req->kind == 5) {
    engine::WaitUntil until([req] { return PredicateReady(req); });
    co_await until;
  }
  const void* key = nullptr;
  if (lua_State* L = req->thread.state()) {
    req->thread.Push(L);
    key = lua_topointer(L, -1);
    lua_pop(L, 1);
  }
  // Erase before resuming: the script may wait again inside ResumeThread, and Schedule then stores
  // a new entry under the same key. Erasing afterwards would delete that one and leave
  // coroutine.stop nothing to find.
  LiveWaits().erase(key);
  ResumeThread(req->thread);
}

engine::MonoBehaviour* Runner(lua_State* L) {
  lua_pushlightuserdata(L, &kRunnerKey);
  lua_rawget(L, LUA_REGISTRYINDEX);
  auto* ref = static_cast<engine::Ref<engine::MonoBehaviour>*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  return ref ? ref->get() : nullptr;
}

// Arguments are the thread, the kind and the kind's operand. The thread is still running here; it
// yields only after this returns.
int Schedule(lua_State* L) {
  if (!lua_isthread(L, 1)) detail::ArgError(L, 1, "thread");
  int kind = static_cast<int>(luaL_checkinteger(L, 2));
  engine::MonoBehaviour* runner = Runner(L);
  if (!runner) return luaL_error(L, "coroutine: the behaviour that runs coroutines is gone");
  auto req = std::make_shared<WaitRequest>();
  req->kind = kind;
  if (kind == 1 || kind == 2) {
    req->value = luaL_checknumber(L, 3);
  } else if (kind == 4) {
    req->op = *detail::CheckObject<engine::AsyncOperation>(L, 3, false);
  } else if (kind == 5) {
    if (!lua_isfunction(L, 3)) detail::ArgError(L, 3, "function");
    req->pred = LuaFunctionRef(LuaRef::FromStack(L, 3));
  }
  const void* key = lua_topointer(L, 1);
  req->thread = LuaRef::FromStack(L, 1);
  engine::Coroutine c;
  try {
    c = runner->StartCoroutine(Wait(req));
  } catch (const std::exception& e) {
    return luaL_error(L, "coroutine: %s", e.what());
  }
  // Raising here stops the script before it yields; otherwise it would sleep with nothing left to
  // resume it.
  if (!c) return luaL_error(L, "coroutine: the runner cannot run coroutines (inactive or destroyed)");
  LiveWaits()[key] = c;
  return 0;
}

int Cancel(lua_State* L) {
  const void* key = lua_topointer(L, 1);
  auto it = LiveWaits().find(key);
  if (it == LiveWaits().end()) return 0;
  // Copied out first, because erase destroys the map's own handle.
  engine::Coroutine c = it->second;
  LiveWaits().erase(it);
  if (engine::MonoBehaviour* runner = Runner(L)) runner->StopCoroutine(c);
  return 0;
}

// Lua frees userdata memory without running C++ destructors, so this ends the Ref that
// RegisterCoroutines built in place.
int GcRunner(lua_State* L) {
  using R = engine::Ref<engine::MonoBehaviour>;
  static_cast<R*>(lua_touserdata(L, 1))->~R();
  return 0;
}

}  // namespace

void RegisterCoroutines(LuaState& state, engine::MonoBehaviour* runner, const std::string& tableName) {
  lua_State* L = state.L();
  if (!L) throw LuaError("RegisterCoroutines: the Lua state has been disposed");
  StackGuard guard(L);
  // The runner, held weakly (a userdata with a finaliser in the registry).
  lua_pushlightuserdata(L, &kRunnerKey);
  new (lua_newuserdata(L, sizeof(engine::Ref<engine::MonoBehaviour>))) engine::Ref<engine::MonoBehaviour>(runner);
  lua_createtable(L, 0, 1);
  lua_pushcfunction(L, &GcRunner);
  lua_setfield(L, -2, "__gc");
  lua_setmetatable(L, -2);
  lua_rawset(L, LUA_REGISTRYINDEX);

  // The height to return to; the traceback handler lands at top + 1, the index lua_pcall gets
  // below.
  const int top = lua_gettop(L);
  lua_pushcfunction(L, &detail::TracebackHandler);
  if (luaL_loadbuffer(L, kCoroutineLua, sizeof kCoroutineLua - 1, "=luakit.coroutine") != 0) {
    std::string msg = lua_tostring(L, -1);
    lua_settop(L, top);
    throw LuaError(msg);
  }
  // The chunk unpacks these two as schedule and cancel, so their order matters.
  detail::PushBound(L, &Schedule, "coroutine.schedule", false);
  detail::PushBound(L, &Cancel, "coroutine.stop", false);
  if (lua_pcall(L, 2, 1, top + 1) != 0) detail::ThrowCallError(L, top);
  // Merge into the target table.
  lua_getglobal(L, tableName.c_str());
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_setglobal(L, tableName.c_str());
  }
  lua_pushnil(L);
  // lua_next needs its key left on the stack, so a copy is moved below the value: module, target,
  // key, key, value. lua_settable consumes the last two and writes to the target at -4. Existing
  // entries with other names, such as create, stay.
  while (lua_next(L, -3)) {
    lua_pushvalue(L, -2);
    lua_insert(L, -2);
    lua_settable(L, -4);
  }
  lua_settop(L, top);
  auto note = [&tableName](const char* name, const char* signature, const Doc& d) {
    detail::NoteText(ApiKind::Function, tableName, nullptr, name, signature, d);
  };
  note("start", "(function, any...) -> thread",
       {"Creates a coroutine and runs it at once up to its first wait; an error raised before then is raised here with its traceback.",
        {"fn: the coroutine's body", "...: the arguments fn is called with", "-> the coroutine (for coroutine.stop)"}});
  note("wait", "(number) -> any",
       {"Suspends the running coroutine for a number of seconds of game time.",
        {"seconds?: how long to wait (nil: 0, the next frame)", "-> nothing"}});
  note("step", "(integer?) -> any",
       {"Suspends the running coroutine for a number of frames.", {"frames: how many frames (nil: 1)", "-> nothing"}});
  note("endOfFrame", "() -> any",
       {"Suspends the running coroutine until the end of the current frame, after rendering.", {"-> nothing"}});
  note("waitUntil", "(function() -> boolean) -> any",
       {"Suspends the running coroutine until a predicate, asked once a frame, returns true.",
        {"predicate: called with no arguments each frame; a true result resumes the coroutine", "-> nothing"}});
  note("stop", "(thread?)",
       {"Cancels the pending wait of a coroutine so that it never resumes; nil or a coroutine that is not waiting is ignored.",
        {"co: the coroutine coroutine.start returned"}});
  if (ApiCatalog* c = ApiCatalog::Current()) {
    ApiEntry e = detail::ApiEntryOf(ApiKind::Function, tableName, nullptr, "waitFor");
    e.doc = ApiDoc::From({"Suspends the running coroutine until an asynchronous operation (a scene or bundle load, a request) is done.",
                          {"op: the operation to wait for", "-> nothing"}});
    e.overloads.push_back(ApiSignature{{&detail::ApiTypeOf<engine::AsyncOperation>}, &detail::ApiTypeOf<LuaValue>, {}});
    c->Add(std::move(e));
  }
}

}  // namespace luakit
