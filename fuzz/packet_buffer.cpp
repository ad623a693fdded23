// Packet buffer reads against a model of the wire layout. The input is a count of operations,
// the operations (one byte each) and then the bytes the buffer reads.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "src/net/packet_buffer.h"
#include "src/util/base64_codec.h"

using shell::Bytes;
using shell::PacketBuffer;

namespace {

[[noreturn]] void Fail(const char* what, int op, std::size_t at) {
  std::fprintf(stderr, "packet buffer differs from the model: %s (operation %d at byte %zu)\n", what, op, at);
  std::abort();
}

// Other stands for any std::exception besides the two stream errors; only the Base64 case accepts
// it as a right answer.
enum class Outcome { Value, EndOfStream, Closed, Other };

// Keeps a reference, so the byte vector must outlive it. pos never passes bytes.size(), which
// keeps the subtraction in Remaining from wrapping.
struct Model {
  const std::vector<std::uint8_t>& bytes;
  std::size_t pos = 0;
  bool closed = false;

  std::size_t Remaining() const { return bytes.size() - pos; }
  // A short read still uses up what is left: with 3 bytes remaining, a 4-byte read yields nothing
  // and the next 1-byte read fails too. Bytes 01 02 give 0x0102 big-endian and 0x0201
  // little-endian. Width must stay at 8 or below, or the shifts leave the 64-bit value.
  std::optional<std::uint64_t> Fixed(std::size_t width, bool bigEndian) {
    if (Remaining() < width) {
      pos = bytes.size();
      return std::nullopt;
    }
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < width; ++i) {
      // Widened before shifting, since a plain byte would be promoted to int and the shifts of an
      // 8-byte value would overflow it.
      const std::uint64_t b = bytes[pos + i];
      v |= bigEndian ? b << (8 * (width - 1 - i)) : b << (8 * i);
    }
    pos += width;
    return v;
  }
  // Only a missing two-byte count is a failure; a count larger than the rest is cut to it. Bytes
  // 00 05 41 42 give the two bytes 41 42 and leave nothing.
  std::optional<Bytes> Counted() {
    auto count = Fixed(2, true);
    if (!count) return std::nullopt;
    const std::size_t n = std::min<std::size_t>(*count, Remaining());
    Bytes out(bytes.begin() + static_cast<std::ptrdiff_t>(pos), bytes.begin() + static_cast<std::ptrdiff_t>(pos + n));
    pos += n;
    return out;
  }
  Bytes Rest() {
    Bytes out(bytes.begin() + static_cast<std::ptrdiff_t>(pos), bytes.end());
    pos = bytes.size();
    return out;
  }
};

// The stream errors are caught ahead of std::exception, whose handler would otherwise take any
// error derived from it.
template <class F>
Outcome Run(F&& f) {
  try {
    f();
    return Outcome::Value;
  } catch (const shell::StreamClosedError&) {
    return Outcome::Closed;
  } catch (const shell::EndOfStreamError&) {
    return Outcome::EndOfStream;
  } catch (const std::exception&) {
    return Outcome::Other;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // For size 4 and a first byte of 50, 50 % 48 gives 2 operations and the last byte is the body.
  // The empty input has to be turned away first, or size - 1 would wrap.
  const std::size_t ops = std::min<std::size_t>(data[0] % 48, size - 1);
  const std::uint8_t* op = data + 1;
  const std::vector<std::uint8_t> body(data + 1 + ops, data + size);
  PacketBuffer buffer{Bytes(body)};
  Model model{body};

  for (std::size_t k = 0; k < ops; ++k) {
    const int code = op[k] % 14;
    // Taken before the model moves, so a failure reports where the operation began.
    const std::size_t at = model.pos;
    // Once closed, every code but 13 becomes a ReadByte, and a second Close must raise as well.
    if (model.closed) {
      const Outcome o = Run([&] {
        if (code == 13)
          buffer.Close();
        else
          (void)buffer.ReadByte();
      });
      if (o != Outcome::Closed) Fail("an operation after Close did not raise StreamClosedError", code, at);
      continue;
    }
    // Buffer and model both advance even when the read fails, so the next operation compares from
    // the same position.
    auto expectFixed = [&](std::size_t width, bool bigEndian, auto read) {
      std::uint64_t got = 0;
      const Outcome o = Run([&] { got = read(); });
      const auto want = model.Fixed(width, bigEndian);
      if (!want) {
        if (o != Outcome::EndOfStream) Fail("a read past the end did not raise EndOfStreamError", code, at);
      } else if (o != Outcome::Value || got != *want) {
        Fail("a fixed-width value", code, at);
      }
    };
    // Rest always gives a value, so ReadRemaining at the end must return empty bytes rather than
    // raise.
    auto expectBytes = [&](std::optional<Bytes> want, Outcome o, const Bytes& got) {
      if (!want) {
        if (o != Outcome::EndOfStream) Fail("a count past the end did not raise EndOfStreamError", code, at);
      } else if (o != Outcome::Value || got != *want) {
        Fail("counted or remaining bytes", code, at);
      }
    };
    switch (code) {
      case 0: expectFixed(1, true, [&] { return std::uint64_t{buffer.ReadByte()}; }); break;
      case 1: expectFixed(2, true, [&] { return std::uint64_t{buffer.ReadShort()}; }); break;
      // Through uint32 first: -1 converted directly would fill all 64 bits and differ from the
      // model's 0xFFFFFFFF.
      case 2: expectFixed(4, true, [&] { return std::uint64_t(std::uint32_t(buffer.ReadInt())); }); break;
      case 3: expectFixed(4, true, [&] { return std::uint64_t{buffer.ReadUInt()}; }); break;
      // The one little-endian read in the set.
      case 4: expectFixed(8, false, [&] { return std::uint64_t(buffer.ReadLong()); }); break;
      // Compared as bits, because a NaN never equals itself and -0 equals 0.
      case 5: expectFixed(4, true, [&] { return std::uint64_t{std::bit_cast<std::uint32_t>(buffer.ReadFloat())}; }); break;
      case 6: expectFixed(8, true, [&] { return std::bit_cast<std::uint64_t>(buffer.ReadDouble()); }); break;
      case 7: {
        std::string got;
        const Outcome o = Run([&] { got = buffer.ReadString(); });
        expectBytes(model.Counted(), o, Bytes(got.begin(), got.end()));
        break;
      }
      case 8: {
        Bytes got;
        const Outcome o = Run([&] { got = buffer.ReadBytes(); });
        expectBytes(model.Counted(), o, got);
        break;
      }
      case 9: {
        Bytes got;
        const Outcome o = Run([&] { got = buffer.ReadRemaining(); });
        expectBytes(model.Rest(), o, got);
        break;
      }
      case 10: {
        // Base64: the counted text through the codec; a text without a decoding raises
        // std::invalid_argument, which the buffer passes on.
        Bytes got;
        const Outcome o = Run([&] { got = buffer.ReadBase64(); });
        const auto text = model.Counted();
        if (!text) {
          if (o != Outcome::EndOfStream) Fail("a Base64 count past the end", code, at);
          break;
        }
        std::optional<Bytes> want;
        try {
          want = shell::Base64Codec::Instance().Decode(*text);
        } catch (const std::invalid_argument&) {
        }
        // The counted text is consumed even when it does not decode, so the model has already
        // moved past it. The expected bytes come from the same codec, which makes this a check of
        // framing and error passing, not of the decoding itself.
        if (want ? (o != Outcome::Value || got != *want) : o != Outcome::Other) Fail("a Base64 read", code, at);
        break;
      }
      case 11: {
        Bytes got;
        const Outcome o = Run([&] {
          auto v = buffer.ReadBytesView();
          got.assign(v.begin(), v.end());
        });
        expectBytes(model.Counted(), o, got);
        break;
      }
      case 12: {
        // The contents whatever the position; the position stays.
        Bytes got;
        const Outcome o = Run([&] { got = buffer.ToBytes(); });
        // The model is left alone here, so a ToBytes that moved the position would show up in a
        // later read.
        if (o != Outcome::Value || got != body) Fail("ToBytes", code, at);
        break;
      }
      case 13:
        if (Run([&] { buffer.Close(); }) != Outcome::Value) Fail("the first Close raised", code, at);
        model.closed = true;
        break;
    }
  }
  return 0;
}
