#pragma once
// NetMessageCommand: the command run for every network event dispatched under the network
// message name. It wraps the payload in a new PacketBuffer (an empty one when there is none) and
// calls the network Lua module's message function with the code and the buffer.

#include "src/framework/command_dispatcher.h"

namespace shell {

class NetMessageCommand : public CommandBase {
 public:
  void Execute(IHubMessage& message) override;
};

}  // namespace shell
