// Textures, sprites and audio clips: codecs, pixels, screen reads.
#include <gtest/gtest.h>

#include <cstdlib>

#include "host/engine/assets/audio_clip.h"
#include "host/engine/assets/sprite.h"
#include "host/engine/assets/texture2d.h"
#include "host/engine/platform/screen_buffer.h"
#include "tests/host/engine/assets/assets_test_util.h"

using namespace engine;

namespace {

class TextureTest : public assettest::AssetTest {
 protected:
  void TearDown() override {
    // The screen buffer is static, so its size and pixels would otherwise carry over into the next
    // test.
    ScreenBuffer::Reset();
    AssetTest::TearDown();
  }
};

// Red rises from 0 to 255 along x and green along y, so flipped or swapped axes show up in a
// comparison. Width and height must be at least 2, because the code divides by w - 1 and h - 1.
std::vector<Color32> Gradient(int w, int h, bool alpha) {
  std::vector<Color32> px;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      px.emplace_back(static_cast<std::uint8_t>(x * 255 / (w - 1)), static_cast<std::uint8_t>(y * 255 / (h - 1)),
                      static_cast<std::uint8_t>(128), static_cast<std::uint8_t>(alpha ? (x + y) % 256 : 255));
  return px;
}

TEST_F(TextureTest, PngRoundTripIsExactAndKeepsOrientation) {
  for (auto format : {TextureFormat::RGBA32, TextureFormat::RGB24}) {
    bool alpha = format == TextureFormat::RGBA32;
    auto* t = Texture2D::Create(17, 9, format, false);
    t->SetPixels32(Gradient(17, 9, alpha));
    t->Apply();
    std::string png = t->EncodeToPNG();
    ASSERT_FALSE(png.empty());
    // A PNG file begins with the byte 0x89 followed by the letters PNG, so the letters sit at
    // offsets 1 to 3.
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // The target starts with another size on purpose: LoadImage must take over the size and format
    // of the file.
    auto* back = Texture2D::Create(2, 2);
    ASSERT_TRUE(back->LoadImage(png));
    EXPECT_EQ(back->width(), 17);
    EXPECT_EQ(back->height(), 9);
    EXPECT_EQ(back->format(), format);
    auto a = t->GetPixels32(), b = back->GetPixels32();
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) ASSERT_TRUE(a[i] == b[i]) << i;
    // Row 0 is the bottom: (0,0) is black-ish in red and green, the top-right is bright.
    EXPECT_EQ(back->GetPixel(0, 0).g, 0);
    EXPECT_EQ(back->GetPixel(16, 8).r, 255);
  }
}

TEST_F(TextureTest, JpegRoundTripWithinTolerance) {
  auto* t = Texture2D::Create(32, 32, TextureFormat::RGB24, false);
  t->SetPixels32(Gradient(32, 32, false));
  std::string high = t->EncodeToJPG(95), low = t->EncodeToJPG(10);
  ASSERT_FALSE(high.empty());
  // A lower quality must give a smaller file, which proves that the argument reaches the encoder.
  EXPECT_LT(low.size(), high.size());
  auto* back = Texture2D::Create(1, 1);
  ASSERT_TRUE(back->LoadImage(high));
  EXPECT_EQ(back->format(), TextureFormat::RGB24);
  auto a = t->GetPixels32(), b = back->GetPixels32();
  int worst = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    worst = std::max({worst, std::abs(a[i].r - b[i].r), std::abs(a[i].g - b[i].g), std::abs(a[i].b - b[i].b)});
  // JPEG is lossy, so the largest difference in a single channel is limited instead of asking for
  // equality.
  EXPECT_LE(worst, 12);
}

TEST_F(TextureTest, BadImageBytesLeaveTheTextureAlone) {
  auto* t = Texture2D::Create(4, 4);
  // The third string is the eight-byte PNG signature and two zero bytes. Its length is passed
  // explicitly, since the zeros would otherwise end the string early.
  for (std::string bad : {std::string(), std::string("not an image"), std::string("\x89PNG\r\n\x1a\n\0\0", 10)})
    EXPECT_FALSE(t->LoadImage(bad));
  EXPECT_EQ(t->width(), 4);
  EXPECT_EQ(Texture2D::FromImage("x", "junk"), nullptr);
  // The three failed LoadImage calls log nothing; the single error comes from FromImage.
  EXPECT_EQ(Count(LogType::Error), 1u);
  t->SetPixels32(std::vector<Color32>(3));  // wrong count: error, no change
  EXPECT_EQ(Count(LogType::Error), 2u);
}

TEST_F(TextureTest, ReadPixelsCopiesTheScreenRectangle) {
  // Each pixel stores its own coordinates in red and green, so a copied pixel tells where it came
  // from.
  ScreenBuffer::Resize(64, 48);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) ScreenBuffer::SetPixel(x, y, Color32(x, y, 7, 255));
  auto* t = Texture2D::Create(10, 5, TextureFormat::RGB24, false);
  EXPECT_EQ(t->mipmapCount(), 1);
  // The rectangle starts at (20, 30), so pixel (9, 4) of the texture must hold (29, 34).
  t->ReadPixels(Rect(20, 30, 10, 5), 0, 0);
  t->Apply();
  EXPECT_EQ(t->applyCount(), 1);
  EXPECT_TRUE(t->GetPixel(0, 0) == Color32(20, 30, 7, 255));
  EXPECT_TRUE(t->GetPixel(9, 4) == Color32(29, 34, 7, 255));
  t->ReadPixels(Rect(60, 0, 10, 5), 0, 0);  // runs off the screen's right edge
  EXPECT_EQ(Count(LogType::Error), 1u);
  // Halving 8 gives 4, 2 and 1, so the full chain has four levels.
  EXPECT_EQ(Texture2D::Create(8, 8, TextureFormat::RGBA32, true)->mipmapCount(), 4);
}

TEST_F(TextureTest, SpriteRectPivotAndUvs) {
  auto* t = Texture2D::Create(200, 100);
  t->setName("atlas");
  // The pivot is passed as a fraction and read back in pixels: 0.5 of 100 is 50. At 50 pixels per
  // unit the width is 2 units. The u range is 50/200 to 150/200, and the top v is 50/100.
  auto* s = Sprite::Create(t, Rect(50, 0, 100, 50), Vector2(0.5f, 0.5f), 50.0f);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->texture(), t);
  EXPECT_EQ(s->name(), "atlas");
  EXPECT_FLOAT_EQ(s->pivot().x, 50.0f);
  EXPECT_FLOAT_EQ(s->size().x, 2.0f);
  auto uv = s->uv();
  EXPECT_FLOAT_EQ(uv[0].x, 0.25f);
  EXPECT_FLOAT_EQ(uv[2].x, 0.75f);
  EXPECT_FLOAT_EQ(uv[2].y, 0.5f);
  // The rectangle ends at x = 250 in a texture 200 wide.
  EXPECT_EQ(Sprite::Create(t, Rect(150, 0, 100, 50), Vector2(), 100), nullptr);  // outside
  EXPECT_EQ(Sprite::Create(nullptr, Rect(0, 0, 1, 1), Vector2(), 100), nullptr);
}

std::string Wav(int channels, int rate, int bits, int frames) {
  // WAV numbers are little-endian, so the low byte is written first.
  auto u32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  auto u16 = [](std::uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  std::string data(static_cast<std::size_t>(frames) * channels * bits / 8, '\0');
  std::string fmt = u16(1) + u16(channels) + u32(rate) + u32(rate * channels * bits / 8) +
                    u16(channels * bits / 8) + u16(bits);
  std::string body = "WAVE" + std::string("fmt ") + u32(16) + fmt + "data" + u32(data.size()) + data;
  // The RIFF size counts what follows the first eight bytes, which is exactly the body.
  return "RIFF" + u32(body.size()) + body;
}

TEST_F(TextureTest, AudioClipLengthFromWav) {
  auto* clip = AudioClip::FromWav("click", Wav(2, 22050, 16, 11025));
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->samples(), 11025);
  EXPECT_EQ(clip->channels(), 2);
  // The length is frames over rate, 11025 / 22050 = 0.5 s; the two channels don't double it.
  EXPECT_FLOAT_EQ(clip->length(), 0.5f);
  EXPECT_EQ(AudioClip::FromWav("bad", "RIFF0000WAVE"), nullptr);
  EXPECT_EQ(AudioClip::FromWav("bad", "hello"), nullptr);
  EXPECT_EQ(Count(LogType::Error), 2u);
}

}  // namespace
