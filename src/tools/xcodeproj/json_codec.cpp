/*
 * Turns JSON text into JsonValue trees and back, re-indents JSON-like text and compares float
 * fields. Decode walks a copy of the text with one shared index: ReadValue peeks at the next token
 * and hands over to the table, list, text or number reader, which moves the index on. Bad number
 * runs and excess nesting throw, while other reported faults give null and are noted in static
 * fields. Those fields describe the latest decode, so they must be read before the next one.
 * Encode appends to a single string through the Serialize methods.
 */
#include "src/tools/xcodeproj/json_codec.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "src/tools/xcodeproj/plist_codec.h"

namespace shell::xcodeproj {

// index_ holds positions in entries_, which stay right because entries are appended or overwritten
// in place, not removed. Setting "a", "b", then "a" again leaves "a" at position 0 with the new
// value.
void JsonTable::Set(std::string key, JsonValue v) {
  auto it = index_.find(std::string_view(key));
  if (it != index_.end()) {
    entries_[it->second].second = std::move(v);
    return;
  }
  // Copies the key, which must still be whole here; the next line moves it away.
  index_.emplace(key, entries_.size());
  entries_.emplace_back(std::move(key), std::move(v));
}

// The pointer leads into the entries_ vector, so a later Set that grows it can leave the pointer
// dangling.
const JsonValue* JsonTable::Find(std::string_view key) const {
  auto it = index_.find(key);
  return it == index_.end() ? nullptr : &entries_[it->second].second;
}

// ---------------- reader ----------------

namespace {
inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
inline bool IsNumberChar(char c) { return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E'; }
}  // namespace

void IndexedJsonCodec::SkipBlanks(std::string_view text, size_t& index) {
  while (index < text.size() && IsBlank(text[index])) ++index;
}

// Consumes punctuation and whole words, but just the first character of a text or number, so those
// readers start from a peeked index instead. On kNone the index rests on the unmatched character
// or at the end of the text.
int IndexedJsonCodec::NextToken(std::string_view text, size_t& index) {
  SkipBlanks(text, index);
  if (index >= text.size()) return kNone;
  char c = text[index++];
  switch (c) {
    case '{': return kObjectStart;
    case '}': return kObjectEnd;
    case '[': return kListStart;
    case ']': return kListEnd;
    case ':': return kNameSep;
    case ',': return kValueSep;
    case '"': return kText;
    case '-': return kNumber;
    default: break;
  }
  if (c >= '0' && c <= '9') return kNumber;
  // Steps back so the words are compared from their first letter. What follows a word is not
  // looked at: "nullx" gives kNull and leaves "x" for the next token.
  --index;
  std::string_view rest = text.substr(index);
  if (rest.substr(0, 5) == "false") {
    index += 5;
    return kFalse;
  }
  if (rest.substr(0, 4) == "true") {
    index += 4;
    return kTrue;
  }
  if (rest.substr(0, 4) == "null") {
    index += 4;
    return kNull;
  }
  return kNone;
}

int IndexedJsonCodec::PeekToken(std::string_view text, size_t index) { return NextToken(text, index); }

void IndexedJsonCodec::Failed(size_t index, std::string reason) {
  // The innermost failure comes first and is the one that names the fault.
  if (failIndex_ >= 0) return;
  failIndex_ = static_cast<int32_t>(index);
  failReason_ = std::move(reason);
}

namespace {
std::string Where(std::string_view text, size_t index) { return XcodeProjectCodec::Position(text, index); }
std::string Unexpected(std::string_view text, size_t index) {
  if (index >= text.size()) return "the text ends";
  return std::string("unexpected '") + text[index] + "'";
}
}  // namespace

// Clears ok only when no value can start here. A text, table or list that breaks off further in
// comes back as null with ok still true, and its fault shows in failIndex_.
JsonValue IndexedJsonCodec::ReadValue(std::string_view text, size_t& index, bool& ok, int depth) {
  int token = PeekToken(text, index);
  // depth counts the containers already open, so 512 nested levels pass and the 513th throws
  // before the recursion goes deeper.
  if ((token == kObjectStart || token == kListStart) && depth >= kMaxDepth) {
    size_t at = index;
    SkipBlanks(text, at);
    throw JsonDecodeError("JSON: values nested deeper than " + std::to_string(kMaxDepth) + " levels at " +
                          Where(text, at));
  }
  switch (token) {
    case kObjectStart: return ReadTable(text, index, depth + 1);
    case kListStart: return ReadList(text, index, depth + 1);
    case kText: {
      auto t = ReadText(text, index);
      if (!t) return nullptr;
      return std::move(*t);
    }
    case kNumber: return ReadNumber(text, index);
    case kTrue: NextToken(text, index); return true;
    case kFalse: NextToken(text, index); return false;
    case kNull: NextToken(text, index); return nullptr;
    default: {
      size_t at = index;
      SkipBlanks(text, at);
      Failed(at, Unexpected(text, at) + " where a value should start");
      ok = false;
      return nullptr;
    }
  }
}

// Expects the opening brace next. Commas are skipped wherever a name may stand and are not
// required: {,"a":1 "b":2,} gives two members.
JsonValue IndexedJsonCodec::ReadTable(std::string_view text, size_t& index, int depth) {
  auto table = std::make_shared<JsonTable>();
  SkipBlanks(text, index);
  const size_t open = index;
  NextToken(text, index);
  auto notClosed = [&](size_t at) {
    Failed(at, Unexpected(text, at) + " in the object opened at " + Where(text, open) + " (a '\"' or '}' was expected)");
  };
  while (true) {
    switch (PeekToken(text, index)) {
      case kNone: {
        size_t at = index;
        SkipBlanks(text, at);
        notClosed(at);
        return nullptr;
      }
      case kValueSep: NextToken(text, index); continue;
      case kObjectEnd: NextToken(text, index); return table;
      default: break;  // any character opens a member name
    }
    auto key = ReadText(text, index);
    if (!key) return nullptr;
    // Notes where the colon belongs, since NextToken may move the index past whatever stands
    // there.
    size_t colon = index;
    SkipBlanks(text, colon);
    if (NextToken(text, index) != kNameSep) {
      Failed(colon, Unexpected(text, colon) + " after the member name \"" + *key + "\" (a ':' was expected)");
      return nullptr;
    }
    bool ok = true;
    JsonValue v = ReadValue(text, index, ok, depth);
    // A member without a value, as in {"a":,}, gives up the whole table, not just that member.
    if (!ok) return nullptr;
    table->Set(std::move(*key), std::move(v));
  }
}

JsonValue IndexedJsonCodec::ReadList(std::string_view text, size_t& index, int depth) {
  auto list = std::make_shared<JsonList>();
  SkipBlanks(text, index);
  const size_t open = index;
  NextToken(text, index);
  while (true) {
    switch (PeekToken(text, index)) {
      // None of these can start an element. The index is left before them, so an enclosing
      // container meets the same character next.
      case kNone:
      case kObjectEnd:
      case kNameSep: {
        size_t at = index;
        SkipBlanks(text, at);
        Failed(at, Unexpected(text, at) + " in the list opened at " + Where(text, open) + " (a value or ']' was expected)");
        return nullptr;
      }
      case kValueSep: NextToken(text, index); continue;
      case kListEnd: NextToken(text, index); return list;
      default: break;
    }
    bool ok = true;
    JsonValue v = ReadValue(text, index, ok, depth);
    if (!ok) return nullptr;
    list->Add(std::move(v));
  }
}

std::optional<std::string> IndexedJsonCodec::ReadText(std::string_view text, size_t& index) {
  SkipBlanks(text, index);
  const size_t open = index;
  ++index;  // the opening quote, whatever character stands there
  std::string out;
  while (true) {
    if (index >= text.size()) {
      Failed(open, "the text that starts here is not closed");
      return std::nullopt;
    }
    char c = text[index++];
    if (c == '"') return out;
    if (c != '\\') {
      out += c;
      continue;
    }
    if (index >= text.size()) {
      Failed(open, "the text that starts here is not closed");
      return std::nullopt;
    }
    char e = text[index++];
    switch (e) {
      case '"': case '\\': case '/': out += e; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      // The four characters are copied undecoded, between prefix and suffix, and are not checked
      // to be hex digits.
      case 'u':
        if (text.size() - index < 4) {
          // The index is already past the u, so two back is the backslash.
          Failed(index - 2, "a \\u escape needs four characters");
          return std::nullopt;
        }
        out += kUnicodePrefix;
        out.append(text.substr(index, 4));
        out += kUnicodeSuffix;
        index += 4;
        break;
      default: break;  // dropped with its backslash
    }
  }
}

// Gives the last character of the run, not the one after it: for "-5," from 0 it gives 1.
size_t IndexedJsonCodec::NumberEnd(std::string_view text, size_t index) {
  size_t i = index;
  while (i < text.size() && IsNumberChar(text[i])) ++i;
  return i == index ? index : i - 1;
}

// The whole run of number characters must convert, so "1-2" throws rather than reading 1 and
// leaving "-2". A value too large for a double, such as 1e999, throws as well.
double IndexedJsonCodec::ReadNumber(std::string_view text, size_t& index) {
  SkipBlanks(text, index);
  size_t last = NumberEnd(text, index);
  std::string_view run = text.substr(index, last - index + 1);
  double v = 0;
  const char* begin = run.data();
  if (!run.empty() && run[0] == '+') ++begin;  // from_chars takes no plus sign
  auto [p, ec] = std::from_chars(begin, run.data() + run.size(), v);
  if (ec != std::errc() || p != run.data() + run.size() || begin != run.data())
    throw JsonDecodeError("JSON: not a number: " + std::string(run) + " at " + Where(text, index));
  index = last + 1;
  return v;
}

// Stops after the first value: "1 x" gives 1 with endIndex_ at 1, and the rest is not examined.
JsonValue IndexedJsonCodec::Decode(std::optional<std::string_view> text) {
  if (!text) {
    lastText_.clear();
    return nullptr;
  }
  lastText_ = std::string(*text);
  // Failed keeps the first report it gets, so without this reset a fault from an earlier text
  // would hide a new one.
  failIndex_ = -1;
  failReason_.clear();
  size_t index = 0;
  bool ok = true;
  JsonValue v = ReadValue(lastText_, index, ok, 0);
  endIndex_ = index;
  // errorIndex_ is set only when no top-level value could start. For "[1" it is -1, although the
  // result is null and failIndex_ is 2.
  if (ok) {
    errorIndex_ = -1;
  } else {
    size_t at = index;
    SkipBlanks(lastText_, at);
    errorIndex_ = static_cast<int32_t>(at);
  }
  return v;
}

// Cuts from 5 characters before the error to 15 after it, clamped to the text: an error at 3 in a
// text of 10 gives all 10.
std::string IndexedJsonCodec::ErrorSnippet() {
  if (errorIndex_ < 0 || lastText_.empty()) return {};
  long start = std::max<long>(0, errorIndex_ - 5);
  long stop = std::min<long>(errorIndex_ + 15, static_cast<long>(lastText_.size()) - 1);
  if (stop < start) return {};
  return lastText_.substr(static_cast<size_t>(start), static_cast<size_t>(stop - start + 1));
}

// ---------------- writer ----------------

std::optional<std::string> IndexedJsonCodec::Encode(const JsonValue& value) {
  std::string out;
  out.reserve(2000);
  if (!Serialize(value, out, 0)) return std::nullopt;
  return out;
}

// Appends straight to the caller's string. If an inner value is refused, the part already written
// stays in out, whereas Encode drops it.
bool IndexedJsonCodec::SerializeContainer(const JsonValue& value, std::string& out) {
  if (auto t = std::get_if<JsonTablePtr>(&value); t && *t) return SerializeTable(**t, out, 0);
  if (auto l = std::get_if<JsonListPtr>(&value); l && *l) return SerializeList(**l, out, 0);
  return false;
}

// The depth limit also ends the walk through a list that contains itself.
bool IndexedJsonCodec::Serialize(const JsonValue& value, std::string& out, int depth) {
  // A tree built by a caller may be deeper than any decode gives: it is refused, not followed.
  if (depth > kMaxDepth) return false;
  if (std::holds_alternative<std::nullptr_t>(value)) {
    out += "null";
    return true;
  }
  if (auto t = std::get_if<std::string>(&value)) {
    SerializeText(*t, out);
    return true;
  }
  if (auto t = std::get_if<JsonTablePtr>(&value)) {
    // A null pointer is written as null here, while SerializeContainer answers false for it.
    if (!*t) { out += "null"; return true; }
    return SerializeTable(**t, out, depth + 1);
  }
  if (auto m = std::get_if<JsonTextMapPtr>(&value)) {
    if (!*m) { out += "null"; return true; }
    return SerializeTextMap(**m, out);
  }
  if (auto l = std::get_if<JsonListPtr>(&value)) {
    if (!*l) { out += "null"; return true; }
    return SerializeList(**l, out, depth + 1);
  }
  if (auto b = std::get_if<bool>(&value)) {
    out += *b ? "true" : "false";
    return true;
  }
  if (auto d = std::get_if<double>(&value)) {
    SerializeNumber(*d, out);
    return true;
  }
  if (auto i = std::get_if<int64_t>(&value)) {
    // Integers share the 15-digit form of doubles: up to 15 digits they are written exactly,
    // longer ones are rounded.
    SerializeNumber(static_cast<double>(*i), out);
    return true;
  }
  return false;
}

bool IndexedJsonCodec::SerializeTable(const JsonTable& table, std::string& out, int depth) {
  out += '{';
  bool first = true;
  for (const auto& [k, v] : table) {
    if (!first) out += ',';
    first = false;
    SerializeText(k, out);
    out += ':';
    if (!Serialize(v, out, depth)) return false;
  }
  out += '}';
  return true;
}

// Takes no depth, as its values are plain texts. A key that occurs twice in the vector is written
// twice.
bool IndexedJsonCodec::SerializeTextMap(const JsonTextMap& map, std::string& out) {
  out += '{';
  bool first = true;
  for (const auto& [k, v] : map) {
    if (!first) out += ',';
    first = false;
    SerializeText(k, out);
    out += ':';
    SerializeText(v, out);
  }
  out += '}';
  return true;
}

bool IndexedJsonCodec::SerializeList(const JsonList& list, std::string& out, int depth) {
  out += '[';
  bool first = true;
  for (const auto& v : list) {
    if (!first) out += ',';
    first = false;
    if (!Serialize(v, out, depth)) return false;
  }
  out += ']';
  return true;
}

namespace {
// Decodes one UTF-8 sequence at text[i]; a malformed byte stands for itself.
uint32_t NextCodePoint(std::string_view text, size_t& i) {
  unsigned char c = static_cast<unsigned char>(text[i]);
  // The high bits of the lead byte tell how many bytes follow: 110 one, 1110 two, 11110 three.
  size_t extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 0;
  if (extra == 0 || i + extra >= text.size()) {
    ++i;
    return c;
  }
  // Strips the length marker, then each following byte adds six bits: E2 82 AC goes 0x2, 0x82,
  // 0x20AC.
  uint32_t cp = c & (0x3F >> extra);
  for (size_t k = 1; k <= extra; ++k) {
    unsigned char n = static_cast<unsigned char>(text[i + k]);
    // Uses up the lead byte alone, so the byte that broke the sequence is read afresh on the next
    // call.
    if ((n & 0xC0) != 0x80) {
      ++i;
      return c;
    }
    cp = (cp << 6) | (n & 0x3F);
  }
  i += extra + 1;
  return cp;
}
}  // namespace

void IndexedJsonCodec::SerializeText(std::string_view text, std::string& out) {
  out += '"';
  char buf[8];
  // The loop has no step of its own: every branch must move i, or it would never end.
  for (size_t i = 0; i < text.size();) {
    char c = text[i];
    switch (c) {
      case '"': out += "\\\""; ++i; continue;
      case '\\': out += "\\\\"; ++i; continue;
      case '\b': out += "\\b"; ++i; continue;
      case '\f': out += "\\f"; ++i; continue;
      case '\n': out += "\\n"; ++i; continue;
      case '\r': out += "\\r"; ++i; continue;
      case '\t': out += "\\t"; ++i; continue;
      default: break;
    }
    // Holds for signed and unsigned char alike: bytes from 0x80 up are either negative or above
    // 126, so they are escaped and the output stays ASCII.
    if (c >= 32 && c <= 126) {
      out += c;
      ++i;
      continue;
    }
    uint32_t cp = NextCodePoint(text, i);
    auto unit = [&](uint32_t u) {
      std::snprintf(buf, sizeof buf, "\\u%04x", u & 0xFFFF);
      out += buf;
    };
    if (cp >= 0x10000) {
      cp -= 0x10000;
      unit(0xD800 + (cp >> 10));
      unit(0xDC00 + (cp & 0x3FF));
    } else {
      unit(cp);
    }
  }
  out += '"';
}

// JSON has no form for infinity or NaN, hence null. Fifteen digits keep 0.1 as 0.1, where
// seventeen would print 0.10000000000000001.
void IndexedJsonCodec::SerializeNumber(double number, std::string& out) {
  char buf[64];
  if (!std::isfinite(number)) {
    out += "null";
    return;
  }
  std::snprintf(buf, sizeof buf, "%.15g", number);
  out += buf;
}


// ---------------- indenter ----------------

std::string JsonIndenter::Indent(std::optional<std::string_view> text) {
  if (!text) throw XcodeProjectError("JsonIndenter: no text");
  // These fields are static, and an earlier call may have thrown with brackets or quotes still
  // open.
  inDoubleQuotes_ = inSingleQuotes_ = afterColon_ = false;
  previous_ = 0;
  stack_.clear();
  std::string out;
  out.reserve(text->size() * 2);
  auto indent = [&](size_t level) { out.append(level, '\t'); };
  // For {"a":1} this gives the brace, a line with a tab and "a" : 1, then the closing brace on its
  // own line.
  for (char c : *text) {
    bool quoted = inDoubleQuotes_ || inSingleQuotes_;
    switch (c) {
      case ' ':
        if (quoted) out += c;
        break;
      case '"':
        if (!inSingleQuotes_ && previous_ != '\\') inDoubleQuotes_ = !inDoubleQuotes_;
        out += c;
        break;
      case '\'':
        if (!inDoubleQuotes_ && previous_ != '\\') inSingleQuotes_ = !inSingleQuotes_;
        out += c;
        break;
      case ',':
        out += c;
        if (!quoted) {
          out += kLineBreak;
          indent(stack_.size());
          afterColon_ = false;
        }
        break;
      case ':':
        if (!quoted) {
          afterColon_ = true;
          out += " : ";
        } else {
          out += c;
        }
        break;
      case '{':
      case '[':
        if (quoted) {
          out += c;
          break;
        }
        // The outermost bracket starts in place; a nested one, or one after a colon, goes on a new
        // line.
        if (afterColon_ || !stack_.empty()) {
          out += kLineBreak;
          indent(stack_.size());
        }
        out += c;
        if (stack_.size() >= static_cast<size_t>(IndexedJsonCodec::kMaxDepth))
          throw XcodeProjectError("JsonIndenter: brackets nested deeper than " +
                                  std::to_string(IndexedJsonCodec::kMaxDepth) + " levels");
        stack_.push_back(c);
        out += kLineBreak;
        indent(stack_.size());
        break;
      case '}':
      case ']':
        if (quoted) {
          out += c;
          break;
        }
        out += kLineBreak;
        if (stack_.empty()) throw XcodeProjectError("JsonIndenter: unbalanced closing bracket");
        // Pops before indenting, so the closing bracket gets the indentation of its opening one.
        stack_.pop_back();
        indent(stack_.size());
        out += c;
        break;
      default:
        out += c;
        break;
    }
    previous_ = static_cast<unsigned char>(c);
  }
  return out;
}

// Differences under one count as equal: 2.5 against 1.75 gives 0, and 3.5 against 1.75 gives 1.
int32_t FloatFieldComparer::Compare(const FloatField* a, const FloatField* b) {
  if (!a || !b) throw XcodeProjectError("FloatFieldComparer: missing object");
  return static_cast<int32_t>(std::trunc(static_cast<double>(a->value) - static_cast<double>(b->value)));
}

}  // namespace shell::xcodeproj
