// sample-server's command line: help, version, usage errors and a run that a signal ends.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/apps/run_program.h"

namespace fs = std::filesystem;
using namespace apps_test;

// Runs the server binary as a child process through RunProgram. One test checks argument lists
// that must end by themselves, and the other starts a server that stays up until a signal stops
// it.
TEST(SampleServerCommandLine, Cases) {
  // An existing folder, so a row that passes it is refused for its other argument.
  const std::string dir = fs::temp_directory_path().string();
  ExpectCommandCases(SAMPLE_SERVER_BIN,
                     {
                         {{"--help"}, 0, "The sample game's content server"},
                         {{"--version"}, 0, std::string("sample-server ") + SHELL_VERSION},
                         {{"--content", dir, "--bogus"}, 2, "The following argument was not expected: --bogus"},
                         {{"--content"}, 2, "--content: 1 required DIR missing"},
                         {{"--content", dir, "--http-port", "abc"}, 2, "--http-port: Value abc not in range 0 to 65535"},
                         {{"--content", dir, "--tcp-port", "70000"}, 2, "--tcp-port: Value 70000 not in range"},
                         {{"--http-port", "0"}, 2, "--content is required"},
                         {{"--content", "/nonexistent/folder"}, 2, "--content: Directory does not exist"},
                         {{"--content", dir, "--https-port", "0", "--key", "k.pem"}, 2, "--https-port requires --cert"},
                         {{"--content", dir, "--bind", "10.0.0.1"}, 2, "--bind: listens on loopback only"},
                     });
}

TEST(SampleServerCommandLine, RunsUntilSignalled) {
  const fs::path ports = fs::temp_directory_path() / ("sample_server_ports_" + std::to_string(::getpid()) + ".json");
  const fs::path content = fs::temp_directory_path() / ("sample_server_content_" + std::to_string(::getpid()));
  // A leftover port file would make RunProgram send the signal at its first poll, perhaps before
  // the server is up.
  fs::remove(ports);
  fs::create_directories(content);
  for (int sig : {SIGINT, SIGTERM}) {
    RunOptions o;
    // The port file is the only trigger, since signalAfterMs stays -1; if it never appears, the
    // run is killed after 60 seconds.
    o.signalWhenExists = ports;
    o.signal = sig;
    ProgramRun r = RunProgram(SAMPLE_SERVER_BIN, {"--content", content.string(), "--port-file", ports.string()}, o);
    // A process that the signal itself killed would give -1 here, not 0.
    EXPECT_EQ(r.exitCode, 0) << r.All();
    EXPECT_EQ(r.FirstLine().rfind("[sample-server] content from ", 0), 0u) << r.All();
    EXPECT_NE(r.err.find("[sample-server] stopped"), std::string::npos) << r.All();
    // Without this, SIGTERM could be sent on the strength of the SIGINT round's file.
    fs::remove(ports);
  }
  fs::remove_all(content);
}
