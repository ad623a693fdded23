/*
 * Holds the buffer operations that do more than forward to a writer or reader: counted and Base64
 * writes, counted and remaining reads, and a hexadecimal dump. Counted writes meet in WriteCounted
 * and counted reads in ReadBytesView, so the two-byte prefix is handled once for each direction.
 * The owning reads copy out of the views.
 */
#include "src/net/packet_buffer.h"

#include "src/net/names.h"
#include "src/util/base64_codec.h"

namespace shell {

std::unique_ptr<PacketBuffer> PacketBuffer::InPlace(std::span<std::uint8_t> bytes) {
  return std::unique_ptr<PacketBuffer>(new PacketBuffer(bytes));
}

void PacketBuffer::WriteCounted(std::span<const std::uint8_t> bytes) {
  // Checked before the size, so a closed buffer reports that it is closed even when the bytes are
  // also too many.
  stream_.ThrowIfClosed();
  BigEndianBinaryWriter writer = Writer();
  if (bytes.size() > kMaxCounted) throw PacketBufferError(names::kPacketCountTooLarge);
  // Checked up front so that a fixed-size buffer never keeps a count without its bytes.
  if (!stream_.CanGrow() && stream_.Remaining() < 2 + bytes.size())
    throw StreamError(names::kStreamNotExpandable);
  // The limit above keeps this cast lossless; 300 bytes give the prefix 01 2C.
  writer.WriteUInt16(static_cast<std::uint16_t>(bytes.size()));
  writer.WriteBytes(bytes);
}

void PacketBuffer::WriteBase64Buffer(std::span<const std::uint8_t> data) {
  stream_.ThrowIfClosed();
  // The limit applies to the encoded text, which is a third longer than the data: 50000 bytes are
  // already refused.
  WriteCounted(Base64Codec::Instance().Encode(data));
}

void PacketBuffer::WriteRawBase64(std::span<const std::uint8_t> data) {
  stream_.ThrowIfClosed();
  Writer().WriteBytes(Base64Codec::Instance().Encode(data));
}

std::span<const std::uint8_t> PacketBuffer::ReadBytesView() {
  const std::uint16_t count = Reader().ReadUInt16();
  // Remaining is measured after the count was consumed: 00 0A followed by four bytes gives n = 4.
  const std::size_t n = count < stream_.Remaining() ? count : stream_.Remaining();
  return {stream_.ReadSpan(n), n};
}

std::span<const std::uint8_t> PacketBuffer::ReadRemainingView() {
  const std::size_t n = stream_.Remaining();
  return {stream_.ReadSpan(n), n};
}

std::string PacketBuffer::ReadString() {
  const auto bytes = ReadBytesView();
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

Bytes PacketBuffer::ReadBytes() {
  const auto bytes = ReadBytesView();
  return Bytes(bytes.begin(), bytes.end());
}

Bytes PacketBuffer::ReadRemaining() {
  const auto bytes = ReadRemainingView();
  return Bytes(bytes.begin(), bytes.end());
}

Bytes PacketBuffer::ReadBase64() { return Base64Codec::Instance().Decode(ReadBytesView()); }

// The writer buffers nothing: the stream holds every byte written, so flushing only checks.
Bytes PacketBuffer::ToBytes() { return stream_.ToArray(); }


void PacketBuffer::Flush() {
  stream_.ThrowIfClosed();
  Writer().Flush();
}

// Writer, reader and stream go together; closing again raises like any other operation.
void PacketBuffer::Close() { stream_.Close(); }

std::string PacketBuffer::BytesToText(std::span<const std::uint8_t> bytes) {
  const char* kDigits = names::kBytesToTextDigits;
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const std::uint8_t b : bytes) {
    // High half first: 0x2F takes digit 2, then digit 15.
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

}  // namespace shell
