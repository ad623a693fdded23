#include "src/net/packet_buffer.h"

#include "src/net/names.h"
#include "src/util/base64_codec.h"

namespace shell {

PacketBuffer::PacketBuffer() = default;

PacketBuffer::PacketBuffer(Bytes bytes) : stream_(std::move(bytes)) {}

PacketBuffer::PacketBuffer(std::span<std::uint8_t> external) : stream_(external) {}

std::unique_ptr<PacketBuffer> PacketBuffer::InPlace(std::span<std::uint8_t> bytes) {
  return std::unique_ptr<PacketBuffer>(new PacketBuffer(bytes));
}

PacketBuffer::~PacketBuffer() = default;

void PacketBuffer::ThrowClosed() { throw PacketBufferError(names::kPacketBufferClosed); }

void PacketBuffer::WriteCounted(std::span<const std::uint8_t> bytes) {
  BigEndianBinaryWriter& writer = Writer();
  if (bytes.size() > kMaxCounted) throw PacketBufferError(names::kPacketCountTooLarge);
  // Checked up front so that a fixed-size buffer never keeps a count without its bytes.
  if (!stream_.CanGrow() && stream_.Remaining() < 2 + bytes.size())
    throw StreamError(names::kStreamNotExpandable);
  writer.WriteUInt16(static_cast<std::uint16_t>(bytes.size()));
  writer.WriteBytes(bytes);
}

Bytes PacketBuffer::ReadCounted() {
  BigEndianBinaryReader& reader = Reader();
  const std::size_t start = stream_.Position();
  const std::uint16_t count = reader.ReadUInt16();
  if (count > stream_.Remaining()) {
    stream_.SetPosition(start);
    throw PacketBufferError(names::kPacketCountPastEnd);
  }
  return reader.ReadBytes(count);
}

void PacketBuffer::WriteString(std::string_view text) {
  WriteCounted({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

void PacketBuffer::WriteBytes(std::span<const std::uint8_t> bytes) { WriteCounted(bytes); }

void PacketBuffer::WriteBase64Buffer(std::span<const std::uint8_t> data) {
  Writer();
  WriteCounted(Base64Codec::Instance().Encode(data));
}

void PacketBuffer::WriteRawBase64(std::span<const std::uint8_t> data) {
  Writer().WriteBytes(Base64Codec::Instance().Encode(data));
}

std::string PacketBuffer::ReadString() {
  const Bytes bytes = ReadCounted();
  return std::string(bytes.begin(), bytes.end());
}

Bytes PacketBuffer::ReadBytes() { return ReadCounted(); }

Bytes PacketBuffer::ReadRemaining() {
  BigEndianBinaryReader& reader = Reader();
  return reader.ReadBytes(stream_.Remaining());
}

Bytes PacketBuffer::ReadBase64() { return Base64Codec::Instance().Decode(ReadCounted()); }

Bytes PacketBuffer::ToBytes() {
  Writer().Flush();
  return stream_.ToArray();
}

void PacketBuffer::Flush() { Writer().Flush(); }

void PacketBuffer::Close() {
  if (closed_) return;  // closing again changes nothing
  closed_ = true;
  writer_.Close();
  reader_.Close();
  stream_.Close();
}

std::string PacketBuffer::BytesToText(std::span<const std::uint8_t> bytes) {
  const char* kDigits = names::kBytesToTextDigits;
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const std::uint8_t b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

}  // namespace shell
