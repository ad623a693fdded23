#pragma once
// BigEndianBinaryReader: a binary reader over a MemoryStream. The base order of every
// multi-byte read is little-endian; the unsigned 16-bit and both 32-bit reads are big-endian.
// A fixed-width read past the end throws EndOfStreamError and leaves the position at the end.

#include <cstdint>
#include <cstring>

#include "src/net/byte_order.h"
#include "src/net/memory_stream.h"

namespace shell {

class BigEndianBinaryReader {
 public:
  explicit BigEndianBinaryReader(MemoryStream& stream) : stream_(&stream) {}

  std::uint8_t ReadByte() { return Get<std::uint8_t>(); }
  std::int16_t ReadInt16() { return FromLittle(Get<std::int16_t>()); }
  std::uint16_t ReadUInt16() { return ReverseBytes(FromLittle(Get<std::uint16_t>())); }
  std::int32_t ReadInt32() { return ReverseBytes(FromLittle(Get<std::int32_t>())); }
  std::uint32_t ReadUInt32() { return ReverseBytes(FromLittle(Get<std::uint32_t>())); }
  std::int64_t ReadInt64() { return FromLittle(Get<std::int64_t>()); }
  std::uint64_t ReadUInt64() { return FromLittle(Get<std::uint64_t>()); }
  float ReadSingle() { return FromLittle(Get<float>()); }
  double ReadDouble() { return FromLittle(Get<double>()); }
  // Up to `count` bytes (fewer at the end of the stream).
  Bytes ReadBytes(std::size_t count) {
    const std::size_t n = count < stream_->Remaining() ? count : stream_->Remaining();
    Bytes out(n);
    stream_->Read(out.data(), n);
    return out;
  }

  void Close() { stream_ = nullptr; }

 private:
  template <typename T>
  static T FromLittle(T v) {
    return std::endian::native == std::endian::little ? v : ReverseBytes(v);
  }
  template <typename T>
  T Get() {
    const std::uint8_t* p = stream_->ReadSpan(sizeof(T));
    if (!p) throw EndOfStreamError();
    T v;
    std::memcpy(&v, p, sizeof(T));
    return v;
  }

  MemoryStream* stream_;
};

}  // namespace shell
