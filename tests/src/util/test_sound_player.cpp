#include "src/util/sound_player.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/engine/application.h"
#include "host/engine/engine.h"
#include "host/engine/game_object.h"
#include "host/engine/player_prefs.h"
#include "host/engine/resources.h"
#include "src/util/names.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

// A mono 16-bit PCM WAV file of `samples` silent frames at 8 kHz.
void WriteWav(const fs::path& file, int samples) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  const auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  const auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples) * 2;
  out.write("RIFF", 4);
  u32(36 + dataBytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);         // PCM
  u16(1);         // mono
  u32(8000);      // frequency
  u32(8000 * 2);  // bytes per second
  u16(2);         // block align
  u16(16);        // bits per sample
  out.write("data", 4);
  u32(dataBytes);
  for (int i = 0; i < samples; ++i) u16(0);
}

class SoundPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    root = fs::temp_directory_path() / ("s4_sound_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                        "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    engine::Application::setDataPath(root.string());
    engine::Resources::Reset();
    engine::PlayerPrefs::DeleteAll();
    player = engine::GameObject::Create("Hub")->AddComponent<SoundPlayer>();
  }
  void TearDown() override {
    engine::Engine::Reset();
    engine::Resources::Reset();
    engine::PlayerPrefs::DeleteAll();
    engine::Application::Reset();
    fs::remove_all(root);
  }

  fs::path root;
  SoundPlayer* player = nullptr;
};

TEST_F(SoundPlayerTest, LoadsEachClipPathOnce) {
  const fs::path file = root / "Resources" / "music" / "theme.wav";
  WriteWav(file, 800);
  engine::AudioClip* first = player->GetClip("music/theme");
  ASSERT_NE(first, nullptr);
  EXPECT_FLOAT_EQ(first->length(), 0.1f);
  EXPECT_EQ(player->FindClip("music/theme"), first);

  // The resource is gone from disk and from the resource cache: the player still has it.
  fs::remove(file);
  engine::Resources::Reset();
  EXPECT_EQ(player->GetClip("music/theme"), first);

  // A missing clip is not cached: once the file exists it loads.
  EXPECT_EQ(player->GetClip("sfx/hit"), nullptr);
  EXPECT_EQ(player->FindClip("sfx/hit"), nullptr);
  WriteWav(root / "Resources" / "sfx" / "hit.wav", 80);
  engine::AudioClip* hit = player->GetClip("sfx/hit");
  ASSERT_NE(hit, nullptr);
  EXPECT_NE(hit, first);

  // AddClip never replaces a clip and ignores null.
  player->AddClip("sfx/hit", first);
  player->AddClip("sfx/none", nullptr);
  EXPECT_EQ(player->FindClip("sfx/hit"), hit);
  EXPECT_EQ(player->FindClip("sfx/none"), nullptr);
}

TEST_F(SoundPlayerTest, SwitchesReadFromPlayerPreferences) {
  struct Case {
    const char* what;
    bool present;
    int value;
    bool on;
  };
  const Case cases[] = {{"absent", false, 0, true}, {"0", true, 0, false}, {"1", true, 1, true}, {"2", true, 2, false}};
  for (const auto& c : cases) {
    for (const char* key : {names::kMusicSwitchKey, names::kEffectsSwitchKey}) {
      engine::PlayerPrefs::DeleteAll();
      if (c.present) engine::PlayerPrefs::SetInt(key, c.value);
      const bool music = std::string(key) == names::kMusicSwitchKey;
      EXPECT_EQ(player->MusicEnabled(), music ? c.on : true) << c.what << " " << key;
      EXPECT_EQ(player->EffectsEnabled(), music ? true : c.on) << c.what << " " << key;
    }
  }
}

}  // namespace
}  // namespace shell
