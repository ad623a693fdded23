#include "src/util/base64_codec.h"

#include <gtest/gtest.h>

#include <string>

#include "src/util/names.h"
#include "log_capture.h"

namespace shell {
namespace {

Bytes B(std::string_view s) { return Bytes(s.begin(), s.end()); }
std::string S(const Bytes& b) { return std::string(b.begin(), b.end()); }

TEST(Base64Codec, EncodesAndRoundTripsLengthsZeroToFive) {
  struct Case {
    std::string plain, encoded;
  };
  const Case cases[] = {{"", ""},         {"a", "YQ=="},     {"ab", "YWI="},
                        {"abc", "YWJj"},  {"abcd", "YWJjZA=="}, {"abcde", "YWJjZGU="}};
  test::LogCapture log;
  auto& codec = Base64Codec::Instance();
  for (const auto& c : cases) {
    EXPECT_EQ(S(codec.Encode(B(c.plain))), c.encoded) << c.plain;
    EXPECT_EQ(S(codec.Decode(B(c.encoded))), c.plain) << c.encoded;
  }
  // All byte values survive, including those that use '+' and '/'.
  Bytes all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<std::uint8_t>(255 - i);
  EXPECT_EQ(codec.Decode(codec.Encode(all)), all);
  EXPECT_TRUE(log.errors.empty());
}

TEST(Base64Codec, DecodeCasesAndErrors) {
  struct Case {
    std::string text;
    Bytes expected;
    bool logsError;
  };
  const Case cases[] = {
      // Length not a multiple of 4: zero-filled 5 / 4 * 3 = 3 bytes.
      {"YWJjZ", Bytes(3, 0), true},
      // Only the second-to-last byte is "=": one pad, two bytes.
      {"YW=j", B("a`"), false},
      {"", {}, false},
      // The length is checked first: a bad character in a text of a bad length only logs.
      {"YW*jZ", Bytes(3, 0), true},
  };
  auto& codec = Base64Codec::Instance();
  for (const auto& c : cases) {
    test::LogCapture log;
    EXPECT_EQ(codec.Decode(B(c.text)), c.expected) << c.text;
    ASSERT_EQ(log.errors.size(), c.logsError ? 1u : 0u) << c.text;
    if (c.logsError) {
      EXPECT_NE(log.errors[0].find(c.text), std::string::npos);
    }
  }
}

// A text that has no decoding raises, naming where, and logs nothing: a script must not take
// zeros for real bytes.
TEST(Base64Codec, CharactersOutsideTheAlphabetRaiseWithTheirOffset) {
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"YWJj\x80WJj", std::string(names::kBase64BadCharacter) + "4"},
      {"YWJj\xffQ==", std::string(names::kBase64BadCharacter) + "4"},
      {"YW*j", std::string(names::kBase64BadCharacter) + "2"},
      {"YWJj YWJ", std::string(names::kBase64BadCharacter) + "4"},
      {"YWJjZA\n=", std::string(names::kBase64BadCharacter) + "6"},
      {"Y=Jj", std::string(names::kBase64MisplacedPad) + "1"},
      {"=WJjYWJj", std::string(names::kBase64MisplacedPad) + "0"},
      {"YQ==YQ==", std::string(names::kBase64MisplacedPad) + "2"},
  };
  auto& codec = Base64Codec::Instance();
  for (const auto& c : cases) {
    test::LogCapture log;
    try {
      codec.Decode(B(c.text));
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(e.what(), c.message) << c.text;
    }
    EXPECT_TRUE(log.errors.empty()) << c.text;
  }
}

}  // namespace
}  // namespace shell
