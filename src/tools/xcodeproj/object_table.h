#pragma once
// The comment lookups behind the identifiers that the encoder writes. Comments follow Xcode's
// own: file and group names, the fixed or given names of build phases, "X in Phase" for build
// files, the owners of configuration lists, Swift package names and the kind name of proxies
// and dependencies.

#include <cstdint>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/tools/xcodeproj/record_containers.h"

namespace shell::xcodeproj {

// The kind (isa) of an object of the project file, or empty when it has no kind text.
std::string_view ObjectKindOf(const RecordDictionary& object);

class XcodeObjectTable {
 public:
  // The root must hold the objects dictionary and the root object's identifier (a text).
  // `projectName` names the project in the comment of its configuration list (the bundle's name
  // without its suffix); when empty the name is taken from the project's first target.
  explicit XcodeObjectTable(const RecordDictionary& root, std::string projectName = {});

  std::optional<std::string> GetComment(std::string_view id);
  std::optional<std::string> GetContainerComment(std::string_view id);

  // The comment of an object as a view into the tree or the table (no copy); none when the
  // object yields none or is not in the table.
  std::optional<std::string_view> CommentView(std::string_view id);
  std::optional<std::string_view> ContainerCommentView(std::string_view id);
  // A comment with whether it holds "*/", which would end it early in the file (the writer then
  // changes its text; most comments are names and are written as they stand).
  struct Comment {
    std::string_view text;
    bool closes = false;
  };
  // Both comments of an object in one look-up; false when the objects do not hold it.
  bool CommentsOf(std::string_view id, std::optional<Comment>* comment, std::optional<Comment>* container);
  // The same for the object at a position of the objects dictionary.
  void CommentsAt(size_t position, std::optional<Comment>* comment, std::optional<Comment>* container);
  // Whether the objects dictionary holds the identifier.
  bool Holds(std::string_view id) const { return PositionOf(id) >= 0; }
  const RecordDictionary* Objects() const { return objects_.get(); }

 private:
  // A map from identifier to a value, open addressing over the identifiers' characters.
  struct IdMap {
    // The key's characters stay in the tree while the table lives.
    struct Slot {
      const char* key = nullptr;
      uint32_t size = 0;
      uint32_t value = 0;
    };
    std::vector<Slot> slots;
    // A byte of each slot's key hash: a probe reads the key's characters only when it matches.
    std::vector<uint8_t> tags;
    size_t count = 0;
    void Put(const Text& key, uint32_t value);
    const uint32_t* Get(std::string_view key) const;
  };

  // Identifier -> position of the objects that go by one (24 hex digits, packed into 96 bits),
  // a flat table in identifier order: a look-up never reads the characters of the keys, and
  // look-ups of neighbouring identifiers (the members of a list, mostly) walk it in order.
  struct PackedIndex {
    struct Key {
      uint64_t high = 0;
      uint32_t low = 0;
      uint32_t position = 0;
    };
    std::vector<Key> keys;
    // The entries the positions are of (their keys are the identifiers' texts).
    const RecordDictionary::Entries* entries = nullptr;
    // Where the last look-ups ended: the next one is tried there and just after first, by the
    // identifier's text (most look-ups end there: packing the digits costs more).
    static constexpr size_t kFingers = 4;
    mutable size_t fingers[kFingers] = {};
    mutable size_t nextFinger = 0;
    mutable size_t lastFinger = 0;
    // Whether two objects share an identifier (the first one counts, as in the dictionary).
    bool duplicates = false;
    void Build(const RecordDictionary::Entries& entries);
    // The position, -1 when no object has the identifier, -2 for a text of another shape.
    long Find(std::string_view id) const;
  };

  // Identifier -> position by where the identifier's characters are, for objects read from one
  // text by a decode that keeps each identifier's characters once (see TextBuffer): an object's
  // key and every text of that decode naming it share them, so that a look-up reads no
  // characters. The identifiers kept lie at least 24 characters apart in the store: a slot per
  // 16 characters of it tells which object's key starts there, if any (and look-ups along a
  // list, of identifiers mostly kept in the order read, walk the slots in order). Unused when an
  // identifier-sized key lies anywhere else.
  struct SharedIdIndex {
    static constexpr int kSlotShift = 4;
    std::vector<uint32_t> slots;  // position + 1 of the object whose key starts in the slot's 16
                                  // characters, 0: none; empty: unused
    const RecordDictionary::Entries* entries = nullptr;
    // The characters of the store the keys are in.
    uintptr_t storeFrom = 0;
    uintptr_t storeTo = 0;
    bool duplicates = false;
    // False (and unused) when the keys are not all in one such store.
    bool Build(const RecordDictionary::Entries& objects);
    // Whether Find may tell about this text: one of an identifier's size in the keys' store.
    bool Covers(std::string_view id) const {
      const auto at = reinterpret_cast<uintptr_t>(id.data());
      return id.size() == 24 && at >= storeFrom && at < storeTo;
    }
    // The position of the first object keyed by the characters at `at`, -1 when no key starts
    // there.
    long Find(const char* at) const {
      const uint32_t p = slots[(reinterpret_cast<uintptr_t>(at) - storeFrom) >> kSlotShift];
      return p && (*entries)[p - 1].first.data() == at ? static_cast<long>(p) - 1 : -1;
    }
  };

  void BuildMaps();
  // The position of the first object with this identifier, -1 when none.
  long PositionOf(std::string_view id) const;
  // Whether two objects share an identifier.
  bool Duplicates() const;
  // The packed index, made at its first use (a tree of one decode mostly needs none).
  const PackedIndex& Packed() const;
  std::optional<std::string_view> CommentOf(std::string_view id, int depth);
  std::optional<std::string_view> CommentAt(size_t position, int depth);
  std::optional<std::string_view> ContainerCommentAt(size_t position);
  // The comment of the object at a position, with whether it holds "*/" (told once per object,
  // when its comment is made; a comment made before is taken as it is kept, without a call).
  std::optional<Comment> MarkedCommentAt(size_t position) {
    const Cached cached = comments_[position];
    if (cached.known() && !cached.none()) return Comment{cached.text(), cached.closes()};
    return MakeMarkedCommentAt(position);
  }
  std::optional<Comment> MakeMarkedCommentAt(size_t position);
  std::optional<Comment> MarkedContainerCommentAt(size_t position) {
    // Only a build phase gives its members a container comment (a group gives none).
    const uint32_t at = containerOf_[position];
    if (!(at & kPhaseContainer)) return std::nullopt;
    return MarkedCommentAt((at & ~kPhaseContainer) - 1);
  }
  std::string_view Keep(std::string text);
  std::string_view ProjectName();

  DictPtr objects_;
  Text rootId_;
  std::string projectName_;
  bool projectNameKnown_ = false;
  SharedIdIndex shared_;
  mutable PackedIndex index_;
  mutable bool indexBuilt_ = false;
  // Object position -> position + 1 of the phase or group that lists it (0: none), with
  // kPhaseContainer set for a build phase.
  static constexpr uint32_t kPhaseContainer = uint32_t{1} << 31;
  std::vector<uint32_t> containerOf_;
  // Configuration list -> position of the object that names it.
  IdMap listOwners_;
  // Exception set -> position of the synchronized folder that lists it.
  IdMap exceptionOwners_;
  // Comments composed here (configuration lists, packages), kept for the table's life.
  std::deque<std::string> composed_;
  // Comments by position in the objects, made once each: unknown (0), none, or known, the
  // comment's address and size packed into one word with whether it holds "*/" (a comment that
  // does not fit is made again each time).
  struct Cached {
    static constexpr int kAddressBits = 47;
    static constexpr int kSizeBits = 16;
    static constexpr uint64_t kCloses = uint64_t{1} << 63;
    static constexpr uint64_t kNone = 1;
    uint64_t bits = 0;
    bool known() const { return bits != 0; }
    bool none() const { return bits == kNone; }
    bool closes() const { return bits & kCloses; }
    std::string_view text() const {
      return {reinterpret_cast<const char*>(bits & ((uint64_t{1} << kAddressBits) - 1)),
              static_cast<size_t>((bits >> kAddressBits) & ((uint64_t{1} << kSizeBits) - 1))};
    }
    // False when the comment does not fit.
    bool Keep(std::string_view comment) {
      const auto address = reinterpret_cast<uintptr_t>(comment.data());
      if (address >> kAddressBits || comment.size() >> kSizeBits || !address) return false;
      bits = (static_cast<uint64_t>(comment.size()) << kAddressBits) | address;
      if (bits == kNone) return false;
      if (HoldsCommentClose(comment)) bits |= kCloses;
      return true;
    }
  };
  static bool HoldsCommentClose(std::string_view text) {
    return std::memchr(text.data(), '*', text.size()) && text.find("*/") != std::string_view::npos;
  }
  std::vector<Cached> comments_;
};

}  // namespace shell::xcodeproj
