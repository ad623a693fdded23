// The scripts' view of the shell: the player runs the conformance content tree, whose scripts
// look up and call every member the shell exports to Lua, table by table (one per area), and
// check each result. The test serves what those calls reach: the game server over TCP and UDP,
// and a web server for the request helpers and the avatar service, all on loopback.
#include <gtest/gtest.h>

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "apps/sample-server/game_server.h"
#include "host/engine/assets/image_codec.h"
#include "tests/apps/run_program.h"

namespace fs = std::filesystem;

namespace {

using apps_test::ProgramRun;
using apps_test::RunOptions;
using apps_test::RunProgram;

void WriteFile(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

// A short silent mono clip.
std::string Wav(int samples) {
  std::string out;
  const auto u32 = [&](std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
  const auto u16 = [&](std::uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); };
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples) * 2;
  out += "RIFF";
  u32(36 + dataBytes);
  out += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(8000);
  u32(8000 * 2);
  u16(2);
  u16(16);
  out += "data";
  u32(dataBytes);
  out.append(dataBytes, '\0');
  return out;
}

std::string Png(int width, int height) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4, 200);
  return engine::image_codec::EncodePNG(width, height, rgba, 4);
}

// A port nothing listens on (bound once, then released).
int ClosedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

class ConformanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    work = fs::temp_directory_path() / ("conformance_" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
    fs::copy(std::string(FIXTURES_DIR) + "/conformance", work / "src", fs::copy_options::recursive);
    WriteFile(work / "src" / "Resources" / "sounds" / "click.wav", Wav(400));
    image = Png(8, 8);
    WriteFile(work / "picked.png", image);

    game = std::make_unique<sample::GameServer>(sample::GameServerOptions{});
    game->Start();
    StartWebServer();
  }
  void TearDown() override {
    web.stop();
    if (webThread.joinable()) webThread.join();
    game->Stop();
    fs::remove_all(work);
  }

  void StartWebServer() {
    // The request helpers: the original host arrives in the Host header; posts are echoed.
    web.Get("/hello.txt", [](const httplib::Request& req, httplib::Response& res) {
      const std::string host = req.get_header_value("Host");
      res.set_content(host == "content.example" ? "hello" : "wrong host: " + host, "text/plain");
    });
    web.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content("POST " + req.body + " X-Probe=" + req.get_header_value("X-Probe"), "text/plain");
    });
    // The avatar service: uploads succeed when they carry the image field; a fetch names the
    // image by its full address.
    web.Post("/avatar/upload", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.has_file("file") ? R"({"status": 0})" : R"({"status": 1})", "application/json");
    });
    web.Get("/avatar/fetch", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"status": 0, "kind": "url", "path": "http://127.0.0.1:)" + std::to_string(webPort) +
                          R"(/avatar/image.png"})",
                      "application/json");
    });
    web.Get("/avatar/image.png", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(image, "image/png");
    });
    webPort = web.bind_to_any_port("127.0.0.1");
    ASSERT_GT(webPort, 0);
    webThread = std::thread([this] { web.listen_after_bind(); });
    for (int i = 0; i < 200 && !web.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }

  fs::path work;
  std::string image;
  std::unique_ptr<sample::GameServer> game;
  httplib::Server web;
  std::thread webThread;
  int webPort = 0;
};

TEST_F(ConformanceTest, EveryExportedMemberAnswersFromLua) {
  ProgramRun pack = RunProgram(CONTENTPACK_BIN, {(work / "src").string(), (work / "app").string()});
  ASSERT_EQ(pack.exitCode, 0) << pack.All();
  auto set = [](const std::string& key, const std::string& value) { return key + "=" + value; };
  // Some calls log errors on purpose (a bad Base64 length, an undecryptable text, a refused
  // content server); the scripts judge every result themselves and end the run. Simulated frames
  // run far faster than sockets answer, so the frame count is only a guard against a hang.
  ProgramRun run = RunProgram(PLAYER_BIN,
                        {"--app", (work / "app").string(), "--data", (work / "data").string(), "--fixed-step", "0.02",
                         "--frames", "5000000", "--allow-errors", "--set", "shell.log_level=log",
                         "--set", set("conformance.http_port", std::to_string(webPort)),
                         "--set", set("conformance.tcp_port", std::to_string(game->tcpPort())),
                         "--set", set("conformance.udp_port", std::to_string(game->udpPort())),
                         "--set", set("conformance.closed_port", std::to_string(ClosedPort())),
                         "--set", set("phoneos.imagePicker.file", (work / "picked.png").string())},
                        RunOptions{.mergeOutput = true, .timeoutSeconds = 240});
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_EQ(run.out.find("[conformance] FAIL"), std::string::npos) << run.out;
  // In order: every table passed, the restart and the shutdown were asked for, and the restart
  // ran the scripts' shutdown hook on the next frame.
  const std::size_t passed = run.out.find("[conformance] every table passed");
  ASSERT_NE(passed, std::string::npos) << run.out;
  const std::size_t asked = run.out.find("[conformance] restart and shutdown requested", passed);
  ASSERT_NE(asked, std::string::npos) << run.out;
  EXPECT_NE(run.out.find("[conformance] shutdown hook ran", asked), std::string::npos) << run.out;
}

}  // namespace
