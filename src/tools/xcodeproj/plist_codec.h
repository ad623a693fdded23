#pragma once
// The ASCII property-list codec of Xcode project files: the decoder reads the text into
// dictionaries, lists, texts and 32-bit integers; the encoder writes such a tree (and records)
// in the project file's own layout, with a comment after every object identifier.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "src/tools/xcodeproj/record_containers.h"

namespace shell::xcodeproj {

class XcodeObjectTable;

class XcodeProjectCodec {
 public:
  XcodeProjectCodec();
  ~XcodeProjectCodec();

  // The root dictionary, or null when the text lacks the header or holds no value.
  // Malformed text (running out inside a value, a stray separator, a root that is not a
  // dictionary) raises XcodeProjectError.
  DictPtr Decode(std::string_view text);

  // The project-file text, or none when a value cannot be written. The root must hold the
  // objects dictionary and the root object's identifier.
  std::optional<std::string> Encode(const RecordDictionary& root, bool readable);

  // Pattern tests shared with the tests.
  static bool IsBareSafe(std::string_view text);
  // A bare token that is a canonical 32-bit decimal integer ("12", "-3"; not "012", "+1").
  static std::optional<int32_t> ParseIntegerToken(std::string_view token);

 private:
  // Decoder.
  Value ParseValue();
  DictPtr ParseDictionary();
  ListPtr ParseArray();
  std::string ParseString();
  Value ParseToken();
  bool SkipWhitespace();
  bool SkipComment();
  char StepForward(size_t n);
  char StepBackward(size_t n);
  std::string_view Peek(size_t n) const;
  [[noreturn]] void Fail(const std::string& what) const;

  // Encoder.
  void WriteValue(const Value& value, bool readable, int level);
  void WriteDictionary(const RecordDictionary& dict, bool readable, int level);
  void WriteArray(const RecordList& list, bool readable, int level);
  void WriteString(const std::string& text);
  void WriteIndent(int n);
  void WriteBreak(bool readable);
  void WriteSectionMarker(const std::string* name);
  void WriteObjectComment(const std::string& id);
  void RenderObjectComment(const std::string& id);

  std::string_view data_;
  size_t cursor_ = 0;
  int depth_ = 0;

  std::unique_ptr<XcodeObjectTable> table_;
  std::optional<std::string> section_;
  // Rendered comment per identifier for the encode in progress.
  std::unordered_map<std::string, std::string> comments_;
  std::string out_;
  bool failed_ = false;
};

}  // namespace shell::xcodeproj
