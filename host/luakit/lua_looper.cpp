/*
 * Calls the scripts' event tables from the engine's frame callbacks. SetState and Start may come
 * in either order: whichever completes the pair runs Fetch, which fills the three references the
 * callbacks test before calling. The state is held weakly, so its end shows up as null from
 * state().
 */
#include "host/luakit/lua_looper.h"

#include "host/engine/core/log.h"
#include "host/engine/core/time.h"
#include "host/engine/core/type_registry.h"

namespace luakit {

ENGINE_REGISTER_COMPONENT(LuaLooper, "LuaLooper", engine::MonoBehaviour) {}

namespace {
LuaLooper* g_instance = nullptr;
}

LuaLooper::LuaLooper() = default;
LuaLooper::~LuaLooper() {
  if (g_instance == this) g_instance = nullptr;
}

LuaLooper* LuaLooper::Instance() { return g_instance; }

LuaState* LuaLooper::state() const {
  auto c = core_.lock();
  return (c && c->L) ? c->owner : nullptr;
}

// Stop runs first so that references into the old state are released before the new one is taken.
void LuaLooper::SetState(LuaState* state) {
  Stop();
  if (state && !state->disposed()) core_ = state->core();
  if (this->state() && startCalled() && !failed_) Fetch();
}

void LuaLooper::Stop() {
  update_.Dispose();
  lateUpdate_.Dispose();
  fixedUpdate_.Dispose();
  core_.reset();
}

bool LuaLooper::Fetch() {
  LuaState* st = state();
  if (!st) return false;
  LuaFunctionRef* slots[] = {&update_, &lateUpdate_, &fixedUpdate_};
  const std::string* names[] = {&names_.update, &names_.lateUpdate, &names_.fixedUpdate};
  for (int i = 0; i < 3; ++i) {
    LuaTableRef t = st->GetTable(*names[i]);
    if (!t.valid()) {
      engine::Debug::LogError("LuaLooper: event table " + engine::Quoted(*names[i]) + " is missing; the looper stops");
      // Tables fetched in earlier rounds are released too, so no partial set gets called; failed_
      // keeps a later SetState from fetching again.
      update_.Dispose();
      lateUpdate_.Dispose();
      fixedUpdate_.Dispose();
      failed_ = true;
      engine::Object::Destroy(this);
      return false;
    }
    *slots[i] = LuaFunctionRef(t);
  }
  return true;
}

void LuaLooper::Start() {
  if (g_instance && g_instance != this && !g_instance->destroyed()) {
    engine::Debug::LogError("LuaLooper: a second looper was started; only one may run");
    failed_ = true;
    engine::Object::Destroy(this);
    return;
  }
  g_instance = this;
  if (state()) Fetch();
}

void LuaLooper::FixedUpdate() {
  if (fixedUpdate_.valid()) fixedUpdate_.Call(engine::Time::fixedDeltaTime());
}

void LuaLooper::Update() {
  if (update_.valid()) update_.Call(engine::Time::deltaTime(), engine::Time::unscaledDeltaTime());
  // The state is looked up afresh, as the script just called may have disposed it.
  if (LuaState* st = state()) st->ReleasePendingRefs();
}

void LuaLooper::LateUpdate() {
  if (lateUpdate_.valid()) lateUpdate_.Call();
}

void LuaLooper::OnDestroy() {
  Stop();
  if (g_instance == this) g_instance = nullptr;
}

}  // namespace luakit
