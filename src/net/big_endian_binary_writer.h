#pragma once
// BigEndianBinaryWriter: a binary writer over a MemoryStream. The base order of every
// multi-byte write is little-endian; the unsigned 16-bit, both 32-bit and the unsigned 64-bit
// writes are big-endian. The signed 16-bit and signed 64-bit writes, floats and doubles stay
// little-endian (the signed 64-bit write thus matches the reader's little-endian 64-bit reads).

#include <cstdint>
#include <cstring>
#include <span>

#include "src/net/byte_order.h"
#include "src/net/memory_stream.h"

namespace shell {

class BigEndianBinaryWriter {
 public:
  explicit BigEndianBinaryWriter(MemoryStream& stream) : stream_(&stream) {}

  void WriteByte(std::uint8_t v) { stream_->Write(&v, 1); }
  void WriteInt16(std::int16_t v) { Put(ToLittle(v)); }
  void WriteUInt16(std::uint16_t v) { Put(ToLittle(ReverseBytes(v))); }
  void WriteInt32(std::int32_t v) { Put(ToLittle(ReverseBytes(v))); }
  void WriteUInt32(std::uint32_t v) { Put(ToLittle(ReverseBytes(v))); }
  void WriteInt64(std::int64_t v) { Put(ToLittle(v)); }
  void WriteUInt64(std::uint64_t v) { Put(ToLittle(ReverseBytes(v))); }
  void WriteSingle(float v) { Put(ToLittle(v)); }
  void WriteDouble(double v) { Put(ToLittle(v)); }
  void WriteBytes(std::span<const std::uint8_t> bytes) { stream_->Write(bytes.data(), bytes.size()); }

  // Nothing is buffered: the bytes are in the stream after every write.
  void Flush() {}
  void Close() { stream_ = nullptr; }

 private:
  template <typename T>
  static T ToLittle(T v) {
    return std::endian::native == std::endian::little ? v : ReverseBytes(v);
  }
  template <typename T>
  void Put(T v) {
    std::memcpy(stream_->WriteSpan(sizeof(T)), &v, sizeof(T));
  }

  MemoryStream* stream_;
};

}  // namespace shell
