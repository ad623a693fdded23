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
// Errors (all thrown): a fixed-width read past the end (EndOfStreamError, position at the end);
// a counted read whose count exceeds the remaining bytes (PacketBufferError, position back before
// the count); a string or byte array longer than 65535 bytes (PacketBufferError, nothing
// written); a write past the end of a fixed-size buffer (StreamError); any use after Close
// (PacketBufferError; a second Close does nothing).
//
// The script-side byte-buffer variants (WriteBuffer, ReadBuffer, ReadRemainingBuffer,
// ReadBase64Buffer, WriteRawBase64Buffer) carry the same bytes as WriteBytes, ReadBytes,
// ReadRemaining, ReadBase64 and WriteRawBase64.

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "src/net/big_endian_binary_reader.h"
#include "src/net/big_endian_binary_writer.h"
#include "src/net/memory_stream.h"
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
  PacketBuffer();
  // A fixed-size buffer over the given bytes (owned by the buffer), for reading; writes
  // overwrite in place.
  explicit PacketBuffer(Bytes bytes);
  // A fixed-size buffer over the caller's bytes, read and written in place (not copied; they
  // must outlive the buffer).
  static std::unique_ptr<PacketBuffer> InPlace(std::span<std::uint8_t> bytes);

  // Writer and reader refer to the stream: a buffer stays where it was made.
  PacketBuffer(const PacketBuffer&) = delete;
  PacketBuffer& operator=(const PacketBuffer&) = delete;
  ~PacketBuffer();

  void WriteByte(std::uint8_t v) { Writer().WriteByte(v); }
  void WriteShort(std::uint16_t v) { Writer().WriteUInt16(v); }
  void WriteInt(std::int32_t v) { Writer().WriteInt32(v); }
  void WriteUInt(std::uint32_t v) { Writer().WriteUInt32(v); }
  void WriteLong(std::int64_t v) { Writer().WriteInt64(v); }
  void WriteFloat(float v) { Writer().WriteSingle(ReverseBytes(v)); }
  void WriteDouble(double v) { Writer().WriteDouble(ReverseBytes(v)); }
  void WriteString(std::string_view text);
  void WriteBytes(std::span<const std::uint8_t> bytes);
  void WriteRawBytes(std::span<const std::uint8_t> bytes) { Writer().WriteBytes(bytes); }
  void WriteBase64Buffer(std::span<const std::uint8_t> data);
  void WriteRawBase64(std::span<const std::uint8_t> data);

  std::uint8_t ReadByte() { return Reader().ReadByte(); }
  std::uint16_t ReadShort() { return Reader().ReadUInt16(); }
  std::int32_t ReadInt() { return Reader().ReadInt32(); }
  std::uint32_t ReadUInt() { return Reader().ReadUInt32(); }
  std::int64_t ReadLong() { return Reader().ReadInt64(); }
  float ReadFloat() { return ReverseBytes(Reader().ReadSingle()); }
  double ReadDouble() { return ReverseBytes(Reader().ReadDouble()); }
  std::string ReadString();
  Bytes ReadBytes();
  Bytes ReadRemaining();
  Bytes ReadBase64();

  // The whole contents, from byte 0 to the length, whatever the position.
  Bytes ToBytes();
  void Flush();
  // Releases writer, reader and stream; every later operation (but Close) throws.
  void Close();
  bool IsClosed() const { return closed_; }

  // Every byte as two upper-case hexadecimal digits, concatenated.
  static std::string BytesToText(std::span<const std::uint8_t> bytes);

 private:
  explicit PacketBuffer(std::span<std::uint8_t> external);
  BigEndianBinaryWriter& Writer() {
    if (closed_) ThrowClosed();
    return writer_;
  }
  BigEndianBinaryReader& Reader() {
    if (closed_) ThrowClosed();
    return reader_;
  }
  [[noreturn]] static void ThrowClosed();
  // The counted bytes: count, then exactly that many bytes.
  Bytes ReadCounted();
  void WriteCounted(std::span<const std::uint8_t> bytes);

  MemoryStream stream_;
  BigEndianBinaryWriter writer_{stream_};
  BigEndianBinaryReader reader_{stream_};
  bool closed_ = false;
};

}  // namespace shell
