#pragma once
// BigEndianBinaryReader: a binary reader over a MemoryStream. The base order of every
// multi-byte read is little-endian; the unsigned 16-bit and both 32-bit reads are big-endian.
// A fixed-width read past the end throws EndOfStreamError and leaves the position at the end.

#include <bit>
#include <cstdint>

#include "src/net/memory_stream.h"

namespace shell {

class BigEndianBinaryReader {
 public:
  explicit BigEndianBinaryReader(MemoryStream& stream) : stream_(&stream) {}

  std::uint8_t ReadByte() { return Get<1, false, std::uint8_t>(); }
  std::int16_t ReadInt16() { return static_cast<std::int16_t>(Get<2, false, std::uint16_t>()); }
  std::uint16_t ReadUInt16() { return Get<2, true, std::uint16_t>(); }
  std::int32_t ReadInt32() { return static_cast<std::int32_t>(Get<4, true, std::uint32_t>()); }
  std::uint32_t ReadUInt32() { return Get<4, true, std::uint32_t>(); }
  std::int64_t ReadInt64() { return static_cast<std::int64_t>(Get<8, false, std::uint64_t>()); }
  std::uint64_t ReadUInt64() { return Get<8, false, std::uint64_t>(); }
  float ReadSingle() { return std::bit_cast<float>(Get<4, false, std::uint32_t>()); }
  double ReadDouble() { return std::bit_cast<double>(Get<8, false, std::uint64_t>()); }
  // Up to `count` bytes (fewer at the end of the stream).
  Bytes ReadBytes(std::size_t count) {
    const std::size_t n = count < stream_->Remaining() ? count : stream_->Remaining();
    Bytes out(n);
    stream_->Read(out.data(), n);
    return out;
  }

  void Close() { stream_ = nullptr; }

 private:
  template <std::size_t N, bool BigEndian, class U>
  U Get() {
    return LoadOctets<N, BigEndian, U>(stream_->ReadFixed(N));
  }

  MemoryStream* stream_;
};

}  // namespace shell
