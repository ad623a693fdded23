/*
 * Registers the three demo lists as components with no fields of their own and defines their
 * destructors out of line; the list behaviour comes from their base templates.
 */
#include "src/samples/scroll/list_view_control_demos.h"

#include "host/engine/core/type_registry.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(ListViewDemo18, "ListViewDemo18", DemoControlPanelList) {}
ENGINE_REGISTER_COMPONENT(ListViewDemo20, "ListViewDemo20", DemoControlPanelList) {}
ENGINE_REGISTER_COMPONENT(ListViewDemo24, "ListViewDemo24", DemoControlPanelList) {}

ListViewDemo18::~ListViewDemo18() = default;
ListViewDemo20::~ListViewDemo20() = default;
ListViewDemo24::~ListViewDemo24() = default;

}  // namespace shell
