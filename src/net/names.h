#pragma once
// Fixed texts of the socket networking: error texts of the streams and the packet buffer.
// One constant per text; every place that uses a text uses its constant.

namespace shell::names {

// Memory stream and binary reader.
inline constexpr const char* kStreamNotExpandable = "MemoryStream: the stream is not expandable";
inline constexpr const char* kStreamClosed = "MemoryStream: the stream is closed";
inline constexpr const char* kEndOfStream = "Unable to read beyond the end of the stream";

// Packet buffer.
inline constexpr const char* kPacketBufferClosed = "PacketBuffer: the buffer is closed";
inline constexpr const char* kPacketCountTooLarge =
    "PacketBuffer: a counted value is longer than 65535 bytes";
inline constexpr const char* kPacketCountPastEnd =
    "PacketBuffer: the count exceeds the remaining bytes";
// PacketBuffer::BytesToText: the digits of each byte's two-digit hexadecimal form.
inline constexpr const char* kBytesToTextDigits = "0123456789ABCDEF";

}  // namespace shell::names
