/*
 * Registers the component and ties two message names to handlers with empty bodies, so that it can
 * receive both messages without doing anything.
 */
#include "src/debug/empty_test_behaviour.h"

#include "host/engine/core/type_registry.h"
#include "src/debug/names.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(EmptyTestBehaviour, "EmptyTestBehaviour", engine::MonoBehaviour) {
  t.Method(debug::kEmptyTestMessage1, &EmptyTestBehaviour::HandleMessage)
      .Method(debug::kEmptyTestMessage2, &EmptyTestBehaviour::HandleOtherMessage);
}

EmptyTestBehaviour::EmptyTestBehaviour() = default;
EmptyTestBehaviour::~EmptyTestBehaviour() = default;

}  // namespace shell
