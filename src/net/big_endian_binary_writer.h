#pragma once
// BigEndianBinaryWriter: a binary writer over a MemoryStream. The base order of every
// multi-byte write is little-endian; the unsigned 16-bit, both 32-bit and the unsigned 64-bit
// writes are big-endian. The signed 16-bit and signed 64-bit writes, floats and doubles stay
// little-endian (the signed 64-bit write thus matches the reader's little-endian 64-bit reads).

#include <bit>
#include <cstdint>
#include <span>

#include "src/net/memory_stream.h"

namespace shell {

class BigEndianBinaryWriter {
 public:
  explicit BigEndianBinaryWriter(MemoryStream& stream) : stream_(&stream) {}

  void WriteByte(std::uint8_t v) { Put<1, false>(v); }
  void WriteInt16(std::int16_t v) { Put<2, false>(static_cast<std::uint16_t>(v)); }
  void WriteUInt16(std::uint16_t v) { Put<2, true>(v); }
  void WriteInt32(std::int32_t v) { Put<4, true>(static_cast<std::uint32_t>(v)); }
  void WriteUInt32(std::uint32_t v) { Put<4, true>(v); }
  void WriteInt64(std::int64_t v) { Put<8, false>(static_cast<std::uint64_t>(v)); }
  void WriteUInt64(std::uint64_t v) { Put<8, true>(v); }
  void WriteSingle(float v) { Put<4, false>(std::bit_cast<std::uint32_t>(v)); }
  void WriteDouble(double v) { Put<8, false>(std::bit_cast<std::uint64_t>(v)); }
  void WriteBytes(std::span<const std::uint8_t> bytes) { stream_->Write(bytes.data(), bytes.size()); }

  // Nothing is buffered: the bytes are in the stream after every write.
  void Flush() {}
  void Close() { stream_ = nullptr; }

 private:
  template <std::size_t N, bool BigEndian, class U>
  void Put(U v) {
    StoreOctets<N, BigEndian>(stream_->WriteOctets(N), v);
  }

  MemoryStream* stream_;
};

}  // namespace shell
