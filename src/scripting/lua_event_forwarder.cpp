/*
 * Registers the component and its Invoke method with the engine; an event raised while no callback
 * is set is dropped.
 */
#include "src/scripting/lua_event_forwarder.h"

#include "host/engine/core/type_registry.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(LuaEventForwarder, "LuaEventForwarder", engine::MonoBehaviour) {
  t.Method("Invoke", &LuaEventForwarder::Invoke);
}

void LuaEventForwarder::Invoke(std::int32_t value) {
  if (callback.valid()) callback.Call<void>(value);
}

}  // namespace shell
