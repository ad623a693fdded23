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
  // The network service hands the pair by pointer (the buffer adopts its payload); a pair by value
  // is copied.
  std::int32_t code = 0;
  std::shared_ptr<PacketBuffer> buffer;
  if (NetEvent* const* taken = std::any_cast<NetEvent*>(&message.Body()); taken && *taken) {
    NetEvent& event = **taken;
    code = event.code;
    buffer = event.payload ? std::make_shared<PacketBuffer>(std::move(*event.payload)) : std::make_shared<PacketBuffer>();
  } else if (const NetEvent* event = std::any_cast<NetEvent>(&message.Body())) {
    code = event->code;
    buffer = event->payload ? std::make_shared<PacketBuffer>(*event->payload) : std::make_shared<PacketBuffer>();
  } else {
    return;
  }
  AppUtil::CallLuaFunction(names::kNetLuaModule, names::kNetMessageFunction,
                           {luakit::LuaValue(code), luakit::LuaValue::From(std::move(buffer))});
}

}  // namespace shell
