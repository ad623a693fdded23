/*
 * Tests the native keychain and device helpers against the simulated phone. Keychain texts go
 * through KeychainSetValue and KeychainGetValue into one shared Keychain, which saves its items to
 * a JSON file; setting the store path again makes it load that file, and this is how the tests
 * separate what was saved from what is only in memory. The device tests set a value on the shared
 * device or pasteboard and read it back through the helpers.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/engine/core/log.h"
#include "host/phoneos/device.h"
#include "host/phoneos/keychain.h"
#include "src/native/device_helpers.h"
#include "src/native/mirror_keychain.h"

namespace shell {
namespace {

class KeychainStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("keychain_test_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The path is set before Clear, so that the clearing falls on this test's file and not on the
    // store used before.
    phoneos::Keychain::Instance().SetStorePath((dir / "keychain.json").string());
    phoneos::Keychain::Instance().Clear();
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
};

TEST_F(KeychainStoreTest, SetKeepsOtherKeysAndReplacesOnlyItsOwn) {
  KeychainSetValue("svc", "A", "1");
  KeychainSetValue("svc", "B", "2");
  EXPECT_EQ(TakeNativeText(KeychainGetValue("svc", "A")), "1");
  EXPECT_EQ(TakeNativeText(KeychainGetValue("svc", "B")), "2");
  KeychainSetValue("svc", "A", "3");
  EXPECT_EQ(TakeNativeText(KeychainGetValue("svc", "A")), "3");
  EXPECT_EQ(TakeNativeText(KeychainGetValue("svc", "B")), "2");
}

TEST_F(KeychainStoreTest, UnknownServiceOrKeyIsNull) {
  // A missing service or key gives a null pointer, which differs from a stored empty text: that
  // one comes back as a text below.
  EXPECT_EQ(KeychainGetValue("never", "k"), nullptr);
  KeychainSetValue("svc", "A", "1");
  EXPECT_EQ(KeychainGetValue("svc", "missing"), nullptr);
  // Null texts count as empty ones.
  KeychainSetValue(nullptr, nullptr, nullptr);
  EXPECT_EQ(TakeNativeText(KeychainGetValue("", "")), "");
}

TEST_F(KeychainStoreTest, ValuesSurviveAReloadFromTheStoreFile) {
  KeychainSetValue("device", "id", "abc-123");
  // Loading the same file again drops what was in memory, so the value must have been written by
  // the set itself.
  phoneos::Keychain::Instance().SetStorePath((dir / "keychain.json").string());
  EXPECT_EQ(TakeNativeText(KeychainGetValue("device", "id")), "abc-123");
}

TEST_F(KeychainStoreTest, CorruptArchiveIsLoggedAndReadsAsMissing) {
  std::string logged;
  int id = engine::Logger::Instance().AddThreadedCallback(
      [&](std::string_view m, std::string_view, engine::LogType) { logged += std::string(m); });
  // Added directly to the keychain, past KeychainSetValue, because the bytes have to be something
  // that is not an archive.
  phoneos::Keychain::Instance().Add({"broken", "broken", "AfterFirstUnlock", {'n', 'o', 't', ' ', 'j'}});
  EXPECT_EQ(KeychainGetValue("broken", "k"), nullptr);
  engine::Logger::Instance().RemoveThreadedCallback(id);
  EXPECT_NE(logged.find("Unarchive of broken failed"), std::string::npos) << logged;
}

// A store file that does not read leaves the keychain empty and is kept aside, so the next save
// does not destroy what it held; stores of the wrong shape count as unreadable.
TEST_F(KeychainStoreTest, UnreadableStoreIsKeptAside) {
  const std::string path = (dir / "keychain.json").string();
  const char* stores[] = {
      "{\"items\":[{\"service\":\"s\",\"account\":\"a\",\"data\":\"0\"}]}",  // odd hex
      "{\"items\":{\"x\":{\"service\":\"s\",\"account\":\"a\",\"data\":\"00\"}}}",  // not a list
      "{\"items\":[{\"service\":\"s\",\"account\":1,\"data\":\"00\"}]}",
      "[]",
      "not json",
  };
  for (const char* store : stores) {
    // Removes the copy left by the previous round, so that the comparison below sees the one made
    // for this store.
    std::filesystem::remove(path + ".unreadable");
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the keychain loads it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << store;
    phoneos::Keychain::Instance().SetStorePath(path);
    EXPECT_FALSE(phoneos::Keychain::Instance().CopyMatching("s", "a")) << store;
    // This add saves the keychain over `path`; the old text survives only because it was kept
    // aside first.
    ASSERT_EQ(phoneos::Keychain::Instance().Add({"new", "new", "AfterFirstUnlock", {7}}), phoneos::KeychainStatus::Success);
    std::ifstream aside(path + ".unreadable", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), std::istreambuf_iterator<char>()), store);
    phoneos::Keychain::Instance().SetStorePath(path);
    // The reload shows that the new store is readable again and holds the item just added.
    EXPECT_EQ(phoneos::Keychain::Instance().CopyMatching("new", "new"), std::vector<std::uint8_t>{7}) << store;
  }
}

// An item the store file cannot hold (names that are not UTF-8 text) is refused, not half-added.
TEST_F(KeychainStoreTest, ItemsTheFileCannotHoldAreRefused) {
  auto& keychain = phoneos::Keychain::Instance();
  // The byte 0xFF occurs in no valid UTF-8 text.
  EXPECT_EQ(keychain.Add({"bad\xFF", "a", "AfterFirstUnlock", {1}}), phoneos::KeychainStatus::IOError);
  EXPECT_FALSE(keychain.CopyMatching("bad\xFF", "a"));
  // If the refused item had stayed in memory, it would be part of this save as well and make it
  // fail too.
  EXPECT_EQ(keychain.Add({"good", "a", "AfterFirstUnlock", {2}}), phoneos::KeychainStatus::Success);
  keychain.SetStorePath((dir / "keychain.json").string());
  EXPECT_EQ(keychain.CopyMatching("good", "a"), std::vector<std::uint8_t>{2});
}

TEST_F(KeychainStoreTest, DuplicateAddFails) {
  phoneos::KeychainItem item{"s", "s", "AfterFirstUnlock", {1}};
  EXPECT_EQ(phoneos::Keychain::Instance().Add(item), phoneos::KeychainStatus::Success);
  // Service and account are the same as in the first add, which is enough for the refusal.
  EXPECT_EQ(phoneos::Keychain::Instance().Add(item), phoneos::KeychainStatus::DuplicateItem);
}

TEST(DeviceHelpersTest, BatteryMonitoringIsRestored) {
  auto& device = phoneos::Device::Instance();
  device.setBatteryLevel(0.5f);
  // Both starting states are needed: with `false` alone, a helper that just switched monitoring
  // off after reading would pass.
  for (bool initially : {false, true}) {
    device.setBatteryMonitoringEnabled(initially);
    EXPECT_FLOAT_EQ(GetBatteryLevel(), 0.5f);
    EXPECT_EQ(device.batteryMonitoringEnabled(), initially);
  }
}

TEST(DeviceHelpersTest, ClipboardTextAndImage) {
  SetClipboardText("hello");
  EXPECT_EQ(TakeNativeText(GetClipboardText()), "hello");
  // The image takes the place of the text, so the text read afterwards is empty.
  phoneos::Pasteboard::General().setImage();
  EXPECT_EQ(TakeNativeText(GetClipboardText()), "");
}

TEST(DeviceHelpersTest, IdentifiersAreCopiedOut) {
  phoneos::Device::Instance().setAdvertisingIdentifier("AD-ID");
  phoneos::Device::Instance().setSystemName("iOS");
  EXPECT_EQ(TakeNativeText(GetAdvertisingId()), "AD-ID");
  EXPECT_EQ(TakeNativeText(GetSystemName()), "iOS");
}

}  // namespace
}  // namespace shell
