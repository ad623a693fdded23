#pragma once
// A small, lenient JSON reader and writer over dynamic values, a re-indenter for JSON-like
// text and a comparer by a float field. The codec keeps its state in shared fields: one call at a
// time.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "src/tools/xcodeproj/record_containers.h"

namespace shell::xcodeproj {

class JsonTable;
class JsonList;
using JsonTablePtr = std::shared_ptr<JsonTable>;
using JsonListPtr = std::shared_ptr<JsonList>;
// Written as an object in its own order.
using JsonTextMap = std::vector<std::pair<std::string, std::string>>;
using JsonTextMapPtr = std::shared_ptr<JsonTextMap>;
// A value of a type the writer has no form for.
struct JsonOpaque {
  std::string typeName;
};

using JsonValue = std::variant<std::nullptr_t, bool, double, std::string, JsonListPtr, JsonTablePtr, JsonTextMapPtr,
                               int64_t, JsonOpaque>;

class JsonList {
 public:
  void Add(JsonValue v) { items_.push_back(std::move(v)); }
  size_t Count() const { return items_.size(); }
  const JsonValue& At(size_t i) const { return items_.at(i); }
  std::vector<JsonValue>::const_iterator begin() const { return items_.begin(); }
  std::vector<JsonValue>::const_iterator end() const { return items_.end(); }

 private:
  std::vector<JsonValue> items_;
};

// Text keys to values; a repeated key replaces the earlier value. Iteration follows first
// insertion (callers must not rely on any order).
class JsonTable {
 public:
  void Set(std::string key, JsonValue v);
  const JsonValue* Find(std::string_view key) const;
  bool ContainsKey(std::string_view key) const { return Find(key) != nullptr; }
  size_t Count() const { return entries_.size(); }
  std::vector<std::pair<std::string, JsonValue>>::const_iterator begin() const { return entries_.begin(); }
  std::vector<std::pair<std::string, JsonValue>>::const_iterator end() const { return entries_.end(); }

 private:
  std::vector<std::pair<std::string, JsonValue>> entries_;
  std::unordered_map<std::string, size_t, TextHash, std::equal_to<>> index_;
};

// Raised when a number run does not convert.
class JsonDecodeError : public XcodeProjectError {
 public:
  using XcodeProjectError::XcodeProjectError;
};

class IndexedJsonCodec {
 public:
  // Values nested deeper than this are refused, as by the property-list decoder.
  static constexpr int kMaxDepth = 512;

  // Prefix and suffix around the four characters of a kept \u escape.
  static constexpr const char* kUnicodePrefix = "\\u";
  static constexpr const char* kUnicodeSuffix = "";

  // Null for no text or for malformed input; a table or list may hold null for a failed member.
  // Raises JsonDecodeError for a number run that does not convert and for nesting deeper than
  // kMaxDepth.
  static JsonValue Decode(std::optional<std::string_view> text);
  // None when a value of an unsupported type occurs anywhere.
  static std::optional<std::string> Encode(const JsonValue& value);
  static bool DecodeSucceeded() { return errorIndex_ == -1; }
  static int32_t ErrorIndex() { return errorIndex_; }
  static std::string ErrorSnippet();
  // Where the last decode first failed (anywhere, also inside a table, list or text), with
  // what was expected there; -1 and empty when nothing failed.
  static int32_t FailureIndex() { return failIndex_; }
  static const std::string& FailureReason() { return failReason_; }
  // The index just after the last decoded top-level value.
  static size_t EndIndex() { return endIndex_; }

  // Writes a table or a list; false (nothing written) for any other value.
  static bool SerializeContainer(const JsonValue& value, std::string& out);

  enum Token { kNone = 0, kObjectStart, kObjectEnd, kListStart, kListEnd, kNameSep, kValueSep, kText, kNumber, kTrue, kFalse, kNull };

 private:
  static int NextToken(std::string_view text, size_t& index);
  static int PeekToken(std::string_view text, size_t index);
  static void SkipBlanks(std::string_view text, size_t& index);
  static JsonValue ReadValue(std::string_view text, size_t& index, bool& ok, int depth);
  static JsonValue ReadTable(std::string_view text, size_t& index, int depth);
  static JsonValue ReadList(std::string_view text, size_t& index, int depth);
  static void Failed(size_t index, std::string reason);
  static std::optional<std::string> ReadText(std::string_view text, size_t& index);
  static double ReadNumber(std::string_view text, size_t& index);
  static size_t NumberEnd(std::string_view text, size_t index);

  static bool Serialize(const JsonValue& value, std::string& out, int depth = 0);
  static bool SerializeTable(const JsonTable& table, std::string& out, int depth);
  static bool SerializeTextMap(const JsonTextMap& map, std::string& out);
  static bool SerializeList(const JsonList& list, std::string& out, int depth);
  static void SerializeText(std::string_view text, std::string& out);
  static void SerializeNumber(double number, std::string& out);

  static inline int32_t errorIndex_ = -1;
  static inline std::string lastText_;
  static inline int32_t failIndex_ = -1;
  static inline std::string failReason_;
  static inline size_t endIndex_ = 0;
};

// Re-indents JSON-like text: one member or element per line, tab indentation.
class JsonIndenter {
 public:
  // Raises XcodeProjectError on a closing bracket with nothing open and on brackets nested
  // deeper than IndexedJsonCodec::kMaxDepth (which bounds the output to a multiple of the input).
  static std::string Indent(std::optional<std::string_view> text);

 private:
  static inline const char* kLineBreak = "\n";
  static inline bool inDoubleQuotes_ = false;
  static inline bool inSingleQuotes_ = false;
  static inline bool afterColon_ = false;
  static inline char16_t previous_ = 0;
  static inline std::vector<char> stack_;
};

// Objects whose first field is a 32-bit float.
struct FloatField {
  float value = 0;
};
struct FloatFieldComparer {
  // (a - b) truncated toward zero; raises XcodeProjectError for a missing object.
  static int32_t Compare(const FloatField* a, const FloatField* b);
};

}  // namespace shell::xcodeproj
