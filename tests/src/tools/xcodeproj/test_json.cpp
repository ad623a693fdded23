/*
 * Tests a lenient JSON reader and its writer, a re-indenter for JSON text and a comparer of float
 * fields. Decode returns a variant value and leaves its outcome in static state, so the success
 * flag, indexes, snippet and reason must be read before the next Decode. Bad input mostly gives
 * null, which valid input can give too, while malformed numbers and too deep nesting throw.
 */
#include <gtest/gtest.h>

#include "src/tools/xcodeproj/json_codec.h"
#include "src/tools/xcodeproj/json_test_behaviour.h"

using namespace shell::xcodeproj;

namespace {
// Gives null for a value of another kind, so a test can report the mismatch where std::get would
// throw.
JsonTablePtr Table(const JsonValue& v) {
  auto p = std::get_if<JsonTablePtr>(&v);
  return p ? *p : nullptr;
}
JsonListPtr List(const JsonValue& v) {
  auto p = std::get_if<JsonListPtr>(&v);
  return p ? *p : nullptr;
}
}  // namespace

TEST(IndexedJsonCodec, LenientReading) {
  for (const char* text : {"12", "12.0", " 1.2e1 "}) {
    JsonValue v = IndexedJsonCodec::Decode(text);
    ASSERT_TRUE(std::holds_alternative<double>(v)) << text;
    EXPECT_EQ(std::get<double>(v), 12.0) << text;
  }
  // Commas may be missing between members or repeated, and neither adds a member nor counts as a
  // failure.
  for (const char* text : {R"({"a":1 "b":2})", R"({,"a":1,"b":2,,})"}) {
    auto t = Table(IndexedJsonCodec::Decode(text));
    ASSERT_TRUE(t) << text;
    EXPECT_EQ(t->Count(), 2u) << text;
    EXPECT_EQ(std::get<double>(*t->Find("b")), 2.0) << text;
    EXPECT_TRUE(IndexedJsonCodec::DecodeSucceeded());
  }
  // A repeated key: the last value wins.
  auto dup = Table(IndexedJsonCodec::Decode(R"({"a":1,"a":2})"));
  EXPECT_EQ(std::get<double>(*dup->Find("a")), 2.0);

  EXPECT_TRUE(std::holds_alternative<std::nullptr_t>(IndexedJsonCodec::Decode(R"(["abc)")));
  // ErrorIndex stays at -1 for an unclosed string; FailureIndex, tested at the end, does give a
  // place for one.
  EXPECT_EQ(IndexedJsonCodec::ErrorIndex(), -1);

  const std::string longText = "]0123456789abcdefghij";
  EXPECT_TRUE(std::holds_alternative<std::nullptr_t>(IndexedJsonCodec::Decode(longText)));
  EXPECT_EQ(IndexedJsonCodec::ErrorIndex(), 0);
  EXPECT_FALSE(IndexedJsonCodec::DecodeSucceeded());
  // The snippet is cut to 16 of the 21 characters, and a shorter text is given whole.
  EXPECT_EQ(IndexedJsonCodec::ErrorSnippet(), longText.substr(0, 16));
  IndexedJsonCodec::Decode("]ab");
  EXPECT_EQ(IndexedJsonCodec::ErrorSnippet(), "]ab");

  JsonValue u = IndexedJsonCodec::Decode(R"("x\u00e9y\q\n")");
  EXPECT_EQ(std::get<std::string>(u), "x\\u00e9y\n");

  EXPECT_TRUE(std::holds_alternative<std::nullptr_t>(IndexedJsonCodec::Decode("nullxyz")));
  // Reading stops after the word null. The result looks like that of a failed decode, and only
  // this flag tells them apart.
  EXPECT_TRUE(IndexedJsonCodec::DecodeSucceeded());
  auto words = List(IndexedJsonCodec::Decode("[true,false,null]"));
  ASSERT_TRUE(words);
  EXPECT_EQ(words->Count(), 3u);

  EXPECT_THROW(IndexedJsonCodec::Decode("[1-2]"), JsonDecodeError);
  EXPECT_TRUE(std::holds_alternative<std::nullptr_t>(IndexedJsonCodec::Decode(std::nullopt)));
}

TEST(IndexedJsonCodec, Writing) {
  EXPECT_EQ(*IndexedJsonCodec::Encode(std::string("caf\xC3\xA9 \"q\"\\/\t")), "\"caf\\u00e9 \\\"q\\\"\\\\/\\t\"");
  EXPECT_EQ(*IndexedJsonCodec::Encode(3.0), "3");
  EXPECT_EQ(*IndexedJsonCodec::Encode(0.1), "0.1");
  EXPECT_EQ(*IndexedJsonCodec::Encode(1e300), "1e+300");
  auto table = std::make_shared<JsonTable>();
  table->Set("a", std::make_shared<JsonList>());
  table->Set("b", true);
  table->Set("c", nullptr);
  EXPECT_EQ(*IndexedJsonCodec::Encode(table), R"({"a":[],"b":true,"c":null})");
  // Members are written in the order they were added, so k stays before a.
  auto map = std::make_shared<JsonTextMap>(JsonTextMap{{"k", "v"}, {"a", "b"}});
  EXPECT_EQ(*IndexedJsonCodec::Encode(map), R"({"k":"v","a":"b"})");
  table->Set("bad", JsonOpaque{"Widget"});
  // One value that cannot be written makes the whole result empty; no partial text comes back.
  EXPECT_FALSE(IndexedJsonCodec::Encode(table));
  EXPECT_FALSE(JsonTestBehaviour::TableToJson(table));
  std::string out;
  EXPECT_FALSE(IndexedJsonCodec::SerializeContainer(std::string("x"), out));
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(JsonTestBehaviour::ListFromJson("[1]"));
  EXPECT_FALSE(JsonTestBehaviour::ListFromJson("{}"));
  EXPECT_TRUE(JsonTestBehaviour::TableFromJson("{}"));
}

TEST(JsonIndenter, ExactOutput) {
  EXPECT_EQ(JsonIndenter::Indent(R"({"a":[1,2]})"), "{\n\t\"a\" : \n\t[\n\t\t1,\n\t\t2\n\t]\n}");
  // Text in single quotes is kept as it is, colon included. Spaces outside quotes are dropped but
  // the tab is not, so x gets one tab of indentation plus its own.
  EXPECT_EQ(JsonIndenter::Indent("{\"a b\" : 'c: d',\t\"x\":1}"), "{\n\t\"a b\" : 'c: d',\n\t\t\"x\" : 1\n}");
  // The second closing bracket has no opening one to match.
  EXPECT_THROW(JsonIndenter::Indent("[]]"), shell::xcodeproj::XcodeProjectError);
  EXPECT_THROW(JsonIndenter::Indent(std::nullopt), shell::xcodeproj::XcodeProjectError);
}

TEST(FloatFieldComparer, Truncates) {
  FloatField a{1.9f}, b{1.0f}, c{2.0f};
  // Both fields are cut to whole numbers first, so 1.9 and 1.0 compare as 1 and 1.
  EXPECT_EQ(FloatFieldComparer::Compare(&a, &b), 0);
  EXPECT_EQ(FloatFieldComparer::Compare(&c, &b), 1);
  EXPECT_EQ(FloatFieldComparer::Compare(&b, &c), -1);
  EXPECT_THROW(FloatFieldComparer::Compare(nullptr, &b), shell::xcodeproj::XcodeProjectError);
}

TEST(IndexedJsonCodec, NestingIsBounded) {
  // At the limit a text reads; one level more, or ten thousand, is a clear error (no stack
  // overflow while reading or while freeing what was read).
  const int limit = IndexedJsonCodec::kMaxDepth;
  auto nested = [](int depth, char open, char close) { return std::string(depth, open) + std::string(depth, close); };
  EXPECT_TRUE(List(IndexedJsonCodec::Decode(nested(limit, '[', ']'))));
  // All three texts fail at the 513th bracket, so the position in the message is the same for
  // each.
  for (std::string text : {nested(limit + 1, '[', ']'), std::string(10000, '['),
                           std::string(5000, '[') + "{\"a\":" + std::string(5000, '{')}) {
    try {
      IndexedJsonCodec::Decode(text);
      ADD_FAILURE() << "decoded " << text.size() << " characters";
    } catch (const JsonDecodeError& e) {
      EXPECT_NE(std::string(e.what()).find("nested deeper than 512 levels at line 1, column 513"), std::string::npos)
          << e.what();
    }
  }
  // A tree deeper than the limit built by a caller is not written either.
  auto deep = std::make_shared<JsonList>();
  // Wrapping from the inside out gives 518 levels without recursion: the innermost list plus 517
  // around it.
  for (int i = 0; i < limit + 5; ++i) {
    auto outer = std::make_shared<JsonList>();
    outer->Add(deep);
    deep = outer;
  }
  EXPECT_FALSE(IndexedJsonCodec::Encode(deep));
  // The re-indenter refuses what it could only answer with an output growing as the square of
  // its input.
  EXPECT_THROW(JsonIndenter::Indent(std::string(10000, '[')), XcodeProjectError);
  std::string atLimit = JsonIndenter::Indent(nested(limit, '[', ']'));
  // About 1024 lines with up to 512 tabs each come to some 262,000 characters, well below this
  // bound of 528,384.
  EXPECT_LT(atLimit.size(), static_cast<size_t>(limit) * limit * 2 + 4096);
}

TEST(IndexedJsonCodec, FailuresNameTheirPlace) {
  struct Case {
    const char* text;
    int32_t index;
    const char* reason;
  };
  // Indexes count from 0 and columns from 1, so the list at index 6 is reported as column 7. The
  // index marks where reading failed, except for an unclosed string, where it marks the opening
  // quote.
  const Case cases[] = {
      {"{\"a\": [1,\n}", 10, "list opened at line 1, column 7"},
      {"{\"a\": \"open}", 6, "not closed"},
      {"{\"a\" 1}", 5, "':' was expected"},
      {"[1, ]", -1, ""},  // the lenient reader takes trailing commas
      {"{\"a\": x}", 6, "where a value should start"},
  };
  for (const auto& c : cases) {
    IndexedJsonCodec::Decode(c.text);
    EXPECT_EQ(IndexedJsonCodec::FailureIndex(), c.index) << c.text;
    EXPECT_NE(IndexedJsonCodec::FailureReason().find(c.reason), std::string::npos)
        << c.text << ": " << IndexedJsonCodec::FailureReason();
  }
}
