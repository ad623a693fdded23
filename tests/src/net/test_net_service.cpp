// NetService with a real script host: the queue drained once per frame into the network Lua
// module through NetMessageCommand, its bounds and error handling, pause/resume, the Lua exports
// of the service and of PacketBuffer, and a TCP and UDP round trip driven from Lua.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "host/engine/core/clock.h"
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
#include "tests/host/luakit/reference_example.h"
#include "tests/src/net/net_test_util.h"
#include "tests/src/scripting/script_fixture.h"

namespace shell {
namespace {

using nettest::B;
using nettest::Frame;
using nettest::Listener;
using nettest::S;

// The Lua side of the tests. OnSocket first records the event as "code:body" and then calls the
// optional Network.onEvent hook, so an event whose hook fails is still in `got`. Reading the body
// moves the buffer to its end, so a hook that needs the content has to use ToBytes. The last line
// looks up the service, so the text can only run once NetService is attached.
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

// Gives each test a script host, the network service and the Lua module above, joined by the
// command mapped to names::kNetMessage. The path of an event is Enqueue, the static queue, the
// service's drain in Step, the command, and at last Network.OnSocket.
class NetServiceTest : public testing::ScriptFixture {
 protected:
  void SetUp() override {
    ScriptFixture::SetUp();
    // The queue and the list of bindings are static, so what an earlier test left there is dropped
    // before the new host and service appear.
    NetEventQueue::Clear();
    LuaBindings::Clear();
    LuaBindings::Add("engine", [](lua_State* L) { engine::lua::RegisterAll(L); });
    LuaBindings::Add("framework", [](lua_State* L) { BindFrameworkLua(L, scripting::kShellModule); });
    LuaBindings::Add("scripting", [](lua_State* L) { BindScriptingLua(L, scripting::kShellModule); });
    LuaBindings::Add("net", [](lua_State* L) { BindNetLua(L, scripting::kShellModule); });
    GameHub::Instance().AttachComponent<ScriptHost>(names::kScriptHostKey);
    // Without this mapping the events would go to message views instead of the Lua module.
    GameHub::Instance().MapCommand(names::kNetMessage, CommandType::Of<NetMessageCommand>());
    GameHub::Instance().AttachComponent<NetService>(names::kNetServiceKey);
    sh = ComponentHub::FindComponent<ScriptHost>(names::kScriptHostKey);
    svc = ComponentHub::FindComponent<NetService>(names::kNetServiceKey);
    // These stop SetUp before the Lua call below would use a null host.
    ASSERT_NE(sh, nullptr);
    ASSERT_NE(svc, nullptr);
    Lua(kNetworkModule);
    // One frame delivers all that is queued, however slow the machine (a sanitized build under
    // load can spend the default budget on the first event); the tests of the budget set theirs.
    AppConfig::NetDeliveryBudgetMs = 1e9;
  }
  void TearDown() override {
    GameHub::Instance().UnmapCommand(names::kNetMessage);
    ScriptFixture::TearDown();
    LuaBindings::Clear();
    // Events may still be queued, as after the test that destroys the service in the middle of a
    // drain.
    NetEventQueue::Clear();
  }
  std::vector<luakit::LuaValue> Lua(const std::string& code) { return sh->luaState()->DoString(code); }
  // The recorded events in order of delivery, such as "101:,104:abc".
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

  // Connects the service to `server` from Lua and accepts the connection: its socket, or -1 when
  // the connect event did not arrive or nothing was accepted.
  int ConnectFromLua(Listener& server) {
    AppConfig::ServerHost = "127.0.0.1";
    AppConfig::ServerPort = server.port();
    Lua("svc:ConnectToServer()");
    // Waiting for the connect event before accepting does not block: the system completes the
    // connection in the listener's backlog, and Accept only picks it up afterwards.
    if (!StepUntil("Network.got[1] == '101:'")) return -1;
    return server.Accept();
  }

  ScriptHost* sh = nullptr;
  NetService* svc = nullptr;
};

TEST_F(NetServiceTest, EventsReachTheLuaModuleInOrderWithABuffer) {
  // An event without a payload must still hand the script a buffer, an empty one, and not nil; the
  // hook below checks this with ToBytes.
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
  // Only the second of three events fails, which shows both that the error does not lose that
  // event and that the third is still delivered.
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
  // The queue goes from 50, 51 to 51, 105 while the first event is handled, so the refusal comes
  // last. Byte 65 is the "A" in its body.
  NetService::Enqueue(50);
  NetService::Enqueue(51);
  Step();
  EXPECT_EQ(Got(), "50:,51:,105:A");  // the framed send's body, no header
  // A first SendMessage returns 2, whether it is refused as here or sent over a connection as in
  // the TCP round trip.
  EXPECT_EQ(Lua("return counter")[0].asNumber(), 2);

  // A handler that keeps re-sending: each frame stops after the fixed number of events (the time
  // budget is out of the way, as in every test here but those of the budget).
  Lua(R"(
    Network.got = {}; count = 0
    Network.onEvent = function(code)
      count = count + 1
      if code == 105 and not stop then
        local b = shell.PacketBuffer.New(); b:WriteByte(1); svc:SendPacket(b)
      end
    end
  )");
  // Two events are queued: 60 and the 105 of the refused packet. Each 105 handled puts another one
  // in the queue, so the queue would not run empty within a frame and only the count bound ends
  // it. With a bound of N, the first frame delivers 60 and N - 1 refusals, and one is left
  // waiting.
  NetService::Enqueue(60);
  Lua("local b = shell.PacketBuffer.New(); b:WriteByte(1); svc:SendPacket(b)");
  Step();
  EXPECT_EQ(Lua("return count")[0].asNumber(), NetService::kMaxEventsPerFrame);
  Step();
  EXPECT_EQ(Lua("return count")[0].asNumber(), 2 * NetService::kMaxEventsPerFrame);
  // Now the waiting refusal is handled without a new send, so the last frame adds exactly one
  // event to the 2 * N before it.
  Lua("stop = true");
  Step();
  EXPECT_EQ(Lua("return count")[0].asNumber(), 2 * NetService::kMaxEventsPerFrame + 1);
  EXPECT_EQ(NetEventQueue::Size(), 0u);
}

// A command in place of NetMessageCommand that spends a fixed time of a manual clock per event.
struct CostlyCommand : CommandBase {
  // The state is static because the hub is given only the command's type, so the test has no
  // instance to ask.
  static inline std::shared_ptr<engine::ManualClock> clock;
  static inline std::int64_t costTicks = 0;
  static inline int handled = 0;
  void Execute(IHubMessage&) override {
    clock->Advance(costTicks);
    ++handled;
  }
};

TEST_F(NetServiceTest, EachFrameDeliversWithinItsTimeBudget) {
  struct Case {
    const char* name;
    double budgetMs;
    std::int64_t costMicros;
    int perFrame;  // events delivered by each frame
  };
  // The expected count is the budget divided by the cost: 4 ms at 1 ms each gives 4, and 0.5 ms at
  // 10 microseconds gives 50. A drain stops when the budget is reached, not only when it is
  // passed, or a fifth event would fit in the first case. At least one event is delivered even for
  // zero, negative and NaN budgets, so the queue keeps moving.
  const Case cases[] = {
      {"slow handlers", 4, 1000, 4},
      {"many quick handlers", 4, 100, 40},
      {"a small budget", 0.5, 10, 50},
      {"no budget still delivers one", 0, 10, 1},
      {"a negative budget too", -5, 10, 1},
      {"and one that is not a number", std::numeric_limits<double>::quiet_NaN(), 10, 1},
      {"the count bound comes first", 1e6, 0, NetService::kMaxEventsPerFrame},
  };
  CostlyCommand::clock = std::make_shared<engine::ManualClock>();
  engine::SetClock(CostlyCommand::clock);
  // Takes the place of the command mapped in SetUp, so Lua's own running time has no part in these
  // counts.
  GameHub::Instance().MapCommand(names::kNetMessage, CommandType::Of<CostlyCommand>());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AppConfig::NetDeliveryBudgetMs = c.budgetMs;
    // A tick is 100 nanoseconds, so ten make a microsecond: 1000 microseconds become 10000 ticks.
    CostlyCommand::costTicks = c.costMicros * 10;
    NetEventQueue::Clear();
    // Enough for two full frames and three events more. With 4 per frame, 11 events are delivered
    // as 4, 4 and 3. With 1 per frame, 5 are queued and two stay behind, which the Clear of the
    // next case drops.
    const int queued = 2 * c.perFrame + 3;
    for (int i = 0; i < queued; ++i) NetService::Enqueue(104, B("x"));
    for (int frame = 0; frame < 2; ++frame) {
      CostlyCommand::handled = 0;
      Step();
      EXPECT_EQ(CostlyCommand::handled, c.perFrame) << "frame " << frame;
    }
    CostlyCommand::handled = 0;
    Step();
    EXPECT_EQ(CostlyCommand::handled, std::min(3, c.perFrame));
  }
  // Later tests must not measure their budgets on a clock that moves only when a command advances
  // it.
  engine::SetClock(nullptr);
  CostlyCommand::clock.reset();
}

// Records the events it is run for, spending a fixed time of the manual clock on each.
struct RecordingCommand : CommandBase {
  static inline std::shared_ptr<engine::ManualClock> clock;
  static inline std::int64_t costTicks = 0;
  static inline std::vector<NetEvent> seen;
  void Execute(IHubMessage& message) override {
    clock->Advance(costTicks);
    // The message body carries a pointer to the event, and the cast gives null for a body of
    // another type. The move takes the payload out of the event, so there is no array left in it
    // to be used again.
    if (NetEvent* const* e = std::any_cast<NetEvent*>(&message.Body())) seen.push_back(std::move(**e));
  }
};

TEST_F(NetServiceTest, AFloodOfEmptyFramesIsDeliveredInOrderWithinEachFramesBudget) {
  // Far more events are sent than may be queued at once: 200 chunks of 1000 frames against a bound
  // of 10000. The receiving side therefore has to hold back and go on as the frames drain the
  // queue, without losing or reordering anything.
  constexpr int kEmptyPerChunk = 999, kChunks = 200;
  constexpr std::size_t kBound = 10000;
  AppConfig::MaxQueuedNetEvents = static_cast<std::int32_t>(kBound);
  AppConfig::NetDeliveryBudgetMs = 4;
  RecordingCommand::clock = std::make_shared<engine::ManualClock>();
  RecordingCommand::costTicks = 10;  // 1 microsecond per event: 4000 per frame
  RecordingCommand::seen.clear();
  engine::SetClock(RecordingCommand::clock);
  GameHub::Instance().MapCommand(names::kNetMessage, CommandType::Of<RecordingCommand>());
  Listener server;
  svc->TcpClient().Connect("127.0.0.1", server.port());
  int s = -1;
  // Tries up to 500 frames with a short wait in each, so the engine keeps running while the
  // connection is made.
  for (int i = 0; i < 500 && s < 0; ++i) {
    Step();
    s = server.Accept(10);
  }
  // The check stands before the peer thread starts, as leaving the test with a thread not yet
  // joined would end the program.
  ASSERT_GE(s, 0);
  std::thread peer([&] {
    for (int k = 0; k < kChunks; ++k) {
      // Four zero bytes are a length header of 0, so this block of 3996 bytes is 999 empty frames.
      // The frame appended to it carries the chunk's number, which is what the order check reads
      // later.
      Bytes chunk(4 * kEmptyPerChunk);
      Bytes number = Frame(std::string(reinterpret_cast<const char*>(&k), sizeof k));
      chunk.insert(chunk.end(), number.begin(), number.end());
      Listener::Send(s, chunk);
    }
  });
  // 1 + 200 * 1000 = 200001 events.
  const std::size_t total = 1 + static_cast<std::size_t>(kChunks) * (kEmptyPerChunk + 1);  // with the 101
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::size_t most = 0;
  while (RecordingCommand::seen.size() < total && std::chrono::steady_clock::now() < deadline) {
    const std::size_t before = RecordingCommand::seen.size();
    Step();
    most = std::max(most, RecordingCommand::seen.size() - before);
    ASSERT_LE(svc->TcpClient().QueuedBacklog().events, kBound);
    // Waits only when a frame brought nothing, which gives the network side time to fill the queue
    // again.
    if (RecordingCommand::seen.size() == before) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  peer.join();
  engine::SetClock(nullptr);
  // 4 ms at 1 microsecond an event is 4000, and at least one frame must have had that many
  // waiting.
  EXPECT_EQ(most, 4000u);  // frames were cut short by the budget, none went past it
  ASSERT_EQ(RecordingCommand::seen.size(), total);
  EXPECT_EQ(RecordingCommand::seen[0].code, 101);
  int chunk = 0, empties = 0;
  for (std::size_t i = 1; i < total; ++i) {
    const NetEvent& e = RecordingCommand::seen[i];
    ASSERT_EQ(e.code, 104);
    // Empty frames carry nothing to tell them apart, so they are counted: each numbered frame must
    // follow exactly 999 of them, and its number must be the next one. A lost, doubled or
    // misplaced frame breaks one of the two checks.
    if (e.payload->empty()) {
      ++empties;
      continue;
    }
    int number = -1;
    // The number was written as the raw bytes of an int on this same machine, so a plain copy
    // reads it back.
    std::memcpy(&number, e.payload->data(), sizeof number);
    ASSERT_EQ(number, chunk) << "at event " << i;
    ASSERT_EQ(empties, kEmptyPerChunk) << "in chunk " << chunk;
    ++chunk;
    empties = 0;
  }
  RecordingCommand::seen.clear();
}

TEST_F(NetServiceTest, ReceivedBuffersOfEverySizeBehaveAsPacketBuffers) {
  // Small payloads reach Lua in a buffer of Lua's own memory, larger ones in a buffer that adopts
  // them; either way the scripts see a PacketBuffer, which they may keep past the handler.
  const std::size_t sizes[] = {0, 1, 64, 4096, 4097, 70000};
  // Byte i is i * 7 + 1, cut to eight bits. For 64 bytes the last one is 63 * 7 + 1 = 442, cut to
  // 186, and the script works out the same value from the length alone to check both ends of the
  // array.
  for (std::size_t n : sizes) {
    Bytes payload(n);
    for (std::size_t i = 0; i < n; ++i) payload[i] = static_cast<std::uint8_t>(i * 7 + 1);
    NetService::Enqueue(104, payload);
  }
  // A seventh event without a payload, which the script has to see as an empty buffer: the last
  // "true/0".
  NetService::Enqueue(101);
  Lua(R"(
    kept, checks = {}, {}
    Network.OnSocket = function(code, buf)
      kept[#kept + 1] = buf
      local all = buf:ToBytes()
      local ok = #buf:ReadRemainingBuffer() == #all
      if #all > 0 then ok = ok and all[1] == 1 and all[#all] == ((#all - 1) * 7 + 1) % 256 end
      checks[#checks + 1] = tostring(ok) .. "/" .. #all
    end
  )");
  Step();
  EXPECT_EQ(Lua("return table.concat(checks, ',')")[0].asString(), "true/0,true/1,true/64,true/4096,true/4097,true/70000,true/0");

  // Kept buffers stay readable after collections, never grow, and close once.
  auto r = Lua(R"(
    collectgarbage(); collectgarbage()
    local out = {}
    for i, b in ipairs(kept) do
      local bytes = b:ToBytes()
      local intact = #bytes == 0 or (bytes[1] == 1 and bytes[#bytes] == ((#bytes - 1) * 7 + 1) % 256)
      local grew = pcall(b.WriteByte, b, 1)  -- at the end of a received buffer
      b:Close()
      out[#out + 1] = tostring(intact and not grew and not pcall(b.Close, b) and not pcall(b.ToBytes, b))
    end
    kept = nil
    collectgarbage()
    return table.concat(out, ",")
  )");
  // One "true" for each of the seven buffers. The handler read them to their end, so a WriteByte
  // there would have to grow the buffer and is refused; after the first Close, both a second Close
  // and ToBytes raise.
  EXPECT_EQ(r[0].asString(), "true,true,true,true,true,true,true");

  // A received buffer is written in place inside its bytes.
  NetService::Enqueue(104, Bytes{1, 2, 3});
  Lua(R"(
    Network.OnSocket = function(code, buf)
      buf:WriteShort(0x1234)
      written = table.concat(buf:ToBytes(), " ") .. "|" .. buf:ReadByte() .. "|" .. tostring(pcall(buf.WriteByte, buf, 9))
    end
  )");
  Step();
  // 0x1234 is written high byte first as 18 and 52 over the first two bytes. The position is then
  // 2, so ReadByte gives the untouched 3, and the next write is at the end and fails.
  EXPECT_EQ(Lua("return written")[0].asString(), "18 52 3|3|false");
}

TEST_F(NetServiceTest, AReceivedBufferCanBeSentOn) {
  Lua(R"(
    Network.onEvent = function(code, buf)
      if code == 104 then counter = svc:SendMessage(buf) end   -- not connected: refused with its bytes
    end
  )");
  // OnSocket has already read the buffer to its end when the hook sends it on. All of "relay"
  // still comes back with the refusal, so a send takes the whole content and not just what is left
  // to read.
  NetService::Enqueue(104, B("relay"));
  Step();
  EXPECT_EQ(Got(), "104:relay,105:relay");
  EXPECT_EQ(Lua("return counter")[0].asNumber(), 2);
}

// A view for the network message (no command mapped): it sees every event with the pair.
struct NetView : IMessageView {
  std::vector<int> codes;
  void ReceiveMessage(IHubMessage& message) override {
    if (NetEvent* const* e = std::any_cast<NetEvent*>(&message.Body())) codes.push_back((*e)->code);
  }
};

TEST_F(NetServiceTest, WithoutTheCommandEveryEventGoesToTheViews) {
  GameHub::Instance().UnmapCommand(names::kNetMessage);
  NetView view;
  const std::vector<std::string> routes{names::kNetMessage};
  // The dispatcher is given the address of a local view, so the routes are removed again below
  // before the view goes out of scope.
  CommandDispatcher::Instance().AddViewRoutes(&view, routes);
  for (int code : {1, 2, 3}) NetService::Enqueue(code);
  Step();
  CommandDispatcher::Instance().RemoveViewRoutes(&view, routes);
  EXPECT_EQ(view.codes, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Got(), "");  // the network Lua module is not called
}

TEST_F(NetServiceTest, TheMessageFunctionIsLookedUpForEachFrame) {
  NetService::Enqueue(1);
  Step();
  // A new function is used from the next frame on; a missing one is reported and skipped.
  Lua(R"(
    local old = Network.OnSocket
    Network.OnSocket = function(code, buf) old(code * 10, buf) end
  )");
  // The replacement multiplies the code by ten, so event 2 is recorded as "20:", while event 1
  // keeps the form the old function gave it.
  NetService::Enqueue(2);
  Step();
  EXPECT_EQ(Got(), "1:,20:");
  Lua("Network.OnSocket = nil");
  NetService::Enqueue(3);
  NetService::Enqueue(4);
  Step();
  // Both events are taken from the queue although there is no function to receive them, so they do
  // not pile up or turn up again in a later frame.
  EXPECT_EQ(NetEventQueue::Size(), 0u);
  EXPECT_NE(logs.find("Network.OnSocket"), std::string::npos) << logs;
}

TEST_F(NetServiceTest, TheNetworkSettingsAreReadAndWrittenFromLua) {
  // SetUp has raised the delivery budget to 1e9, so the defaults have to be put back before the
  // script reads them.
  AppConfig::ResetToDefaults();
  auto r = Lua(R"(
    local C = shell.AppConfig
    local defaults = C.MaxQueuedNetEvents .. "," .. C.MaxQueuedNetBytes .. "," .. C.NetDeliveryBudgetMs .. "," ..
                     C.MaxPendingSendBytes
    C.MaxQueuedNetEvents, C.MaxQueuedNetBytes, C.NetDeliveryBudgetMs, C.MaxPendingSendBytes = 10, 2048, 0.5, 4096
    return defaults
  )");
  EXPECT_EQ(r[0].asString(), "65536,33554432,4,8388608");
  EXPECT_EQ(AppConfig::MaxQueuedNetEvents, 10);
  EXPECT_EQ(AppConfig::MaxQueuedNetBytes, 2048);
  EXPECT_EQ(AppConfig::NetDeliveryBudgetMs, 0.5);
  EXPECT_EQ(AppConfig::MaxPendingSendBytes, 4096);
}

TEST_F(NetServiceTest, PauseResumeStartAndUnloadReachTheModule) {
  engine::Engine::SendApplicationPause(true);
  engine::Engine::SendApplicationPause(false);
  EXPECT_EQ(Lua("return table.concat(Network.paused, ',')")[0].asString(), "true,false");
  svc->NotifyStart();
  svc->NotifyUnload();
  EXPECT_TRUE(Lua("return Network.started and Network.unloaded")[0].asBool());
  // Start returns nothing, and the check accepts the forms this may take in Lua: no value, nil or
  // a table.
  auto r = Lua("return svc:CallLua('Start', {})");
  EXPECT_TRUE(r.empty() || r[0].isNil() || r[0].type() == luakit::LuaValue::Type::Table);
}

TEST_F(NetServiceTest, EventsFromTwoThreadsKeepEachThreadsOrder) {
  constexpr int kEach = 500;
  auto producer = [](int code) {
    // The payload is the event's index within its own thread. The two threads may mix freely, but
    // each code must count up from 0 without a gap, and this is what the script checks.
    for (int i = 0; i < kEach; ++i) NetService::Enqueue(code, B(std::to_string(i)));
  };
  std::thread a(producer, 201), b(producer, 202);
  // Both threads end before the first frame, so all 1000 events are queued when the drain begins.
  a.join();
  b.join();
  // Delivery to Lua keeps to its time budget a frame, so on a busy machine the events may take
  // more than one frame: step until all have arrived (bounded), then check the order.
  Step();
  for (int i = 0; i < 200 && Lua("return #Network.got")[0].asNumber() < 2 * kEach; ++i) Step();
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
  // A failure prints only the start of the list, since the whole of it has 1000 entries.
  EXPECT_TRUE(r[0].asBool()) << Got().substr(0, 200);
}

// The reference's PacketBuffer example, run as written with `net` the service connected to a
// loopback server: the server gets the one framed message, and the buffer over its bytes prints
// what the example says.
TEST_F(NetServiceTest, TheReferencePacketBufferExampleWorks) {
  Listener server;
  int s = ConnectFromLua(server);
  ASSERT_GE(s, 0) << logs;
  // Has to run before the example, so that what the example prints is recorded and can be taken
  // back below.
  Lua(luakit::testing::kRecordPrints);
  Lua("net = svc");
  Lua(luakit::testing::ReferenceExample("shell.PacketBuffer", &LuaBindings::BindAll));
  EXPECT_EQ(Lua(luakit::testing::kTakePrinted)[0].asString(), "1001 hello 42");
  // The expected body is built with the same three writes in C++, and the server must receive it
  // behind a four-byte length header.
  PacketBuffer sent;
  sent.WriteShort(1001);
  sent.WriteString("hello");
  sent.WriteLong(42);
  const Bytes body = sent.ToBytes();
  EXPECT_EQ(S(Listener::Read(s, 4 + body.size())), S(Frame(S(body))));
}

TEST_F(NetServiceTest, TcpRoundTripFromLua) {
  Listener server;
  int s = ConnectFromLua(server);
  ASSERT_GE(s, 0) << logs;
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
  // Four bytes of header, five of body and three raw ones. The body is a two-byte count of 3 and
  // "hey"; SendPacket puts no header before "RAW". The explicit length of 5 is needed because the
  // text starts with a zero byte.
  EXPECT_EQ(S(Listener::Read(s, 4 + 5 + 3)), S(Frame(std::string("\x00\x03hey", 5))) + "RAW");

  PacketBuffer reply;
  reply.WriteInt(-5);
  reply.WriteString("yo");
  // The reply needs a frame header as well, which the client strips: the handler reads the int at
  // the very start of the payload. It does so from a new buffer over ToBytes, as OnSocket has
  // already read the first one to its end.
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
  // 102 is the event that follows the end of the connection; like the connect event it has no
  // body.
  ASSERT_TRUE(StepUntil("Network.got[#Network.got] == '102:'"));
  EXPECT_FALSE(Lua("return svc:IsConnected()")[0].asBool());
}

TEST_F(NetServiceTest, SmallFramesKeepTheirBytesWhileArraysGoRound) {
  // Rounds of frames whose sizes rise and fall across the small-payload size, so that later
  // frames are cut into the arrays of frames delivered before them, longer and shorter ones.
  Listener server;
  const int s = ConnectFromLua(server);
  ASSERT_GE(s, 0) << logs;
  Lua("Network.got = {}");
  // The sizes reach past the largest array that is kept for reuse, so frames with and without a
  // reused array are mixed.
  const std::size_t top = NetEventQueue::kSpareCapacity + 40;
  for (int round = 0; round < 4; ++round) {
    Bytes blob;
    std::string expected;
    std::size_t frames = 0;
    for (std::size_t k = 0; k < 2 * top; ++k) {
      // Steps through the sizes in jumps and not in order: frame 1 has 37 bytes in even rounds and
      // `top` - 53 in odd ones. Even rounds can include an empty frame, and odd ones a frame of
      // the full `top` bytes.
      const std::size_t n = round % 2 == 0 ? (k * 37) % top : top - (k * 53) % top;
      std::string body(n, 'a');
      // The letters shift with the frame and the round, so bytes left over from an earlier use of
      // an array would show. Letters alone also keep the commas and colons of the recorded list
      // unambiguous.
      for (std::size_t j = 0; j < n; ++j) body[j] = static_cast<char>('a' + (j + k + static_cast<std::size_t>(round)) % 26);
      const Bytes frame = Frame(body);
      blob.insert(blob.end(), frame.begin(), frame.end());
      if (!expected.empty()) expected += ',';
      expected += "104:";
      expected += body;
      ++frames;
    }
    Listener::Send(s, blob);
    ASSERT_TRUE(StepUntil("#Network.got == " + std::to_string(frames), 10000)) << "round " << round;
    ASSERT_EQ(Got(), expected) << "round " << round;
    Lua("Network.got = {}");
  }
}

TEST_F(NetServiceTest, DestroyClosesTheConnections) {
  Listener server;
  AppConfig::ServerHost = "127.0.0.1";
  AppConfig::ServerPort = server.port();
  svc->ConnectToServer();
  ASSERT_TRUE(StepUntil("Network.got[1] == '101:'"));
  int s = server.Accept();
  ASSERT_GE(s, 0);
  // Nothing has to listen on this port: connecting a UDP socket sends no data.
  svc->ConnectUdp("127.0.0.1", 9);
  EXPECT_TRUE(svc->UdpClient().IsOpen());
  // `svc` must not be used after this line; the rest of the test looks only at the peer's socket
  // and the log.
  engine::Object::DestroyImmediate(svc);
  EXPECT_TRUE(Listener::SeesClose(s));
  EXPECT_NE(logs.find(names::kNetServiceDestroyed), std::string::npos) << logs;
}

TEST_F(NetServiceTest, AHandlerThatDestroysTheServiceEndsTheDrain) {
  // The service is destroyed while its own drain is on the stack, so the drain has to notice this
  // after the handler returns and touch neither the service nor the second event.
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
  // The send before ConnectUdp is ignored without a log entry, while the nil buffer above raises
  // an error.
  EXPECT_EQ(logs.find("UdpConnection"), std::string::npos) << logs;

  // A host that is not a numeric address closes the previous client before it fails.
  Lua("svc:ConnectUdp('127.0.0.1', 9)");
  EXPECT_TRUE(svc->UdpClient().IsOpen());
  EXPECT_FALSE(Lua("return (pcall(svc.ConnectUdp, svc, 'localhost', 9))")[0].asBool());
  EXPECT_FALSE(svc->UdpClient().IsOpen());

  // A plain socket plays the server. Its port is left at 0, so the system picks a free one, and
  // getsockname then tells which.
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
  // A datagram that did not arrive ends the test here; without this check recvfrom would wait for
  // it without limit.
  ASSERT_EQ(::poll(&p, 1, 2000), 1);
  char buf[64];
  sockaddr_in from{};
  socklen_t fromLen = sizeof from;
  // Keeps the sender's address, which is the client's port and the only place the answer can be
  // sent to.
  ssize_t n = ::recvfrom(fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
  // Seven bytes: the two-byte count 5 and the text, with no frame header as on TCP. The literal is
  // split because "d" is a hex digit and would be read as part of the \x05 escape.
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
  // The values in the order they were written. Integers are cut to their width: 0x1FF becomes 255,
  // and 0x12345 becomes 0x2345, which is 9029. "3/13" is the array's length with its first and
  // third byte. The remaining bytes are "RB", a 9, the counted base64 text with its count 0, 4,
  // and two uncounted ones; "aGk=" is "hi". The number ending in LL is 1 with its eight bytes
  // reversed, 2 to the power 56.
  EXPECT_EQ(r[0].asString(), std::string("255|9029|-2|4294967295|1|1|1|hé|3/13|xy|RB\x09") + std::string(1, '\0') +
                                "\x04" "aGk=aGk=aGk=|0|hi|104,105|false|false|0/0|"
                                "72057594037927936LL|2.5|2.5|false|true|104");
}

TEST_F(NetServiceTest, PacketBufferEdgeCasesFromLua) {
  // Each case: the bytes, a read, what it yields; then the buffer must be at its end.
  auto r = Lua(R"(
    local P = shell.PacketBuffer
    local cases = {
      {"string count past the end", "\0\5AB", function(b) return b:ReadString() end, "AB"},
      {"buffer count past the end", "\0\9xyz", function(b) return b:ReadBuffer() end, "xyz"},
      {"base64 count past the end", "\0\8aGk=", function(b) return b:ReadBase64Buffer() end, "hi"},
      {"remaining at the end", "", function(b) return b:ReadRemainingBuffer() end, ""},
    }
    local failures = {}
    for _, c in ipairs(cases) do
      local b = P.New(c[2])
      local ok, got = pcall(c[3], b)
      if not ok or got ~= c[4] or b:ReadRemainingBuffer() ~= "" or pcall(b.ReadByte, b) then
        failures[#failures + 1] = c[1] .. ": " .. tostring(got)
      end
    end
    -- After Close every operation raises, a second Close included.
    local closed = P.New("\1\2\3\4")
    closed:Close()
    for _, op in ipairs({"Close", "ReadByte", "ReadRemainingBuffer", "ToBytes", "Flush"}) do
      if pcall(closed[op], closed) then failures[#failures + 1] = "after Close: " .. op end
    end
    if pcall(closed.WriteString, closed, "x") then failures[#failures + 1] = "after Close: WriteString" end
    return table.concat(failures, "; ")
  )");
  // The script gathers the names of failed cases in one text, so an empty result means that all
  // passed and a failure names each culprit. In the first case the count says 5 but two bytes
  // follow: the read yields those two and ends at the buffer's end without an error, and only a
  // further ReadByte raises.
  EXPECT_EQ(r[0].asString(), "");
}

}  // namespace
}  // namespace shell
