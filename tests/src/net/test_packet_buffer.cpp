/*
 * Exercises the packet buffer by pinning its byte layout, its single position shared between reads
 * and writes, its growth, moves, error types and closing. Expected bytes are spelled out by hand
 * or built beside the buffer, so a reader and writer that are wrong in the same way still fail.
 * Many tests drive tables of lambdas through one loop, with a trace or index naming the failing
 * entry. The usual path is to write into one buffer, compare ToBytes with the expected wire bytes,
 * then open a second buffer over those bytes and read them back in the same order.
 */
#include "src/net/packet_buffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace shell {
namespace {

// A string literal passed here converts to a view that stops at the first zero byte, so data with
// embedded zeros has to be given as a Bytes list instead.
Bytes B(std::string_view s) { return Bytes(s.begin(), s.end()); }

// One row checks both directions against the same wire bytes: write must produce them, and
// readAndCheck must parse them from a fresh buffer.
struct LayoutCase {
  const char* name;
  std::function<void(PacketBuffer&)> write;
  Bytes wire;
  std::function<void(PacketBuffer&)> readAndCheck;  // empty: the layout has no read
};

TEST(PacketBuffer, ByteLayoutOfEveryWriteAndRead) {
  // The rows fix a mixed byte order: short, int, uint, float and double put the high byte first,
  // while long puts the low byte first, so WriteLong(1) starts with 1 and WriteInt(1) ends with
  // it. Counted values carry a two-byte count of bytes, not characters: the two-character string
  // has count 6. For base64 the count covers the encoded text, so "abc" becomes count 4 and
  // "YWJj". The NaN row compares bit patterns because a NaN never equals itself.
  const LayoutCase cases[] = {
      {"byte", [](PacketBuffer& p) { p.WriteByte(0xAB); }, {0xAB},
       [](PacketBuffer& p) { EXPECT_EQ(p.ReadByte(), 0xAB); }},
      {"short", [](PacketBuffer& p) { p.WriteShort(0x1234); }, {0x12, 0x34},
       [](PacketBuffer& p) { EXPECT_EQ(p.ReadShort(), 0x1234); }},
      {"short is unsigned", [](PacketBuffer& p) { p.WriteShort(65534); }, {0xFF, 0xFE},
       [](PacketBuffer& p) { EXPECT_EQ(p.ReadShort(), 65534); }},
      {"int", [](PacketBuffer& p) { p.WriteInt(1); }, {0, 0, 0, 1},
       [](PacketBuffer& p) { EXPECT_EQ(p.ReadInt(), 1); }},
      {"negative int", [](PacketBuffer& p) { p.WriteInt(-2); }, {0xFF, 0xFF, 0xFF, 0xFE},
       [](PacketBuffer& p) { EXPECT_EQ(p.ReadInt(), -2); }},
      {"uint", [](PacketBuffer& p) { p.WriteUInt(0xFFFFFFFFu); }, {0xFF, 0xFF, 0xFF, 0xFF},
       [](PacketBuffer& p) { EXPECT_EQ(p.ReadUInt(), 4294967295u); }},
      {"uint order", [](PacketBuffer& p) { p.WriteUInt(0x01020304u); }, {1, 2, 3, 4},
       [](PacketBuffer& p) { EXPECT_EQ(p.ReadUInt(), 0x01020304u); }},
      {"long 1", [](PacketBuffer& p) { p.WriteLong(1); }, {1, 0, 0, 0, 0, 0, 0, 0},
       [](PacketBuffer& p) { EXPECT_EQ(p.ReadLong(), 1); }},
      {"long order", [](PacketBuffer& p) { p.WriteLong(0x0102030405060708); }, {8, 7, 6, 5, 4, 3, 2, 1},
       [](PacketBuffer& p) { EXPECT_EQ(p.ReadLong(), 0x0102030405060708); }},
      {"negative long", [](PacketBuffer& p) { p.WriteLong(-2); }, {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
       [](PacketBuffer& p) { EXPECT_EQ(p.ReadLong(), -2); }},
      {"float", [](PacketBuffer& p) { p.WriteFloat(1.0f); }, {0x3F, 0x80, 0, 0},
       [](PacketBuffer& p) { EXPECT_EQ(p.ReadFloat(), 1.0f); }},
      {"negative float", [](PacketBuffer& p) { p.WriteFloat(-2.5f); }, {0xC0, 0x20, 0, 0},
       [](PacketBuffer& p) { EXPECT_EQ(p.ReadFloat(), -2.5f); }},
      {"float NaN pattern", [](PacketBuffer& p) { p.WriteFloat(std::bit_cast<float>(0x7FC00001u)); },
       {0x7F, 0xC0, 0x00, 0x01},
       [](PacketBuffer& p) { EXPECT_EQ(std::bit_cast<std::uint32_t>(p.ReadFloat()), 0x7FC00001u); }},
      {"double", [](PacketBuffer& p) { p.WriteDouble(1.0); }, {0x3F, 0xF0, 0, 0, 0, 0, 0, 0},
       [](PacketBuffer& p) { EXPECT_EQ(p.ReadDouble(), 1.0); }},
      {"double fraction", [](PacketBuffer& p) { p.WriteDouble(-0.1); },
       {0xBF, 0xB9, 0x99, 0x99, 0x99, 0x99, 0x99, 0x9A},
       [](PacketBuffer& p) { EXPECT_EQ(p.ReadDouble(), -0.1); }},
      {"empty string", [](PacketBuffer& p) { p.WriteString(""); }, {0, 0},
       [](PacketBuffer& p) { EXPECT_EQ(p.ReadString(), ""); }},
      {"string counts bytes", [](PacketBuffer& p) { p.WriteString("\xE4\xBD\xA0\xE5\xA5\xBD"); },
       {0, 6, 0xE4, 0xBD, 0xA0, 0xE5, 0xA5, 0xBD},
       [](PacketBuffer& p) { EXPECT_EQ(p.ReadString(), "\xE4\xBD\xA0\xE5\xA5\xBD"); }},
      {"bytes", [](PacketBuffer& p) { p.WriteBytes(Bytes{1, 2, 3}); }, {0, 3, 1, 2, 3},
       [](PacketBuffer& p) { EXPECT_EQ(p.ReadBytes(), (Bytes{1, 2, 3})); }},
      {"raw bytes", [](PacketBuffer& p) { p.WriteRawBytes(Bytes{9, 8}); }, {9, 8},
       [](PacketBuffer& p) { EXPECT_EQ(p.ReadRemaining(), (Bytes{9, 8})); }},
      {"base64", [](PacketBuffer& p) { p.WriteBase64Buffer(B("abc")); }, {0, 4, 'Y', 'W', 'J', 'j'},
       [](PacketBuffer& p) { EXPECT_EQ(p.ReadBase64(), B("abc")); }},
      {"raw base64", [](PacketBuffer& p) { p.WriteRawBase64(B("ab")); }, {'Y', 'W', 'I', '='}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PacketBuffer out;
    c.write(out);
    EXPECT_EQ(out.ToBytes(), c.wire);
    // A std::function built from nullptr tests false, which is how the raw base64 row skips the
    // read half.
    if (!c.readAndCheck) continue;
    // Reads start from the table's bytes rather than from the writer's output, so this half stands
    // even when the write check has failed.
    PacketBuffer in(c.wire);
    c.readAndCheck(in);
    EXPECT_TRUE(in.ReadRemaining().empty());  // the read consumed exactly the layout
  }
}

TEST(PacketBuffer, MessageRoundTripAndSharedPosition) {
  PacketBuffer out;
  EXPECT_TRUE(out.ToBytes().empty());
  out.WriteShort(7);
  out.WriteLong(std::numeric_limits<std::int64_t>::min());
  out.WriteString("hi");
  out.WriteDouble(3.25);
  out.WriteBytes(Bytes(65535, 0x5A));  // the largest counted value
  const Bytes wire = out.ToBytes();
  // The string takes 4 bytes, a two-byte count plus "hi", and the last block takes its count plus
  // 65535, for 65559 in total. A wrong size stops the test here, since the reads below depend on
  // these offsets.
  ASSERT_EQ(wire.size(), 2u + 8 + 4 + 8 + 2 + 65535);

  PacketBuffer in(wire);
  EXPECT_EQ(in.ReadShort(), 7);
  EXPECT_EQ(in.ReadLong(), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(in.ReadString(), "hi");
  EXPECT_EQ(in.ReadDouble(), 3.25);
  EXPECT_EQ(in.ReadBytes(), Bytes(65535, 0x5A));
  EXPECT_EQ(in.ToBytes(), wire);  // the whole contents, whatever the position
  EXPECT_TRUE(in.ReadRemaining().empty());
}

TEST(PacketBuffer, GrowthKeepsEveryByteAndTakeBytesHandsThemOver) {
  // Writes that cross every growth step, a large one among them, come back in order.
  PacketBuffer out;
  // A plain model of the stream, extended in step with each write, that the buffer's contents are
  // compared with as a whole.
  Bytes expected;
  for (int i = 0; i < 3000; ++i) {
    out.WriteInt(i);
    const std::uint32_t v = static_cast<std::uint32_t>(i);
    // Splits the value high byte first to match WriteInt; 1000 is 0x3E8 and gives 0, 0, 3, 0xE8.
    for (int shift : {24, 16, 8, 0}) expected.push_back(static_cast<std::uint8_t>(v >> shift));
    // By now 1001 ints, or 4004 bytes, are written, so the 200000-byte block lands in the middle
    // and later ints must follow it correctly.
    if (i == 1000) {
      const Bytes big(200000, 0x6B);
      out.WriteRawBytes(big);
      expected.insert(expected.end(), big.begin(), big.end());
    }
  }
  EXPECT_EQ(out.ToBytes(), expected);
  // The view is copied and compared before TakeBytes, which takes the contents away from the
  // buffer.
  const auto view = out.View();
  EXPECT_EQ(Bytes(view.begin(), view.end()), expected);
  RawBytes taken = out.TakeBytes();
  EXPECT_EQ(Bytes(taken.begin(), taken.end()), expected);
  EXPECT_TRUE(out.ToBytes().empty());  // empty and growable again
  out.WriteByte(9);
  EXPECT_EQ(out.ToBytes(), Bytes{9});

  PacketBuffer in(std::move(taken));  // adopted, read in place
  // Consumes exactly the 4004 bytes ahead of the large block, so the next read starts on its first
  // 0x6B. A mismatch ends the test because later reads would be misaligned.
  for (int i = 0; i <= 1000; ++i) ASSERT_EQ(in.ReadInt(), i);
  // The count 0x6B6B is 27499, well below the bytes left, so the view has its full length and is
  // not cut short.
  EXPECT_EQ(in.ReadBytesView().size(), 0x6B6Bu);  // 200000 bytes of 0x6B read as a count, then bytes

  // A buffer over the caller's bytes hands over a copy and leaves them as they were.
  Bytes caller{1, 2, 3};
  auto fixed = PacketBuffer::InPlace(caller);
  RawBytes copy = fixed->TakeBytes();
  EXPECT_EQ(Bytes(copy.begin(), copy.end()), caller);
  EXPECT_EQ(caller, (Bytes{1, 2, 3}));
}

// Every kind of buffer (growable, over an owned array, over adopted bytes, over the caller's
// bytes) moved into a new buffer and assigned over every kind keeps its bytes and position, and
// the moved-from one is closed.
TEST(PacketBuffer, MovesBetweenEveryKindKeepBytesAndPosition) {
  Bytes caller{7, 8, 9, 10};
  // Order matters: the growable kind must stay at index 0, because the checks below use index 0 to
  // mean that the position is already at the end and nothing is left to read.
  const std::function<PacketBuffer()> kinds[] = {
      [] {
        PacketBuffer p;  // written, so its position is at its end
        for (std::uint8_t b : {7, 8, 9, 10}) p.WriteByte(b);
        return p;
      },
      [] { return PacketBuffer(Bytes{7, 8, 9, 10}); },
      [] { return PacketBuffer(RawBytes(Bytes{7, 8, 9, 10}.data(), 4)); },
      [&caller] { return PacketBuffer::Over(caller); },
  };
  for (std::size_t from = 0; from < std::size(kinds); ++from) {
    // Runs one past the last kind on purpose. That extra value selects move construction, the
    // others select move assignment over a live buffer, giving 4 sources times 5 targets.
    for (std::size_t onto = 0; onto <= std::size(kinds); ++onto) {
      SCOPED_TRACE(testing::Message() << "from kind " << from << " onto " << onto);
      PacketBuffer source = kinds[from]();
      if (from != 0) {
        EXPECT_EQ(source.ReadByte(), 7);  // a read position travels with the bytes
      }
      // Only the chosen branch of the conditional runs, so source is still intact for the
      // assignment below when a target kind is built here.
      PacketBuffer moved = onto == std::size(kinds) ? PacketBuffer(std::move(source)) : kinds[onto]();
      if (onto != std::size(kinds)) moved = std::move(source);
      // Using source after the move is deliberate: a moved-from buffer must report itself closed.
      EXPECT_THROW(source.ReadByte(), StreamClosedError);
      // ToBytes ignores the position, so the 7 already read is still included; the next read
      // giving 8 shows that position 1 came along.
      EXPECT_EQ(moved.ToBytes(), (Bytes{7, 8, 9, 10}));
      if (from != 0) {
        EXPECT_EQ(moved.ReadByte(), 8);
      }
      // TakeBytes also hands over all four bytes whatever has been read, and the buffer stays open
      // afterwards, so the Close below must not throw.
      RawBytes taken = moved.TakeBytes();
      EXPECT_EQ(Bytes(taken.begin(), taken.end()), (Bytes{7, 8, 9, 10}));
      moved.Close();
    }
  }
  // The same array backs the last kind in every round, so this shows that none of the moves, takes
  // or closes altered it.
  EXPECT_EQ(caller, (Bytes{7, 8, 9, 10}));
}

TEST(PacketBuffer, FixedWidthReadsPastTheEndRaiseAndLeaveThePositionAtTheEnd) {
  struct Case {
    const char* name;
    Bytes wire;
    std::function<void(PacketBuffer&)> read;
  };
  // A count is itself a fixed-width read, so a missing or half-present count raises, unlike a
  // complete count followed by too few bytes.
  const Case cases[] = {
      {"int over 3 bytes", {0, 0, 1}, [](PacketBuffer& p) { p.ReadInt(); }},
      {"long over 7 bytes", Bytes(7, 1), [](PacketBuffer& p) { p.ReadLong(); }},
      {"byte at end", {}, [](PacketBuffer& p) { p.ReadByte(); }},
      {"string count without its second byte", {0}, [](PacketBuffer& p) { p.ReadString(); }},
      {"bytes count at end", {}, [](PacketBuffer& p) { p.ReadBytes(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PacketBuffer in(c.wire);
    EXPECT_THROW(c.read(in), EndOfStreamError);
    // The failed read uses up the partial bytes: after ReadInt over 3 bytes, none of the three can
    // be read again.
    EXPECT_TRUE(in.ReadRemaining().empty());
  }
}

TEST(PacketBuffer, ACountLargerThanWhatRemainsYieldsTheRemainingBytes) {
  struct Case {
    const char* name;
    Bytes wire;
    std::function<Bytes(PacketBuffer&)> read;
    Bytes expected;
  };
  // Each count promises more than is there, and the read is clipped instead of raising. In the
  // base64 row the count is 8 but the four characters present form a whole group, which decodes to
  // "abc".
  const Case cases[] = {
      {"string", {0, 5, 'A', 'B'}, [](PacketBuffer& p) { return B(p.ReadString()); }, B("AB")},
      {"bytes", {0, 3, 1}, [](PacketBuffer& p) { return p.ReadBytes(); }, {1}},
      {"bytes with nothing after the count", {0xFF, 0xFF}, [](PacketBuffer& p) { return p.ReadBytes(); }, {}},
      {"base64 text cut short", {0, 8, 'Y', 'W', 'J', 'j'}, [](PacketBuffer& p) { return p.ReadBase64(); }, B("abc")},
      {"counted view", {0, 9, 7, 8}, [](PacketBuffer& p) { auto v = p.ReadBytesView(); return Bytes(v.begin(), v.end()); },
       {7, 8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PacketBuffer in(c.wire);
    EXPECT_EQ(c.read(in), c.expected);
    EXPECT_TRUE(in.ReadRemaining().empty());  // at its end
    // Clipping applies to counted values only; a fixed-width read from the same end position still
    // raises.
    EXPECT_THROW(in.ReadByte(), EndOfStreamError);
  }
}

TEST(PacketBuffer, WriteErrors) {
  const std::string tooLong(65536, 'x');
  PacketBuffer out;
  EXPECT_THROW(out.WriteString(tooLong), PacketBufferError);
  EXPECT_THROW(out.WriteBytes(Bytes(70000)), PacketBufferError);
  // The limit applies to the encoded text: 50000 bytes make 16667 groups of 4 characters, which
  // exceeds 65535 although the input itself would fit.
  EXPECT_THROW(out.WriteBase64Buffer(Bytes(50000)), PacketBufferError);  // 66668 text bytes
  // The rejected writes must leave nothing behind, not even a count, or the stream would be
  // corrupt for its reader.
  EXPECT_TRUE(out.ToBytes().empty());

  // A fixed-size buffer is written in place and never grows.
  Bytes caller{1, 2, 3, 4, 5};
  auto fixed = PacketBuffer::InPlace(caller);
  fixed->WriteShort(0xAABB);
  // Two of five bytes are used, so four more do not fit. The refused write leaves the position at
  // 2.
  EXPECT_THROW(fixed->WriteInt(1), StreamError);
  // Needs 2 + 3 bytes with 3 left and is refused as a whole. Had the count gone in first, the 0xCC
  // below would land at index 4 instead of 2.
  EXPECT_THROW(fixed->WriteString("abc"), StreamError);  // count fits, text does not
  fixed->WriteByte(0xCC);
  EXPECT_EQ(fixed->ReadShort(), 0x0405);  // the shared position moved on to byte 3
  EXPECT_THROW(fixed->WriteByte(0), StreamError);
  EXPECT_EQ(caller, (Bytes{0xAA, 0xBB, 0xCC, 4, 5}));
  // ToBytes covers the whole fixed array, including the last two bytes that were never written.
  EXPECT_EQ(fixed->ToBytes(), caller);
}

TEST(PacketBuffer, EveryUseAfterCloseRaises) {
  const std::function<void(PacketBuffer&)> ops[] = {
      [](PacketBuffer& p) { p.WriteByte(1); },       [](PacketBuffer& p) { p.WriteShort(1); },
      [](PacketBuffer& p) { p.WriteInt(1); },        [](PacketBuffer& p) { p.WriteUInt(1); },
      [](PacketBuffer& p) { p.WriteLong(1); },       [](PacketBuffer& p) { p.WriteFloat(1); },
      [](PacketBuffer& p) { p.WriteDouble(1); },     [](PacketBuffer& p) { p.WriteString("a"); },
      [](PacketBuffer& p) { p.WriteBytes(Bytes{1}); }, [](PacketBuffer& p) { p.WriteRawBytes(Bytes{1}); },
      [](PacketBuffer& p) { p.WriteBase64Buffer(Bytes{1}); }, [](PacketBuffer& p) { p.WriteRawBase64(Bytes{1}); },
      [](PacketBuffer& p) { p.ReadByte(); },         [](PacketBuffer& p) { p.ReadShort(); },
      [](PacketBuffer& p) { p.ReadInt(); },          [](PacketBuffer& p) { p.ReadUInt(); },
      [](PacketBuffer& p) { p.ReadLong(); },         [](PacketBuffer& p) { p.ReadFloat(); },
      [](PacketBuffer& p) { p.ReadDouble(); },       [](PacketBuffer& p) { p.ReadString(); },
      [](PacketBuffer& p) { p.ReadBytes(); },        [](PacketBuffer& p) { p.ReadRemaining(); },
      [](PacketBuffer& p) { p.ReadBase64(); },       [](PacketBuffer& p) { p.ToBytes(); },
      [](PacketBuffer& p) { p.Flush(); },           [](PacketBuffer& p) { p.View(); },
      [](PacketBuffer& p) { p.TakeBytes(); },       [](PacketBuffer& p) { p.ReadBytesView(); },
      [](PacketBuffer& p) { p.ReadRemainingView(); }, [](PacketBuffer& p) { p.WriteRawBytes({}); },
  };
  for (std::size_t i = 0; i < std::size(ops); ++i) {
    // Sixteen zero bytes are enough for each listed operation to succeed on an open buffer, so the
    // exception can come only from the closed state. This includes the empty raw write, which must
    // raise even though it has nothing to store.
    PacketBuffer p(Bytes(16, 0));
    p.Close();
    EXPECT_TRUE(p.IsClosed());
    EXPECT_THROW(ops[i](p), StreamClosedError) << "operation " << i;
  }
  // A second Close raises too, and so does every operation on a moved-from buffer.
  PacketBuffer twice;
  twice.Close();
  EXPECT_THROW(twice.Close(), StreamClosedError);
  PacketBuffer from;
  from.WriteByte(1);
  PacketBuffer to(std::move(from));
  EXPECT_THROW(from.WriteByte(2), StreamClosedError);
  EXPECT_EQ(to.ToBytes(), Bytes{1});
}

TEST(PacketBuffer, BytesToText) {
  EXPECT_EQ(PacketBuffer::BytesToText({}), "");
  // Each byte becomes two uppercase hex digits with no separator, and leading zeros are kept, so
  // 0x0F gives "0F" and four bytes give eight characters.
  EXPECT_EQ(PacketBuffer::BytesToText(Bytes{0x00, 0x0F, 0xA5, 0xFF}), "000FA5FF");
}

}  // namespace
}  // namespace shell
