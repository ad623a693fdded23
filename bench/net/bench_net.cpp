// Frames per second and MB/s of TCP frames from a loopback sender, for 64-byte and 4 KB bodies:
//   BM_Floor       a bare asio read loop on one thread with the same framing (20480-byte reads,
//                  the tail kept, every body copied into its own array, the arrays of one read
//                  handed on together and released) and no queue, no Lua;
//   BM_TcpToQueue  TcpConnection on the network I/O thread, continuations on the main thread,
//                  frames cut and queued on the network event queue (the main thread pops them);
//   BM_TcpToLua    the whole road: NetService's per-frame drain, the hub, NetMessageCommand and a
//                  Lua handler that counts the frames.
// Each iteration sends the same blob of frames over one connection made per benchmark.

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>

#include "host/engine/core/engine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/log.h"
#include "host/engine/engine_lua.h"
#include "host/engine/platform/application.h"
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

constexpr std::size_t kBlobBytes = 16 * 1024 * 1024;

Bytes MakeBlob(std::size_t body, std::size_t* frames) {
  const std::size_t n = kBlobBytes / (body + 4);
  Bytes blob;
  blob.reserve(n * (body + 4));
  for (std::size_t i = 0; i < n; ++i) {
    const auto len = static_cast<std::uint32_t>(body);
    const std::uint8_t h[4] = {std::uint8_t(len >> 24), std::uint8_t(len >> 16), std::uint8_t(len >> 8), std::uint8_t(len)};
    blob.insert(blob.end(), h, h + 4);
    blob.insert(blob.end(), body, static_cast<std::uint8_t>(i));
  }
  *frames = n;
  return blob;
}

// A loopback listener whose accepted connection is fed with the blob once per iteration.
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
    Join();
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
      while (done < blob.size()) {
        ssize_t n = ::send(client_, blob.data() + done, blob.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
      }
    });
  }
  void Join() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  int fd_ = -1, client_ = -1, port_ = 0;
  std::thread thread_;
};

void Report(benchmark::State& state, std::size_t frames, std::size_t body) {
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * frames));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * frames * (body + 4)));
}

// --- the floor ---------------------------------------------------------------------------------

void BM_Floor(benchmark::State& state) {
  const std::size_t body = static_cast<std::size_t>(state.range(0));
  std::size_t frames = 0;
  const Bytes blob = MakeBlob(body, &frames);
  Sender sender;
  asio::io_context io;
  asio::ip::tcp::socket socket(io);
  socket.connect({asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(sender.port())});
  socket.set_option(asio::ip::tcp::no_delay(true));
  if (!sender.Accept()) {
    state.SkipWithError("accept");
    return;
  }
  std::array<std::uint8_t, TcpConnection::kReadBufferSize> buffer{};
  Bytes tail;
  std::vector<Bytes> delivered;
  std::size_t got = 0;
  std::function<void(const asio::error_code&, std::size_t)> onRead;
  auto issue = [&] { socket.async_read_some(asio::buffer(buffer), onRead); };
  onRead = [&](const asio::error_code& ec, std::size_t n) {
    if (ec) return;
    tail.insert(tail.end(), buffer.data(), buffer.data() + n);
    std::memset(buffer.data(), 0, buffer.size());
    std::size_t pos = 0;
    while (tail.size() - pos >= 5) {
      const std::uint8_t* p = tail.data() + pos;
      const std::uint32_t len = (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
      if (tail.size() - pos - 4 < len) break;
      delivered.emplace_back(p + 4, p + 4 + len);
      ++got;
      pos += 4 + len;
    }
    tail.erase(tail.begin(), tail.begin() + static_cast<std::ptrdiff_t>(pos));
    benchmark::DoNotOptimize(delivered.data());
    delivered.clear();  // the read's frames are handed on together, then released
    if (got < frames) issue();
  };
  for (auto _ : state) {
    got = 0;
    sender.Start(blob);
    issue();
    io.restart();
    io.run();
    sender.Join();
    if (got != frames) state.SkipWithError("short read");
  }
  Report(state, frames, body);
}

// --- TcpConnection up to the queue -------------------------------------------------------------

void BM_TcpToQueue(benchmark::State& state) {
  const std::size_t body = static_cast<std::size_t>(state.range(0));
  std::size_t frames = 0;
  const Bytes blob = MakeBlob(body, &frames);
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
  std::vector<NetEvent> taken;
  for (auto _ : state) {
    std::size_t got = 0;
    sender.Start(blob);
    while (got < frames) {
      engine::Engine::DrainMainThreadQueue();
      NetEventQueue::TakeAll(taken);
      if (taken.empty()) std::this_thread::yield();
      for (const auto& e : taken) got += (e.code == 104);
      taken.clear();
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

// --- the whole road to a Lua handler -----------------------------------------------------------

void BM_TcpToLua(benchmark::State& state) {
  const std::size_t body = static_cast<std::size_t>(state.range(0));
  std::size_t frames = 0;
  const Bytes blob = MakeBlob(body, &frames);
  engine::Engine::Reset();
  engine::Application::setPlatform(engine::RuntimePlatform::LinuxPlayer);
  engine::Logger::Instance().setLogEnabled(false);
  NetEventQueue::Clear();
  const std::string base = (std::filesystem::temp_directory_path() / ("bench_net_" + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(base);
  engine::Application::setPersistentDataPath(base);
  AppUtil::ResetCaches();
  engine::GameObject::Create(names::kHostObject);
  LuaBindings::Clear();
  LuaBindings::Add("engine", [](lua_State* L) { engine::lua::RegisterAll(L); });
  LuaBindings::Add("scripting", [](lua_State* L) { BindScriptingLua(L, scripting::kShellModule); });
  LuaBindings::Add("net", [](lua_State* L) { BindNetLua(L, scripting::kShellModule); });
  GameHub::Instance().AttachComponent<ScriptHost>(names::kScriptHostKey);
  GameHub::Instance().MapCommand(names::kNetMessage, CommandType::Of<NetMessageCommand>());
  GameHub::Instance().AttachComponent<NetService>(names::kNetServiceKey);
  auto* sh = ComponentHub::FindComponent<ScriptHost>(names::kScriptHostKey);
  auto* svc = ComponentHub::FindComponent<NetService>(names::kNetServiceKey);
  sh->luaState()->DoString(R"(
    Network = { n = 0 }
    function Network.OnSocket(code, buf) if code == 104 then Network.n = Network.n + 1 end end
  )");
  Sender sender;
  AppConfig::ServerHost = "127.0.0.1";
  AppConfig::ServerPort = sender.port();
  svc->ConnectToServer();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!svc->IsConnected() && std::chrono::steady_clock::now() < deadline) engine::Engine::Step(1.0f / 60);
  if (!svc->IsConnected() || !sender.Accept()) {
    state.SkipWithError("connect");
    return;
  }
  auto count = [sh] { return static_cast<std::size_t>(sh->luaState()->DoString("return Network.n")[0].asNumber()); };
  for (auto _ : state) {
    sh->luaState()->DoString("Network.n = 0");
    sender.Start(blob);
    std::size_t got = 0;
    while (got < frames && svc->IsConnected()) {
      engine::Engine::Step(1.0f / 60);
      got = count();
    }
    sender.Join();
    if (got != frames) state.SkipWithError("short read");
  }
  Report(state, frames, body);
  for (const auto& key : ComponentHub::RegisteredKeys()) ComponentHub::UnregisterComponent(key);
  GameHub::Instance().UnmapCommand(names::kNetMessage);
  engine::Engine::Reset();
  LuaBindings::Clear();
  std::filesystem::remove_all(base);
  engine::Logger::Instance().setLogEnabled(true);
}

BENCHMARK(BM_Floor)->Arg(64)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TcpToQueue)->Arg(64)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TcpToLua)->Arg(64)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
