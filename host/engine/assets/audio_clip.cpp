/*
 * Builds clips either as silence of a given length or by decoding WAV bytes into interleaved
 * floats. FromWav first walks the chunks, noting the format fields and where the sample data lies,
 * and converts only after the walk, once the encoding is known to be supported. Each failure is
 * logged and returns null before a clip reaches the AssetStore.
 */
#include "host/engine/assets/audio_clip.h"

#include <cstdint>
#include <cstring>

#include "host/engine/core/log.h"

namespace engine {
namespace {

// Little-endian: 44 AC 00 00 reads as 44100. Bytes pass through uint8_t because char may be signed
// and would smear its sign over the higher bits. The caller makes sure that four bytes remain.
std::uint32_t U32(const std::string& b, std::size_t at) {
  return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8 |
         static_cast<std::uint8_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 3])) << 24;
}
std::uint16_t U16(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8);
}

}  // namespace

AudioClip* AudioClip::Create(std::string name, int lengthSamples, int channels, int frequency) {
  if (lengthSamples < 0 || channels <= 0 || frequency <= 0) {
    Debug::LogError("AudioClip.Create: invalid parameters for " + Quoted(name));
    return nullptr;
  }
  auto* clip = AssetStore::Adopt(std::unique_ptr<AudioClip>(new AudioClip(std::move(name), lengthSamples, channels, frequency)));
  // Widening before the multiplication keeps the sample count from overflowing int. A length of
  // zero gives an empty clip.
  clip->data_.assign(static_cast<std::size_t>(lengthSamples) * channels, 0.0f);
  return clip;
}

AudioClip* AudioClip::FromWav(std::string name, const std::string& b) {
  auto fail = [&](const std::string& why) -> AudioClip* {
    Debug::LogError("AudioClip " + Quoted(name) + ": " + why);
    return nullptr;
  };
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return fail("not a WAV file");
  std::size_t at = 12;
  int format = 0, channels = 0, rate = 0, bits = 0;
  const char* data = nullptr;
  std::size_t dataSize = 0;
  while (at + 8 <= b.size()) {
    std::string id = b.substr(at, 4);
    std::size_t size = U32(b, at + 4);
    std::size_t body = at + 8;
    // The loop condition guarantees body <= b.size(), so this subtraction cannot wrap, whereas
    // body + size might on a narrow size_t.
    if (size > b.size() - body) {
      if (id == "data") size = b.size() - body;  // a truncated data chunk: keep what is there
      else return fail("truncated WAV chunk '" + id + "'");
    }
    if (id == "fmt ") {
      if (size < 16) return fail("bad format chunk");
      format = U16(b, body);
      channels = U16(b, body + 2);
      rate = static_cast<int>(U32(b, body + 4));
      bits = U16(b, body + 14);
      // The sub-format's first two bytes sit at offset 24, hence the 26-byte minimum. A shorter
      // chunk keeps 0xFFFE and is refused below as unsupported.
      if (format == 0xFFFE && size >= 26) format = U16(b, body + 24);  // extensible: sub-format
    } else if (id == "data") {
      data = b.data() + body;
      dataSize = size;
    }
    // Chunks are padded to even length: a 5-byte body is followed by one pad byte that its size
    // does not count.
    at = body + size + (size & 1);
  }
  // Also keeps the frame division below from dividing by zero channels.
  if (!channels || !rate || !bits) return fail("missing format chunk");
  if (!data) return fail("missing data chunk");
  bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  bool flt = format == 3 && bits == 32;
  if (!pcm && !flt) return fail("unsupported WAV encoding");
  std::size_t bytesPerSample = static_cast<std::size_t>(bits / 8);
  // An incomplete last frame is dropped: 10 bytes of 16-bit stereo, at 4 bytes a frame, give 2
  // frames.
  std::size_t frames = dataSize / (bytesPerSample * channels);
  auto* clip = AssetStore::Adopt(std::unique_ptr<AudioClip>(
      new AudioClip(std::move(name), static_cast<int>(frames), channels, rate)));
  clip->data_.resize(frames * channels);
  for (std::size_t i = 0; i < frames * channels; ++i) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(data + i * bytesPerSample);
    float v = 0.0f;
    if (flt) {
      std::uint32_t u = p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
      std::memcpy(&v, &u, 4);
    } else if (bits == 8) {
      // 8-bit WAV samples are unsigned around 128: 0 becomes -1 and 128 becomes 0.
      v = (p[0] - 128) / 128.0f;
    } else if (bits == 16) {
      v = static_cast<std::int16_t>(p[0] | p[1] << 8) / 32768.0f;
    } else if (bits == 24) {
      // The three bytes go into the top of the word so that the shift back extends the sign: FF FF
      // FF becomes -1.
      std::int32_t s = (p[0] << 8 | p[1] << 16 | p[2] << 24) >> 8;
      v = s / 8388608.0f;
    } else {
      std::int32_t s = static_cast<std::int32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24);
      // Divides in double, which holds every 32-bit integer exactly, so rounding happens only in
      // the cast to float.
      v = static_cast<float>(s / 2147483648.0);
    }
    clip->data_[i] = v;
  }
  return clip;
}

}  // namespace engine
