#pragma once
// Fixed texts of the socket networking: error texts of the streams and the packet buffer.
// One constant per text; every place that uses a text uses its constant.

namespace shell::names {

// Memory stream and binary reader.
inline constexpr const char* kStreamNotExpandable = "MemoryStream: the stream is not expandable";
inline constexpr const char* kStreamClosed = "PacketBuffer: the buffer is closed";
inline constexpr const char* kEndOfStream = "Unable to read beyond the end of the stream";

// Packet buffer.
inline constexpr const char* kPacketCountTooLarge =
    "PacketBuffer: a counted value is longer than 65535 bytes";
// PacketBuffer::BytesToText: the digits of each byte's two-digit hexadecimal form.
inline constexpr const char* kBytesToTextDigits = "0123456789ABCDEF";

// Network Lua module and its functions (called by dotted name: module + "." + function).
inline constexpr const char* kNetLuaModule = "Network";
inline constexpr const char* kNetMessageFunction = "OnSocket";
inline constexpr const char* kNetStartFunction = "Start";
inline constexpr const char* kNetUnloadFunction = "Unload";
inline constexpr const char* kNetPauseFunction = "OnPause";

// TCP connection log texts: "<prefix><host>:<port>" when an attempt starts, "<prefix><reason>"
// when a connection ends.
inline constexpr const char* kTcpConnectPrefix = "TcpConnection: connecting to ";
inline constexpr const char* kTcpDisconnectPrefix = "TcpConnection: disconnected: ";
inline constexpr const char* kTcpReasonConnectFailed = "connect failed or timed out";
inline constexpr const char* kTcpReasonReceiveCancelled = "receive cancelled";
inline constexpr const char* kTcpReasonServerClosed = "closed by the server";
inline constexpr const char* kTcpReasonReplaced = "closed for a new connection";
inline constexpr const char* kTcpSendErrorPrefix = "send failed: ";
inline constexpr const char* kTcpConnectErrorPrefix = "connect error: ";
inline constexpr const char* kTcpReceiveErrorPrefix = "receive failed: ";
inline constexpr const char* kTcpFrameTooLongPrefix = "frame too long, declared length ";
inline constexpr const char* kTcpReasonSendBacklog = "send buffer full: ";
inline constexpr const char* kTcpReasonSendStalled = "send made no progress for ";
// The IPv6 address text that the address walk of the IPv6 path skips (the unspecified address).
inline constexpr const char* kTcpSkippedIPv6Address = "::";

// UDP connection texts.
inline constexpr const char* kUdpBadHostPrefix = "UdpConnection: not a numeric IP address: ";
inline constexpr const char* kUdpBadPortPrefix = "UdpConnection: port out of range: ";
inline constexpr const char* kUdpReceiveErrorPrefix = "UdpConnection: receive failed: ";
inline constexpr const char* kUdpSendErrorPrefix = "UdpConnection: send failed: ";

// Network service texts.
inline constexpr const char* kNetServiceDestroyed = "NetService: destroyed, connections closed";
inline constexpr const char* kNetEventErrorPrefix = "NetService: error while handling network event ";
// After the traceback of a Lua error while handling one: + the event's code.
inline constexpr const char* kNetEventContext = "while NetService handled network event ";
inline constexpr const char* kNetMissingBuffer = "NetService: a PacketBuffer is required";

}  // namespace shell::names
