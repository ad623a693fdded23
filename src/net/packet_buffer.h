#pragma once
// PacketBuffer: the binary message buffer of the network road. Scripts build outgoing messages
// in it and read incoming ones from it. Wire layout of each value:
//   byte           1 byte
//   short          2 bytes, unsigned, big-endian (reads 0..65535)
//   int / uint     4 bytes, big-endian
//   long           8 bytes, two's complement, little-endian (written and read alike)
//   float / double IEEE 754, big-endian
//   string / bytes 16-bit big-endian byte count, then the bytes (strings as UTF-8)
//   raw bytes      the bytes alone; ReadRemaining takes everything to the end
//   Base64         16-bit big-endian count, then the Base64 text; raw Base64: the text alone
// Writer and reader share the stream's single position: a buffer is used either for writing
// (start empty, write, take ToBytes) or for reading (construct over received bytes).
//
// Counted reads (string, bytes, Base64) take as many bytes as remain up to their count: a count
// larger than what remains yields only the remaining bytes, and the buffer is then at its end.
//
// Errors (all thrown): a fixed-width read past the end, the 2-byte count of a counted read
// included (EndOfStreamError, position at the end); a string or byte array longer than 65535
// bytes (PacketBufferError, nothing written); a write past the end of a fixed-size buffer
// (StreamError); any operation after Close, a second Close included (StreamClosedError).
//
// Ownership: the buffer over bytes adopts the array it is given (a received frame's body is
// moved in, not copied). ToBytes returns a copy; TakeBytes hands the contents over without one
// (when the buffer owns them) and leaves the buffer empty. A buffer can be moved (the moved-from
// one is closed).

#include <bit>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "src/net/big_endian_binary_reader.h"
#include "src/net/big_endian_binary_writer.h"
#include "src/net/byte_order.h"
#include "src/net/memory_stream.h"
#include "src/net/raw_bytes.h"
#include "src/util/bytes.h"

namespace shell {

class PacketBufferError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class PacketBuffer {
 public:
  static constexpr std::size_t kMaxCounted = 65535;

  // An empty growable buffer for writing.
  PacketBuffer() = default;
  // A fixed-size buffer over the given bytes (adopted by the buffer), for reading; writes
  // overwrite in place.
  explicit PacketBuffer(Bytes bytes) : stream_(std::move(bytes)) {}
  explicit PacketBuffer(RawBytes bytes) : stream_(std::move(bytes)) {}
  // A fixed-size buffer over the caller's bytes, read and written in place (not copied; they
  // must outlive the buffer). Such a buffer never allocates (its TakeBytes hands a copy and
  // leaves it empty and fixed-size; Close releases nothing), so it may end without its
  // destructor.
  static std::unique_ptr<PacketBuffer> InPlace(std::span<std::uint8_t> bytes);
  static PacketBuffer Over(std::span<std::uint8_t> bytes) { return PacketBuffer(bytes); }

  PacketBuffer(const PacketBuffer&) = delete;
  PacketBuffer& operator=(const PacketBuffer&) = delete;
  PacketBuffer(PacketBuffer&& other) noexcept : stream_(std::move(other.stream_)) {}
  PacketBuffer& operator=(PacketBuffer&& other) noexcept {
    stream_ = std::move(other.stream_);
    return *this;
  }
  [[gnu::always_inline]] ~PacketBuffer() {}

  void WriteByte(std::uint8_t v) { Writer().WriteByte(v); }
  void WriteShort(std::uint16_t v) { Writer().WriteUInt16(v); }
  void WriteInt(std::int32_t v) { Writer().WriteInt32(v); }
  void WriteUInt(std::uint32_t v) { Writer().WriteUInt32(v); }
  void WriteLong(std::int64_t v) { Writer().WriteInt64(v); }
  // Floats and doubles: the value's bytes reversed, then the base (little-endian) write, which is
  // the big-endian write of the bit pattern.
  void WriteFloat(float v) { Writer().WriteUInt32(std::bit_cast<std::uint32_t>(v)); }
  void WriteDouble(double v) { Writer().WriteUInt64(std::bit_cast<std::uint64_t>(v)); }
  void WriteString(std::string_view text) {
    WriteCounted({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  }
  void WriteBytes(std::span<const std::uint8_t> bytes) { WriteCounted(bytes); }
  void WriteRawBytes(std::span<const std::uint8_t> bytes) { Writer().WriteBytes(bytes); }
  void WriteBase64Buffer(std::span<const std::uint8_t> data);
  void WriteRawBase64(std::span<const std::uint8_t> data);

  std::uint8_t ReadByte() { return Reader().ReadByte(); }
  std::uint16_t ReadShort() { return Reader().ReadUInt16(); }
  std::int32_t ReadInt() { return Reader().ReadInt32(); }
  std::uint32_t ReadUInt() { return Reader().ReadUInt32(); }
  std::int64_t ReadLong() { return Reader().ReadInt64(); }
  float ReadFloat() { return std::bit_cast<float>(Reader().ReadUInt32()); }
  double ReadDouble() { return std::bit_cast<double>(ReverseBytes(Reader().ReadUInt64())); }
  std::string ReadString();
  Bytes ReadBytes();
  Bytes ReadRemaining();
  Bytes ReadBase64();
  // The counted bytes and the remaining bytes in place, without a copy (valid until the next
  // write or Close).
  std::span<const std::uint8_t> ReadBytesView();
  std::span<const std::uint8_t> ReadRemainingView();

  // The whole contents, from byte 0 to the length, whatever the position: a copy, in place, or
  // handed over (the buffer is then empty; a growable one stays growable).
  Bytes ToBytes();
  std::span<const std::uint8_t> View() { return stream_.View(); }
  RawBytes TakeBytes() { return stream_.Take(); }
  void Flush();
  // Releases writer, reader and stream; every later operation throws.
  void Close();
  bool IsClosed() const { return stream_.IsClosed(); }

  // Every byte as two upper-case hexadecimal digits, concatenated.
  static std::string BytesToText(std::span<const std::uint8_t> bytes);

 private:
  explicit PacketBuffer(std::span<std::uint8_t> external) : stream_(external) {}
  // The stream checks for Close on its slow paths (a closed stream has no room).
  BigEndianBinaryWriter Writer() { return BigEndianBinaryWriter(stream_); }
  BigEndianBinaryReader Reader() { return BigEndianBinaryReader(stream_); }
  void WriteCounted(std::span<const std::uint8_t> bytes);

  MemoryStream stream_;
};

}  // namespace shell
