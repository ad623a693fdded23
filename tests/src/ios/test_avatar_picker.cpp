/*
 * Runs the avatar picker from the open call to the saved file and the message that carries its
 * path. A simulated image picker supplies the photo, engine frames let the pick complete, and a
 * probe component on the host object collects the paths sent to it. The picker's simulation, the
 * encoding switches and the probe's list are static, so the fixture resets them around the tests
 * and gives each one an empty folder.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "host/engine/assets/image_codec.h"
#include "host/engine/core/engine.h"
#include "host/engine/core/file_util.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/log.h"
#include "host/engine/core/type_registry.h"
#include "host/phoneos/image_picker.h"
#include "host/phoneos/view.h"
#include "src/framework/names.h"
#include "src/ios/names.h"
#include "src/ios/unity_avtar.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

class AvatarMessageProbe : public engine::MonoBehaviour {
 public:
  // The list is static, so it can be read without finding the component and outlives it; SetUp has
  // to empty it.
  static std::vector<std::string>& paths() {
    static std::vector<std::string> p;
    return p;
  }
  void Receive(const std::string& path) { paths().push_back(path); }
};
ENGINE_REGISTER_COMPONENT(AvatarMessageProbe, "AvatarMessageProbe", engine::MonoBehaviour) {
  // Registers Receive under the message's name, so that a message sent by that name to the host
  // object finds it.
  t.Method(ios_names::kAvatarMessage, &AvatarMessageProbe::Receive);
}

// Writes a PNG whose left half has full red and whose first h/2 rows have full green, so that
// scaling or flipping can be seen in single pixels. Returns the path so that a call can be nested
// in SetPickedImageFile.
std::string WriteImage(const std::string& path, int w, int h) {
  std::vector<std::uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      auto* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = x < w / 2 ? 255 : 0;
      p[1] = y < h / 2 ? 255 : 0;
      p[2] = 40;
      p[3] = 255;
    }
  std::string png = engine::image_codec::EncodePNG(w, h, rgba, 4);
  engine::files::WriteFile(path, png);
  return path;
}

class AvatarPickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    phoneos::UIImagePickerController::ResetSimulation();
    phoneos::SetImageEncodingFails(false, false);
    AvatarMessageProbe::paths().clear();
    // The process id keeps test processes that run at the same time out of each other's folder.
    dir = (fs::temp_directory_path() / ("avatar_picker_" + std::to_string(::getpid()))).string();
    fs::remove_all(dir);
    fs::create_directories(dir);
    engine::GameObject::Create(names::kHostObject)->AddComponent<AvatarMessageProbe>();
  }
  void TearDown() override {
    phoneos::UIImagePickerController::ResetSimulation();
    phoneos::SetImageEncodingFails(false, false);
    Frames(2);
    engine::Engine::Reset();
    fs::remove_all(dir);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Engine::Step(0.02f);
  }
  // Gives nothing when the file cannot be read. `bytes` receives the raw file, which the tests
  // need to tell JPEG from PNG, since the decoded image no longer shows it.
  std::optional<engine::DecodedImage> Saved(const std::string& name, std::string* bytes = nullptr) {
    std::string data;
    if (!engine::files::ReadFile(dir + "/" + name, data)) return std::nullopt;
    if (bytes) *bytes = data;
    return engine::image_codec::Decode(data);
  }
  std::string dir;
};

TEST_F(AvatarPickerTest, PickedImageIsSaved256WideAsJpeg) {
  phoneos::UIImagePickerController::SetPickedImageFile(WriteImage(dir + "/photo.png", 1024, 768));
  OpenAvatarAlbum(dir.c_str(), "avatar_me.jpg");
  // The view is there as soon as the call returns; the pick itself needs the frames that follow.
  EXPECT_EQ(phoneos::UnityGetGLView()->subviews().size(), 1u);
  EXPECT_EQ(phoneos::UIImagePickerController::presentedCount(), 1);
  Frames(3);
  std::string bytes;
  auto image = Saved("avatar_me.jpg", &bytes);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 256);
  // The aspect ratio is kept: 768 * 256 / 1024 = 192.
  EXPECT_EQ(image->height, 192);
  // The cast matters where char is signed: 0xFF would otherwise compare as -1.
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);  // JPEG
  EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xD8);
  // The scaled picture keeps its layout: red on the left, green at the bottom rows.
  const auto& px = image->rgba;
  // Row 10, column 10 lies in the red left half and column 240 in the right half, past column 128.
  // The limits are loose because JPEG does not keep exact values.
  EXPECT_GT(px[(10 * 256 + 10) * 4 + 0], 200);
  EXPECT_LT(px[(10 * 256 + 240) * 4 + 0], 60);
  EXPECT_EQ(AvatarMessageProbe::paths(), std::vector<std::string>{dir + "/avatar_me.jpg"});
  EXPECT_TRUE(phoneos::UnityGetGLView()->subviews().empty());
  EXPECT_EQ(UnityAvtar::liveCount(), 0);

  // A second pick with the same names replaces the file and sends the same path again.
  phoneos::UIImagePickerController::SetPickedImageFile(WriteImage(dir + "/photo2.png", 512, 512));
  OpenAvatarCamera(dir.c_str(), "avatar_me.jpg");
  Frames(3);
  image = Saved("avatar_me.jpg");
  ASSERT_TRUE(image);
  // A square photo gives 256 rows, so a file left from the first pick, with 192, would be noticed.
  EXPECT_EQ(image->height, 256);
  EXPECT_EQ(AvatarMessageProbe::paths().size(), 2u);
  EXPECT_EQ(AvatarMessageProbe::paths()[1], dir + "/avatar_me.jpg");
}

TEST_F(AvatarPickerTest, PngWhenJpegFailsAndNothingWhenBothFail) {
  phoneos::UIImagePickerController::SetPickedImageFile(WriteImage(dir + "/photo.png", 300, 100));
  phoneos::SetImageEncodingFails(true, false);
  OpenAvatarAlbum(dir.c_str(), "a.jpg");
  Frames(3);
  std::string bytes;
  auto image = Saved("a.jpg", &bytes);
  ASSERT_TRUE(image);
  // A PNG file starts with the byte 0x89 and then the letters, hence the offset of 1. The
  // requested name keeps its .jpg ending.
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
  EXPECT_EQ(image->width, 256);
  // 100 * 256 / 300 is 85.33, cut to 85.
  EXPECT_EQ(image->height, 85);
  EXPECT_EQ(AvatarMessageProbe::paths().size(), 1u);

  phoneos::SetImageEncodingFails(true, true);
  OpenAvatarAlbum(dir.c_str(), "b.jpg");
  Frames(3);
  EXPECT_FALSE(fs::exists(dir + "/b.jpg"));
  EXPECT_EQ(AvatarMessageProbe::paths().size(), 1u);
}

TEST_F(AvatarPickerTest, NoMessageWhenTheFileIsNotWritten) {
  phoneos::UIImagePickerController::SetPickedImageFile(WriteImage(dir + "/photo.png", 64, 64));
  OpenAvatarAlbum((dir + "/missing/folder").c_str(), "a.jpg");
  Frames(3);
  EXPECT_TRUE(AvatarMessageProbe::paths().empty());
}

TEST_F(AvatarPickerTest, CancelAndMissingSourceSendNothing) {
  phoneos::UIImagePickerController::SetPickedImageFile(std::string());  // the user cancels
  OpenAvatarAlbum(dir.c_str(), "a.jpg");
  Frames(3);
  EXPECT_FALSE(fs::exists(dir + "/a.jpg"));
  EXPECT_TRUE(phoneos::UnityGetGLView()->subviews().empty());

  phoneos::UIImagePickerController::SetPickedImageFile(WriteImage(dir + "/photo.png", 64, 64));
  phoneos::UIImagePickerController::SetSourceTypeAvailable(phoneos::ImagePickerSourceType::Camera, false);
  OpenAvatarCamera(dir.c_str(), "b.jpg");
  OpenAvatarCamera(nullptr, nullptr);
  Frames(3);
  // The one presentation is the cancelled album pick; neither camera call got as far as showing a
  // picker.
  EXPECT_EQ(phoneos::UIImagePickerController::presentedCount(), 1);
  EXPECT_FALSE(fs::exists(dir + "/b.jpg"));
  EXPECT_TRUE(AvatarMessageProbe::paths().empty());
  EXPECT_EQ(UnityAvtar::liveCount(), 0);
}

}  // namespace
}  // namespace shell
