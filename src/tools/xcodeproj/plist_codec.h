#pragma once
// The ASCII property-list codec of Xcode project files: the decoder reads the text into
// dictionaries, lists, texts, 32-bit integers and data; the encoder writes such a tree (and records)
// in the project file's own layout, with a comment after every object identifier, quoting texts
// exactly where Xcode quotes them.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/tools/xcodeproj/object_table.h"
#include "src/tools/xcodeproj/output_text.h"
#include "src/tools/xcodeproj/record_containers.h"
#include "src/tools/xcodeproj/text_hash.h"

namespace shell::xcodeproj {

class ReleasableTextFile;

class XcodeProjectCodec {
 public:
  // Nesting deeper than this is refused (by the decoder of JSON modification files as well).
  static constexpr int kMaxDepth = 512;

  XcodeProjectCodec();
  ~XcodeProjectCodec();

  // The root dictionary, or null when the text lacks the header or holds no value.
  // Malformed text (running out inside a value, a stray separator, a root that is not a
  // dictionary, text after the root) raises XcodeProjectError naming the line and column.
  // Decoded texts are views into one store that the decoder fills as it reads: it holds the
  // characters of the texts only (not the blanks, comments and punctuation around them), and
  // a short text that comes again shares the characters of its first reading.
  DictPtr Decode(std::string_view text);
  DictPtr Decode(std::string&& text) { return Decode(std::string_view(text)); }
  DictPtr Decode(const char* text) { return Decode(std::string_view(text)); }
  // The same for a file, decoded from its first part on while the rest is read, whose pages are
  // given back as they are decoded (and read again for an error message).
  DictPtr Decode(ReleasableTextFile& file);

  // The project-file text, or none when a value cannot be written. The root must hold the
  // objects dictionary and the root object's identifier.
  std::optional<std::string> Encode(const RecordDictionary& root, bool readable);
  // The same text handed to `sink` in pieces of some tens of kilobytes as it is made, so that
  // the whole text is never held at once; false when a value cannot be written (the pieces
  // handed out so far are then incomplete). Exceptions of the sink pass through.
  bool EncodeTo(const RecordDictionary& root, bool readable, const std::function<void(std::string_view)>& sink);
  // The same for a sink that may take each piece with its storage (no copy of it is made).
  bool EncodeTo(const RecordDictionary& root, bool readable, const TextPieceSink& sink);

  // The project's name for the comment of its configuration list (the bundle name without its
  // suffix); without one the first target's name stands in.
  void SetProjectName(std::string name) { projectName_ = std::move(name); }
  // Expected size of the output, so that Encode builds it in one buffer and EncodeTo hands it
  // over in pieces that suit its size.
  void SetSizeHint(size_t bytes) { sizeHint_ = bytes; }

  // Pattern tests shared with the tests: texts Xcode writes without quotes.
  static bool IsBareSafe(std::string_view text);
  // A bare token that is a canonical 32-bit decimal integer ("12", "-3"; not "012", "+1").
  static std::optional<int32_t> ParseIntegerToken(std::string_view token);
  // "line L, column C" of a byte offset in a text (columns count characters).
  static std::string Position(std::string_view text, size_t offset);

 private:
  // Decoder.
  // The decode of `text`, the first `text.size()` characters of a text of about `size` (the rest
  // comes in by ReadOn while the file is read).
  DictPtr DecodeText(std::string_view text, size_t size);
  DictPtr DecodeBuffer();
  Value ParseValue();
  // A dictionary or list, its opening character at `start`.
  [[gnu::noinline]] Value ParseContainer(size_t start);
  // The end marker where a value should stand: no value.
  [[gnu::cold, gnu::noinline]] Value EndMarkerAsValue();
  DictPtr ParseDictionary(size_t start);
  ListPtr ParseArray(size_t start);
  Text ParseString(size_t start);
  DataValue ParseData(size_t start);
  // A bare token: its start (the reading position is past it). Made in place in its two callers,
  // a call per token costs more than the walk over most.
  [[gnu::always_inline]] size_t ScanToken();
  Value ParseToken();
  Text ParseKeyToken();  // keys stay texts, numbers or not
  void SkipWhitespace();
  void SkipBlanksAndComments();
  // A text of the text being read, its characters kept in the store, its reference counted in
  // advance while any are left.
  Text ViewOf(size_t offset, size_t size) {
    const size_t at = Keep(s_ + offset, size);
    if (prepaid_) {
      --prepaid_;
      return Text::Counted(store_, at, size);
    }
    return Text::View(store_, at, size);
  }
  // The offset in the store of these characters: of an earlier reading of an identifier or of a
  // short text that is still known, else of a copy added now.
  size_t Keep(const char* from, size_t size) {
    if (size == kIdentifierSize) return KeepIdentifier(from);
    if (size - 1 >= kSharedUpTo) return store_->Append(from, size);
    Shared& slot = shared_[ShortTextHash(from, size) >> sharedShift_];
    if (slot.size == size && SameShortText(store_->data() + slot.at, from, size)) return slot.at;
    slot.at = static_cast<uint32_t>(store_->Append(from, size));
    slot.size = static_cast<uint32_t>(size);
    return slot.at;
  }
  static constexpr size_t kSharedUpTo = 40;
  // The most short texts known at once (a small text gets fewer).
  static constexpr int kSharedBits = 12;
  // Texts of an identifier's size (24 characters): every one read is known, for an identifier
  // comes again wherever another object names it, however far from its first reading.
  static constexpr size_t kIdentifierSize = 24;
  size_t KeepIdentifier(const char* from);
  // Gives back the pages of the file being read that the reading has passed.
  void ReleaseRead();
  // Waits until the file is read `want` characters far (or to its end). The text that seems to
  // end short of the file's end, or a file read again elsewhere, raises ReadAgain: the decode
  // is then made again on the whole text.
  void ReadOn(size_t want);
  struct ReadAgain {};
  // The decoder's log lines; those a first pass wrote are not written again.
  void Note(const std::string& text);
  bool SkipTrailing();
  [[noreturn]] void Fail(const std::string& what, size_t at) const;
  [[noreturn, gnu::cold, gnu::noinline]] void Fail(const char* what, size_t at) const;
  // "unexpected 'c'" for the character at `at`.
  [[noreturn, gnu::cold, gnu::noinline]] void FailUnexpected(size_t at) const;
  [[noreturn, gnu::cold, gnu::noinline]] void FailTooDeep(size_t at) const;
  [[noreturn]] void FailAtEnd() const;

  // Encoder.
  void WriteValue(const Value& value, bool readable, int level, bool comments);
  void WriteDictionary(const RecordDictionary& dict, bool readable, int level, bool comments);
  void WriteArray(const RecordList& list, bool readable, int level, bool comments);
  // A text, a key or a value (made in place where they are written: most are short, and a call
  // for each would cost more than the copy).
  [[gnu::always_inline]] void WriteString(std::string_view text, bool comment);
  void WriteQuoted(std::string_view text);
  void WriteIndent(int n);
  void WriteBreak(bool readable);
  void WriteSectionMarker(std::string_view name, bool close);
  void WriteObjectComment(std::string_view id);
  // The comment of the object at a position of the objects dictionary, written after its key.
  void WriteObjectCommentAt(size_t position);
  void WriteComments(std::string_view id, const std::optional<XcodeObjectTable::Comment>& comment,
                     const std::optional<XcodeObjectTable::Comment>& container);
  bool EncodeRoot(const RecordDictionary& root, bool readable);
  // Hands the text made so far to the sink once it has grown past a piece's size.
  void MaybeFlush() {
    if (sink_ && out_.size() >= pieceSize_) Flush();
  }
  void Flush();
  // Pieces of a sixty-fourth of the expected text, within these bounds: a small
  // text is never held whole, a large one is handed over in few pieces.
  static constexpr size_t kSmallestPiece = 32 * 1024;
  static constexpr size_t kLargestPiece = 256 * 1024;
  size_t pieceSize_ = kSmallestPiece;
  // The room a piece is made in: its size, and what the entry that ends it may add past that.
  size_t PieceRoom() const { return pieceSize_ + pieceSize_ / 2; }

  TextBuffer* store_ = nullptr;
  struct Shared {
    uint32_t at = 0;
    uint32_t size = 0;  // 0: none
  };
  std::vector<Shared> shared_;
  int sharedShift_ = 64;
  // Open addressing over the identifiers kept: store offset + 1, 0 = empty.
  std::vector<uint32_t> identifiers_;
  // A bit per slot of the table, set when the slot is in use (a map small enough to stay in the
  // cache while the table does not).
  std::vector<uint64_t> identifierSlotsUsed_;
  size_t identifierCount_ = 0;
  // The store offset of the last identifier found again, and where the next one is looked for
  // first (SIZE_MAX: nowhere).
  size_t lastFound_ = 0;
  size_t guess_ = SIZE_MAX;
  // The file being read, and the reading position from which its pages are next given
  // back.
  ReleasableTextFile* source_ = nullptr;
  size_t releaseAt_ = SIZE_MAX;
  // Whether the text read is the whole file's; if not, the reading position from which more is
  // waited for.
  bool whole_ = true;
  size_t readOnAt_ = SIZE_MAX;
  unsigned notes_ = 0;
  unsigned quietNotes_ = 0;
  uint32_t prepaid_ = 0;
  const char* s_ = nullptr;
  size_t n_ = 0;      // characters read of the text
  size_t size_ = 0;   // the text's expected size
  size_t pos_ = 0;
  int depth_ = 0;
  bool endMarkerSeen_ = false;
  // Start offsets of the dictionaries and lists being read (for errors at the end of the text).
  std::vector<size_t> open_;
  RecordDictionary::Entries entryStack_;
  RecordList::Items itemStack_;
  // Where the containers being read are made.
  NodeArena* arena_ = nullptr;

  std::unique_ptr<XcodeObjectTable> table_;
  std::string section_;
  // The kind text last found to name the section being written: the objects of a kind mostly
  // share the characters of its first reading, so that the next one is told by where they are.
  std::string_view sectionSeen_;
  static bool SameView(std::string_view a, std::string_view b) { return a.data() == b.data() && a.size() == b.size(); }
  bool inSection_ = false;
  std::string projectName_;
  size_t sizeHint_ = 0;
  OutputText out_;
  const TextPieceSink* sink_ = nullptr;
  bool failed_ = false;
  // Whether texts written lately are written bare, by where their characters are: a text that
  // comes again (a kind, a file type) shares the characters of its first reading, and the tree
  // stays as it is while it is written (emptied for every encode).
  struct BareSeen {
    const char* data = nullptr;
    size_t size = 0;
    bool bare = false;
  };
  static constexpr size_t kBareSeen = 64;
  BareSeen bareSeen_[kBareSeen];
  bool IsBareSafeSeen(std::string_view text) {
    BareSeen& seen = bareSeen_[((reinterpret_cast<uintptr_t>(text.data()) >> 3) ^ text.size()) % kBareSeen];
    if (seen.data != text.data() || seen.size != text.size()) seen = BareSeen{text.data(), text.size(), IsBareSafe(text)};
    return seen.bare;
  }
};

}  // namespace shell::xcodeproj
