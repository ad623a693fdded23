// NetService with a real script host: the queue drained once per frame into the network Lua
// module through NetMessageCommand, its bounds and error handling, pause/resume, the Lua exports
// of the service and of PacketBuffer, and a TCP and UDP round trip driven from Lua.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "host/engine/core/engine.h"
#include "host/engine/engine_lua.h"
#include "src/framework/app_config.h"
#include "src/framework/component_hub.h"
#include "src/framework/framework_lua.h"
#include "src/framework/names.h"
#include "src/net/names.h"
#include "src/net/net_event_queue.h"
#include "src/net/net_lua.h"
#include "src/net/net_message_command.h"
#include "src/net/net_service.h"
#include "src/scripting/lua_bindings.h"
#include "src/scripting/names.h"
#include "src/scripting/script_host.h"
#include "src/scripting/scripting_lua.h"
#include "tests/src/net/net_test_util.h"
#include "tests/src/scripting/script_fixture.h"

namespace shell {
namespace {

using nettest::B;
using nettest::Frame;
using nettest::Listener;
using nettest::S;

const char* kNetworkModule = R"(
  Network = { got = {}, paused = {} }
  function Network.OnSocket(code, buf)
    local got = Network.got
    got[#got + 1] = code .. ":" .. buf:ReadRemainingBuffer()
    if Network.onEvent then Network.onEvent(code, buf) end
  end
  function Network.OnPause(p) table.insert(Network.paused, tostring(p)) end
  function Network.Start() Network.started = true end
  function Network.Unload() Network.unloaded = true end
  svc = shell.LuaServices.GetNetService()
)";

class NetServiceTest : public testing::ScriptFixture {
 protected:
  void SetUp() override {
    ScriptFixture::SetUp();
    NetEventQueue::Clear();
    LuaBindings::Clear();
    LuaBindings::Add("engine", [](lua_State* L) { engine::lua::RegisterAll(L); });
    LuaBindings::Add("framework", [](lua_State* L) { BindFrameworkLua(L, scripting::kShellModule); });
    LuaBindings::Add("scripting", [](lua_State* L) { BindScriptingLua(L, scripting::kShellModule); });
    LuaBindings::Add("net", [](lua_State* L) { BindNetLua(L, scripting::kShellModule); });
    GameHub::Instance().AttachComponent<ScriptHost>(names::kScriptHostKey);
    GameHub::Instance().MapCommand(names::kNetMessage, CommandType::Of<NetMessageCommand>());
    GameHub::Instance().AttachComponent<NetService>(names::kNetServiceKey);
    sh = ComponentHub::FindComponent<ScriptHost>(names::kScriptHostKey);
    svc = ComponentHub::FindComponent<NetService>(names::kNetServiceKey);
    ASSERT_NE(sh, nullptr);
    ASSERT_NE(svc, nullptr);
    Lua(kNetworkModule);
  }
  void TearDown() override {
    GameHub::Instance().UnmapCommand(names::kNetMessage);
    ScriptFixture::TearDown();
    LuaBindings::Clear();
    NetEventQueue::Clear();
  }
  std::vector<luakit::LuaValue> Lua(const std::string& code) { return sh->luaState()->DoString(code); }
  std::string Got() { return Lua("return table.concat(Network.got, ',')")[0].asString(); }
  // Frames until the Lua text holds or the time runs out.
  bool StepUntil(const std::string& condition, int timeoutMs = 5000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
      Step();
      if (Lua("return " + condition)[0].asBool()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  ScriptHost* sh = nullptr;
  NetService* svc = nullptr;
};

TEST_F(NetServiceTest, EventsReachTheLuaModuleInOrderWithABuffer) {
  NetService::Enqueue(101);
  NetService::Enqueue(104, B("abc"));
  Lua(R"(
    shell.NetService.Enqueue(7, "x")
    Network.onEvent = function(code, buf)
      if code == 101 then emptyIsBuffer = (#buf:ToBytes() == 0) end
    end
  )");
  EXPECT_EQ(Got(), "");  // nothing before the frame's drain
  Step();
  EXPECT_EQ(Got(), "101:,104:abc,7:x");
  EXPECT_TRUE(Lua("return emptyIsBuffer")[0].asBool());
  EXPECT_EQ(NetEventQueue::Size(), 0u);
}

TEST_F(NetServiceTest, AHandlerErrorIsLoggedAndTheDrainGoesOn) {
  Lua(R"(Network.onEvent = function(code) if code == 2 then error("boom") end end)");
  for (int code : {1, 2, 3}) NetService::Enqueue(code);
  Step();
  EXPECT_EQ(Got(), "1:,2:,3:");
  // The Lua error is reported once, as raised, with its traceback and then what the service did.
  EXPECT_EQ(logs, "Exception: chunk:1: boom\n");
  EXPECT_NE(stacks.find("stack traceback:"), std::string::npos) << stacks;
  EXPECT_NE(stacks.find(std::string(names::kNetEventContext) + "2"), std::string::npos) << stacks;
}

TEST_F(NetServiceTest, SendsWhileDisconnectedAreRefusedInTheSameDrainAndBounded) {
  // A send from a handler: its 105 comes after the events already queued, in the same frame.
  Lua(R"(
    Network.onEvent = function(code)
      if code == 50 then
        local b = shell.PacketBuffer.New(); b:WriteByte(65)
        counter = svc:SendMessage(b)
      end
    end
  )");
  NetService::Enqueue(50);
  NetService::Enqueue(51);
  Step();
  EXPECT_EQ(Got(), "50:,51:,105:A");  // the framed send's body, no header
  EXPECT_EQ(Lua("return counter")[0].asNumber(), 2);

  // A handler that keeps re-sending: each frame stops after the fixed number of events.
  Lua(R"(
    Network.got = {}; count = 0
    Network.onEvent = function(code)
      count = count + 1
      if code == 105 and not stop then
        local b = shell.PacketBuffer.New(); b:WriteByte(1); svc:SendPacket(b)
      end
    end
  )");
  NetService::Enqueue(60);
  Lua("local b = shell.PacketBuffer.New(); b:WriteByte(1); svc:SendPacket(b)");
  Step();
  EXPECT_EQ(Lua("return count")[0].asNumber(), NetService::kMaxEventsPerFrame);
  Step();
  EXPECT_EQ(Lua("return count")[0].asNumber(), 2 * NetService::kMaxEventsPerFrame);
  Lua("stop = true");
  Step();
  EXPECT_EQ(Lua("return count")[0].asNumber(), 2 * NetService::kMaxEventsPerFrame + 1);
  EXPECT_EQ(NetEventQueue::Size(), 0u);
}

TEST_F(NetServiceTest, PauseResumeStartAndUnloadReachTheModule) {
  engine::Engine::SendApplicationPause(true);
  engine::Engine::SendApplicationPause(false);
  EXPECT_EQ(Lua("return table.concat(Network.paused, ',')")[0].asString(), "true,false");
  svc->NotifyStart();
  svc->NotifyUnload();
  EXPECT_TRUE(Lua("return Network.started and Network.unloaded")[0].asBool());
  auto r = Lua("return svc:CallLua('Start', {})");
  EXPECT_TRUE(r.empty() || r[0].isNil() || r[0].type() == luakit::LuaValue::Type::Table);
}

TEST_F(NetServiceTest, EventsFromTwoThreadsKeepEachThreadsOrder) {
  constexpr int kEach = 500;
  auto producer = [](int code) {
    for (int i = 0; i < kEach; ++i) NetService::Enqueue(code, B(std::to_string(i)));
  };
  std::thread a(producer, 201), b(producer, 202);
  a.join();
  b.join();
  Step();
  auto r = Lua(R"(
    local next = {[201] = 0, [202] = 0}
    for _, item in ipairs(Network.got) do
      local code, n = item:match("^(%d+):(%d+)$")
      code, n = tonumber(code), tonumber(n)
      if n ~= next[code] then return false end
      next[code] = n + 1
    end
    return next[201] == 500 and next[202] == 500
  )");
  EXPECT_TRUE(r[0].asBool()) << Got().substr(0, 200);
}

TEST_F(NetServiceTest, TcpRoundTripFromLua) {
  Listener server;
  AppConfig::ServerHost = "127.0.0.1";
  AppConfig::ServerPort = server.port();
  Lua(R"(
    svc:ConnectToServer()
  )");
  ASSERT_TRUE(StepUntil("Network.got[1] == '101:'")) << logs;
  int s = server.Accept();
  ASSERT_GE(s, 0);
  Lua(R"(
    assert(svc:IsConnected())
    local b = shell.PacketBuffer.New(); b:WriteString("hey")
    c1 = svc:SendMessage(b)
    local r = shell.PacketBuffer.New(); r:WriteRawBytes("RAW")
    svc:SendPacket(r)
    svc:SendMessage("NoSuchHandler")          -- the component's own SendMessage still works
    svc:SendMessage("NoSuchHandler", "text")
    assert(not pcall(svc.SendMessage, svc, nil))
  )");
  EXPECT_EQ(Lua("return c1")[0].asNumber(), 2);
  EXPECT_EQ(S(Listener::Read(s, 4 + 5 + 3)), S(Frame(std::string("\x00\x03hey", 5))) + "RAW");

  PacketBuffer reply;
  reply.WriteInt(-5);
  reply.WriteString("yo");
  Listener::Send(s, Frame(S(reply.ToBytes())));
  Lua(R"(
    Network.onEvent = function(code, buf)
      if code == 104 then
        buf = shell.PacketBuffer.New(buf:ToBytes())
        replyInt, replyText = buf:ReadInt(), buf:ReadString()
      end
    end
  )");
  ASSERT_TRUE(StepUntil("replyText ~= nil"));
  EXPECT_EQ(Lua("return replyInt")[0].asNumber(), -5);
  EXPECT_EQ(Lua("return replyText")[0].asString(), "yo");

  Lua("svc:StopReceive()");
  ASSERT_TRUE(StepUntil("Network.got[#Network.got] == '102:'"));
  EXPECT_FALSE(Lua("return svc:IsConnected()")[0].asBool());
}

TEST_F(NetServiceTest, DestroyClosesTheConnections) {
  Listener server;
  AppConfig::ServerHost = "127.0.0.1";
  AppConfig::ServerPort = server.port();
  svc->ConnectToServer();
  ASSERT_TRUE(StepUntil("Network.got[1] == '101:'"));
  int s = server.Accept();
  ASSERT_GE(s, 0);
  svc->ConnectUdp("127.0.0.1", 9);
  EXPECT_TRUE(svc->UdpClient().IsOpen());
  engine::Object::DestroyImmediate(svc);
  EXPECT_TRUE(Listener::SeesClose(s));
  EXPECT_NE(logs.find(names::kNetServiceDestroyed), std::string::npos) << logs;
}

TEST_F(NetServiceTest, AHandlerThatDestroysTheServiceEndsTheDrain) {
  Lua(R"(Network.onEvent = function(code) if code == 1 then engine.Object.DestroyImmediate(svc) end end)");
  NetService::Enqueue(1);
  NetService::Enqueue(2);
  Step();
  EXPECT_EQ(Got(), "1:");
  EXPECT_EQ(NetEventQueue::Size(), 1u);  // still queued, for a service that comes later
}

TEST_F(NetServiceTest, UdpFromLua) {
  auto r = Lua(R"(
    local b = shell.PacketBuffer.New(); b:WriteString("u")
    svc:SendUdp(b)                                    -- before ConnectUdp: nothing
    local okHost, errHost = pcall(svc.ConnectUdp, svc, "game.example", 4000)
    local okNil = pcall(svc.SendUdp, svc, nil)
    return okHost, errHost, okNil
  )");
  EXPECT_FALSE(r[0].asBool());
  EXPECT_NE(r[1].asString().find(names::kUdpBadHostPrefix), std::string::npos) << r[1].asString();
  EXPECT_FALSE(r[2].asBool());
  EXPECT_EQ(logs.find("UdpConnection"), std::string::npos) << logs;

  int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  Lua("svc:ConnectUdp('127.0.0.1', " + std::to_string(ntohs(a.sin_port)) +
      "); local b = shell.PacketBuffer.New(); b:WriteString('dgram'); svc:SendUdp(b)");
  pollfd p{fd, POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 2000), 1);
  char buf[64];
  sockaddr_in from{};
  socklen_t fromLen = sizeof from;
  ssize_t n = ::recvfrom(fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
  EXPECT_EQ(std::string(buf, static_cast<std::size_t>(n)), std::string("\x00\x05" "dgram", 7));
  ::sendto(fd, "back", 4, 0, reinterpret_cast<sockaddr*>(&from), fromLen);
  EXPECT_TRUE(StepUntil("Network.got[#Network.got] == '106:back'"));
  ::close(fd);
}

TEST_F(NetServiceTest, PacketBufferScriptApi) {
  auto r = Lua(R"(
    local P = shell.PacketBuffer
    local w = P.New()
    w:WriteByte(0x1FF); w:WriteShort(0x12345); w:WriteInt(-2); w:WriteUInt(4294967295)
    w:WriteLong(1); w:WriteFloat(1.0); w:WriteDouble(1.0); w:WriteString("hé")
    w:WriteBytes({1, 2, 3}); w:WriteBuffer("xy"); w:WriteRawBytes("RB"); w:WriteRawBytes({9})
    w:WriteBase64Buffer("hi"); w:WriteRawBase64Buffer("hi"); w:WriteRawBase64({104, 105})
    w:Flush()
    local bytes = w:ToBytes()
    local s = string.char(unpack(bytes))
    local rd = P.New(s)
    local out = {rd:ReadByte(), rd:ReadShort(), rd:ReadInt(), rd:ReadUInt(), tonumber(rd:ReadLong()),
                 rd:ReadFloat(), rd:ReadDouble(), rd:ReadString()}
    local arr = rd:ReadBytes()
    out[#out + 1] = #arr .. "/" .. arr[1] .. arr[3]
    out[#out + 1] = rd:ReadBuffer()
    local rest = rd:ReadRemainingBuffer()
    out[#out + 1] = rest
    out[#out + 1] = #rd:ReadRemaining()
    local b64 = P.New(string.char(0, 4) .. "aGk=")
    out[#out + 1] = b64:ReadBase64Buffer()
    local b64b = P.New(string.char(0, 4) .. "aGk=")
    out[#out + 1] = table.concat(b64b:ReadBase64(), ",")
    rd:Close()
    out[#out + 1] = tostring(pcall(rd.ReadByte, rd))
    out[#out + 1] = tostring(pcall(P.New().ReadInt, P.New()))
    out[#out + 1] = #P.New():ToBytes() .. "/" .. #P.New(nil):ToBytes()
    local ffi = require "ffi"
    out[#out + 1] = tostring(shell.ByteOrder.HostToNetwork(ffi.new("int64_t", 1)))
    out[#out + 1] = tostring(shell.ByteOrder.HostToNetwork(shell.ByteOrder.HostToNetwork(2.5)))
    out[#out + 1] = tostring(shell.ByteOrder.HostToLittleEndian(2.5))
    out[#out + 1] = tostring(pcall(shell.ByteOrder.HostToNetwork, "x"))
    out[#out + 1] = tostring(shell.ByteOrder.New() ~= nil)
    out[#out + 1] = shell.NetEventCode.Message
    return table.concat(out, "|"), #bytes
  )");
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].asString(), std::string("255|9029|-2|4294967295|1|1|1|hé|3/13|xy|RB\x09") + std::string(1, '\0') +
                                "\x04" "aGk=aGk=aGk=|0|hi|104,105|false|false|0/0|"
                                "72057594037927936LL|2.5|2.5|false|true|104");
}

}  // namespace
}  // namespace shell
