#include "src/net/net_message_command.h"

#include <any>
#include <memory>

#include "host/luakit/luakit.h"
#include "src/framework/app_util.h"
#include "src/net/names.h"
#include "src/net/net_event_code.h"
#include "src/net/packet_buffer.h"

namespace shell {

void NetMessageCommand::Execute(IHubMessage& message) {
  const NetEvent* event = std::any_cast<NetEvent>(&message.Body());
  if (!event) return;
  auto buffer = event->payload ? std::make_shared<PacketBuffer>(*event->payload) : std::make_shared<PacketBuffer>();
  AppUtil::CallLuaFunction(names::kNetLuaModule, names::kNetMessageFunction,
                           {luakit::LuaValue(event->code), luakit::LuaValue::From(std::move(buffer))});
}

}  // namespace shell
