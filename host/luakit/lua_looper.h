#pragma once
// LuaLooper: the per-frame driver of the scripts (a MonoBehaviour on the script host's object).
//
// Once it has a state and has started, it fetches the three per-frame event tables by their
// global names (LooperNames). Each is called as a function (a table with a __call metamethod):
//   every fixed step   fixedUpdate(Time.fixedDeltaTime)
//   every frame        update(Time.deltaTime, Time.unscaledDeltaTime), then the state releases
//                      references dropped on other threads
//   after the updates  lateUpdate()          (LateUpdate)
// A missing table is logged as an error and the looper destroys itself; a second live looper is
// an error too (the newcomer destroys itself). A Lua error in a call is thrown as LuaError in that
// frame (the engine logs it). SetState with a new state (after a restart) fetches the tables
// again; Stop drops the tables and forgets the state (the component stays).

#include <string>

#include "host/engine/core/behaviour.h"
#include "host/luakit/lua_state.h"

namespace luakit {

struct LooperNames {
  std::string update = "UpdateBeat";
  std::string lateUpdate = "LateUpdateBeat";
  std::string fixedUpdate = "FixedUpdateBeat";
};

class LuaLooper : public engine::MonoBehaviour {
 public:
  LuaLooper();
  ~LuaLooper() override;

  void setNames(LooperNames names) { names_ = std::move(names); }
  const LooperNames& names() const { return names_; }

  // Hands the looper a state (null forgets it). Fetches the tables when already started.
  // The looper notices when the state is disposed or destroyed before Stop.
  void SetState(LuaState* state);
  // The live state, or null.
  LuaState* state() const;
  // Disposes the three event references and forgets the state.
  void Stop();
  // All three tables are held.
  bool ready() const { return update_.valid() && lateUpdate_.valid() && fixedUpdate_.valid(); }

  // The live looper, or null.
  static LuaLooper* Instance();

  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  bool Fetch();
  LooperNames names_;
  std::weak_ptr<detail::StateCore> core_;
  bool failed_ = false;
  LuaFunctionRef update_, lateUpdate_, fixedUpdate_;
};

}  // namespace luakit
