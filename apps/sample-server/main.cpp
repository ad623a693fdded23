// sample-server: the sample game's content server (HTTP and HTTPS) and game server (TCP and UDP),
// on loopback only.
//
//   sample-server --content DIR [--http-port P] [--https-port P --cert PEM --key PEM]
//                 [--tcp-port P] [--udp-port P] [--bind 127.0.0.1] [--port-file FILE]
//
// Port 0 (the default) picks a free port; --port-file receives the chosen ports as JSON
// ({"http": n, "https": n, "tcp": n, "udp": n}) once every server listens. Runs until SIGINT or
// SIGTERM.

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

int Usage(const std::string& why) {
  std::cerr << "sample-server: " << why << "\n"
            << "usage: sample-server --content DIR [--http-port P] [--https-port P --cert PEM --key PEM]\n"
            << "                     [--tcp-port P] [--udp-port P] [--bind ADDRESS] [--port-file FILE]\n";
  return 2;
}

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
  std::string content, cert, key, bind = "127.0.0.1", portFile;
  int httpPort = 0, httpsPort = -1, tcpPort = 0, udpPort = 0;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&](const char* name) -> std::string {
      if (i + 1 >= argc) throw std::invalid_argument(std::string(name) + " needs a value");
      return argv[++i];
    };
    try {
      if (arg == "--content") content = value("--content");
      else if (arg == "--http-port") httpPort = std::stoi(value("--http-port"));
      else if (arg == "--https-port") httpsPort = std::stoi(value("--https-port"));
      else if (arg == "--cert") cert = value("--cert");
      else if (arg == "--key") key = value("--key");
      else if (arg == "--tcp-port") tcpPort = std::stoi(value("--tcp-port"));
      else if (arg == "--udp-port") udpPort = std::stoi(value("--udp-port"));
      else if (arg == "--bind") bind = value("--bind");
      else if (arg == "--port-file") portFile = value("--port-file");
      else return Usage("unknown option " + arg);
    } catch (const std::exception& e) {
      return Usage(e.what());
    }
  }
  if (content.empty() || !std::filesystem::is_directory(content)) return Usage("--content must name a folder");
  if (!IsLoopback(bind)) return Usage("the sample servers listen on loopback only (127.0.0.1 or ::1)");
  if (httpsPort >= 0 && (cert.empty() || key.empty())) return Usage("--https-port needs --cert and --key");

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
