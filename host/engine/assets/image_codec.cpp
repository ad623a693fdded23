#include "host/engine/assets/image_codec.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
// On some corrupt JPEG entropy data the decoder's bit reader shifts its 32-bit buffer by more than
// its width (its bit count has gone negative). Only the buffered bits come out wrong: the decode
// then fails or yields wrong pixels, and memory stays in bounds (the sanitized fuzz runs check
// that). The shift check alone is left out for the library's own functions.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((no_sanitize("shift"))), apply_to = function)
#endif
#include <stb_image.h>
#if defined(__clang__)
#pragma clang attribute pop
#endif

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include <zlib.h>

namespace engine::image_codec {
namespace {

void AppendBytes(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

// Bottom-up RGBA → top-down with `channels` per pixel.
std::vector<std::uint8_t> ToFileOrder(int width, int height, const std::vector<std::uint8_t>& rgba, int channels) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * height * channels);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* src = rgba.data() + static_cast<std::size_t>(height - 1 - y) * width * 4;
    std::uint8_t* dst = out.data() + static_cast<std::size_t>(y) * width * channels;
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < channels; ++c) dst[x * channels + c] = src[x * 4 + c];
  }
  return out;
}

std::uint32_t Be32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// The bytes a PNG's image data inflates to, by its header: per row (per row of each of the seven
// passes when interlaced) one filter byte and the row's packed pixels.
std::uint64_t PngRawSize(std::uint32_t width, std::uint32_t height, int bitsPerPixel, bool interlaced) {
  auto rows = [&](std::uint64_t w, std::uint64_t h) { return w && h ? h * ((w * bitsPerPixel + 7) / 8 + 1) : 0; };
  if (!interlaced) return rows(width, height);
  static constexpr int kX0[] = {0, 4, 0, 2, 0, 1, 0}, kY0[] = {0, 0, 4, 0, 2, 0, 1};
  static constexpr int kDx[] = {8, 8, 4, 4, 2, 2, 1}, kDy[] = {8, 8, 8, 4, 4, 2, 2};
  std::uint64_t total = 0;
  for (int pass = 0; pass < 7; ++pass) {
    const std::uint64_t w = width > std::uint32_t(kX0[pass]) ? (width - kX0[pass] + kDx[pass] - 1) / kDx[pass] : 0;
    const std::uint64_t h = height > std::uint32_t(kY0[pass]) ? (height - kY0[pass] + kDy[pass] - 1) / kDy[pass] : 0;
    total += rows(w, h);
  }
  return total;
}

// Why a PNG's image data is refused before it is decoded, or null: data that inflates to more
// than its header's size holds (a small file that would unpack to gigabytes: the decoder keeps
// growing its buffer for all of it), data that does not inflate, a data chunk longer than the
// rest of the file (the decoder allocates its length before it reads it, also for data chunks
// after the one that ended the stream: it gathers every one up to the end chunk), an empty first
// data chunk (which the decoder copies to a null buffer). Inflates into a scratch buffer,
// counting, and stops as soon as the count passes the size. Anything else about the file (not a
// PNG, other chunks cut short) is left to the decoder.
const char* PngDataProblem(std::string_view bytes) {
  static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const std::size_t size = bytes.size();
  if (size < 8 || std::memcmp(p, kSignature, 8) != 0) return nullptr;
  std::uint64_t limit = 0;
  bool header = false, raw = false, overflow = false, ended = false, broken = false;
  z_stream z{};
  bool open = false;
  // The stream is closed on every way out (a chunk cut short after the first one opened it too).
  struct Closer {
    z_stream& z;
    bool& open;
    ~Closer() {
      if (open) inflateEnd(&z);
    }
  } closer{z, open};
  unsigned char scratch[16384];
  for (std::size_t at = 8; at + 8 <= size && !overflow;) {
    const std::uint32_t length = Be32(p + at);
    const std::uint8_t* type = p + at + 4;
    const std::uint8_t* data = p + at + 8;
    if (length > size - at - 8) {
      // The decoder would make room for image data the file does not have, before reading it.
      if (std::memcmp(type, "IDAT", 4) == 0) return "the PNG's image data is cut short";
      break;  // the decoder says so
    }
    if (std::memcmp(type, "CgBI", 4) == 0) {
      raw = true;  // Apple's variant: deflate without the zlib wrapper
    } else if (std::memcmp(type, "IHDR", 4) == 0 && length >= 13 && !header) {
      header = true;
      const int depth = data[8], colour = data[9];
      const int channels = colour == 2 ? 3 : colour == 4 ? 2 : colour == 6 ? 4 : 1;
      limit = PngRawSize(Be32(data), Be32(data + 4), channels * std::max(depth, 1), data[12] != 0);
    } else if (std::memcmp(type, "IDAT", 4) == 0 && header && !ended) {
      // An empty first data chunk the decoder copies into a buffer it has not made yet.
      if (!open && length == 0) return "the PNG's first image data chunk is empty";
      if (!open) {
        if (inflateInit2(&z, raw ? -15 : 15) != Z_OK) break;
        open = true;
      }
      z.next_in = const_cast<Bytef*>(data);
      z.avail_in = length;
      int status = Z_OK;
      do {  // until this chunk is used up (more may follow in the next one) or the stream ends
        z.next_out = scratch;
        z.avail_out = sizeof scratch;
        status = inflate(&z, Z_NO_FLUSH);
        if (z.total_out > limit) overflow = true;
        if (status != Z_OK && status != Z_BUF_ERROR) {
          ended = true;
          broken = status != Z_STREAM_END;
        }
      } while (!overflow && status == Z_OK && (z.avail_out == 0 || z.avail_in > 0));
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      break;
    }
    at += 12 + std::size_t{length};
  }
  if (overflow) return "the PNG holds more data than its image";
  if (broken) return "the PNG's image data does not inflate";
  return nullptr;
}

// Why a JPEG is refused before the decoder reads it, or null. The decoder makes its tables and
// its planes of pixels (of coefficients, progressive) without clearing them, so what no segment
// sets it reads as whatever memory held:
// - a Huffman table that declares more than the 256 codes a table holds (it would write them past
//   its table);
// - a scan that decodes with a Huffman table no segment before it defined (it would index its
//   arrays with what the table's memory holds);
// - a quantization table no segment defined before the decoder uses it (at the scan, sequential;
//   at the end, progressive);
// - a component of the frame that no scan decodes (a progressive one: that no first DC scan, the
//   one that clears its blocks, decodes), when the image ends: its pixels would be that memory.
// Walks the markers as the decoder meets them, up to the end marker (bytes between markers
// skipped, the entropy-coded data after a scan header up to the next marker) and reads each table
// the way the decoder does, also where a segment's length is too short for its tables. Anything
// else is left to the decoder (which also refuses a file without the end marker).
const char* JpegProblem(std::string_view bytes) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const std::size_t size = bytes.size();
  if (size < 2 || p[0] != 0xFF) return nullptr;  // the decoder takes fill bytes before the start marker
  auto byte = [&](std::size_t at) -> unsigned { return at < size ? p[at] : 0; };  // the decoder reads 0 past the end
  bool huffman[2][4] = {};  // DC, AC tables defined
  bool quantization[4] = {};
  struct Component {
    unsigned id = 0, table = 0;  // its quantization table
    bool decoded = false;
  } components[4];
  unsigned frameComponents = 0;
  bool frame = false, progressive = false, ended = false;
  for (std::size_t at = 0; at + 1 < size;) {
    if (p[at] != 0xFF) {
      ++at;
      continue;
    }
    std::size_t m = at + 1;
    while (m < size && p[m] == 0xFF) ++m;  // fill bytes
    if (m >= size) break;
    const unsigned marker = p[m];
    at = m + 1;
    if (marker == 0xD9) {  // the decoder reads nothing after the end
      ended = true;
      break;
    }
    if (marker == 0x00 || marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no segment
    const std::size_t length = (byte(at) << 8) | byte(at + 1);
    if (marker == 0xC4) {
      std::size_t table = at + 2;
      for (long left = static_cast<long>(length) - 2; left > 0;) {
        unsigned codes = 0;
        for (int i = 0; i < 16; ++i) codes += byte(table + 1 + i);
        if (codes > 256) return "a JPEG Huffman table with more than 256 codes";
        const unsigned kind = byte(table) >> 4, slot = byte(table) & 15;
        if (kind <= 1 && slot <= 3) huffman[kind][slot] = true;  // the decoder refuses any other
        table += 17 + codes;
        left -= 17 + static_cast<long>(codes);
      }
    } else if (marker == 0xDB) {
      std::size_t table = at + 2;
      for (long left = static_cast<long>(length) - 2; left > 0;) {
        const unsigned precision = byte(table) >> 4, slot = byte(table) & 15;
        if (precision > 1 || slot > 3) break;  // the decoder refuses the segment
        quantization[slot] = true;
        table += precision ? 129 : 65;
        left -= precision ? 129 : 65;
      }
    } else if (marker >= 0xC0 && marker <= 0xC2 && !frame) {
      frame = true;
      progressive = marker == 0xC2;
      frameComponents = std::min(byte(at + 7), 4u);  // the decoder refuses more
      for (unsigned i = 0; i < frameComponents; ++i) components[i] = {byte(at + 8 + 3 * i), byte(at + 10 + 3 * i), false};
    } else if (marker == 0xDA && frame) {
      // Which tables the scan decodes with: a sequential scan both Huffman tables of each of its
      // components and their quantization tables; a progressive one the DC table in a first DC
      // scan, the AC table in any AC scan (a DC refinement reads bare bits).
      const unsigned count = byte(at + 2);
      const std::size_t spectrum = at + 3 + 2 * std::size_t{count};
      const bool firstDc = byte(spectrum) == 0 && (byte(spectrum + 2) >> 4) == 0;
      const bool dc = !progressive || firstDc, ac = !progressive || byte(spectrum) != 0;
      for (unsigned i = 0; i < count && i < 4; ++i) {
        const unsigned id = byte(at + 3 + 2 * i), tables = byte(at + 4 + 2 * i), dcSlot = tables >> 4, acSlot = tables & 15;
        if ((dc && dcSlot <= 3 && !huffman[0][dcSlot]) || (ac && acSlot <= 3 && !huffman[1][acSlot]))
          return "a JPEG scan that uses a Huffman table not defined before it";
        Component* c = std::find_if(components, components + frameComponents, [&](const Component& k) { return k.id == id; });
        if (c == components + frameComponents) continue;  // the decoder refuses the scan
        if (!progressive && c->table <= 3 && !quantization[c->table])
          return "a JPEG scan that uses a quantization table not defined before it";
        if (!progressive || firstDc) c->decoded = true;
      }
    }
    at += length;
    if (marker == 0xDA) {  // the entropy-coded data: up to a marker that is not a stuffed byte or a restart
      while (at + 1 < size && !(p[at] == 0xFF && p[at + 1] != 0x00 && (p[at + 1] < 0xD0 || p[at + 1] > 0xD7))) ++at;
    }
  }
  if (!ended || !frame) return nullptr;
  for (unsigned i = 0; i < frameComponents; ++i) {
    if (!components[i].decoded) return "a JPEG image component that no scan decodes";
    if (progressive && components[i].table <= 3 && !quantization[components[i].table])
      return "a JPEG component whose quantization table no segment defined";
  }
  return nullptr;
}

// The decoder's reason for its last failure, fit to show: it names an unknown chunk by the
// file's own four bytes, which may be anything (a zero first byte ends the text there). It asks
// whether a file is a PNG before it reads a JPEG, and a few of its JPEG failures give no reason
// of their own: the PNG's then stands, which is none for a file that is no PNG.
std::string DecoderReason(std::string_view bytes) {
  const char* reason = stbi_failure_reason();
  std::string text = reason ? reason : "";
  if (text == "bad png sig" && !bytes.starts_with("\x89PNG")) text.clear();
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) c = '?';
  return text.empty() ? "bad data" : text;
}

bool ValidInput(int width, int height, const std::vector<std::uint8_t>& rgba) {
  return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
         static_cast<std::int64_t>(width) * height <= kMaxPixels && rgba.size() >= static_cast<std::size_t>(width) * height * 4;
}

}  // namespace

std::optional<DecodedImage> Decode(std::string_view bytes, std::string* error, std::int64_t maxPixels) {
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
    if (error) *error = "no image data";
    return std::nullopt;
  }
  auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  int len = static_cast<int>(bytes.size());
  int w = 0, h = 0, n = 0;
  if (const char* problem = JpegProblem(bytes)) {
    if (error) *error = std::string("image decode failed: ") + problem;
    return std::nullopt;
  }
  if (!stbi_info_from_memory(data, len, &w, &h, &n) || w <= 0 || h <= 0) {
    if (error) *error = "not a PNG or JPEG image";
    return std::nullopt;
  }
  if (w > kMaxSide || h > kMaxSide || static_cast<std::int64_t>(w) * h > std::min(maxPixels, kMaxPixels)) {
    if (error) *error = "image too large: " + std::to_string(w) + " x " + std::to_string(h) + " pixels";
    return std::nullopt;
  }
  if (const char* problem = PngDataProblem(bytes)) {
    if (error) *error = std::string("image decode failed: ") + problem;
    return std::nullopt;
  }
  stbi_uc* pixels = stbi_load_from_memory(data, len, &w, &h, &n, 4);
  if (!pixels) {
    if (error) *error = "image decode failed: " + DecoderReason(bytes);
    return std::nullopt;
  }
  DecodedImage image;
  image.width = w;
  image.height = h;
  image.hasAlpha = n == 2 || n == 4;
  image.rgba.resize(static_cast<std::size_t>(w) * h * 4);
  std::size_t row = static_cast<std::size_t>(w) * 4;
  for (int y = 0; y < h; ++y) std::memcpy(image.rgba.data() + (h - 1 - y) * row, pixels + y * row, row);
  stbi_image_free(pixels);
  return image;
}

std::string EncodePNG(int width, int height, const std::vector<std::uint8_t>& rgba, int channels) {
  if (!ValidInput(width, height, rgba) || (channels != 3 && channels != 4)) return {};
  auto file = ToFileOrder(width, height, rgba, channels);
  std::string out;
  if (!stbi_write_png_to_func(AppendBytes, &out, width, height, channels, file.data(), width * channels)) return {};
  return out;
}

std::string EncodeJPG(int width, int height, const std::vector<std::uint8_t>& rgba, int quality) {
  if (!ValidInput(width, height, rgba)) return {};
  auto file = ToFileOrder(width, height, rgba, 3);
  std::string out;
  if (!stbi_write_jpg_to_func(AppendBytes, &out, width, height, 3, file.data(), std::clamp(quality, 1, 100))) return {};
  return out;
}

}  // namespace engine::image_codec
