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
#include <httplib.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "apps/sample-server/game_server.h"

namespace {

std::atomic<bool> g_stop{false};

void OnSignal(int) { g_stop = true; }

bool IsLoopback(const std::string& address) {
  return address == "::1" || address == "localhost" || address.rfind("127.", 0) == 0;
}

void Log(const std::string& text) { std::cerr << "[sample-server] " << text << std::endl; }

void Serve(httplib::Server& server, const std::string& content, const char* scheme) {
  server.set_mount_point("/", content);
  server.set_logger([scheme](const httplib::Request& req, const httplib::Response& res) {
    Log(std::string(scheme) + " " + req.method + " " + req.path + " -> " + std::to_string(res.status));
  });
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"The sample game's content server (HTTP and HTTPS) and game server (TCP and UDP), on loopback.\n"
               "Runs until SIGINT or SIGTERM.",
               "sample-server"};
  app.set_help_flag("-h,--help", "Print this help and exit");
  app.set_version_flag("--version", std::string("sample-server ") + SHELL_VERSION, "Print the version and exit");
  std::string content, cert, key, bind = "127.0.0.1", portFile;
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
    if (httpsPort >= 0 && cert.empty()) throw CLI::RequiresError("--https-port", "--cert");
    if (httpsPort >= 0 && key.empty()) throw CLI::RequiresError("--https-port", "--key");
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 2;
  }

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  httplib::Server http;
  Serve(http, content, "http");
  int boundHttp = httpPort ? (http.bind_to_port(bind, httpPort) ? httpPort : -1) : http.bind_to_any_port(bind);
  if (boundHttp < 0) {
    Log("cannot listen for http");
    return 1;
  }
  std::thread httpThread([&] { http.listen_after_bind(); });

  std::unique_ptr<httplib::SSLServer> https;
  std::thread httpsThread;
  int boundHttps = 0;
  if (httpsPort >= 0) {
    https = std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str());
    if (!https->is_valid()) {
      Log("cannot load the certificate or key");
      http.stop();
      httpThread.join();
      return 1;
    }
    Serve(*https, content, "https");
    boundHttps = httpsPort ? (https->bind_to_port(bind, httpsPort) ? httpsPort : -1) : https->bind_to_any_port(bind);
    if (boundHttps < 0) {
      Log("cannot listen for https");
      http.stop();
      httpThread.join();
      return 1;
    }
    httpsThread = std::thread([&] { https->listen_after_bind(); });
  }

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

  if (!g_stop) {
    nlohmann::json ports = {{"http", boundHttp}, {"https", boundHttps}, {"tcp", game.tcpPort()}, {"udp", game.udpPort()}};
    Log("content from " + content + ", ports " + ports.dump());
    if (!portFile.empty()) {
      std::string tmp = portFile + ".tmp";
      std::ofstream(tmp) << ports.dump() << "\n";
      std::filesystem::rename(tmp, portFile);
    }
  }
  while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(50));

  game.Stop();
  http.stop();
  httpThread.join();
  if (https) {
    https->stop();
    httpsThread.join();
  }
  Log("stopped");
  return 0;
}
