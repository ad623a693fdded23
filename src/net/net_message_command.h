#pragma once
// NetMessageCommand: the command run for every network event dispatched under the network
// message name. It wraps the payload in a new PacketBuffer (an empty one when there is none; the
// buffer adopts the payload when the event is handed by pointer) and calls the network Lua
// module's message function with the code and the buffer.
//
// During one drain of the network service (a Drain in scope) the message function is looked up
// once, in the network Lua module's table, and called directly; when it is not there (or there is
// no script host) each event takes the general road of calling the function by its dotted name,
// which logs a missing function.

#include <cstddef>
#include <cstdint>

#include "host/luakit/lua_ref.h"
#include "src/framework/command_dispatcher.h"
#include "src/net/net_event_code.h"

namespace shell {

class NetMessageCommand : public CommandBase {
 public:
  void Execute(IHubMessage& message) override;

  // The same delivery for an event taken from the queue; the buffer adopts its payload.
  static void Deliver(NetEvent& event);

  // How the message function found for a drain is called with an event. The network's Lua
  // exports install one that knows the buffer's Lua form; without it the buffer adopts the
  // payload and is handed to the function by value. A Lua error is thrown as luakit::LuaError.
  using Caller = void (*)(const luakit::LuaFunctionRef& handler, NetEvent& event);
  static void SetCaller(Caller caller);

  // One drain of the network service (main thread; drains may nest).
  class Drain {
   public:
    Drain();
    ~Drain();
    Drain(const Drain&) = delete;
    Drain& operator=(const Drain&) = delete;
    // Events this command has delivered in the innermost drain so far (the hub runs it for the
    // network message when the count grows with a dispatch).
    static std::size_t Deliveries();

   private:
    friend class NetMessageCommand;
    Drain* previous_ = nullptr;
    bool looked_ = false;   // the message function was looked up
    bool missing_ = false;  // and was not found
    luakit::LuaFunctionRef handler_;
    std::size_t deliveries_ = 0;
  };
};

}  // namespace shell
