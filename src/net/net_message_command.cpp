/*
 * Turns a network event into one call of the Lua message function, with the event's code and a
 * buffer made from its payload. Execute unpacks the hub message and passes an event handed by
 * pointer on to Deliver. While a Drain is in scope, Deliver keeps the function it looked up there
 * and calls it through the installed caller; without one, or when the lookup fails, it calls by
 * name.
 */
#include "src/net/net_message_command.h"

#include <any>
#include <atomic>
#include <memory>
#include <utility>

#include "host/luakit/luakit.h"
#include "src/framework/app_util.h"
#include "src/net/names.h"
#include "src/net/packet_buffer.h"

namespace shell {

namespace {

NetMessageCommand::Drain* current = nullptr;  // main thread

void CallWithBuffer(const luakit::LuaFunctionRef& handler, NetEvent& event) {
  PacketBuffer buffer = event.payload ? PacketBuffer(std::move(*event.payload)) : PacketBuffer();
  handler.Call(event.code, std::move(buffer));
}

std::atomic<NetMessageCommand::Caller>& TheCaller() {
  static std::atomic<NetMessageCommand::Caller> caller{&CallWithBuffer};
  return caller;
}

void CallByName(std::int32_t code, std::shared_ptr<PacketBuffer> buffer) {
  AppUtil::CallLuaFunction(names::kNetLuaModule, names::kNetMessageFunction,
                           {luakit::LuaValue(code), luakit::LuaValue::From(std::move(buffer))});
}

}  // namespace

// Drains form a stack through previous_, so they must end in the reverse order of their
// construction; a nested one does its own lookup and counting.
NetMessageCommand::Drain::Drain() : previous_(current) { current = this; }

NetMessageCommand::Drain::~Drain() { current = previous_; }

std::size_t NetMessageCommand::Drain::Deliveries() { return current ? current->deliveries_ : 0; }

void NetMessageCommand::Deliver(NetEvent& event) {
  if (Drain* drain = current) {
    // Counted before the call, so an event whose handler throws still counts as delivered.
    ++drain->deliveries_;
    // Looked up again when the state it came from is gone (the script host restarted).
    if (!drain->looked_ || (!drain->missing_ && !drain->handler_.valid())) {
      drain->handler_ = AppUtil::GetTableFunction(names::kNetLuaModule, names::kNetMessageFunction);
      drain->looked_ = true;
      // A miss is remembered as well, so the drain's later events skip the lookup.
      drain->missing_ = !drain->handler_.valid();
    }
    if (!drain->missing_) {
      TheCaller().load(std::memory_order_relaxed)(drain->handler_, event);
      return;
    }
  }
  CallByName(event.code, event.payload ? std::make_shared<PacketBuffer>(std::move(*event.payload))
                                       : std::make_shared<PacketBuffer>());
}

// A null caller restores the default one.
void NetMessageCommand::SetCaller(Caller caller) { TheCaller() = caller ? caller : &CallWithBuffer; }

void NetMessageCommand::Execute(IHubMessage& message) {
  // The network service hands the pair by pointer (the buffer adopts its payload); a pair by value
  // is copied.
  if (NetEvent* const* taken = std::any_cast<NetEvent*>(&message.Body()); taken && *taken) {
    Deliver(**taken);
  } else if (const NetEvent* event = std::any_cast<NetEvent>(&message.Body())) {
    CallByName(event->code, event->payload ? std::make_shared<PacketBuffer>(*event->payload) : std::make_shared<PacketBuffer>());
  }
}

}  // namespace shell
