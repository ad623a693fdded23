// Network road benchmarks, each beside its reference in the same run.
//
// Table (Google Benchmark; frames per second and MB/s of 64-byte and 4 KB frames from a loopback
// sender, the same blob of frames per iteration over one connection):
//   BM_Floor        a bare asio read loop on one thread with the same framing (20480-byte reads,
//                   the tail kept, every body copied into its own array) and no queue, no Lua;
//   BM_TcpToQueue   TcpConnection: I/O thread, continuations on the main thread, frames cut and
//                   queued on the network event queue (the main thread takes them);
//   BM_RawTcpToLua  the bare read loop calling the Lua handler through the raw C API with each
//                   body as a string;
//   BM_TcpToLua     the whole road: NetService's per-frame drain, the hub, NetMessageCommand and
//                   the same Lua handler, which counts the frames.
// Then paired rounds (ours and the reference alternately, medians) and, last, one line per
// measure: TCP frames to Lua against the raw loop (64-byte frames against a goal, 4 KB frames for
// attribution: their bytes cross from the I/O thread to the main thread), the drain of queued events to Lua against a
// raw C API loop over the same bodies, the peak memory of a flood of empty frames and of one
// 16 MiB frame, and the 99th percentile of the frame times during the flood against the delivery
// budget.

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>

#include "bench/common/paired.h"
#include "bench/common/result_line.h"
#include "host/engine/core/engine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/log.h"
#include "host/engine/engine_lua.h"
#include "host/engine/platform/application.h"
#include "host/luakit/lua_api.h"
#include "src/framework/app_config.h"
#include "src/framework/app_util.h"
#include "src/framework/component_hub.h"
#include "src/framework/names.h"
#include "src/net/net_event_queue.h"
#include "src/net/net_io_thread.h"
#include "src/net/net_lua.h"
#include "src/net/net_message_command.h"
#include "src/net/net_service.h"
#include "src/net/tcp_connection.h"
#include "src/scripting/lua_bindings.h"
#include "src/scripting/names.h"
#include "src/scripting/script_host.h"
#include "src/scripting/scripting_lua.h"

namespace {

using namespace shell;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kBlobBytes = 16 * 1024 * 1024;

const char* kHandler = R"(
  Network = { n = 0, bytes = 0 }
  function Network.OnSocket(code, buf) if code == 104 then Network.n = Network.n + 1 end end
)";

// Real frames differ from each other: every body starts with its frame's number (as far as it
// has room), so the raw loop's strings are new strings, as they would be for real traffic, and not
// the same few strings found again among the interned ones.
void StampFrameNumber(std::uint8_t* body, std::size_t size, std::size_t i) {
  const auto n = static_cast<std::uint32_t>(i);
  std::memcpy(body, &n, std::min<std::size_t>(size, sizeof n));
}

Bytes MakeBlob(std::size_t body, std::size_t bytes, std::size_t* frames) {
  const std::size_t n = bytes / (body + 4);
  Bytes blob;
  blob.reserve(n * (body + 4));
  for (std::size_t i = 0; i < n; ++i) {
    const auto len = static_cast<std::uint32_t>(body);
    const std::uint8_t h[4] = {std::uint8_t(len >> 24), std::uint8_t(len >> 16), std::uint8_t(len >> 8), std::uint8_t(len)};
    blob.insert(blob.end(), h, h + 4);
    blob.insert(blob.end(), body, static_cast<std::uint8_t>(i));
    StampFrameNumber(blob.data() + blob.size() - body, body, i);
  }
  *frames = n;
  return blob;
}

// A loopback listener whose accepted connection is fed with a blob once per round.
class Sender {
 public:
  Sender() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_, 4);
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
  }
  ~Sender() {
    Stop();
    if (client_ >= 0) ::close(client_);
    ::close(fd_);
  }
  int port() const { return port_; }
  bool Accept() {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, 5000) <= 0) return false;
    client_ = ::accept(fd_, nullptr, nullptr);
    return client_ >= 0;
  }
  void Start(const Bytes& blob) {
    Join();
    thread_ = std::thread([this, &blob] {
      std::size_t done = 0;
      while (done < blob.size() && !stop_) {
        ssize_t n = ::send(client_, blob.data() + done, blob.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
      }
    });
  }
  // Sends the same chunk again and again until Stop.
  void Flood(Bytes chunk) {
    Join();
    thread_ = std::thread([this, chunk = std::move(chunk)] {
      while (!stop_) {
        std::size_t done = 0;
        while (done < chunk.size() && !stop_) {
          ssize_t n = ::send(client_, chunk.data() + done, chunk.size() - done, MSG_NOSIGNAL);
          if (n <= 0) return;
          done += static_cast<std::size_t>(n);
        }
      }
    });
  }
  void Join() {
    if (thread_.joinable()) thread_.join();
  }
  void Stop() {
    stop_ = true;
    if (client_ >= 0) ::shutdown(client_, SHUT_RDWR);
    Join();
  }

 private:
  int fd_ = -1, client_ = -1, port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

void Report(benchmark::State& state, std::size_t frames, std::size_t body) {
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * frames));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * frames * (body + 4)));
}

// --- the bare read loop (optionally calling Lua through the raw C API) -------------------------

class BareReader {
 public:
  // With a Lua state, every body goes to the function on top of its stack, as a string.
  BareReader(int port, lua_State* L) : socket_(io_), L_(L) {
    socket_.connect({asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)});
    socket_.set_option(asio::ip::tcp::no_delay(true));
    if (L_) handler_ = lua_gettop(L_);
  }
  // Reads until `frames` frames have been cut; false on a short read.
  bool Run(std::size_t frames) {
    got_ = 0;
    want_ = frames;
    Issue();
    io_.restart();
    io_.run();
    return got_ == frames;
  }

 private:
  void Issue() {
    socket_.async_read_some(asio::buffer(buffer_), [this](const asio::error_code& ec, std::size_t n) { OnRead(ec, n); });
  }
  void OnRead(const asio::error_code& ec, std::size_t n) {
    if (ec) return;
    tail_.insert(tail_.end(), buffer_.data(), buffer_.data() + n);
    std::memset(buffer_.data(), 0, buffer_.size());
    std::size_t pos = 0;
    while (tail_.size() - pos >= 5) {
      const std::uint8_t* p = tail_.data() + pos;
      const std::uint32_t len = (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
      if (tail_.size() - pos - 4 < len) break;
      if (L_) {
        lua_pushvalue(L_, handler_);
        lua_pushinteger(L_, 104);
        lua_pushlstring(L_, reinterpret_cast<const char*>(p + 4), len);
        if (lua_pcall(L_, 2, 0, 0) != 0) lua_pop(L_, 1);
      } else {
        delivered_.emplace_back(p + 4, p + 4 + len);
      }
      ++got_;
      pos += 4 + len;
    }
    tail_.erase(tail_.begin(), tail_.begin() + static_cast<std::ptrdiff_t>(pos));
    benchmark::DoNotOptimize(delivered_.data());
    delivered_.clear();  // the read's frames are handed on together, then released
    if (got_ < want_) Issue();
  }

  asio::io_context io_;
  asio::ip::tcp::socket socket_;
  lua_State* L_;
  int handler_ = 0;
  std::array<std::uint8_t, TcpConnection::kReadBufferSize> buffer_{};
  Bytes tail_;
  std::vector<Bytes> delivered_;
  std::size_t got_ = 0, want_ = 0;
};

// --- the shell's services with a script host and the handler -----------------------------------

class LuaWorld {
 public:
  LuaWorld() {
    engine::Engine::Reset();
    engine::Application::setPlatform(engine::RuntimePlatform::LinuxPlayer);
    engine::Logger::Instance().setLogEnabled(false);
    NetEventQueue::Clear();
    base_ = (std::filesystem::temp_directory_path() / ("bench_net_" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(base_);
    engine::Application::setPersistentDataPath(base_);
    AppUtil::ResetCaches();
    engine::GameObject::Create(names::kHostObject);
    LuaBindings::Clear();
    LuaBindings::Add("engine", [](lua_State* L) { engine::lua::RegisterAll(L); });
    LuaBindings::Add("scripting", [](lua_State* L) { BindScriptingLua(L, scripting::kShellModule); });
    LuaBindings::Add("net", [](lua_State* L) { BindNetLua(L, scripting::kShellModule); });
    GameHub::Instance().AttachComponent<ScriptHost>(names::kScriptHostKey);
    GameHub::Instance().MapCommand(names::kNetMessage, CommandType::Of<NetMessageCommand>());
    GameHub::Instance().AttachComponent<NetService>(names::kNetServiceKey);
    sh = ComponentHub::FindComponent<ScriptHost>(names::kScriptHostKey);
    svc = ComponentHub::FindComponent<NetService>(names::kNetServiceKey);
    sh->luaState()->DoString(kHandler);
  }
  ~LuaWorld() {
    for (const auto& key : ComponentHub::RegisteredKeys()) ComponentHub::UnregisterComponent(key);
    GameHub::Instance().UnmapCommand(names::kNetMessage);
    engine::Engine::Reset();
    LuaBindings::Clear();
    std::filesystem::remove_all(base_);
    engine::Logger::Instance().setLogEnabled(true);
  }
  lua_State* L() const { return sh->luaState()->L(); }
  // The handler's count, read straight from its table (the frame loop reads it after every frame).
  std::size_t Count() const {
    lua_State* s = L();
    lua_getglobal(s, "Network");
    lua_getfield(s, -1, "n");
    const auto n = static_cast<std::size_t>(lua_tonumber(s, -1));
    lua_pop(s, 2);
    return n;
  }
  void ResetCount() const { sh->luaState()->DoString("Network.n = 0"); }
  // Pushes the handler on the Lua stack (for the raw loops).
  void PushHandler() const {
    lua_getglobal(L(), "Network");
    lua_getfield(L(), -1, "OnSocket");
    lua_remove(L(), -2);
  }
  // Connects the service to the sender; false when that fails.
  bool Connect(Sender& sender) {
    AppConfig::ServerHost = "127.0.0.1";
    AppConfig::ServerPort = sender.port();
    svc->ConnectToServer();
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (!svc->IsConnected() && Clock::now() < deadline) engine::Engine::Step(1.0f / 60);
    return svc->IsConnected() && sender.Accept();
  }
  // Runs frames until the handler has counted `frames` frames.
  bool StepUntil(std::size_t frames) {
    std::size_t got = 0;
    while (got < frames && svc->IsConnected()) {
      engine::Engine::Step(1.0f / 60);
      got = Count();
    }
    return got == frames;
  }

  ScriptHost* sh = nullptr;
  NetService* svc = nullptr;

 private:
  std::string base_;
};

// --- table -------------------------------------------------------------------------------------

void BM_Floor(benchmark::State& state) {
  const std::size_t body = static_cast<std::size_t>(state.range(0));
  std::size_t frames = 0;
  const Bytes blob = MakeBlob(body, kBlobBytes, &frames);
  Sender sender;
  BareReader reader(sender.port(), nullptr);
  if (!sender.Accept()) {
    state.SkipWithError("accept");
    return;
  }
  for (auto _ : state) {
    sender.Start(blob);
    const bool ok = reader.Run(frames);
    sender.Join();
    if (!ok) state.SkipWithError("short read");
  }
  Report(state, frames, body);
}

void BM_TcpToQueue(benchmark::State& state) {
  const std::size_t body = static_cast<std::size_t>(state.range(0));
  std::size_t frames = 0;
  const Bytes blob = MakeBlob(body, kBlobBytes, &frames);
  engine::Engine::Reset();
  engine::Application::setPlatform(engine::RuntimePlatform::LinuxPlayer);
  engine::Logger::Instance().setLogEnabled(false);
  NetEventQueue::Clear();
  Sender sender;
  auto io = std::make_shared<NetIoThread>();
  auto tcp = std::make_shared<TcpConnection>(io);
  tcp->Init();
  tcp->Connect("127.0.0.1", sender.port());
  NetEvent event;
  while (!tcp->IsConnected()) {
    engine::Engine::DrainMainThreadQueue();
    if (!tcp->IsConnecting() && !tcp->IsConnected()) {
      state.SkipWithError("connect");
      return;
    }
  }
  while (NetEventQueue::TryDequeue(event)) {}
  if (!sender.Accept()) {
    state.SkipWithError("accept");
    return;
  }
  for (auto _ : state) {
    std::size_t got = 0;
    sender.Start(blob);
    while (got < frames) {
      engine::Engine::DrainMainThreadQueue();
      bool any = false;
      while (NetEventQueue::TryDequeue(event)) {
        got += (event.code == 104);
        any = true;
      }
      if (!any) std::this_thread::yield();
      if (!tcp->IsConnected()) break;
    }
    sender.Join();
    if (got != frames) state.SkipWithError("short read");
  }
  Report(state, frames, body);
  tcp.reset();
  io.reset();
  engine::Engine::Reset();
  engine::Logger::Instance().setLogEnabled(true);
}

void BM_RawTcpToLua(benchmark::State& state) {
  const std::size_t body = static_cast<std::size_t>(state.range(0));
  std::size_t frames = 0;
  const Bytes blob = MakeBlob(body, kBlobBytes, &frames);
  LuaWorld world;
  Sender sender;
  world.PushHandler();
  BareReader reader(sender.port(), world.L());
  if (!sender.Accept()) {
    state.SkipWithError("accept");
    return;
  }
  for (auto _ : state) {
    world.ResetCount();
    sender.Start(blob);
    const bool ok = reader.Run(frames) && world.Count() == frames;
    sender.Join();
    if (!ok) state.SkipWithError("short read");
  }
  lua_settop(world.L(), 0);
  Report(state, frames, body);
}

void BM_TcpToLua(benchmark::State& state) {
  const std::size_t body = static_cast<std::size_t>(state.range(0));
  std::size_t frames = 0;
  const Bytes blob = MakeBlob(body, kBlobBytes, &frames);
  LuaWorld world;
  Sender sender;
  if (!world.Connect(sender)) {
    state.SkipWithError("connect");
    return;
  }
  for (auto _ : state) {
    world.ResetCount();
    sender.Start(blob);
    const bool ok = world.StepUntil(frames);
    sender.Join();
    if (!ok) state.SkipWithError("short read");
  }
  Report(state, frames, body);
}

BENCHMARK(BM_Floor)->Arg(64)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TcpToQueue)->Arg(64)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawTcpToLua)->Arg(64)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TcpToLua)->Arg(64)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- paired measures ---------------------------------------------------------------------------

// Alternates the two sides; each returns its time per item in ns (negative: failed).
bench::PairedFigures Paired(int rounds, const std::function<double()>& ours, const std::function<double()>& reference) {
  std::vector<double> a, b;
  for (int i = 0; i < rounds; ++i) {
    const double x = ours(), y = reference();
    if (x <= 0 || y <= 0) return {-1, -1, -1};
    a.push_back(x);
    b.push_back(y);
  }
  return {bench::Median(a), bench::Median(b), bench::MedianRatio(a, b)};
}

double NanosPer(Clock::time_point t0, std::size_t items) {
  return std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / static_cast<double>(items);
}

// TCP frames of `body` bytes to the Lua handler: the whole road against the raw loop.
bench::PairedFigures TcpToLua(std::size_t body) {
  std::size_t frames = 0;
  const Bytes blob = MakeBlob(body, kBlobBytes, &frames);
  LuaWorld world;
  Sender ourSender, rawSender;
  if (!world.Connect(ourSender)) return {-1, -1, -1};
  world.PushHandler();
  BareReader raw(rawSender.port(), world.L());
  if (!rawSender.Accept()) return {-1, -1, -1};
  bench::PairedFigures p = Paired(
      15,
      [&] {
        world.ResetCount();
        const auto t0 = Clock::now();
        ourSender.Start(blob);
        const bool ok = world.StepUntil(frames);
        ourSender.Join();
        return ok ? NanosPer(t0, frames) : -1.0;
      },
      [&] {
        world.ResetCount();
        const auto t0 = Clock::now();
        rawSender.Start(blob);
        const bool ok = raw.Run(frames) && world.Count() == frames;
        rawSender.Join();
        return ok ? NanosPer(t0, frames) : -1.0;
      });
  lua_settop(world.L(), 0);
  return p;
}

// Queued 64-byte events to the Lua handler: the network service's drain against a raw C API loop
// over the same bodies.
bench::PairedFigures DrainToLua() {
  constexpr std::size_t kEvents = 50000;
  LuaWorld world;
  std::vector<Bytes> bodies;
  for (std::size_t i = 0; i < kEvents; ++i) {
    bodies.emplace_back(64, static_cast<std::uint8_t>(i));
    StampFrameNumber(bodies.back().data(), bodies.back().size(), i);
  }
  world.PushHandler();
  const int handler = lua_gettop(world.L());
  bench::PairedFigures p = Paired(
      15,
      [&] {
        world.ResetCount();
        for (const auto& b : bodies) NetEventQueue::Enqueue(104, b);
        const auto t0 = Clock::now();
        while (NetEventQueue::Size() > 0) engine::Engine::Step(1.0f / 60);
        const double t = NanosPer(t0, kEvents);
        return world.Count() == kEvents ? t : -1.0;
      },
      [&] {
        world.ResetCount();
        lua_State* L = world.L();
        const auto t0 = Clock::now();
        for (const auto& b : bodies) {
          lua_pushvalue(L, handler);
          lua_pushinteger(L, 104);
          lua_pushlstring(L, reinterpret_cast<const char*>(b.data()), b.size());
          if (lua_pcall(L, 2, 0, 0) != 0) lua_pop(L, 1);
        }
        const double t = NanosPer(t0, kEvents);
        return world.Count() == kEvents ? t : -1.0;
      });
  lua_settop(world.L(), 0);
  return p;
}

// Resident set size and its peak since the last reset, in bytes.
std::size_t StatusBytes(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return static_cast<std::size_t>(std::stoull(line.substr(std::strlen(key)))) * 1024;
  return 0;
}
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

struct Flood {
  double peakBytes = -1, p99FrameMs = -1, longestFrameMs = -1, framesPerSecond = 0;
};

// Empty frames as fast as the peer can send them, for two seconds, through the whole road.
Flood FloodOfEmptyFrames() {
  Flood f;
  LuaWorld world;
  Sender sender;
  if (!world.Connect(sender)) return f;
  ResetPeak();
  sender.Flood(Bytes(1 << 20));  // 262144 empty frames per chunk
  std::vector<double> frameMs;
  const auto t0 = Clock::now();
  while (Clock::now() - t0 < std::chrono::seconds(2)) {
    const auto s = Clock::now();
    engine::Engine::Step(1.0f / 60);
    frameMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - s).count());
  }
  f.peakBytes = static_cast<double>(StatusBytes("VmHWM:"));
  f.framesPerSecond = static_cast<double>(frameMs.size()) / std::chrono::duration<double>(Clock::now() - t0).count();
  std::sort(frameMs.begin(), frameMs.end());
  f.p99FrameMs = frameMs[frameMs.size() * 99 / 100];
  f.longestFrameMs = frameMs.back();
  sender.Stop();
  return f;
}

// The peak growth of the resident set while one 16 MiB frame reaches a handler that reads it.
double PeakOfOneLargeFrame() {
  constexpr std::size_t kBody = 16 * 1024 * 1024;
  std::size_t frames = 0;
  const Bytes blob = MakeBlob(kBody, kBody + 4, &frames);
  LuaWorld world;
  world.sh->luaState()->DoString(R"(
    function Network.OnSocket(code, buf)
      if code == 104 then Network.bytes = #buf:ReadRemainingBuffer(); Network.n = Network.n + 1 end
    end
  )");
  Sender sender;
  if (!world.Connect(sender)) return -1;
  world.sh->luaState()->DoString("collectgarbage()");
  ResetPeak();
  const std::size_t before = StatusBytes("VmRSS:");
  sender.Start(blob);
  const bool ok = world.StepUntil(1);
  sender.Join();
  const std::size_t peak = StatusBytes("VmHWM:");
  return ok ? static_cast<double>(peak - before) : -1;
}

// One result line; `ratio` defaults to ours / reference (paired measures pass the median of the
// per-round ratios). A goal below zero: a line for attribution, with no goal of its own.
void Line(const char* measure, double ours, const char* what, double reference, const char* unit, double goal,
          double ratio = NAN) {
  if (ours < 0 || reference <= 0) {
    bench::NotMeasured(measure, "the run failed", goal);
    return;
  }
  bench::ResultLine(measure, ours, what, reference, unit, goal, ratio);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  const bench::PairedFigures tcp64 = TcpToLua(64);
  const bench::PairedFigures tcp4k = TcpToLua(4096);
  const bench::PairedFigures drain = DrainToLua();
  const Flood flood = FloodOfEmptyFrames();
  const double large = PeakOfOneLargeFrame();
  constexpr double kMiB = 1024.0 * 1024.0;
  std::printf("\n");
  std::printf("(flood of empty frames: %.0f frames per second of the player's loop, the longest %.1f ms)\n",
              flood.framesPerSecond, flood.longestFrameMs);
  Line("TCP 64 B frames to a Lua handler, per frame", tcp64.ours, "bare read loop + C API call", tcp64.reference, "ns",
       1.5, tcp64.ratio);
  // Bulk bytes: read on the I/O thread and cut on the main thread, so they cross cores (the raw
  // loop reads on its own thread); the figure follows where the two threads run.
  Line("TCP 4 KB frames to a Lua handler, per frame", tcp4k.ours, "bare read loop + C API call", tcp4k.reference, "ns",
       bench::kNoGoal, tcp4k.ratio);
  Line("queued 64 B events to a Lua handler, per event", drain.ours, "C API loop over the bodies", drain.reference, "ns",
       1.5, drain.ratio);
  Line("flood of empty frames, peak resident memory", flood.peakBytes / kMiB, "the 256 MB limit", 256, "MB", 1.0);
  Line("flood of empty frames, 99th percentile frame", flood.p99FrameMs, "the delivery budget",
       AppConfig::NetDeliveryBudgetMs, "ms", 1.5);
  Line("one 16 MiB frame read by a handler, peak memory growth", large / kMiB, "the frame", 16, "MB", 3.0);
  return 0;
}
