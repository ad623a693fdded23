// sample-server: the sample game's content server (HTTP and HTTPS) and game server (TCP and UDP),
// on loopback only.
//
//   sample-server --content DIR [--http-port P] [--https-port P --cert PEM --key PEM]
//                 [--tcp-port P] [--udp-port P] [--bind 127.0.0.1] [--port-file FILE]
//
// Port 0 (the default) picks a free port; --port-file receives the chosen ports as JSON
// ({"http": n, "https": n, "tcp": n, "udp": n}) once every server listens. Runs until SIGINT or
// SIGTERM. Exit code 0 after a signal, 1 when a server cannot start, 2 for a usage error.

#include <CLI/CLI.hpp>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "apps/sample-server/content_server.h"
#include "apps/sample-server/game_server.h"

namespace {

// Starts an HTTP content server, an HTTPS one when its port is asked for, and the game server,
// then waits until it is told to stop. The options are checked first, so a usage error ends the
// run before a server is created. The servers start one after the other, and the bound ports are
// reported after the last one. The signal handler only sets g_stop; main polls it and stops the
// servers from its own thread.
std::atomic<bool> g_stop{false};

// Only the flag is set, because very little is allowed inside a signal handler; logging and
// stopping wait until main's loop sees it.
void OnSignal(int) { g_stop = true; }

bool IsLoopback(const std::string& address) {
  return address == "::1" || address == "localhost" || address.rfind("127.", 0) == 0;
}

void Log(const std::string& text) {
  static std::mutex mutex;  // the content servers log from their own threads
  std::lock_guard lock(mutex);
  std::cerr << "[sample-server] " << text << std::endl;
}

// The cast to 16 bits keeps the value because the port options are range-checked and main skips
// this call while the HTTPS port is -1.
sample::ContentServerOptions ContentOptions(const std::string& content, const std::string& bind, int port,
                                            const std::string& scheme) {
  sample::ContentServerOptions o;
  o.root = content;
  o.bindAddress = bind == "localhost" ? "127.0.0.1" : bind;
  o.port = static_cast<std::uint16_t>(port);
  // The scheme is captured by value since the logger is used after this call has returned.
  o.log = [scheme](const std::string& line) { Log(scheme + " " + line); };
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"The sample game's content server (HTTP and HTTPS) and game server (TCP and UDP), on loopback.\n"
               "Runs until SIGINT or SIGTERM.",
               "sample-server"};
  app.set_help_flag("-h,--help", "Print this help and exit");
  app.set_version_flag("--version", std::string("sample-server ") + SHELL_VERSION, "Print the version and exit");
  std::string content, cert, key, bind = "127.0.0.1", portFile;
  // -1 means HTTPS is off, as 0 already means any free port; the range check sees only values
  // given on the command line.
  int httpPort = 0, httpsPort = -1, tcpPort = 0, udpPort = 0;
  const auto port = CLI::Range(0, 65535).description("");
  app.add_option("--content", content, "The folder served over HTTP(S)")->required()->check(CLI::ExistingDirectory.description(""))->type_name("DIR");
  app.add_option("--http-port", httpPort, "HTTP port; 0 picks a free one (default: 0)")->check(port)->type_name("P");
  app.add_option("--https-port", httpsPort, "Serve HTTPS too, on port P; 0 picks a free one (default: off)")
                       ->check(port)
                       ->type_name("P");
  app.add_option("--cert", cert, "The HTTPS server's certificate (PEM)")->type_name("PEM");
  app.add_option("--key", key, "The HTTPS server's private key (PEM)")->type_name("PEM");
  app.add_option("--tcp-port", tcpPort, "Game server TCP port; 0 picks a free one (default: 0)")->check(port)->type_name("P");
  app.add_option("--udp-port", udpPort, "Game server UDP port; 0 picks a free one (default: 0)")->check(port)->type_name("P");
  app.add_option("--bind", bind, "Loopback address to listen on: 127.x.x.x, ::1 or localhost (default: 127.0.0.1)")
      ->type_name("ADDRESS")
      ->check(CLI::Validator(
          [](std::string& v) -> std::string { return IsLoopback(v) ? "" : "listens on loopback only, got \"" + v + "\""; },
          "", "loopback"));
  app.add_option("--port-file", portFile, "Write the chosen ports as JSON to FILE once every server listens")->type_name("FILE");
  try {
    app.parse(argc, argv);
    // Port 0 also turns HTTPS on, so it needs both files too. Throwing inside the try gives these
    // checks the same printing and exit code as the parser's own errors.
    if (httpsPort >= 0 && cert.empty()) throw CLI::RequiresError("--https-port", "--cert");
    if (httpsPort >= 0 && key.empty()) throw CLI::RequiresError("--https-port", "--key");
  } catch (const CLI::ParseError& e) {
    // Help and version requests arrive here as exceptions too, with exit code 0; the library's
    // various error codes all become 2.
    return app.exit(e) == 0 ? 0 : 2;
  }

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  std::unique_ptr<sample::ContentServer> http, https;
  try {
    http = std::make_unique<sample::ContentServer>(ContentOptions(content, bind, httpPort, "http"));
    http->Start();
  } catch (const std::exception& e) {
    Log(std::string("cannot listen for http: ") + e.what());
    return 1;
  }
  if (httpsPort >= 0) {
    auto options = ContentOptions(content, bind, httpsPort, "https");
    options.certFile = cert;
    options.keyFile = key;
    try {
      https = std::make_unique<sample::ContentServer>(options);
      https->Start();
    } catch (const std::exception& e) {
      Log(std::string("cannot listen for https: ") + e.what());
      return 1;
    }
  }
  // Read after Start, since a requested port of 0 is not the port that clients must use.
  const int boundHttp = http->port();
  const int boundHttps = https ? https->port() : 0;

  sample::GameServerOptions options;
  options.bindAddress = bind == "localhost" ? "127.0.0.1" : bind;
  options.tcpPort = static_cast<std::uint16_t>(tcpPort);
  options.udpPort = static_cast<std::uint16_t>(udpPort);
  options.log = Log;
  sample::GameServer game(options);
  try {
    game.Start();
  } catch (const std::exception& e) {
    Log(std::string("cannot start the game server: ") + e.what());
    g_stop = true;
  }

  // A signal during startup has already set the flag; then no ports are announced and the loop
  // below ends at once.
  if (!g_stop) {
    nlohmann::json ports = {{"http", boundHttp}, {"https", boundHttps}, {"tcp", game.tcpPort()}, {"udp", game.udpPort()}};
    Log("content from " + content + ", ports " + ports.dump());
    if (!portFile.empty()) {
      // Written under a second name in the same folder, then renamed, so a script waiting for the
      // file never reads half of it. The unnamed stream is closed at the end of its statement,
      // before the rename.
      std::string tmp = portFile + ".tmp";
      std::ofstream(tmp) << ports.dump() << "\n";
      std::filesystem::rename(tmp, portFile);
    }
  }
  while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(50));

  game.Stop();
  http->Stop();
  if (https) https->Stop();
  Log("stopped");
  return 0;
}
