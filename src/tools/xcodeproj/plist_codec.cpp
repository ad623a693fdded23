#include "src/tools/xcodeproj/plist_codec.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <typeinfo>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "host/engine/core/log.h"
#include "src/tools/xcodeproj/names.h"
#include "src/tools/xcodeproj/object_table.h"
#include "src/tools/xcodeproj/project_records.h"
#include "src/tools/xcodeproj/text_files.h"
#include "src/tools/xcodeproj/text_hash.h"

namespace shell::xcodeproj {

using engine::Debug;

namespace {

constexpr char kEndMarker = 26;
// The fixed texts of the writer with their lengths, so that appending one measures nothing.
constexpr std::string_view kLineBreakText = names::kLineBreak;
constexpr std::string_view kBlankText = names::kBlank;
constexpr std::string_view kEqualsText = names::kEquals;
constexpr std::string_view kMissingValueText = names::kMissingValue;
constexpr size_t kHeaderLength = 13;

// Bare-safe characters that may start one of the sequences that Xcode quotes.
constexpr uint8_t kSlashOrUnderscore = 2;

struct CharClasses {
  bool space[256] = {};
  bool spaceOrSlash[256] = {};  // what may start blanks or a comment
  bool tokenEnd[256] = {};
  uint8_t bare[256] = {};  // 0: needs quotes; else 1, with kSlashOrUnderscore for / and _
  bool escaped[256] = {};  // what a quoted text cannot hold as it stands
  constexpr CharClasses() {
    for (unsigned char c : {'\\', '"', '\n', '\r', '\t'}) escaped[c] = true;
    for (unsigned char c : {' ', '\t', '\n', '\r', '\v', '\f'}) space[c] = spaceOrSlash[c] = tokenEnd[c] = true;
    spaceOrSlash[static_cast<unsigned char>('/')] = true;
    for (unsigned char c : {';', ',', '=', '(', ')', '{', '}', '"', static_cast<char>(kEndMarker)}) tokenEnd[c] = true;
    // Xcode writes a text bare when it holds only letters, digits and _ $ . /
    for (int c = 'a'; c <= 'z'; ++c) bare[c] = 1;
    for (int c = 'A'; c <= 'Z'; ++c) bare[c] = 1;
    for (int c = '0'; c <= '9'; ++c) bare[c] = 1;
    for (unsigned char c : {'_', '$', '.', '/'}) bare[c] = 1;
    bare[static_cast<unsigned char>('_')] |= kSlashOrUnderscore;
    bare[static_cast<unsigned char>('/')] |= kSlashOrUnderscore;
  }
};
constexpr CharClasses kClasses;

// Sixteen characters at a time where the machine has the instructions for it: the reader's
// longest walks are over tokens and comments.
#if defined(__SSE2__)
// Bit i set when p[i] is one of the characters Xcode writes bare ([0-9A-Za-z_$./]).
inline unsigned BareMask16(const char* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i lower = _mm_or_si128(v, _mm_set1_epi8(0x20));
  const __m128i letter = _mm_and_si128(_mm_cmpgt_epi8(lower, _mm_set1_epi8('a' - 1)),
                                       _mm_cmplt_epi8(lower, _mm_set1_epi8('z' + 1)));
  const __m128i digit =
      _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('0' - 1)), _mm_cmplt_epi8(v, _mm_set1_epi8('9' + 1)));
  const __m128i marks = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('_')), _mm_cmpeq_epi8(v, _mm_set1_epi8('$'))),
                                     _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('.')), _mm_cmpeq_epi8(v, _mm_set1_epi8('/'))));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(letter, digit), marks)));
}
// Bit i set when p[i] is c.
inline unsigned CharMask16(const char* p, char c) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(c))));
}
#endif

// The first character from p on (before end) that Xcode would not write bare.
inline const char* SkipBare(const char* p, const char* end) {
#if defined(__SSE2__)
  while (end - p >= 16) {
    const unsigned other = ~BareMask16(p) & 0xFFFFu;
    if (other) return p + __builtin_ctz(other);
    p += 16;
  }
#endif
  while (p < end && kClasses.bare[static_cast<unsigned char>(*p)]) ++p;
  return p;
}

// The first "*/" from p on (before end), null when none.
inline const char* FindCommentClose(const char* p, const char* end) {
#if defined(__SSE2__)
  while (end - p >= 17) {  // the character after the sixteenth is read too
    for (unsigned stars = CharMask16(p, '*'); stars; stars &= stars - 1) {
      const char* star = p + __builtin_ctz(stars);
      if (star[1] == '/') return star;
    }
    p += 16;
  }
#endif
  for (; p + 1 < end; ++p)
    if (*p == '*' && p[1] == '/') return p;
  return nullptr;
}

inline bool IsSpace(char c) { return kClasses.space[static_cast<unsigned char>(c)]; }
inline bool IsSpaceOrSlash(char c) { return kClasses.spaceOrSlash[static_cast<unsigned char>(c)]; }
inline bool IsTokenEnd(char c) { return kClasses.tokenEnd[static_cast<unsigned char>(c)]; }
inline bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// Duplicate keys of one dictionary being read: the first wins. Small dictionaries are searched
// in place. In a large one (the objects) the keys mostly come in a few rising runs (Xcode
// writes each kind's objects in identifier order): a key above the highest one so far cannot
// be a duplicate, any other is searched for in the runs. With many runs the keys go into a hash
// set instead, each slot keeping its key's hash beside it, so that a probe reads a key's
// characters only when that matches and growing the set reads no key at all.
class KeySet {
 public:
  bool Contains(const RecordDictionary::Entries& stack, size_t base, std::string_view key) {
    size_t count = stack.size() - base;
    if (count < 16) {
      for (size_t i = base; i < stack.size(); ++i)
        if (stack[i].first.view() == key) return true;
      return false;
    }
    if (!started_) Start(stack, base);
    if (slots_.empty()) {
      newRun_ = false;
      rises_ = key > stack[highest_].first.view();
      if (rises_) return false;
      for (size_t r = 0; r < runs_.size(); ++r) {
        const size_t from = runs_[r], to = r + 1 < runs_.size() ? runs_[r + 1] : stack.size();
        auto it = std::lower_bound(stack.begin() + static_cast<long>(from), stack.begin() + static_cast<long>(to), key,
                                   [](const RecordDictionary::Entry& e, std::string_view k) { return e.first.view() < k; });
        if (it != stack.begin() + static_cast<long>(to) && it->first.view() == key) return true;
      }
      newRun_ = !(key > stack.back().first.view());
      return false;
    }
    const uint32_t hash = Hash(key);
    size_t i = hash & mask_;
    for (; slots_[i].index; i = (i + 1) & mask_)
      if (slots_[i].hash == hash && stack[slots_[i].index - 1].first.view() == key) return true;
    lastHash_ = hash;
    return false;
  }
  // Records the entry just pushed (when the set is in use), after Contains said it is new.
  void Added(const RecordDictionary::Entries& stack, size_t base) {
    if (!started_) return;
    if (slots_.empty()) {
      if (newRun_) runs_.push_back(stack.size() - 1);
      if (rises_) highest_ = stack.size() - 1;
      if (runs_.size() > kMaxRuns) Build(stack, base);
      return;
    }
    if ((filled_ + 1) * 2 > slots_.size()) Grow(slots_.size() * 2);
    Insert(Slot{static_cast<uint32_t>(stack.size()), lastHash_});
  }

 private:
  static constexpr size_t kMaxRuns = 8;
  void Start(const RecordDictionary::Entries& stack, size_t base) {
    started_ = true;
    runs_.assign(1, base);
    highest_ = base;
    for (size_t i = base + 1; i < stack.size(); ++i) {
      if (!(stack[i - 1].first.view() < stack[i].first.view())) runs_.push_back(i);
      if (stack[highest_].first.view() < stack[i].first.view()) highest_ = i;
    }
    if (runs_.size() > kMaxRuns) Build(stack, base);
  }
  struct Slot {
    uint32_t index = 0;  // stack position + 1; 0 = empty
    uint32_t hash = 0;
  };
  static uint32_t Hash(std::string_view s) { return static_cast<uint32_t>(HashText(s)); }
  void Build(const RecordDictionary::Entries& stack, size_t base) {
    size_t size = 64;
    while (size < (stack.size() - base + 1) * 2) size *= 2;
    slots_.assign(size, Slot{});
    mask_ = size - 1;
    filled_ = 0;
    for (size_t i = base; i < stack.size(); ++i)
      Insert(Slot{static_cast<uint32_t>(i + 1), Hash(stack[i].first.view())});
  }
  void Grow(size_t size) {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(size, Slot{});
    mask_ = size - 1;
    filled_ = 0;
    for (const Slot& s : old)
      if (s.index) Insert(s);
  }
  void Insert(Slot slot) {
    size_t s = slot.hash & mask_;
    while (slots_[s].index) s = (s + 1) & mask_;
    slots_[s] = slot;
    ++filled_;
  }
  bool started_ = false;
  // Start positions (in the stack) of the rising runs of keys, while no hash set is in use.
  std::vector<size_t> runs_;
  // The stack position of the highest key: a key above it is new.
  size_t highest_ = 0;
  bool newRun_ = false;
  bool rises_ = false;
  std::vector<Slot> slots_;
  size_t mask_ = 0;
  size_t filled_ = 0;
  uint32_t lastHash_ = 0;
};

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
  if (text.size() >= 16) {
    // A long text: its characters are checked sixteen at a time, the sequences after.
    if (SkipBare(text.data(), text.data() + text.size()) != text.data() + text.size()) return false;
    return text.find("//") == std::string_view::npos && text.find("___") == std::string_view::npos;
  }
  uint8_t seen = 0;
  for (char c : text) {
    const uint8_t k = kClasses.bare[static_cast<unsigned char>(c)];
    if (!k) return false;
    seen |= k;
  }
  // Xcode quotes what could read as a comment, and the blanks of its templates.
  if (seen & kSlashOrUnderscore)
    if (text.find("//") != std::string_view::npos || text.find("___") != std::string_view::npos) return false;
  return true;
}

std::string XcodeProjectCodec::Position(std::string_view text, size_t offset) {
  offset = std::min(offset, text.size());
  size_t line = 1, column = 1;
  for (size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      ++column;  // continuation bytes of a UTF-8 character do not count
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// ---------------- decoder ----------------

void XcodeProjectCodec::Fail(const std::string& what, size_t at) const {
  // Short of the file's end the text may only seem to break off: it is read again whole.
  if (!whole_) throw ReadAgain{};
  // The pages given back are read again: the position counts lines from the start.
  if (source_) source_->Restore();
  throw XcodeProjectError("project file: " + what + " at " + Position(std::string_view(s_, n_), at));
}

// The failures of the reading are out of its way: their messages are made only when raised.
void XcodeProjectCodec::Fail(const char* what, size_t at) const { Fail(std::string(what), at); }

void XcodeProjectCodec::FailUnexpected(size_t at) const { Fail(std::string("unexpected '") + s_[at] + "'", at); }

void XcodeProjectCodec::FailAtEnd() const {
  if (!whole_) throw ReadAgain{};
  if (source_) source_->Restore();
  if (open_.empty()) Fail("unexpected end of text", n_);
  size_t start = open_.back();
  Fail(std::string(s_[start] == '{' ? "the dictionary" : "the list") + " opened at " +
           Position(std::string_view(s_, n_), start) + " is not closed; the text ends",
       n_);
}

namespace {
// A file's pages are given back a stretch at a time as the reading passes them.
constexpr size_t kReleaseStep = size_t{128} << 10;
// Where a value starts, this much of the file after it is read (unless the file ends first).
constexpr size_t kLookahead = size_t{1} << 20;
}  // namespace

DictPtr XcodeProjectCodec::Decode(ReleasableTextFile& file) {
  source_ = &file;
  notes_ = 0;
  quietNotes_ = 0;
  auto reset = [&] {
    source_ = nullptr;
    releaseAt_ = SIZE_MAX;
    whole_ = true;
    quietNotes_ = 0;
  };
  try {
    while (true) {
      // The decode starts on the first part of the file while the rest is being read.
      const ReleasableTextFile::Portion first = file.Ready(kLookahead);
      whole_ = first.whole;
      releaseAt_ = kReleaseStep;
      try {
        DictPtr root = DecodeText(first.text, whole_ ? first.text.size() : file.expected());
        reset();
        return root;
      } catch (const ReadAgain&) {
        // Once more on the whole text (a stretch between two values longer than the look-ahead,
        // or a file that grew while it was read): the notes of the first pass are not repeated.
        file.Restore();
        quietNotes_ = notes_;
        notes_ = 0;
      }
    }
  } catch (...) {
    reset();
    throw;
  }
}

void XcodeProjectCodec::ReadOn(size_t want) {
  const ReleasableTextFile::Portion more = source_->Ready(want);
  if (more.text.data() != s_) throw ReadAgain{};
  n_ = more.text.size();
  whole_ = more.whole;
  readOnAt_ = whole_ ? SIZE_MAX : n_ - kLookahead;
}

void XcodeProjectCodec::Note(const std::string& text) {
  if (notes_++ >= quietNotes_) Debug::Log(text);
}

size_t XcodeProjectCodec::KeepIdentifier(const char* from) {
  const char* const chars = store_->data();
  // Lists name objects in the order they were first read more often than not: the identifier
  // kept a stride after the last one found is tried before the table (whose slots are far
  // apart; the store near the last one found is in the cache).
  const size_t stored = store_->size();
  if (stored >= kIdentifierSize && guess_ <= stored - kIdentifierSize &&
      SameShortText(chars + guess_, from, kIdentifierSize)) {
    const size_t at = guess_;
    guess_ += at - lastFound_;
    lastFound_ = at;
    return at;
  }
  size_t mask = identifiers_.size() - 1;
  size_t i = static_cast<size_t>(IdentifierHash(from)) & mask;
  // An identifier read for the first time mostly finds its slot empty: the map of the slots in
  // use tells so without a look at the table itself.
  if (identifierSlotsUsed_[i >> 6] >> (i & 63) & 1) {
    for (; identifiers_[i]; i = (i + 1) & mask) {
      if (SameShortText(chars + identifiers_[i] - 1, from, kIdentifierSize)) {
        const size_t at = identifiers_[i] - 1;
        guess_ = at + (at - lastFound_);
        lastFound_ = at;
        return at;
      }
    }
  }
  const size_t at = store_->Append(from, kIdentifierSize);
  identifiers_[i] = static_cast<uint32_t>(at + 1);
  identifierSlotsUsed_[i >> 6] |= uint64_t{1} << (i & 63);
  if (++identifierCount_ * 2 > identifiers_.size()) {
    std::vector<uint32_t> old(identifiers_.size() * 2, 0);
    old.swap(identifiers_);
    identifierSlotsUsed_.assign(identifiers_.size() / 64, 0);
    mask = identifiers_.size() - 1;
    for (uint32_t kept : old) {
      if (!kept) continue;
      size_t j = static_cast<size_t>(IdentifierHash(chars + kept - 1)) & mask;
      while (identifiers_[j]) j = (j + 1) & mask;
      identifiers_[j] = kept;
      identifierSlotsUsed_[j >> 6] |= uint64_t{1} << (j & 63);
    }
  }
  return at;
}

void XcodeProjectCodec::ReleaseRead() {
  if (!source_) return;
  source_->ReleaseBefore(pos_);
  releaseAt_ = pos_ + kReleaseStep;
}

DictPtr XcodeProjectCodec::Decode(std::string_view text) { return DecodeText(text, text.size()); }

DictPtr XcodeProjectCodec::DecodeText(std::string_view text, size_t size) {
  if (text.size() < kHeaderLength || text.substr(0, kHeaderLength) != names::kHeader) {
    Debug::Log("Xcode project: the text does not start with the project file header");
    return nullptr;
  }
  s_ = text.data();
  n_ = text.size();
  size_ = size;
  readOnAt_ = whole_ ? SIZE_MAX : n_ - kLookahead;
  // One store for every decoded text; it lives as long as a text refers to it. The texts take
  // no more room than the text read.
  store_ = TextBuffer::Store(size);
  store_->identifiersKeptOnce = true;  // (see KeepIdentifier)
  const Text holder = Text::View(store_, 0, 0);
  const int sharedBits = std::clamp(static_cast<int>(std::bit_width(size / 64)), 4, kSharedBits);
  shared_.assign(size_t{1} << sharedBits, Shared{});
  sharedShift_ = 64 - sharedBits;
  // Room for about one identifier in every hundred and fifty characters (a project file as
  // Xcode writes it has fewer), so that the table need not grow.
  identifiers_.assign(std::bit_ceil(std::max<size_t>(64, size / 75)), 0);
  identifierSlotsUsed_.assign(identifiers_.size() / 64, 0);
  identifierCount_ = 0;
  lastFound_ = 0;
  guess_ = SIZE_MAX;
  // Every view made takes one byte of the text at least: the references of all of them are
  // counted at once, and those left unused given back at the end.
  prepaid_ = size < (size_t{1} << 30) ? static_cast<uint32_t>(size) : 0;
  store_->refs.fetch_add(prepaid_, std::memory_order_relaxed);
  auto settle = [&] {
    if (prepaid_) store_->refs.fetch_sub(prepaid_, std::memory_order_acq_rel);
    prepaid_ = 0;
    store_->Trim();
    store_ = nullptr;
    shared_ = {};
    identifiers_ = {};
    identifierSlotsUsed_ = {};
    s_ = nullptr;
    n_ = 0;
    size_ = 0;
  };
  // The containers go into an arena of their own; about as large as the text for a file as
  // Xcode writes it (address space only until used).
  arena_ = new NodeArena(size + size / 2);
  // The pages of the file that the reading has passed become the containers' pages.
  if (source_) arena_->TakePagesFrom(source_->PagesGivenBack());
  auto done = [&] {
    arena_->TakePagesFrom(nullptr);
    arena_->Seal();
    NodeArena::Release(arena_);
    arena_ = nullptr;
  };
  DictPtr root;
  try {
    root = DecodeBuffer();
  } catch (...) {
    entryStack_.clear();
    itemStack_.clear();
    done();
    settle();
    throw;
  }
  done();
  settle();
  return root;
}

DictPtr XcodeProjectCodec::DecodeBuffer() {
  pos_ = kHeaderLength + 1;  // the header line's end counts as read
  if (pos_ > n_) pos_ = n_;
  depth_ = 0;
  endMarkerSeen_ = false;
  open_.clear();
  entryStack_.clear();
  itemStack_.clear();
  // The stacks hold small dictionaries and lists being read; a large one moves to storage of its
  // own (see ParseDictionary), so these stay small.
  entryStack_.reserve(4096);
  itemStack_.reserve(4096);
  Value root = ParseValue();
  if (std::holds_alternative<std::monostate>(root)) return nullptr;
  DictPtr dict = AsDict(root);
  if (!dict) Fail("the root value is not a dictionary", kHeaderLength + 1);
  // Anything but blanks and comments after the root is an error: a closing brace too many
  // would otherwise drop everything after it without a word.
  if (!whole_) ReadOn(SIZE_MAX);
  if (SkipTrailing()) Fail(std::string("unexpected '") + s_[pos_] + "' after the end of the root dictionary", pos_);
  return dict;
}

inline void XcodeProjectCodec::SkipWhitespace() {
  // Values and separators often follow one another straight away: nothing to skip then.
  if (pos_ >= n_) return;
  const char c = s_[pos_];
  if (!IsSpaceOrSlash(c)) return;
  // Else mostly a single blank between two tokens (" = ", "; "): stepped over here.
  if (c == ' ' && pos_ + 1 < n_) {
    const char next = s_[pos_ + 1];
    if (!IsSpaceOrSlash(next)) {
      ++pos_;
      return;
    }
  }
  SkipBlanksAndComments();
}

void XcodeProjectCodec::SkipBlanksAndComments() {
  const char* const end = s_ + n_;
  while (true) {
    const char* p = s_ + pos_;
    while (p < end && IsSpace(*p)) ++p;
    pos_ = static_cast<size_t>(p - s_);
    if (pos_ + 1 < n_ && s_[pos_] == '/') {
      if (s_[pos_ + 1] == '*') {
        // The closing marker may share the opening marker's star: "/*/" is a whole comment.
        const char* close = FindCommentClose(s_ + pos_ + 1, end);
        if (!close) Fail("the comment is not closed", pos_);
        pos_ = static_cast<size_t>(close - s_) + 2;
        continue;
      }
      if (s_[pos_ + 1] == '/') {
        size_t i = pos_ + 2;
        while (i < n_ && !IsLineEnd(s_[i])) ++i;
        if (i >= n_) Fail("the line comment has no line end", pos_);
        pos_ = i + 1;
        continue;
      }
    }
    return;
  }
}

// After the root: skips blanks and comments to the end; true when something else follows.
bool XcodeProjectCodec::SkipTrailing() {
  if (endMarkerSeen_) return false;  // what follows the end marker is not part of the text
  while (true) {
    while (pos_ < n_ && IsSpace(s_[pos_])) ++pos_;
    if (pos_ >= n_ || s_[pos_] == kEndMarker) return false;
    if (pos_ + 1 < n_ && s_[pos_] == '/' && s_[pos_ + 1] == '/') {
      while (pos_ < n_ && !IsLineEnd(s_[pos_])) ++pos_;
      continue;
    }
    if (pos_ + 1 < n_ && s_[pos_] == '/' && s_[pos_ + 1] == '*') {
      SkipWhitespace();
      continue;
    }
    return true;
  }
}

void XcodeProjectCodec::FailTooDeep(size_t at) const {
  Fail("values nested deeper than " + std::to_string(kMaxDepth) + " levels", at);
}

Value XcodeProjectCodec::ParseValue() {
  if (pos_ >= readOnAt_) ReadOn(pos_ + 2 * kLookahead);
  SkipWhitespace();
  if (pos_ >= releaseAt_) ReleaseRead();
  if (pos_ >= n_) FailAtEnd();
  const size_t start = pos_;
  const char c = s_[pos_];
  if (c == kEndMarker) return EndMarkerAsValue();
  if (c == '"') {
    ++pos_;
    return ParseString(start);
  }
  if (c == '<') {
    ++pos_;
    return ParseData(start);
  }
  if (c == '(' || c == '{') return ParseContainer(start);
  return ParseToken();
}

Value XcodeProjectCodec::EndMarkerAsValue() {
  ++pos_;
  endMarkerSeen_ = true;
  Note("Xcode project: end marker where a value should stand");
  return std::monostate{};
}

// (Out of the way of the values read most, the tokens: its frame is made only for a container.)
Value XcodeProjectCodec::ParseContainer(size_t start) {
  const char c = s_[start];
  if (++depth_ > kMaxDepth) FailTooDeep(start);
  ++pos_;
  open_.push_back(start);
  Value v = c == '(' ? Value(ParseArray(start)) : Value(ParseDictionary(start));
  open_.pop_back();
  --depth_;
  return v;
}

namespace {
// A dictionary or list of this many entries leaves the shared stack for storage of its own,
// which becomes its final storage: the objects dictionary is neither copied nor held twice.
constexpr size_t kOwnStorageFrom = 512;
}  // namespace

DictPtr XcodeProjectCodec::ParseDictionary(size_t start) {
  RecordDictionary::Entries* stack = &entryStack_;
  RecordDictionary::Entries own;
  size_t base = entryStack_.size();
  KeySet keys;
  Text key;
  // Whether the current key has gone into the entry just added: a second value for it is then a
  // duplicate (the first one wins), and the key need not be copied.
  bool keyAdded = false;
  auto finish = [&] {
    const NodeAllocator<RecordDictionary> node(arena_);
    if (stack == &own) return std::allocate_shared<RecordDictionary>(node, std::move(own));
    RecordDictionary::Entries entries(std::make_move_iterator(entryStack_.begin() + base),
                                      std::make_move_iterator(entryStack_.end()), NodeAllocator<RecordDictionary::Entry>(arena_));
    entryStack_.resize(base);
    return std::allocate_shared<RecordDictionary>(node, std::move(entries));
  };
  // Room for the rest: an entry takes some tens of characters of the text at least (an object
  // takes a line or more); pages that stay unused are never touched, and beyond the estimate
  // the storage grows as it needs.
  auto takeOwnStorage = [&] {
    // (No large pages: a dictionary of some thousands would hold a whole one for a few pages.)
    own.reserve(kOwnStorageFrom + (size_ - pos_) / 32);
    own.assign(std::make_move_iterator(entryStack_.begin() + base), std::make_move_iterator(entryStack_.end()));
    entryStack_.resize(base);
    stack = &own;
    base = 0;
    keys = KeySet();
  };
  (void)start;
  while (true) {
    SkipWhitespace();
    if (pos_ >= n_) FailAtEnd();
    const size_t at = pos_;
    const char c = s_[pos_];
    if (c == '=') {
      ++pos_;
      Value v = ParseValue();
      if (!keyAdded && !keys.Contains(*stack, base, key.view())) {
        stack->emplace_back(std::move(key), std::move(v));
        keys.Added(*stack, base);
        keyAdded = true;
        if (stack != &own && stack->size() - base >= kOwnStorageFrom) takeOwnStorage();
      }
    } else if (c == '}') {
      ++pos_;
      return finish();
    } else if (c == ';') {
      ++pos_;
      if (!keyAdded) key = Text();  // (an added key has been moved into its entry)
      keyAdded = false;
    } else if (c == kEndMarker) {
      ++pos_;
      endMarkerSeen_ = true;
      Note("Xcode project: end marker inside a dictionary at " + std::to_string(at));
      return finish();
    } else if (c == '"') {
      ++pos_;
      key = ParseString(at);
      keyAdded = false;
    } else if (c == '(' || c == '{' || c == '<') {
      Fail("a dictionary key that is not a text", at);
    } else {
      key = ParseKeyToken();
      keyAdded = false;
    }
  }
}

ListPtr XcodeProjectCodec::ParseArray(size_t start) {
  RecordList::Items* stack = &itemStack_;
  RecordList::Items own;
  const size_t base = itemStack_.size();
  auto finish = [&] {
    const NodeAllocator<RecordList> node(arena_);
    if (stack == &own) return std::allocate_shared<RecordList>(node, std::move(own));
    RecordList::Items items(std::make_move_iterator(itemStack_.begin() + base),
                            std::make_move_iterator(itemStack_.end()), NodeAllocator<Value>(arena_));
    itemStack_.resize(base);
    return std::allocate_shared<RecordList>(node, std::move(items));
  };
  (void)start;
  while (true) {
    SkipWhitespace();
    if (pos_ >= n_) FailAtEnd();
    const char c = s_[pos_];
    if (c == ',') {
      ++pos_;
      continue;
    }
    if (c == ')') {
      ++pos_;
      return finish();
    }
    if (c == kEndMarker) {
      ++pos_;
      endMarkerSeen_ = true;
      ListPtr partial = finish();
      Note("Xcode project: end marker inside a list " + partial->DebugText());
      return partial;
    }
    stack->push_back(ParseValue());
    if (stack != &own && itemStack_.size() - base >= kOwnStorageFrom) {
      // Room for the rest as for a large dictionary (an item takes some tens of characters).
      own.reserve(kOwnStorageFrom + (size_ - pos_) / 32);
      own.assign(std::make_move_iterator(itemStack_.begin() + base), std::make_move_iterator(itemStack_.end()));
      itemStack_.resize(base);
      stack = &own;
    }
  }
}

Text XcodeProjectCodec::ParseString(size_t start) {
  const size_t from = pos_;
  while (true) {
    const char* hit = nullptr;
    for (size_t i = pos_; i < n_; ++i) {
      char c = s_[i];
      if (c == '"' || c == '\\') {
        hit = s_ + i;
        break;
      }
    }
    if (!hit) Fail("the string is not closed", start);
    pos_ = static_cast<size_t>(hit - s_);
    if (*hit == '"') {
      Text t = ViewOf(from, pos_ - from);
      ++pos_;
      return t;
    }
    // A backslash: the character after it is kept with it, whatever it is.
    if (pos_ + 1 >= n_) Fail("the string is not closed", start);
    pos_ += 2;
  }
}

// Data: hex digits between angle brackets, blanks and line breaks anywhere between them.
DataValue XcodeProjectCodec::ParseData(size_t start) {
  auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); };
  const size_t from = pos_;
  size_t digits = 0;
  // Whether the text already stands in the written form (lower case, a blank after every four
  // bytes but the last): then the value is a view of it.
  bool written = true;
  for (;; ++pos_) {
    if (pos_ >= n_) Fail("the data value is not closed", start);
    const char c = s_[pos_];
    if (c == '>') break;
    if (hex(c)) {
      if (c >= 'A' && c <= 'F') written = false;
      if (digits && digits % 8 == 0 && s_[pos_ - 1] != ' ') written = false;
      ++digits;
    } else if (IsSpace(c)) {
      if (c != ' ' || digits == 0 || digits % 8 != 0 || s_[pos_ - 1] == ' ') written = false;
    } else {
      Fail(std::string("unexpected '") + c + "' in a data value", pos_);
    }
  }
  if (digits % 2) Fail("the data value has an odd number of hex digits", start);
  const size_t to = pos_++;
  if (written && (to == from || s_[to - 1] != ' ')) return DataValue{ViewOf(from, to - from)};
  std::string out;
  out.reserve(digits + digits / 8);
  size_t n = 0;
  for (size_t i = from; i < to; ++i) {
    char c = s_[i];
    if (!hex(c)) continue;
    if (n && n % 8 == 0) out += ' ';
    out += c >= 'A' && c <= 'F' ? static_cast<char>(c - 'A' + 'a') : c;
    ++n;
  }
  return DataValue{Text(std::move(out))};
}

inline size_t XcodeProjectCodec::ScanToken() {
  const size_t start = pos_;
  const char* p = s_ + pos_;
  const char* const end = s_ + n_;
  // Most tokens are object identifiers: their 24 digits are checked a word at a time.
  if (end - p > static_cast<long>(kIdentifierSize) && IsTokenEnd(p[kIdentifierSize]) &&
      IsObjectIdentifier(std::string_view(p, kIdentifierSize))) {
    pos_ += kIdentifierSize;
    return start;
  }
  p = SkipBare(p, end);  // no bare character ends a token
  while (p < end && !IsTokenEnd(*p)) ++p;
  pos_ = static_cast<size_t>(p - s_);
  if (pos_ >= n_) Fail("the text ends inside a token", start);
  if (pos_ == start) FailUnexpected(start);
  return start;
}

Value XcodeProjectCodec::ParseToken() {
  const size_t start = ScanToken();
  std::string_view token(s_ + start, pos_ - start);
  // Only a token that starts as a number can be one (most are names and identifiers).
  if (token.size() != 24 && ((token[0] >= '0' && token[0] <= '9') || token[0] == '-'))
    if (auto i = ParseIntegerToken(token)) return *i;
  return ViewOf(start, token.size());
}

Text XcodeProjectCodec::ParseKeyToken() {
  const size_t start = ScanToken();
  return ViewOf(start, pos_ - start);
}

// ---------------- encoder ----------------

bool XcodeProjectCodec::EncodeRoot(const RecordDictionary& root, bool readable) {
  table_ = std::make_unique<XcodeObjectTable>(root, projectName_);
  std::fill(std::begin(bareSeen_), std::end(bareSeen_), BareSeen{});
  failed_ = false;
  inSection_ = false;
  section_.clear();
  sectionSeen_ = {};
  out_.clear();
  out_ += names::kHeader;
  out_ += kLineBreakText;
  try {
    WriteDictionary(root, readable, 0, true);
  } catch (...) {
    table_.reset();
    throw;
  }
  table_.reset();
  out_ += kLineBreakText;
  return !failed_;
}

std::optional<std::string> XcodeProjectCodec::Encode(const RecordDictionary& root, bool readable) {
  sink_ = nullptr;
  out_.clear();
  out_.reserve(std::max<size_t>(20000, sizeHint_ + sizeHint_ / 8));
  if (!EncodeRoot(root, readable)) return std::nullopt;
  return out_.Take();
}

bool XcodeProjectCodec::EncodeTo(const RecordDictionary& root, bool readable,
                                 const std::function<void(std::string_view)>& sink) {
  class Shown final : public TextPieceSink {
   public:
    explicit Shown(const std::function<void(std::string_view)>& put) : put_(put) {}
    void operator()(std::string_view piece) const override { put_(piece); }

   private:
    const std::function<void(std::string_view)>& put_;
  };
  return EncodeTo(root, readable, Shown(sink));
}

bool XcodeProjectCodec::EncodeTo(const RecordDictionary& root, bool readable, const TextPieceSink& sink) {
  sink_ = &sink;
  out_.clear();
  pieceSize_ = std::clamp(sizeHint_ / 64, kSmallestPiece, kLargestPiece);
  out_.reserve(PieceRoom());
  bool ok;
  try {
    ok = EncodeRoot(root, readable);
    if (ok) Flush();
  } catch (...) {
    sink_ = nullptr;
    out_.clear();
    throw;
  }
  sink_ = nullptr;
  out_.Release();
  return ok;
}

void XcodeProjectCodec::Flush() {
  if (!out_.empty()) out_.HandTo(*sink_, PieceRoom());
}

void XcodeProjectCodec::WriteValue(const Value& value, bool readable, int level, bool comments) {
  switch (value.index()) {
    case 0: out_ += kMissingValueText; return;
    case 1: WriteString(std::get<Text>(value).view(), comments); return;
    case 2: {
      char buf[16];
      auto r = std::to_chars(buf, buf + sizeof buf, std::get<int32_t>(value));
      out_.append(buf, r.ptr);
      return;
    }
    case 3: out_ += std::get<bool>(value) ? '1' : '0'; return;
    case 4: out_ += std::to_string(std::get<int64_t>(value)); return;
    case 5: {
      char buf[64];
      auto r = std::to_chars(buf, buf + sizeof buf, std::get<double>(value));
      out_.append(buf, r.ptr);
      return;
    }
    case 6: {
      const DictPtr& d = std::get<DictPtr>(value);
      if (d) WriteDictionary(*d, readable, level, comments);
      else out_ += kMissingValueText;
      return;
    }
    case 7: {
      const ListPtr& l = std::get<ListPtr>(value);
      if (l) WriteArray(*l, readable, level, comments);
      else out_ += kMissingValueText;
      return;
    }
    case 8: {
      const RecordPtr& r = std::get<RecordPtr>(value);
      if (r) WriteDictionary(r->Data(), readable, level, comments);
      else out_ += kMissingValueText;
      return;
    }
    case 9:
      out_ += '<';
      out_ += std::get<DataValue>(value).digits.view();
      out_ += '>';
      return;
    default:
      Debug::LogWarning("Xcode project: cannot write a value of type " + std::get<UnsupportedValue>(value).typeName);
      failed_ = true;
  }
}

namespace {
std::string_view ObjectKind(const Value& v) {
  const DictPtr* d = std::get_if<DictPtr>(&v);
  return d && *d ? ObjectKindOf(**d) : std::string_view();
}
}  // namespace

void XcodeProjectCodec::WriteDictionary(const RecordDictionary& dict, bool readable, int level, bool comments) {
  out_ += '{';
  if (readable) out_ += kLineBreakText;
  const bool sections = readable && level == 1;
  const bool objects = &dict == table_->Objects();
  size_t position = 0;
  for (const auto& [key, value] : dict) {
    const size_t at = position++;
    const XcodeProjectObject* record = nullptr;
    if (auto p = std::get_if<RecordPtr>(&value)) record = p->get();
    std::string_view plainKind;
    if (!record && (sections || objects)) plainKind = ObjectKind(value);
    if (sections) {
      if (record)
        WriteSectionMarker(record->KindName().view(), false);
      else if (std::holds_alternative<DictPtr>(value))
        WriteSectionMarker(plainKind.empty() ? std::string_view(names::kPlainDictionarySection) : plainKind, false);
    }
    if (readable) WriteIndent(level + 1);
    // Only the objects' own identifiers get a comment as keys (not those of target attributes).
    if (objects && comments && IsObjectIdentifier(key.view())) {
      out_ += key.view();
      WriteObjectCommentAt(at);
    } else {
      WriteString(key.view(), objects && comments);
    }
    out_ += kEqualsText;
    bool compact = false;
    if (record)
      compact = typeid(*record) == typeid(BuildFileRecord) || typeid(*record) == typeid(FileReferenceRecord);
    else if (objects)
      compact = SameText(plainKind, names::kBuildFileKind) || SameText(plainKind, names::kFileReferenceKind);
    // Values that name objects of other projects, and the project's attributes, get no comments.
    bool childComments = comments && key != names::kRemoteGlobalIdKey && key != names::kProjectAttributesKey;
    WriteValue(value, readable && !compact, level + 1, childComments);
    out_ += ';';
    WriteBreak(readable);
    MaybeFlush();
  }
  if (sections) WriteSectionMarker({}, true);
  if (readable) WriteIndent(level);
  out_ += '}';
}

void XcodeProjectCodec::WriteArray(const RecordList& list, bool readable, int level, bool comments) {
  out_ += '(';
  if (readable) out_ += kLineBreakText;
  for (const Value& item : list) {
    if (readable) WriteIndent(level + 1);
    WriteValue(item, readable, level + 1, comments);
    out_ += ',';
    WriteBreak(readable);
    MaybeFlush();
  }
  if (readable) WriteIndent(level);
  out_ += ')';
}

inline void XcodeProjectCodec::WriteString(std::string_view text, bool comment) {
  if (IsObjectIdentifier(text)) {
    out_ += text;
    if (comment) WriteObjectComment(text);
    return;
  }
  if (text.empty()) {
    out_ += std::string_view("\"\"");
    return;
  }
  if (IsBareSafeSeen(text)) {
    out_ += text;
    return;
  }
  WriteQuoted(text);
}

void XcodeProjectCodec::WriteQuoted(std::string_view text) {
  // Texts keep the file's escapes; only what would break the quoted form is escaped: a lone
  // double quote, a trailing backslash, raw line breaks and tabs.
  out_ += '"';
  bool plain = true;
  for (char c : text)
    if (kClasses.escaped[static_cast<unsigned char>(c)]) {
      plain = false;
      break;
    }
  if (plain) {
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
          else if (next == '\t') out_ += "\\t";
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
      } else if (c == '\t') {
        out_ += "\\t";
      } else {
        out_ += c;
      }
    }
  }
  out_ += '"';
}

void XcodeProjectCodec::WriteIndent(int n) { out_.append(static_cast<size_t>(n), '\t'); }

void XcodeProjectCodec::WriteBreak(bool readable) {
  if (readable) out_ += kLineBreakText;
  else out_ += kBlankText;
}

namespace {
// A text inside a comment: "*/" (which would close the comment early) is written "* /".
// Comment texts are short (names): a plain walk beats a search call.
[[gnu::noinline]] void AppendCommentText(OutputText& out, std::string_view s) {
  size_t from = 0;
  for (size_t i = 0; i + 1 < s.size(); ++i) {
    if (s[i] == '*' && s[i + 1] == '/') {
      out.append(s.data() + from, i - from);
      out += std::string_view("* /");
      from = ++i + 1;
    }
  }
  out.append(s.data() + from, s.size() - from);
}

// A comment of the object table: the table has told whether it holds "*/"; the others (most)
// are copied as they stand.
[[gnu::always_inline]] inline void AppendComment(OutputText& out, const XcodeObjectTable::Comment& comment) {
  if (comment.closes)
    AppendCommentText(out, comment.text);
  else
    out += comment.text;
}
}  // namespace

void XcodeProjectCodec::WriteSectionMarker(std::string_view name, bool close) {
  auto format = [&](const char* fmt, std::string_view arg) {
    std::string_view f = fmt;
    auto pos = f.find("%s");
    out_ += f.substr(0, pos);
    AppendCommentText(out_, arg);  // the kind comes from the file: it must not end the comment
    out_ += f.substr(pos + 2);
  };
  // An object of the section being written (most are) writes and changes nothing.
  if (inSection_ && !close && (SameView(name, sectionSeen_) || name == section_)) {
    sectionSeen_ = name;
    return;
  }
  if (inSection_) format(names::kEndSection, section_);
  if (!close) format(names::kBeginSection, name);
  if (close) {
    inSection_ = false;
    section_.clear();
    sectionSeen_ = {};
  } else {
    inSection_ = true;
    section_.assign(name);
    sectionSeen_ = name;
  }
}

void XcodeProjectCodec::WriteObjectComment(std::string_view id) {
  std::optional<XcodeObjectTable::Comment> comment, container;
  // An identifier that names no object of this file gets no comment, not an empty one.
  if (!table_->CommentsOf(id, &comment, &container)) return;
  WriteComments(id, comment, container);
}

void XcodeProjectCodec::WriteObjectCommentAt(size_t position) {
  std::optional<XcodeObjectTable::Comment> comment, container;
  table_->CommentsAt(position, &comment, &container);
  WriteComments(table_->Objects()->entries()[position].first.view(), comment, container);
}

void XcodeProjectCodec::WriteComments(std::string_view id, const std::optional<XcodeObjectTable::Comment>& comment,
                                      const std::optional<XcodeObjectTable::Comment>& container) {
  if (!comment) {
    Debug::Log("Xcode project: object " + std::string(id) + " is written without a comment");
    return;
  }
  out_ += std::string_view(" /* ");
  AppendComment(out_, *comment);
  if (container) {
    out_ += std::string_view(" in ");
    AppendComment(out_, *container);
  }
  out_ += std::string_view(" */");
}

}  // namespace shell::xcodeproj
