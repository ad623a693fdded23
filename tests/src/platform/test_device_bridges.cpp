// Checks, platform by platform, where the battery level and the clipboard text come from, and that
// generated QR codes decode back to their text. One test walks through several platforms by
// switching engine::Application, and each bridge call then takes the route of the platform set
// last. The Android steps use a redirected system root and an activity that records calls and
// gives preset answers; the fixture clears both after each test so that they do not leak into the
// next. ZX_USE_UTF8 has to stand before the ZXing headers, because it makes the decoded text a
// UTF-8 std::string.
#define ZX_USE_UTF8 1
#include <ZXing/ImageView.h>
#include <ZXing/ReadBarcode.h>

#include "host/engine/core/file_util.h"
#include "host/engine/core/settings.h"
#include "host/engine/platform/input.h"
#include "host/phoneos/android_bridge.h"
#include "host/phoneos/device.h"
#include "platform_fixture.h"
#include "src/platform/battery_info.h"
#include "src/platform/clipboard_bridge.h"
#include "src/platform/names.h"
#include "src/platform/qr_code_helper.h"

namespace shell {
namespace {

namespace pn = platform_names;
using engine::RuntimePlatform;

class DeviceBridgesTest : public testing::PlatformFixture {
 protected:
  void TearDown() override {
    phoneos::AndroidActivity::Reset();
    engine::Settings::Remove("phoneos.android.systemRoot");
    PlatformFixture::TearDown();
  }
};

TEST_F(DeviceBridgesTest, BatteryLevelPerPlatform) {
  engine::Application::setPlatform(RuntimePlatform::IPhonePlayer);
  phoneos::Device::Instance().setBatteryLevel(0.75f);
  // The device holds a fraction while GetBatteryLevel answers in percent, so 0.75 becomes 75.
  EXPECT_FLOAT_EQ(BatteryInfo::GetBatteryLevel(), 75.0f);

  for (RuntimePlatform p : {RuntimePlatform::LinuxPlayer, RuntimePlatform::OSXEditor, RuntimePlatform::WindowsPlayer}) {
    engine::Application::setPlatform(p);
    EXPECT_FLOAT_EQ(BatteryInfo::GetBatteryLevel(), 100.0f);
  }

  engine::Application::setPlatform(RuntimePlatform::Android);
  engine::Settings::Set("phoneos.android.systemRoot", base + "/sys");
  std::string file = phoneos::AndroidSystemPath(pn::kAndroidBatteryFile);
  // The setting is put in front of the absolute battery path, hence the doubled sys: the first is
  // the test's own folder, the second begins the Android path.
  EXPECT_EQ(file, base + "/sys/sys/class/power_supply/battery/capacity");
  EXPECT_FLOAT_EQ(BatteryInfo::GetBatteryLevel(), 0.0f);  // no file
  EXPECT_EQ(Count(engine::LogType::Log, pn::kBatteryErrorPrefix), 1);
  // White space around the number is accepted, but the rest must be numeric as a whole: "4x" gives
  // 0, not 4.
  const std::pair<const char*, float> table[] = {{"42\n", 42}, {" 100 ", 100}, {"abc", 0}, {"4x", 0}, {"", 0}};
  for (auto [text, level] : table) {
    SCOPED_TRACE(text);
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    ASSERT_TRUE(engine::files::WriteFile(file, text));
    EXPECT_FLOAT_EQ(BatteryInfo::GetBatteryLevel(), level);
  }
  // The missing file and the three unreadable texts (abc, 4x and the empty one) log one line each,
  // which makes 4; 42 and 100 add none.
  EXPECT_EQ(Count(engine::LogType::Log, pn::kBatteryErrorPrefix), 4);
  EXPECT_EQ(Count(engine::LogType::Error), 0);
}

TEST_F(DeviceBridgesTest, ClipboardPerPlatform) {
  engine::Application::setPlatform(RuntimePlatform::IPhonePlayer);
  ClipboardBridge::SetText("from ios ✓");
  EXPECT_EQ(phoneos::Pasteboard::General().string().value_or(""), "from ios ✓");
  EXPECT_EQ(ClipboardBridge::GetText(), "from ios ✓");

  engine::Application::setPlatform(RuntimePlatform::LinuxPlayer);
  ClipboardBridge::SetText("desktop text");
  EXPECT_EQ(engine::GUIUtility::systemCopyBuffer(), "desktop text");
  EXPECT_EQ(ClipboardBridge::GetText(), "desktop text");

  engine::Application::setPlatform(RuntimePlatform::Android);
  phoneos::AndroidActivity::SetAnswer(pn::kAndroidGetClipboard, std::string("from activity"));
  ClipboardBridge::SetText("to activity");
  EXPECT_EQ(ClipboardBridge::GetText(), "from activity");
  const auto& calls = phoneos::AndroidActivity::calls();
  // Only the Android set and get reach the activity, in that order; the iOS and Linux steps above
  // leave no call behind.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].method, pn::kAndroidSetClipboard);
  EXPECT_EQ(std::get<std::string>(calls[0].arguments.at(0)), "to activity");
  // Errors of the Android side pass through.
  phoneos::AndroidActivity::SetAnswer(pn::kAndroidGetClipboard, 5);
  EXPECT_THROW(ClipboardBridge::GetText(), std::runtime_error);

  // The exports.
  engine::Application::setPlatform(RuntimePlatform::LinuxPlayer);
  auto r = Lua().DoString("shell.ClipboardBridge.SetText('lua'); return shell.ClipboardBridge.GetText(), shell.BatteryInfo.GetBatteryLevel()");
  EXPECT_EQ(r[0].asString(), "lua");
  EXPECT_EQ(r[1].asNumber(), 100);
}

std::string Decode(const std::vector<engine::Color32>& pixels, int w, int h) {
  std::vector<uint8_t> rgba;
  // Pixels are packed as four bytes each with no row padding, the layout ImageView assumes when no
  // stride is given. ImageView only points into this buffer, so it must stay alive until
  // ReadBarcode returns.
  for (const auto& c : pixels) rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormat::QRCode);
  auto result = ZXing::ReadBarcode(ZXing::ImageView(rgba.data(), w, h, ZXing::ImageFormat::RGBX), hints);
  return result.isValid() ? result.text() : std::string("<none>");
}

TEST_F(DeviceBridgesTest, QrCodesDecodeBackToTheirText) {
  for (const std::string text : {"hello", "https://example.org/invite?code=42&x=y", "多语言 text"}) {
    SCOPED_TRACE(text);
    // Unequal sides would reveal swapped width and height; 200 x 120 gives 24000 pixels.
    auto pixels = QrCodeHelper::Encode(text, 200, 120);
    ASSERT_EQ(pixels.size(), 200u * 120u);
    EXPECT_EQ(Decode(pixels, 200, 120), text);
    engine::Texture2D* texture = QrCodeHelper::ToTexture(text);
    EXPECT_EQ(texture->width(), 256);
    EXPECT_EQ(texture->height(), 256);
    EXPECT_GE(texture->applyCount(), 1);
    EXPECT_EQ(Decode(texture->GetPixels32(), 256, 256), text);
    std::string path = root + "qr.png";
    ASSERT_TRUE(QrCodeHelper::SavePng(texture, path));
    std::string png;
    ASSERT_TRUE(engine::files::ReadFile(path, png));
    // A PNG file starts with the byte 0x89, so the letters sit at offsets 1 to 3.
    EXPECT_EQ(png.substr(1, 3), "PNG");
  }
  EXPECT_THROW(QrCodeHelper::Encode("x", 0, 10), std::invalid_argument);
  EXPECT_FALSE(QrCodeHelper::SavePng(nullptr, root + "none.png"));
}

}  // namespace
}  // namespace shell
