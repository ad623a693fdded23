// The Lua form of a received event's buffer. A small payload is copied into the Lua value itself,
// in front of a PacketBuffer over it: the whole buffer then lives in Lua memory, counted by the
// collector, and needs no finalizer (a buffer over its own bytes never allocates). Its metatable
// is the bound class's without "__gc"; the methods see an ordinary PacketBuffer. Larger payloads
// are adopted by a PacketBuffer handed by value (no copy; released by its finalizer).

#include <cstring>
#include <new>
#include <span>

#include "host/luakit/luakit.h"
#include "src/net/net_lua.h"
#include "src/net/net_message_command.h"
#include "src/net/packet_buffer.h"

namespace shell {
namespace {

constexpr std::size_t kInlinePayload = 4096;

struct InlinePacket {
  std::span<const std::uint8_t> bytes;
  lua_State* main;  // the state's main lua_State (the handler's)
};

char kNoGcMetatableKey;

// The metatable below for the state that used it last (main thread only), pushed by its
// registry index. A reference whose state is gone is no longer valid, so a new state at the
// same address looks its own up again.
luakit::LuaRef& LastNoGcMetatable() {
  static auto* last = new luakit::LuaRef();  // outlives every state
  return *last;
}

// The PacketBuffer metatable without its finalizer, made once per state.
void PushNoGcMetatable(lua_State* L, lua_State* main) {
  luakit::LuaRef& last = LastNoGcMetatable();
  if (last.valid() && last.state() == main) {
    last.Push(L);
    return;
  }
  lua_pushlightuserdata(L, &kNoGcMetatableKey);
  lua_rawget(L, LUA_REGISTRYINDEX);
  if (!lua_isnil(L, -1)) {
    last = luakit::LuaRef::FromStack(L, -1);
    return;
  }
  lua_pop(L, 1);
  lua_newtable(L);
  const int copy = lua_gettop(L);
  luakit::detail::PushMetatable(L, &luakit::ClassOf<PacketBuffer>());
  lua_pushnil(L);
  while (lua_next(L, -2) != 0) {
    if (lua_type(L, -2) == LUA_TSTRING && std::strcmp(lua_tostring(L, -2), "__gc") == 0) {
      lua_pop(L, 1);
      continue;
    }
    lua_pushvalue(L, -2);
    lua_insert(L, -2);
    lua_rawset(L, copy);
  }
  lua_pop(L, 1);
  lua_pushlightuserdata(L, &kNoGcMetatableKey);
  lua_pushvalue(L, copy);
  lua_rawset(L, LUA_REGISTRYINDEX);
  last = luakit::LuaRef::FromStack(L, copy);
}

}  // namespace
}  // namespace shell

template <>
struct luakit::Stack<shell::InlinePacket> {
  static void Push(lua_State* L, const shell::InlinePacket& p) {
    using shell::PacketBuffer;
    const std::size_t n = p.bytes.size();
    auto* box = static_cast<Box*>(lua_newuserdata(L, sizeof(Box) + sizeof(PacketBuffer) + n));
    box->magic = kBoxMagic;
    box->kind = BoxKind::Value;
    box->cls = &ClassOf<PacketBuffer>();
    box->slot = nullptr;
    box->destroy = nullptr;
    auto* bytes = static_cast<std::uint8_t*>(box->storage()) + sizeof(PacketBuffer);
    if (n) std::memcpy(bytes, p.bytes.data(), n);
    box->ptr = new (box->storage()) PacketBuffer(PacketBuffer::Over({bytes, n}));
    shell::PushNoGcMetatable(L, p.main);
    lua_setmetatable(L, -2);
  }
};

namespace shell {
namespace {

static_assert(sizeof(luakit::Box) % alignof(PacketBuffer) == 0 && sizeof(PacketBuffer) % 8 == 0);

void CallWithPacket(const luakit::LuaFunctionRef& handler, NetEvent& event) {
  if (!event.payload || event.payload->size() <= kInlinePayload) {
    const std::span<const std::uint8_t> bytes = event.payload ? std::span<const std::uint8_t>(*event.payload)
                                                              : std::span<const std::uint8_t>();
    handler.Call(event.code, InlinePacket{bytes, handler.state()});
    return;
  }
  handler.Call(event.code, PacketBuffer(std::move(*event.payload)));
}

}  // namespace

void InstallNetMessageCaller() { NetMessageCommand::SetCaller(&CallWithPacket); }

}  // namespace shell
