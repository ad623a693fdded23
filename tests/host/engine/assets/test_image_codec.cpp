// The image decoder against malformed and oversized files: the size bounds are read from the
// header and a larger image is refused before it is decoded; a PNG whose data inflates beyond its
// image (or does not inflate) is refused; PNGs of every layout whose data is exactly right decode.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/engine/assets/image_codec.h"

using namespace engine;

namespace {

void Put32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

void Chunk(std::string& out, const char* type, const std::string& data) {
  Put32(out, static_cast<std::uint32_t>(data.size()));
  const std::string body = std::string(type, 4) + data;
  out += body;
  Put32(out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

std::string Deflate(const std::string& raw) {
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string out(size, '\0');
  compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()));
  out.resize(size);
  return out;
}

// A PNG of the given header whose image data is `raw` (filter bytes included), deflated.
std::string Png(std::uint32_t w, std::uint32_t h, int depth, int colour, bool interlaced, const std::string& raw,
                const std::string& palette = {}) {
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string ihdr;
  Put32(ihdr, w);
  Put32(ihdr, h);
  ihdr += {static_cast<char>(depth), static_cast<char>(colour), 0, 0, static_cast<char>(interlaced ? 1 : 0)};
  Chunk(png, "IHDR", ihdr);
  if (!palette.empty()) Chunk(png, "PLTE", palette);
  Chunk(png, "IDAT", Deflate(raw));
  Chunk(png, "IEND", "");
  return png;
}

// The image data of a w x h image at `bits` a pixel: filter byte 0 and patterned bytes per row,
// per row of each of the seven passes when interlaced.
std::string Raw(std::uint32_t w, std::uint32_t h, int bits, bool interlaced) {
  std::string raw;
  auto rows = [&](std::uint32_t pw, std::uint32_t ph) {
    if (!pw || !ph) return;
    for (std::uint32_t y = 0; y < ph; ++y) {
      raw += '\0';
      for (std::uint32_t i = 0; i < (pw * bits + 7) / 8; ++i) raw += static_cast<char>((i * 29 + y * 7) & 0x55);
    }
  };
  if (!interlaced) {
    rows(w, h);
    return raw;
  }
  const int x0[] = {0, 4, 0, 2, 0, 1, 0}, y0[] = {0, 0, 4, 0, 2, 0, 1}, dx[] = {8, 8, 4, 4, 2, 2, 1}, dy[] = {8, 8, 8, 4, 4, 2, 2};
  for (int p = 0; p < 7; ++p)
    rows(w > std::uint32_t(x0[p]) ? (w - x0[p] + dx[p] - 1) / dx[p] : 0, h > std::uint32_t(y0[p]) ? (h - y0[p] + dy[p] - 1) / dy[p] : 0);
  return raw;
}

// A baseline JPEG of 16 x 16 grey pixels, as the encoder writes it.
std::string GreyBaselineJpeg() {
  const std::vector<std::uint8_t> rgba(16 * 16 * 4, 0x80);
  return image_codec::EncodeJPG(16, 16, rgba, 80);
}

// A baseline JPEG of 16 x 16 pixels with its frame header's size replaced.
std::string JpegDeclaring(int w, int h) {
  std::string jpeg = GreyBaselineJpeg();
  const auto sof = jpeg.find("\xFF\xC0");
  if (sof == std::string::npos) return {};
  jpeg[sof + 5] = static_cast<char>(h >> 8);
  jpeg[sof + 6] = static_cast<char>(h & 0xFF);
  jpeg[sof + 7] = static_cast<char>(w >> 8);
  jpeg[sof + 8] = static_cast<char>(w & 0xFF);
  return jpeg;
}

// A baseline JPEG whose first Huffman table declares more codes than a table holds.
std::string JpegWithOverfullHuffmanTable() {
  std::string jpeg = GreyBaselineJpeg();
  const auto dht = jpeg.find("\xFF\xC4");
  if (dht == std::string::npos) return {};
  for (int i = 0; i < 16; ++i) jpeg[dht + 5 + i] = 17;  // 272 codes
  return jpeg;
}

// A baseline JPEG whose scan names Huffman tables `tables` (DC slot, AC slot) for each component.
std::string JpegScanUsing(char tables) {
  std::string jpeg = GreyBaselineJpeg();
  const auto sos = jpeg.find("\xFF\xDA");
  if (sos == std::string::npos) return {};
  for (int i = 0; i < static_cast<unsigned char>(jpeg[sos + 4]); ++i) jpeg[sos + 6 + 2 * i] = tables;
  return jpeg;
}

// The pieces of a progressive grey JPEG of 8 x 8 pixels, all 128, in the order of a whole one:
// the start, a quantization table, the frame, a DC table and a DC scan, an AC table and an AC
// scan, the end. Each table has one code of one bit (counts 1, 0 x 15) for symbol 0: the DC
// difference 0, the end of the block's AC bands.
struct GreyJpeg {
  std::string start{"\xFF\xD8", 2}, end{"\xFF\xD9", 2};
  std::string dqt = std::string("\xFF\xDB\x00\x43\x00", 5) + std::string(64, '\x01');
  std::string sof{"\xFF\xC2\x00\x0B\x08\x00\x08\x00\x08\x01\x01\x11\x00", 13};
  std::string dcTable = std::string("\xFF\xC4\x00\x14\x00\x01", 6) + std::string(15 + 1, '\0');
  std::string acTable = std::string("\xFF\xC4\x00\x14\x10\x01", 6) + std::string(15 + 1, '\0');
  std::string dcScan{"\xFF\xDA\x00\x08\x01\x01\x00\x00\x00\x00\x7F", 11};
  std::string acScan{"\xFF\xDA\x00\x08\x01\x01\x00\x01\x3F\x00\x7F", 11};
  std::string Whole() const { return start + dqt + sof + dcTable + dcScan + acTable + acScan + end; }
};

// A baseline JPEG whose frame gives its first component quantization table 3, which it does not define.
std::string JpegOnUndefinedQuantizationTable() {
  std::string jpeg = GreyBaselineJpeg();
  const auto sof = jpeg.find("\xFF\xC0");
  if (sof == std::string::npos) return {};
  jpeg[sof + 12] = 3;
  return jpeg;
}

}  // namespace

TEST(ImageCodecTest, PngLayoutsWithExactDataDecode) {
  struct Case {
    std::uint32_t w, h;
    int depth, colour, bitsPerPixel;
    bool interlaced;
  } cases[] = {
      {1, 1, 1, 0, 1, false},   {7, 3, 1, 0, 1, true},     {3, 3, 8, 0, 8, true},    {9, 5, 8, 6, 32, true},
      {2, 2, 16, 2, 48, false}, {5, 4, 16, 6, 64, true},   {3, 1, 2, 3, 2, false},   {13, 11, 4, 3, 4, true},
      {6, 2, 8, 4, 16, false},  {1, 17, 8, 2, 24, true},
  };
  const std::string palette(3 * 16, '\x40');
  for (const auto& c : cases) {
    const std::string png = Png(c.w, c.h, c.depth, c.colour, c.interlaced, Raw(c.w, c.h, c.bitsPerPixel, c.interlaced),
                                c.colour == 3 ? palette : std::string());
    std::string error;
    const auto image = image_codec::Decode(png, &error);
    ASSERT_TRUE(image) << c.w << "x" << c.h << " depth " << c.depth << " colour " << c.colour << ": " << error;
    EXPECT_EQ(image->width, static_cast<int>(c.w));
    EXPECT_EQ(image->height, static_cast<int>(c.h));
  }
}

TEST(ImageCodecTest, MalformedAndOversizedImagesAreRefused) {
  const std::string tooLarge = "image too large";
  const std::string tooMuchData = "image decode failed: the PNG holds more data than its image";
  struct Case {
    const char* what;
    std::string bytes;
    std::string error;  // the start of the reason
  } cases[] = {
      {"a side beyond the bound", Png(16385, 1, 8, 6, false, Raw(1, 1, 32, false)), tooLarge},
      {"the largest sides, tiny data", Png(16384, 16384, 8, 6, false, Raw(1, 1, 32, false)), tooLarge},
      {"one row beyond the pixel bound", Png(4096, 4097, 8, 0, false, Raw(1, 1, 8, false)), tooLarge},
      {"a long strip beyond it", Png(16384, 1025, 1, 0, false, Raw(1, 1, 1, false)), tooLarge},
      {"the pixel bound, tiny data", Png(4096, 4096, 8, 0, false, Raw(1, 1, 8, false)), "image decode failed"},
      {"a JPEG beyond the pixel bound", JpegDeclaring(4097, 4096), tooLarge},
      {"a JPEG beyond the sides", JpegDeclaring(16385, 16), tooLarge},
      {"1 x 1 unpacking to 8 MiB", Png(1, 1, 8, 6, false, std::string(8 << 20, '\0')), tooMuchData},
      {"one byte too many", Png(3, 3, 8, 0, true, Raw(3, 3, 8, true) + '\0'), tooMuchData},
      {"a data chunk declaring 1 GiB", Png(1, 1, 8, 0, false, Raw(1, 1, 8, false)).replace(33, 4, std::string("\x40\0\0\0", 4)),
       "image decode failed: the PNG's image data is cut short"},
      {"a data chunk cut short after one that began the stream",
       Png(1, 1, 8, 0, false, Raw(1, 1, 8, false)).substr(0, 33) + std::string("\0\0\0\x02IDAT\x78\x01\0\0\0\0", 14) +
           std::string("\x40\0\0\0IDAT", 8),
       "image decode failed: the PNG's image data is cut short"},
      {"a data chunk declaring 1 GiB after the one that ended the stream",
       [] {
         std::string png = Png(1, 1, 8, 0, false, Raw(1, 1, 8, false));
         return png.insert(png.find("IEND") - 4, std::string("\x40\0\0\0IDAT", 8));
       }(),
       "image decode failed: the PNG's image data is cut short"},
      {"an empty first data chunk", Png(1, 1, 8, 0, false, Raw(1, 1, 8, false)).insert(33, std::string("\0\0\0\0IDAT\x35\xaf\x06\x1e", 12)),
       "image decode failed: the PNG's first image data chunk is empty"},
      {"an unknown chunk named with a control character",
       Png(1, 1, 8, 0, false, Raw(1, 1, 8, false)).insert(33, std::string("\0\0\0\0\x01" "BCD\0\0\0\0", 12)),
       "image decode failed: ?BCD PNG chunk not known"},
      {"an unknown chunk named from a zero byte",
       Png(1, 1, 8, 0, false, Raw(1, 1, 8, false)).insert(33, std::string("\0\0\0\0\0BCD\0\0\0\0", 12)),
       "image decode failed: bad data"},
      {"data that does not inflate", Png(1, 1, 8, 0, false, "").replace(41, 2, "\xFF\xFF"), "image decode failed"},
      {"a Huffman table of 272 codes", JpegWithOverfullHuffmanTable(), "image decode failed: a JPEG Huffman table"},
      {"a scan on tables no segment defined", JpegScanUsing('\x33'), "image decode failed: a JPEG scan that uses"},
      {"a scan on a defined DC and an undefined AC table", JpegScanUsing('\x02'), "image decode failed: a JPEG scan that uses"},
      {"a progressive AC scan before its table",
       [] {
         const GreyJpeg j;
         return j.start + j.dqt + j.sof + j.dcTable + j.dcScan + j.acScan + j.acTable + j.end;
       }(),
       "image decode failed: a JPEG scan that uses a Huffman table"},
      {"a sequential scan on a quantization table no segment defined", JpegOnUndefinedQuantizationTable(),
       "image decode failed: a JPEG scan that uses a quantization table"},
      {"a progressive image without a quantization table",
       [] {
         const GreyJpeg j;
         return j.start + j.sof + j.dcTable + j.dcScan + j.acTable + j.acScan + j.end;
       }(),
       "image decode failed: a JPEG component whose quantization table"},
      {"a frame and no scan", [] { const GreyJpeg j; return j.start + j.dqt + j.sof + j.end; }(),
       "image decode failed: a JPEG image component that no scan decodes"},
      {"a progressive image without its first DC scan",
       [] {
         const GreyJpeg j;
         return j.start + j.dqt + j.sof + j.acTable + j.acScan + j.end;
       }(),
       "image decode failed: a JPEG image component that no scan decodes"},
      {"no data", "", "no image data"},
      {"not an image", "GIF89a", "not a PNG or JPEG image"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(image_codec::Decode(c.bytes, &error)) << c.what;
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.what << ": " << error;
  }
  EXPECT_TRUE(image_codec::Decode(JpegDeclaring(16, 16)));
  std::string error;
  // A JPEG failure the decoder gives no reason of its own for (a scan naming a component the
  // frame does not have).
  const GreyJpeg grey;
  const std::string strayScan("\xFF\xDA\x00\x08\x01\x09\x00\x00\x00\x00\x7F", 11);
  std::string stray = grey.Whole();
  stray.insert(stray.size() - grey.end.size(), strayScan);
  EXPECT_FALSE(image_codec::Decode(stray, &error));
  EXPECT_EQ(error, "image decode failed: bad data");
  const auto progressive = image_codec::Decode(GreyJpeg().Whole(), &error);
  ASSERT_TRUE(progressive) << error;
  EXPECT_EQ(progressive->width, 8);
  EXPECT_EQ(progressive->rgba[0], 128);
  EXPECT_EQ(progressive->rgba[4 * 63 + 2], 128);
}

TEST(ImageCodecTest, EncodingKeepsTheBounds) {
  std::vector<std::uint8_t> strip(std::size_t{16384} * 1025 * 4);
  EXPECT_TRUE(image_codec::EncodePNG(16384, 1025, strip, 4).empty());
  EXPECT_FALSE(image_codec::EncodePNG(16384, 1024, strip, 3).empty());
}
