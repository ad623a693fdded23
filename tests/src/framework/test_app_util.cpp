/*
 * Checks the AppUtil helpers and the AppConfig settings against fixed tables of inputs and
 * answers, with the md5sum tool as an outside reference for file digests. Much of what is tested
 * is state shared by the whole process: the clock, the engine's platform and paths, the cached
 * writable root, the request headers and the settings. The cases therefore put that state into a
 * known form first, and many clear it again at the end. Cached answers need AppUtil::ResetCaches
 * between changes, or a later check would read an earlier answer.
 */
#include "src/framework/app_util.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "host/engine/core/clock.h"
#include "host/engine/core/settings.h"
#include "host/engine/platform/application.h"
#include "src/framework/app_config.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

// The digest is taken over the raw bytes and comes back as 32 lower-case hex digits. Empty text is
// valid input and has a digest of its own.
TEST(AppUtilTest, TextMd5) {
  EXPECT_EQ(AppUtil::TextMd5(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(AppUtil::TextMd5("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
  EXPECT_EQ(AppUtil::TextMd5("\xE4\xBD\xA0\xE5\xA5\xBD"), "7eca689f0d3389d9dea66ae112e5cfd7");  // UTF-8 bytes
}

TEST(AppUtilTest, FileMd5MatchesMd5sumOnALargeFileAndReportsFailures) {
  // The process id in the name keeps test runs that go on at the same time from sharing a file.
  fs::path path = fs::temp_directory_path() / ("appmd5_" + std::to_string(::getpid()) + ".bin");
  {
    // The inner scope ends the stream's life, which flushes and closes the file. Without it md5sum
    // and FileMd5 could read a file whose last bytes are still buffered.
    std::ofstream out(path, std::ios::binary);
    // One block is 1 MiB and is written 100 times, so the file is 100 MiB.
    std::string block(1 << 20, '\0');
    for (int i = 0; i < 100; ++i) {
      // One byte in each 4096 changes, 256 per block, which is cheap yet makes the blocks differ:
      // block 0 starts with 0, block 1 with 1. A block read twice or out of order would change the
      // digest.
      for (std::size_t j = 0; j < block.size(); j += 4096) block[j] = static_cast<char>(i + j / 4096);
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
  }
  std::string command = "md5sum '" + path.string() + "'";
  // A stream from popen has to be closed with pclose, which also waits for the child process. The
  // deleter does this on each way out, a failed assertion included.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), &pclose);
  ASSERT_TRUE(pipe);
  // Room for 32 hex digits and a closing zero. md5sum prints the digest before the file name, so
  // the first 32 characters are all that is needed.
  char buffer[33] = {};
  ASSERT_EQ(std::fread(buffer, 1, 32, pipe.get()), 32u);
  EXPECT_EQ(AppUtil::FileMd5(path.string()), std::string(buffer, 32));
  // With the file gone, the same path now serves as the missing-file case.
  fs::remove(path);
  try {
    AppUtil::FileMd5(path.string());
    FAIL() << "missing file must fail";
  } catch (const std::runtime_error& e) {
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // the prefix. The rest of the text is left open and printed on failure.
    EXPECT_EQ(std::string(e.what()).rfind("FileMd5 failed: ", 0), 0u) << e.what();
  }
}

// Sizes around the read block, and one file after another (the block is reused between files).
TEST(AppUtilTest, FileMd5OfSizesAroundTheBlockAndOfAFolder) {
  const fs::path dir = fs::temp_directory_path() / ("appmd5_sizes_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // The sizes are an empty file, one byte less than the block, exactly one block, one byte more,
  // and 196615 bytes, which is three blocks and 7. The 5-byte file comes last so that bytes left
  // in the block by the larger file would show up in its digest.
  for (std::size_t size : {0u, 1u, 65535u, 65536u, 65537u, 3u * 65536u + 7u, 5u}) {
    std::string bytes(size, '\0');
    // The size goes into the pattern, so files of different sizes also start differently: size 5
    // gives the bytes 5, 12, 19, 26 and 33.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + size) & 0xff);
    const fs::path file = dir / ("f" + std::to_string(size));
    // The stream is a temporary, so it is closed at the end of this statement, before the file is
    // read back.
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Hashing the same bytes in memory gives the expected value, which ties the two methods to
    // each other.
    EXPECT_EQ(AppUtil::FileMd5(file.string()), AppUtil::TextMd5(bytes)) << size;
  }
  EXPECT_THROW(AppUtil::FileMd5(dir.string()), std::runtime_error) << "a folder is not a file";
  fs::remove_all(dir);
}

// ToFloat keeps two decimals. 0.125 is exactly halfway in binary and becomes 0.12, not 0.13, so
// ties go to the even digit, and -0.125 does the same below zero.
TEST(AppUtilTest, ConversionTable) {
  struct {
    double in;
    float out;
  } floats[] = {{0.125, 0.12f}, {0.135, 0.14f}, {1.005, 1.0f}, {2.5, 2.5f}, {-0.125, -0.12f}, {3.14159, 3.14f}};
  for (const auto& c : floats) EXPECT_FLOAT_EQ(AppUtil::ToFloat(c.in), c.out) << c.in;
  // Text is parsed with the spaces around it ignored, then rounded like a number.
  EXPECT_FLOAT_EQ(AppUtil::ToFloat(" 0.125 "), 0.12f);
  EXPECT_THROW(AppUtil::ToFloat("abc"), std::invalid_argument);
  EXPECT_EQ(AppUtil::ToInt(2.5), 2);  // ties to even
  EXPECT_EQ(AppUtil::ToInt(3.5), 4);
  EXPECT_EQ(AppUtil::ToInt("42"), 42);
  // The whole text has to be a number; a valid start such as the 4 here is not enough.
  EXPECT_THROW(AppUtil::ToInt("4e"), std::invalid_argument);
  // 3e10 is above 2147483647, the largest 32-bit int, and is reported as an error instead of being
  // wrapped or cut off.
  EXPECT_THROW(AppUtil::ToInt(3e10), std::overflow_error);
  // This is 2^53 + 1, which a double cannot hold. It would come back as ...992 if the text were
  // parsed through floating point.
  EXPECT_EQ(AppUtil::ToLong("9007199254740993"), 9007199254740993LL);
  // The split is at the last underscore. Text without one comes back whole, and text that ends in
  // one gives an empty suffix.
  EXPECT_EQ(AppUtil::SuffixAfterUnderscore("a_b_c"), "c");
  EXPECT_EQ(AppUtil::SuffixAfterUnderscore("plain"), "plain");
  EXPECT_EQ(AppUtil::SuffixAfterUnderscore("end_"), "");
}

TEST(AppUtilTest, TimeHelpersOnAnInjectedClock) {
  // 2021-03-04 05:06:07.891 UTC, local zone +08:00.
  auto clock = std::make_shared<engine::ManualClock>(engine::kUnixEpochTicks + 1614834367891LL * engine::kTicksPerMillisecond + 2345,
                                                     8 * engine::kTicksPerHour);
  engine::SetClock(clock);
  // Unix time is in milliseconds: the extra 2345 ticks are dropped, and the local offset of eight
  // hours does not enter.
  EXPECT_EQ(AppUtil::GetUnixTime(), 1614834367891LL);
  // Here the ticks count: 891 ms plus 2345 ticks of 100 ns make the fraction .8912345.
  EXPECT_DOUBLE_EQ(AppUtil::GetTimeSeconds(), 1614834367.8912345);
  // The fraction is cut off, not rounded; rounding .89 would give ...368.
  EXPECT_DOUBLE_EQ(AppUtil::GetTimeWholeSeconds(), 1614834367.0);
  auto when = AppUtil::FromUnixSeconds(60);
  // The result is local time, so the zone offset is added to the ticks: 60 seconds after the epoch
  // reads 08:01:00 on the first day.
  EXPECT_EQ(when.ticks, engine::kUnixEpochTicks + 8 * engine::kTicksPerHour + 60 * engine::kTicksPerSecond);
  EXPECT_EQ(when.kind, engine::DateTimeKind::Local);
  // The clock is set for the whole process, so later cases would otherwise go on reading this one.
  engine::SetClock(nullptr);
}

TEST(AppUtilTest, WritableRootPerPlatformIsCached) {
  engine::Application::setPersistentDataPath("/data/user");
  // Different from the persistent path on purpose of the check: a root built from the wrong one of
  // the two would not match any row.
  engine::Application::setDataPath("/Applications/Game/Assets");
  // Needed for the last row, where a relative setting is made absolute. "rel/../here" is folded to
  // "here" below the working directory.
  const std::string cwd = std::filesystem::current_path().lexically_normal().string();
  using P = engine::RuntimePlatform;
  // The first row sets a desktop root and still expects the persistent path, so the setting has no
  // effect on that platform. On the desktop rows it replaces the persistent path, with or without
  // a closing slash.
  struct {
    P platform;
    const char* desktopRoot;  // the setting, nullptr when unset
    std::string root;
  } cases[] = {
      {P::IPhonePlayer, "/home/player/", "/data/user/gameshell/"},
      {P::Android, nullptr, "/data/user/gameshell/"},
      // Everywhere else the root lies in the player's data folder, the editor included, and is
      // absolute, so that its file address is one a bundle load can follow.
      {P::OSXEditor, nullptr, "/data/user/gameshell/"},
      {P::OSXPlayer, nullptr, "/data/user/gameshell/"},
      {P::WindowsPlayer, nullptr, "/data/user/gameshell/"},
      {P::LinuxPlayer, nullptr, "/data/user/gameshell/"},
      {P::LinuxPlayer, "/home/player/", "/home/player/gameshell/"},
      {P::WindowsEditor, "/home/player", "/home/player/gameshell/"},
      {P::LinuxPlayer, "rel/../here", cwd + "/here/gameshell/"},
  };
  for (const auto& c : cases) {
    engine::Application::setPlatform(c.platform);
    // A row without a setting has to remove it, since the value from an earlier row would
    // otherwise stay in force.
    if (c.desktopRoot)
      engine::Settings::Set("shell.desktop_root", c.desktopRoot);
    else
      engine::Settings::Remove("shell.desktop_root");
    // The root is computed once and kept. Without this call each row would get the first row's
    // answer.
    AppUtil::ResetCaches();
    EXPECT_EQ(AppUtil::WritableRoot(), c.root) << static_cast<int>(c.platform);
    EXPECT_EQ(AppUtil::GetWritableRootUrl(), "file://" + c.root);
  }
  engine::Settings::Remove("shell.desktop_root");
  engine::Application::setPlatform(P::IPhonePlayer);
  AppUtil::ResetCaches();
  std::string first = AppUtil::WritableRoot();
  // The path changes after the root was read, and both getters must go on giving the old answer
  // until the caches are reset.
  engine::Application::setPersistentDataPath("/elsewhere");
  EXPECT_EQ(AppUtil::WritableRoot(), first);
  EXPECT_EQ(AppUtil::GetWritableRootUrl(), "file://" + first);
  AppUtil::ResetCaches();
  engine::Application::Reset();
}

TEST(AppUtilTest, NetworkReachabilityAndFixedAnswers) {
  using R = engine::NetworkReachability;
  // Any connection counts as a network, but only the local area one counts as local, so a carrier
  // connection answers true and false.
  struct {
    R r;
    bool has, local;
  } cases[] = {{R::NotReachable, false, false}, {R::ReachableViaCarrierDataNetwork, true, false}, {R::ReachableViaLocalAreaNetwork, true, true}};
  for (const auto& c : cases) {
    engine::Application::setInternetReachability(c.r);
    EXPECT_EQ(AppUtil::HasNetwork(), c.has);
    EXPECT_EQ(AppUtil::OnLocalNetwork(), c.local);
  }
  engine::Application::Reset();
  EXPECT_TRUE(AppUtil::CanBoot());
  EXPECT_EQ(AppUtil::GetEmptyText(), "");
  EXPECT_EQ(AppUtil::CheckProjectFolders(), 0);  // outside the editor
}

TEST(AppConfigTest, Defaults) {
  // The settings are static and may have been changed by another case in the same process.
  AppConfig::ResetToDefaults();
  EXPECT_TRUE(AppConfig::UpdateSuffixEnabled);
  EXPECT_TRUE(AppConfig::DebugMode);
  EXPECT_FALSE(AppConfig::DevelopmentMode);
  EXPECT_EQ(AppConfig::ServerPort, 10000);
  EXPECT_EQ(AppConfig::CacheCapacity, 1000);
  EXPECT_EQ(AppConfig::NumberA, 80);
  EXPECT_TRUE(AppConfig::ServerHost.empty());
  EXPECT_EQ(AppConfig::MaxFrameLength, 16 * 1024 * 1024);
  EXPECT_EQ(AppConfig::DownloadConnectTimeout, 15);
  EXPECT_EQ(AppConfig::DownloadLowSpeedLimit, 1024);
  EXPECT_EQ(AppConfig::DownloadLowSpeedTime, 20);
}

// Every setting changed, then reset: each is back at its built-in default.
TEST(AppConfigTest, ResetRestoresEverySetting) {
  // A row pairs a change with a test for the default, both as functions, so that settings of
  // different types fit in one table.
  struct Setting {
    const char* name;
    std::function<void()> change;
    std::function<bool()> isDefault;
  };
  using C = AppConfig;
  // A switch must be changed to the opposite of its default, and its test is negated where the
  // default is false. A setting added to AppConfig is covered only once it has a row here.
  const Setting settings[] = {
      {"UpdateSuffixEnabled", [] { C::UpdateSuffixEnabled = false; }, [] { return C::UpdateSuffixEnabled; }},
      {"DebugMode", [] { C::DebugMode = false; }, [] { return C::DebugMode; }},
      {"SwitchA", [] { C::SwitchA = false; }, [] { return C::SwitchA; }},
      {"SwitchB", [] { C::SwitchB = true; }, [] { return !C::SwitchB; }},
      {"SwitchC", [] { C::SwitchC = true; }, [] { return !C::SwitchC; }},
      {"DevelopmentMode", [] { C::DevelopmentMode = true; }, [] { return !C::DevelopmentMode; }},
      {"TextA", [] { C::TextA.assign(1, 'x'); }, [] { return C::TextA.empty(); }},
      {"TextB", [] { C::TextB.assign(1, 'x'); }, [] { return C::TextB == "default"; }},
      {"NumberA", [] { C::NumberA = 1; }, [] { return C::NumberA == 80; }},
      {"ServerPort", [] { C::ServerPort = 1; }, [] { return C::ServerPort == 10000; }},
      {"ServerHost", [] { C::ServerHost.assign(1, 'x'); }, [] { return C::ServerHost.empty(); }},
      {"NumberB", [] { C::NumberB = 1; }, [] { return C::NumberB == 80; }},
      {"AvatarServiceUrl", [] { C::AvatarServiceUrl.assign(1, 'x'); }, [] { return C::AvatarServiceUrl.empty(); }},
      {"ContentServerUrl", [] { C::ContentServerUrl.assign(1, 'x'); }, [] { return C::ContentServerUrl.empty(); }},
      {"ContentPath", [] { C::ContentPath.assign(1, 'x'); }, [] { return C::ContentPath == "/content"; }},
      {"TextC", [] { C::TextC.assign(1, 'x'); }, [] { return C::TextC == "desktop"; }},
      {"DeviceId", [] { C::DeviceId.assign(1, 'x'); }, [] { return C::DeviceId.empty(); }},
      {"EntryText", [] { C::EntryText.assign(1, 'x'); }, [] { return C::EntryText.empty(); }},
      {"CacheCapacity", [] { C::CacheCapacity = 1; }, [] { return C::CacheCapacity == 1000; }},
      {"MaxFrameLength", [] { C::MaxFrameLength = 1; }, [] { return C::MaxFrameLength == 16 * 1024 * 1024; }},
      {"DownloadRetryLimit", [] { C::DownloadRetryLimit = 1; }, [] { return C::DownloadRetryLimit == 5; }},
      {"DownloadConnectTimeout", [] { C::DownloadConnectTimeout = 1; }, [] { return C::DownloadConnectTimeout == 15; }},
      {"DownloadLowSpeedLimit", [] { C::DownloadLowSpeedLimit = 1; }, [] { return C::DownloadLowSpeedLimit == 1024; }},
      {"DownloadLowSpeedTime", [] { C::DownloadLowSpeedTime = 1; }, [] { return C::DownloadLowSpeedTime == 20; }},
  };
  AppConfig::ResetToDefaults();
  for (const auto& s : settings) {
    EXPECT_TRUE(s.isDefault()) << s.name << " starts at its default";
    s.change();
    // Shows that the change took hold and that the test notices it; otherwise the check after the
    // reset could pass without proving anything.
    EXPECT_FALSE(s.isDefault()) << s.name << " was changed";
  }
  // By now all the rows have been changed, so this single call has to bring them back together.
  AppConfig::ResetToDefaults();
  for (const auto& s : settings) EXPECT_TRUE(s.isDefault()) << s.name;
}

}  // namespace
}  // namespace shell

namespace shell {
namespace {

TEST(AppUtilTest, ReplaceHostTouchesOnlyTheHostPart) {
  // The host runs from after "://" to the next slash or the end of the text. A port counts as part
  // of it, so "a.b:8443" is replaced whole and the new address has no port. The same name in the
  // path or query stays, and an address without a scheme is returned unchanged.
  struct {
    const char* address;
    const char* replaced;
    const char* host;
  } cases[] = {
      {"http://game.example/game.example/list?h=game.example", "http://10.0.0.1/game.example/list?h=game.example", "game.example"},
      {"https://a.b:8443/x", "https://10.0.0.1/x", "a.b:8443"},
      {"http://host", "http://10.0.0.1", "host"},
      {"no-scheme/path", "no-scheme/path", ""},
  };
  for (const auto& c : cases) {
    // A new string for each row, so a host reported for an earlier row cannot be mistaken for this
    // one's.
    std::string host;
    EXPECT_EQ(AppUtil::ReplaceHost(c.address, "10.0.0.1", &host), c.replaced);
    EXPECT_EQ(host, c.host);
  }
}

TEST(AppUtilTest, DuplicateRequestHeaderFails) {
  AppUtil::ClearRequestHeaders();
  AppUtil::AddRequestHeader("X-A", "1");
  // A name already present is refused; the second value does not replace the first.
  EXPECT_THROW(AppUtil::AddRequestHeader("X-A", "2"), std::invalid_argument);
  AppUtil::ClearRequestHeaders();
  // The same name is accepted again after the clear, which shows that the list was really emptied.
  AppUtil::AddRequestHeader("X-A", "2");
  AppUtil::ClearRequestHeaders();
}

}  // namespace
}  // namespace shell

#include "host/engine/core/engine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/ui/rect_transform.h"

namespace shell {
namespace {

TEST(AppUtilTest, ContainsPointOnTheRectangleIncludingEdges) {
  engine::Engine::Reset();
  auto* go = engine::GameObject::Create("rect");
  auto* rect = go->AddComponent<engine::RectTransform>();
  rect->setSizeDelta({100, 50});
  rect->setPosition({10, 20, 0});
  // The rectangle is centred on (10, 20) and measures 100 by 50, so it covers x from -40 to 60 and
  // y from -5 to 45. Two rows lie exactly on opposite corners and count as inside, two lie half a
  // unit beyond an edge. The first has z = 5, which makes no difference.
  struct {
    engine::Vector3 p;
    bool inside;
  } cases[] = {{{10, 20, 5}, true}, {{-40, -5, 0}, true}, {{60, 45, 0}, true}, {{60.5f, 20, 0}, false}, {{10, 45.5f, 0}, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(AppUtil::ContainsWorldPoint(*rect, c.p), c.inside) << c.p.x << "," << c.p.y;
    EXPECT_EQ(AppUtil::ContainsPointLocal(*rect, c.p), c.inside) << c.p.x << "," << c.p.y;
  }
  engine::Engine::Reset();
}

}  // namespace
}  // namespace shell

#include "host/engine/media/camera.h"
#include "host/engine/media/physics.h"
#include "host/engine/platform/screen.h"

namespace shell {
namespace {

TEST(AppUtilTest, RaycastLayerHitsOnlyTheFixedLayerAndUnknownMeansNoHit) {
  engine::Engine::Reset();
  auto* camGo = engine::GameObject::Create("Camera");
  auto* cam = camGo->AddComponent<engine::Camera>();
  auto* box = engine::GameObject::Create("Box");
  box->AddComponent<engine::BoxCollider>();
  box->transform()->setPosition({0, 0, 10});
  // The middle of the screen in pixels, so the ray runs along the camera's axis to the box 10
  // units ahead.
  engine::Vector3 centre{engine::Screen::width() / 2.0f, engine::Screen::height() / 2.0f, 0};
  // The layer is not defined yet: no layer, no hit (never the layer below it).
  EXPECT_EQ(AppUtil::RaycastLayer(*cam, centre, 100), nullptr);
  // RaycastLayer finds its layer by this name, so from here on the lookup succeeds and only the
  // box's own layer stands in the way of a hit.
  engine::LayerMask::SetLayerName(9, "Clickable");
  EXPECT_EQ(AppUtil::RaycastLayer(*cam, centre, 100), nullptr);  // the box is on layer 0
  box->setLayer(9);
  EXPECT_EQ(AppUtil::RaycastLayer(*cam, centre, 100), box);
  // A reach of 5 ends before the box, although its layer now matches.
  EXPECT_EQ(AppUtil::RaycastLayer(*cam, centre, 5), nullptr);  // out of reach
  engine::LayerMask::SetLayerName(9, "");
  engine::Engine::Reset();
}

}  // namespace
}  // namespace shell
