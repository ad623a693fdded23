#include "src/tools/xcodeproj/plist_codec.h"

#include <charconv>
#include <cstring>

#include "host/engine/core/log.h"
#include "src/tools/xcodeproj/names.h"
#include "src/tools/xcodeproj/object_table.h"
#include "src/tools/xcodeproj/project_records.h"

namespace shell::xcodeproj {

using engine::Debug;

namespace {

constexpr char kEndMarker = 26;
constexpr size_t kHeaderLength = 13;
constexpr int kMaxDepth = 512;

inline bool IsWhitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
inline bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }
inline bool IsTokenEnd(char c) {
  switch (c) {
    case ';': case ',': case '=': case '(': case ')': case '{': case '}': case '"': case kEndMarker:
      return true;
    default:
      return IsWhitespace(c);
  }
}
inline bool IsBareChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
         c == '/' || c == ':' || c == '.';
}

}  // namespace

XcodeProjectCodec::XcodeProjectCodec() = default;
XcodeProjectCodec::~XcodeProjectCodec() = default;

std::optional<int32_t> XcodeProjectCodec::ParseIntegerToken(std::string_view token) {
  if (token.empty()) return std::nullopt;
  size_t start = token[0] == '-' ? 1 : 0;
  if (start == token.size()) return std::nullopt;
  for (size_t i = start; i < token.size(); ++i)
    if (token[i] < '0' || token[i] > '9') return std::nullopt;
  // Only the integer's own decimal form becomes a number, so "0920" or values beyond 32 bits
  // stay texts and are written back as they stood.
  if (token[start] == '0' && token.size() - start > 1) return std::nullopt;
  if (token == "-0") return std::nullopt;
  int32_t v = 0;
  auto [p, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
  if (ec != std::errc() || p != token.data() + token.size()) return std::nullopt;
  return v;
}

bool XcodeProjectCodec::IsBareSafe(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!IsBareChar(c)) return false;
  // A text that would read back as a comment or as a number is quoted.
  if (text.size() >= 2 && text[0] == '/' && (text[1] == '/' || text[1] == '*')) return false;
  if (ParseIntegerToken(text)) return false;
  return true;
}

// ---------------- decoder ----------------

void XcodeProjectCodec::Fail(const std::string& what) const {
  throw XcodeProjectError("project file: " + what + " at character " + std::to_string(cursor_ + kHeaderLength));
}

char XcodeProjectCodec::StepForward(size_t n) {
  cursor_ = std::min(cursor_ + n, data_.size());
  if (cursor_ >= data_.size()) Fail("unexpected end of text");
  return data_[cursor_];
}

char XcodeProjectCodec::StepBackward(size_t n) {
  cursor_ = cursor_ >= n ? cursor_ - n : 0;
  return data_[cursor_];
}

std::string_view XcodeProjectCodec::Peek(size_t n) const {
  if (cursor_ + 1 >= data_.size()) return {};
  return data_.substr(cursor_ + 1, n);
}

DictPtr XcodeProjectCodec::Decode(std::string_view text) {
  if (text.size() < kHeaderLength || text.substr(0, kHeaderLength) != names::kHeader) {
    Debug::Log("Xcode project: the text does not start with the project file header");
    return nullptr;
  }
  data_ = text.substr(kHeaderLength);
  if (data_.empty()) Fail("unexpected end of text");
  cursor_ = 0;
  depth_ = 0;
  Value root = ParseValue();
  if (std::holds_alternative<std::monostate>(root)) return nullptr;
  DictPtr dict = AsDict(root);
  if (!dict) Fail("the root value is not a dictionary");
  return dict;
}

bool XcodeProjectCodec::SkipWhitespace() {
  bool skipped = false;
  while (true) {
    while (IsWhitespace(StepForward(1))) skipped = true;
    StepBackward(1);
    if (!SkipComment()) return skipped;
    skipped = true;
  }
}

bool XcodeProjectCodec::SkipComment() {
  std::string_view two = Peek(2);
  if (two == "/*") {
    while (true) {
      if (Peek(2) == "*/") {
        StepForward(2);
        return true;
      }
      StepForward(1);
    }
  }
  if (two == "//") {
    while (!IsLineEnd(StepForward(1))) {
    }
    return true;
  }
  return false;
}

Value XcodeProjectCodec::ParseValue() {
  SkipWhitespace();
  char c = StepForward(1);
  if (c == kEndMarker) {
    Debug::Log("Xcode project: end marker where a value should stand");
    return std::monostate{};
  }
  if (c == '"') return ParseString();
  if (c == '(' || c == '{') {
    if (++depth_ > kMaxDepth) Fail("values nested too deeply");
    Value v = c == '(' ? Value(ParseArray()) : Value(ParseDictionary());
    --depth_;
    return v;
  }
  StepBackward(1);
  return ParseToken();
}

DictPtr XcodeProjectCodec::ParseDictionary() {
  SkipWhitespace();
  auto dict = std::make_shared<RecordDictionary>();
  std::string key;
  while (true) {
    SkipWhitespace();
    char c = StepForward(1);
    if (c == '=') {
      Value v = ParseValue();
      if (!dict->ContainsKey(key)) dict->Add(key, std::move(v));
    } else if (c == '}') {
      return dict;
    } else if (c == ';') {
      key.clear();
    } else if (c == kEndMarker) {
      Debug::Log("Xcode project: end marker inside a dictionary at " + std::to_string(cursor_));
      return dict;
    } else {
      StepBackward(1);
      Value k = ParseValue();
      if (auto t = AsText(k))
        key = std::move(*t);
      else if (auto i = std::get_if<int32_t>(&k))
        key = std::to_string(*i);
      else if (!std::holds_alternative<std::monostate>(k))
        Fail("a dictionary key that is not a text");
    }
  }
}

ListPtr XcodeProjectCodec::ParseArray() {
  auto list = std::make_shared<RecordList>();
  while (true) {
    SkipWhitespace();
    char c = StepForward(1);
    if (c == ',') continue;
    if (c == ')') return list;
    if (c == kEndMarker) {
      Debug::Log("Xcode project: end marker inside a list " + list->DebugText());
      return list;
    }
    StepBackward(1);
    list->Append(ParseValue());
  }
}

std::string XcodeProjectCodec::ParseString() {
  std::string out;
  while (true) {
    size_t start = cursor_ + 1;
    size_t stop = start;
    while (stop < data_.size() && data_[stop] != '"' && data_[stop] != '\\') ++stop;
    out.append(data_.data() + start, stop - start);
    if (stop > start) cursor_ = stop - 1;
    char c = StepForward(1);
    if (c == '"') return out;
    out += c;  // the backslash, then whatever it escapes
    out += StepForward(1);
  }
}

Value XcodeProjectCodec::ParseToken() {
  size_t start = cursor_ + 1;
  size_t stop = start;
  while (stop < data_.size() && !IsTokenEnd(data_[stop])) ++stop;
  if (stop >= data_.size()) {
    cursor_ = data_.size();
    Fail("unexpected end of text in a token");
  }
  if (stop == start) Fail(std::string("unexpected character '") + data_[start] + "'");
  cursor_ = stop - 1;
  std::string_view token = data_.substr(start, stop - start);
  if (token.size() == 24) return std::string(token);
  if (auto i = ParseIntegerToken(token)) return *i;
  return std::string(token);
}

// ---------------- encoder ----------------

std::optional<std::string> XcodeProjectCodec::Encode(const RecordDictionary& root, bool readable) {
  table_ = std::make_unique<XcodeObjectTable>(root);
  comments_.clear();
  failed_ = false;
  section_.reset();
  out_.clear();
  out_.reserve(20000);
  out_ += names::kHeader;
  out_ += names::kLineBreak;
  try {
    WriteDictionary(root, readable, 0);
  } catch (...) {
    table_.reset();
    throw;
  }
  table_.reset();
  comments_.clear();
  out_ += names::kLineBreak;
  if (failed_) return std::nullopt;
  return std::move(out_);
}

void XcodeProjectCodec::WriteValue(const Value& value, bool readable, int level) {
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          out_ += names::kMissingValue;
        } else if constexpr (std::is_same_v<T, std::string>) {
          WriteString(v);
        } else if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t>) {
          out_ += std::to_string(v);
        } else if constexpr (std::is_same_v<T, bool>) {
          out_ += v ? '1' : '0';
        } else if constexpr (std::is_same_v<T, double>) {
          char buf[64];
          auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
          out_.append(buf, p);
        } else if constexpr (std::is_same_v<T, DictPtr>) {
          if (v) WriteDictionary(*v, readable, level);
          else out_ += names::kMissingValue;
        } else if constexpr (std::is_same_v<T, ListPtr>) {
          if (v) WriteArray(*v, readable, level);
          else out_ += names::kMissingValue;
        } else if constexpr (std::is_same_v<T, RecordPtr>) {
          if (v) WriteDictionary(v->Data(), readable, level);
          else out_ += names::kMissingValue;
        } else {
          Debug::LogWarning("Xcode project: cannot write a value of type " + v.typeName);
          failed_ = true;
        }
      },
      value);
}

void XcodeProjectCodec::WriteDictionary(const RecordDictionary& dict, bool readable, int level) {
  out_ += '{';
  if (readable) out_ += names::kLineBreak;
  bool sections = readable && level == 1;
  static const std::string kPlain = names::kPlainDictionarySection;
  for (const auto& [key, value] : dict) {
    RecordPtr record = AsRecord(value);
    if (sections) {
      if (record)
        WriteSectionMarker(&record->KindName());
      else if (AsDict(value))
        WriteSectionMarker(&kPlain);
    }
    if (readable) WriteIndent(level + 1);
    WriteString(key);
    out_ += names::kEquals;
    bool compact = record && (dynamic_cast<BuildFileRecord*>(record.get()) || dynamic_cast<FileReferenceRecord*>(record.get()));
    WriteValue(value, readable && !compact, level + 1);
    out_ += ';';
    WriteBreak(readable);
  }
  if (sections) WriteSectionMarker(nullptr);
  if (readable) WriteIndent(level);
  out_ += '}';
}

void XcodeProjectCodec::WriteArray(const RecordList& list, bool readable, int level) {
  out_ += '(';
  if (readable) out_ += names::kLineBreak;
  for (const Value& item : list) {
    if (readable) WriteIndent(level + 1);
    WriteValue(item, readable, level + 1);
    out_ += ',';
    WriteBreak(readable);
  }
  if (readable) WriteIndent(level);
  out_ += ')';
}

void XcodeProjectCodec::WriteString(const std::string& text) {
  if (IsObjectIdentifier(text)) {
    out_ += text;
    WriteObjectComment(text);
    return;
  }
  if (text.empty()) {
    out_ += "\"\"";
    return;
  }
  if (IsBareSafe(text)) {
    out_ += text;
    return;
  }
  // Texts keep the file's escapes; only what would break the quoted form is escaped: a lone
  // double quote, a trailing backslash and raw line breaks.
  out_ += '"';
  if (text.find_first_of("\\\"\n\r") == std::string::npos) {
    out_ += text;
  } else {
    for (size_t i = 0; i < text.size(); ++i) {
      char c = text[i];
      if (c == '\\') {
        if (i + 1 == text.size()) {
          out_ += "\\\\";
        } else {
          char next = text[++i];
          if (next == '\n') out_ += "\\n";
          else if (next == '\r') out_ += "\\r";
          else {
            out_ += '\\';
            out_ += next;
          }
        }
      } else if (c == '"') {
        out_ += "\\\"";
      } else if (c == '\n') {
        out_ += "\\n";
      } else if (c == '\r') {
        out_ += "\\r";
      } else {
        out_ += c;
      }
    }
  }
  out_ += '"';
}

void XcodeProjectCodec::WriteIndent(int n) { out_.append(static_cast<size_t>(n), '\t'); }

void XcodeProjectCodec::WriteBreak(bool readable) { out_ += readable ? names::kLineBreak : names::kBlank; }

void XcodeProjectCodec::WriteSectionMarker(const std::string* name) {
  auto format = [&](const char* fmt, const std::string& arg) {
    std::string f = fmt;
    auto pos = f.find("%s");
    out_ += f.substr(0, pos) + arg + f.substr(pos + 2);
  };
  if (section_ && (!name || *name != *section_)) format(names::kEndSection, *section_);
  if (name && (!section_ || *name != *section_)) format(names::kBeginSection, *name);
  if (name)
    section_ = *name;
  else
    section_.reset();
}

void XcodeProjectCodec::WriteObjectComment(const std::string& id) {
  auto cached = comments_.find(id);
  if (cached != comments_.end()) {
    out_ += cached->second;
    return;
  }
  size_t start = out_.size();
  RenderObjectComment(id);
  comments_.emplace(id, out_.substr(start));
}

void XcodeProjectCodec::RenderObjectComment(const std::string& id) {
  std::optional<std::string> comment = table_->GetComment(id);
  if (!comment) {
    Debug::Log("Xcode project: object " + id + " is written without a comment");
    return;
  }
  auto clean = [](std::string s) {
    // A comment text must not close the comment early.
    for (size_t pos = 0; (pos = s.find("*/", pos)) != std::string::npos;) s.replace(pos, 2, "* /");
    return s;
  };
  std::optional<std::string> container = table_->GetContainerComment(id);
  out_ += " /* ";
  out_ += clean(*comment);
  if (container) {
    out_ += " in ";
    out_ += clean(*container);
  }
  out_ += " */";
}

}  // namespace shell::xcodeproj
