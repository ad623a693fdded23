/*
 * Works out the comments written beside object identifiers in an Xcode project file, both an
 * object's own and that of the phase or group listing it. The constructor checks the root, then
 * walks the objects once to note which container lists each object and who owns each configuration
 * list and exception set. After that, a look-up turns an identifier into a position in the object
 * list, and the per-position arrays and caches answer from there. Positions tie everything
 * together, so the object list must neither change nor go away while the table is in use. Returned
 * views borrow from the objects or from the table.
 */
#include "src/tools/xcodeproj/object_table.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "host/engine/core/log.h"
#include "src/tools/xcodeproj/names.h"
#include "src/tools/xcodeproj/project_records.h"
#include "src/tools/xcodeproj/text_hash.h"

namespace shell::xcodeproj {

using engine::Debug;

namespace {

// A plain dictionary and a typed record are read alike from here on. The pointer is borrowed from
// the value, and is null for a text, a list, an empty value or a null record.
const RecordDictionary* DictOf(const Value& v) {
  if (auto d = std::get_if<DictPtr>(&v)) return d->get();
  if (auto r = std::get_if<RecordPtr>(&v)) return *r ? &(*r)->Data() : nullptr;
  return nullptr;
}

// The value of the first entry with this key, found by a walk (an object has some entries only).
const Value* ValueIn(const RecordDictionary& d, std::string_view key) {
  for (const auto& [k, v] : d.entries())
    if (k.size() == key.size() && k.view() == key) return &v;
  return nullptr;
}

// A missing key and a value that is not a text give the same empty answer. The view borrows the
// dictionary's own characters.
std::optional<std::string_view> TextAt(const RecordDictionary& d, const char* key) {
  if (const Value* v = d.Find(key))
    if (const Text* t = AsText(*v)) return t->view();
  return std::nullopt;
}


// Trailing slashes are dropped first, so "Libs/Kit/" gives "Kit". One character is left in any
// case: "/" stays "/" rather than becoming empty.
std::string_view LastComponent(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  auto slash = path.find_last_of('/');
  return slash == std::string_view::npos || path.size() == 1 ? path : path.substr(slash + 1);
}

// The test is on the ending, so a phase kind with no constant in names.h still counts as a
// container. The bare suffix alone does not.
bool IsPhaseKind(std::string_view kind) {
  constexpr std::string_view suffix = "BuildPhase";
  return kind.size() > suffix.size() && kind.substr(kind.size() - suffix.size()) == suffix;
}

// Synchronized root groups are left out: BuildMaps reads their exceptions list, not children.
bool IsGroupKind(std::string_view kind) {
  return kind == names::kGroupKind || kind == names::kVariantGroupKind || kind == names::kVersionGroupKind;
}

inline uint64_t HashId(std::string_view s) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  // IdMap takes the slot from the low bits and the tag from the top byte. Folding the high half
  // down lets all characters bear on the slot as well.
  return h ^ (h >> 31);
}

}  // namespace

std::string_view ObjectKindOf(const RecordDictionary& d) {
  // The kind key is the first entry of every object the project file holds.
  if (d.Count() && d.entries().front().first.view() == std::string_view(names::kKindKey))
    if (const Text* t = AsText(d.entries().front().second)) return t->view();
  // Reached when the kind is not the first entry or is not a text there. With no kind at all the
  // result is an empty view, which matches none of the kind names.
  auto t = TextAt(d, names::kKindKey);
  return t ? *t : std::string_view();
}

namespace {

// Eight identifier digits (0-9, A-F) as 32 bits, the first digit highest; false when another
// character is among them. All eight are checked and converted at once, a byte of a word each.
inline bool PackEight(const char* p, uint32_t* out) {
  // The word method below needs the first character in the lowest byte, which holds on
  // little-endian machines only; others convert digit by digit.
  if constexpr (std::endian::native != std::endian::little) {
    uint32_t v = 0;
    for (int i = 0; i < 8; ++i) {
      const char c = p[i];
      if (c >= '0' && c <= '9') v = (v << 4) | static_cast<uint32_t>(c - '0');
      else if (c >= 'A' && c <= 'F') v = (v << 4) | static_cast<uint32_t>(c - 'A' + 10);
      else return false;
    }
    *out = v;
    return true;
  }
  uint64_t x;
  // Copying the bytes avoids an unaligned read, as the text may start at any address.
  std::memcpy(&x, p, 8);
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = kOnes * 0x80;
  // Bytes of 0x80 and above must go first: the sums below could carry out of them into the next
  // byte and spoil its test.
  if (x & kHigh) return false;
  // With every byte below 0x80, adding 0x80 - c to one sets its high bit exactly when it is c or
  // above, and never carries into the next byte.
  const uint64_t digit = (x + kOnes * (0x80 - '0')) & ~(x + kOnes * (0x80 - '9' - 1));
  // For 'C' (0x43) the first sum gives 0x43 + 0x3F = 0x82, high bit set, and the second 0x43 +
  // 0x39 = 0x7C, high bit clear, so it counts as a letter from A to F.
  const uint64_t letter = (x + kOnes * (0x80 - 'A')) & ~(x + kOnes * (0x80 - 'F' - 1));
  if (((digit | letter) & kHigh) != kHigh) return false;
  // Bit 6 is set in letters and clear in digits: '7' (0x37) gives 7, and 'C' (0x43) gives 3 + 9 =
  // 12.
  uint64_t v = (x & (kOnes * 0x0F)) + ((x >> 6) & kOnes) * 9;  // each byte's digit value
  // Neighbours are joined in three steps, the earlier one always taking the higher place:
  // "12345678" becomes 0x12 0x34 0x56 0x78, then 0x1234 0x5678, then 0x12345678.
  v = ((v & 0x000F000F000F000Full) << 4) | ((v & 0x0F000F000F000F00ull) >> 8);
  v = ((v & 0x000000FF000000FFull) << 8) | ((v & 0x00FF000000FF0000ull) >> 16);
  v = ((v & 0x000000000000FFFFull) << 16) | ((v & 0x0000FFFF00000000ull) >> 32);
  *out = static_cast<uint32_t>(v);
  return true;
}

// An identifier's 24 digits as 64 + 32 bits; false for a text of another shape.
inline bool PackId(std::string_view id, uint64_t* high, uint32_t* low) {
  if (id.size() != 24) return false;
  uint32_t a, b, c;
  // Lower-case digits fail here too, so a key written with them is left to the dictionary's own
  // look-up in PositionOf.
  if (!PackEight(id.data(), &a) || !PackEight(id.data() + 8, &b) || !PackEight(id.data() + 16, &c)) return false;
  *high = (uint64_t{a} << 32) | b;
  *low = c;
  return true;
}

// Orders the pairs as one 96-bit number. This is also the order of the texts, because '0' to '9'
// come before 'A' to 'F' in ASCII.
inline bool KeyLess(uint64_t high, uint32_t low, uint64_t h2, uint32_t l2) {
  return high < h2 || (high == h2 && low < l2);
}

}  // namespace

void XcodeObjectTable::PackedIndex::Build(const RecordDictionary::Entries& entries) {
  // Only a pointer is kept, and Find reads the texts through it, so the entries must outlive the
  // index and stay as they are.
  this->entries = &entries;
  keys.clear();
  keys.reserve(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    Key k;
    // Keys of another shape are left out, which is why Find has a separate answer, -2, for them.
    if (PackId(entries[i].first.view(), &k.high, &k.low)) {
      k.position = static_cast<uint32_t>(i);
      keys.push_back(k);
    }
  }
  // Positions rise, so equal identifiers stay in position order: the first object comes first.
  auto less = [](const Key& a, const Key& b) {
    return KeyLess(a.high, a.low, b.high, b.low) || (a.high == b.high && a.low == b.low && a.position < b.position);
  };
  // Objects come in runs already in identifier order (a kind's objects): the runs are merged.
  std::vector<size_t> runs{0};
  for (size_t i = 1; i < keys.size() && runs.size() <= 64; ++i)
    if (less(keys[i], keys[i - 1])) runs.push_back(i);
  // The scan stops at the 65th run, so the list of starts may be incomplete by then and cannot be
  // merged from. Up to 64 runs take at most six merging passes.
  if (runs.size() > 64) {
    std::sort(keys.begin(), keys.end(), less);
  } else {
    // With the end added, the list holds bounds instead of starts, and two bounds mean a single
    // sorted run. This also covers an empty index, whose bounds are 0 and 0.
    runs.push_back(keys.size());
    while (runs.size() > 2) {
      std::vector<size_t> merged{0};
      // Neighbouring runs are merged in pairs: bounds 0, 3, 5, 9 become 0, 5, 9 and then 0, 9. A
      // last run without a partner is carried over unchanged.
      for (size_t r = 0; r + 1 < runs.size(); r += 2) {
        if (r + 2 < runs.size()) {
          std::inplace_merge(keys.begin() + static_cast<long>(runs[r]), keys.begin() + static_cast<long>(runs[r + 1]),
                             keys.begin() + static_cast<long>(runs[r + 2]), less);
          merged.push_back(runs[r + 2]);
        } else {
          merged.push_back(runs[r + 1]);
        }
      }
      runs = std::move(merged);
    }
  }
  duplicates = false;
  // After sorting, equal identifiers are neighbours, so comparing each key with the one before it
  // is enough.
  for (size_t i = 1; i < keys.size(); ++i)
    if (keys[i].high == keys[i - 1].high && keys[i].low == keys[i - 1].low) duplicates = true;
  for (size_t& f : fingers) f = 0;
  nextFinger = 0;
  lastFinger = 0;
}

// Gives the object's position, -1 for an identifier that is not here, or -2 for a text of another
// shape. The fingers move even though the method is const, so look-ups on one table must not run
// at the same time.
long XcodeObjectTable::PackedIndex::Find(std::string_view id) const {
  const size_t n = keys.size();
  // Only identifiers are in the index, so a text equal to the key of one is one as well.
  // The finger that served the last look-up is tried first: look-ups come in runs along one list.
  if (id.size() == 24) {
    for (size_t k = 0; k < kFingers; ++k) {
      const size_t which = (lastFinger + k) % kFingers;
      size_t& f = fingers[which];
      // The key under the finger and the next one are tried, which suits a list that follows
      // identifier order. A finger rests only on the first of equal identifiers, so a hit gives
      // the first object, as the search below does.
      for (size_t at = f; at < f + 2 && at < n; ++at) {
        if (SameShortText((*entries)[keys[at].position].first.data(), id.data(), 24)) {
          f = at;
          lastFinger = which;
          return keys[at].position;
        }
      }
    }
  }
  uint64_t high;
  uint32_t low;
  if (!PackId(id, &high, &low)) return -2;
  // The lower bound lands on the first of equal keys, which is the one with the lowest position.
  auto it = std::lower_bound(keys.begin(), keys.end(), high, [low](const Key& k, uint64_t h) {
    return KeyLess(k.high, k.low, h, low);
  });
  if (it == keys.end() || it->high != high || it->low != low) return -1;
  const size_t at = static_cast<size_t>(it - keys.begin());
  // A full search replaces the fingers in turn, so several lists read alternately can each keep a
  // place of their own.
  fingers[nextFinger] = at;
  lastFinger = nextFinger;
  nextFinger = (nextFinger + 1) % kFingers;
  return it->position;
}

// Finds objects by the address of their identifier instead of its characters. That works only if
// all 24-character keys lie in one buffer that stores equal identifiers once; otherwise the result
// is false and the caller falls back to the packed index.
bool XcodeObjectTable::SharedIdIndex::Build(const RecordDictionary::Entries& objects) {
  const TextBuffer* store = nullptr;
  for (const auto& entry : objects) {
    const Text& key = entry.first;
    if (key.size() != 24) continue;
    const TextBuffer* b = key.buffer();
    // A second buffer could hold an equal identifier at another address, and look-ups by address
    // would miss it.
    if (!b || !b->identifiersKeptOnce || (store && b != store)) return false;
    store = b;
  }
  if (!store) return false;
  entries = &objects;
  storeFrom = reinterpret_cast<uintptr_t>(store->data());
  storeTo = storeFrom + store->size();
  // Each slot stands for 2^kSlotShift bytes of the store and holds a position plus one, so 0 can
  // mean that no key starts there. The extra slot covers the last, partly used stretch.
  slots.assign(((storeTo - storeFrom) >> kSlotShift) + 1, 0);
  for (uint32_t position = 0; position < objects.size(); ++position) {
    const Text& key = objects[position].first;
    if (key.size() != 24) continue;
    uint32_t& slot = slots[(reinterpret_cast<uintptr_t>(key.data()) - storeFrom) >> kSlotShift];
    // A taken slot means the same stored text was met before, so the identifier is given twice.
    if (slot) {
      // The first object keeps the identifier, as in the dictionary.
      if (IsObjectIdentifier(key.view())) duplicates = true;
      continue;
    }
    slot = position + 1;
  }
  return true;
}

const XcodeObjectTable::PackedIndex& XcodeObjectTable::Packed() const {
  // Built on first need: while the shared index answers everything, the keys are never packed or
  // sorted.
  if (!indexBuilt_) {
    index_.Build(objects_->entries());
    indexBuilt_ = true;
  }
  return index_;
}

// Tries the cheapest way first: the address in the shared store, then the packed keys, then the
// dictionary. Callers take any negative result as "no such object".
long XcodeObjectTable::PositionOf(std::string_view id) const {
  if (shared_.Covers(id)) {
    const long at = shared_.Find(id.data());
    if (at >= 0) return at;
    // Another text of the store: a part of a longer one may still spell an identifier.
  }
  long p = Packed().Find(id);
  // Keys of another shape are looked up in the dictionary itself.
  return p == -2 ? objects_->IndexOf(id) : p;
}

// Empty slots mean that the shared index could not be used, and then this call may build the
// packed one.
bool XcodeObjectTable::Duplicates() const { return shared_.slots.empty() ? Packed().duplicates : shared_.duplicates; }

// Open addressing with linear probing. The slots borrow the key's characters, so the texts must
// outlive the map. Nothing is ever removed, hence a free slot ends each search.
void XcodeObjectTable::IdMap::Put(const Text& key, uint32_t value) {
  auto tagOf = [](uint64_t h) { return static_cast<uint8_t>(h >> 56); };
  // The map stays at most half full, so probing always meets a free slot. With 64 slots, the call
  // after 32 keys sees 33 * 2 = 66 and doubles them to 128. Sizes stay powers of two, which the
  // masks rely on.
  if ((count + 1) * 2 > slots.size()) {
    std::vector<Slot> old = std::move(slots);
    slots.assign(std::max<size_t>(64, old.size() * 2), Slot{});
    tags.assign(slots.size(), 0);
    count = 0;
    size_t mask = slots.size() - 1;
    for (const auto& s : old) {
      if (!s.key) continue;
      uint64_t h = HashId({s.key, s.size});
      // The mask has changed, so each key gets a new place. The old keys all differ, and the probe
      // needs no comparison.
      size_t i = h & mask;
      while (slots[i].key) i = (i + 1) & mask;
      slots[i] = s;
      tags[i] = tagOf(h);
      ++count;
    }
  }
  size_t mask = slots.size() - 1;
  const std::string_view k = key.view();
  const uint64_t h = HashId(k);
  const uint8_t tag = tagOf(h);
  for (size_t i = h & mask;; i = (i + 1) & mask) {
    Slot& s = slots[i];
    if (!s.key) {
      s.key = k.data();
      s.size = static_cast<uint32_t>(k.size());
      s.value = value;
      tags[i] = tag;
      ++count;
      return;
    }
    // The one-byte tag spares most text comparisons, but different keys can share a tag, so the
    // text still decides.
    if (tags[i] == tag && std::string_view(s.key, s.size) == k) {
      s.value = value;  // a later container wins
      return;
    }
  }
}

// Null when the key was never put. The pointer leads into the slots and is good only until a Put
// makes them grow.
const uint32_t* XcodeObjectTable::IdMap::Get(std::string_view key) const {
  // Without slots the mask would wrap round to all ones and the probe would read outside the
  // vector.
  if (slots.empty()) return nullptr;
  size_t mask = slots.size() - 1;
  const uint64_t h = HashId(key);
  const uint8_t tag = static_cast<uint8_t>(h >> 56);
  for (size_t i = h & mask; slots[i].key; i = (i + 1) & mask)
    if (tags[i] == tag && std::string_view(slots[i].key, slots[i].size) == key) return &slots[i].value;
  return nullptr;
}

XcodeObjectTable::XcodeObjectTable(const RecordDictionary& root, std::string projectName)
    : projectName_(std::move(projectName)) {
  const Value* objects = root.Find(names::kObjectsKey);
  const Value* rootId = root.Find(names::kRootObjectKey);
  if (!objects || !rootId) throw XcodeProjectError("the project has no objects or no root object");
  objects_ = AsDict(*objects);
  // From here on the table works on this dictionary by position.
  if (!objects_) throw XcodeProjectError("the project's objects are not a dictionary");
  const Text* id = AsText(*rootId);
  if (!id) throw XcodeProjectError("the project's root object is not a text");
  rootId_ = *id;
  // An empty name counts as unknown, and ProjectName then looks for one in the project itself.
  projectNameKnown_ = !projectName_.empty();
  // Both arrays and the shared index must be ready before BuildMaps, which looks up positions and
  // writes containerOf_.
  comments_.resize(objects_->Count());
  containerOf_.assign(objects_->Count(), 0);
  // A failed build is replaced by an empty index, since Duplicates reads empty slots as "not in
  // use".
  if (!shared_.Build(objects_->entries())) shared_ = SharedIdIndex{};
  BuildMaps();
}

void XcodeObjectTable::BuildMaps() {
  const auto& entries = objects_->entries();
  // The container's identifier goes into the error message. A list member that is not a text ends
  // the construction with an exception.
  auto check = [](const Value& member, const Text& container) -> const Text& {
    const Text* t = AsText(member);
    if (!t) throw XcodeProjectError("a member of " + container + " is not a text");
    return *t;
  };
  auto note = [&](IdMap& map, const ListPtr& list, uint32_t position, const Text& container) {
    for (const Value& member : *list) map.Put(check(member, container), position);
  };
  // Members that name no object here are never asked for; a later container wins.
  auto contains = [&](const ListPtr& list, uint32_t position, const Text& container) {
    const RecordDictionary* d = DictOf(entries[position].second);
    // The stored number is the position plus one, leaving 0 for "in no container", and the flag
    // marks a phase: a group at position 4 stores 5, a phase there 5 with the flag added. The flag
    // bits must stay clear of any position.
    const uint32_t phase = d && IsPhaseKind(ObjectKindOf(*d)) ? kPhaseContainer : 0;
    for (const Value& member : *list) {
      long at = PositionOf(check(member, container).view());
      if (at >= 0) containerOf_[static_cast<size_t>(at)] = (position + 1) | phase;
    }
  };
  for (uint32_t i = 0; i < entries.size(); ++i) {
    const auto& [id, value] = entries[i];
    if (RecordPtr record = AsRecord(value)) {
      // Records of the two container kinds: their lists, added when missing.
      if (auto phase = dynamic_cast<BuildPhaseRecord*>(record.get())) {
        contains(phase->Files(), i, id);
        continue;
      }
      if (auto group = dynamic_cast<GroupRecord*>(record.get())) {
        contains(group->Children(), i, id);
        continue;
      }
    }
    const RecordDictionary* d = DictOf(value);
    if (!d) continue;
    std::string_view kind = ObjectKindOf(*d);
    // Plain dictionaries, and records of other types, are judged by their kind text. A missing
    // list or a value that is not a list is passed over without an error.
    if (IsPhaseKind(kind) || IsGroupKind(kind)) {
      if (const Value* v = d->Find(IsPhaseKind(kind) ? names::kFilesKey : names::kChildrenKey))
        if (ListPtr l = AsList(*v)) contains(l, i, id);
    }
    // (Most objects have none: a walk of their few entries tells so without a call.)
    if (const Value* v = ValueIn(*d, names::kConfigurationListKey))
      if (const Text* t = AsText(*v)) listOwners_.Put(*t, i);
    // Exception sets do not name their folder, so the group that lists them is noted here for
    // their comment.
    if (kind == names::kSyncRootGroupKind)
      if (const Value* v = d->Find(names::kExceptionsKey))
        if (ListPtr l = AsList(*v)) note(exceptionOwners_, l, i, id);
  }
}

// Earlier views point into the kept strings, and a short string holds its characters inside
// itself. composed_ must therefore be a container that does not move its elements when it grows.
std::string_view XcodeObjectTable::Keep(std::string text) {
  composed_.push_back(std::move(text));
  return composed_.back();
}

// Tries the project object's own name, then that of its first target, and leaves the default when
// either path breaks off.
std::string_view XcodeObjectTable::ProjectName() {
  if (projectNameKnown_) return projectName_;
  // Set before the search, so that a failed one is not repeated on later calls.
  projectNameKnown_ = true;
  projectName_ = names::kDefaultProjectName;
  const long projectAt = PositionOf(rootId_.view());
  const Value* project = projectAt >= 0 ? &objects_->entries()[static_cast<size_t>(projectAt)].second : nullptr;
  const RecordDictionary* d = project ? DictOf(*project) : nullptr;
  if (!d) return projectName_;
  if (auto n = TextAt(*d, names::kNameKey)) {
    projectName_ = std::string(*n);
  } else if (const Value* targets = d->Find(names::kTargetsKey)) {
    ListPtr l = AsList(*targets);
    // Only the first target is asked; when it has no name, the others are not tried.
    const Text* first = l && l->Count() ? AsText(l->At(0)) : nullptr;
    const long targetAt = first ? PositionOf(first->view()) : -1;
    const Value* target = targetAt >= 0 ? &objects_->entries()[static_cast<size_t>(targetAt)].second : nullptr;
    const RecordDictionary* td = target ? DictOf(*target) : nullptr;
    if (td)
      if (auto n = TextAt(*td, names::kNameKey)) projectName_ = std::string(*n);
  }
  return projectName_;
}

// Returns a copy, which stays good after the table is gone, unlike the views.
std::optional<std::string> XcodeObjectTable::GetComment(std::string_view id) {
  auto v = CommentView(id);
  return v ? std::optional<std::string>(std::string(*v)) : std::nullopt;
}

std::optional<std::string> XcodeObjectTable::GetContainerComment(std::string_view id) {
  auto v = ContainerCommentView(id);
  return v ? std::optional<std::string>(std::string(*v)) : std::nullopt;
}

std::optional<std::string_view> XcodeObjectTable::CommentView(std::string_view id) { return CommentOf(id, 0); }

// The depth counts the build files passed on the way here; calls from outside start at 0.
std::optional<std::string_view> XcodeObjectTable::CommentOf(std::string_view id, int depth) {
  long position = PositionOf(id);
  if (position < 0) {
    // An identifier-shaped text that names nothing here (another project's object) gets no
    // comment at all.
    Debug::LogWarning("XcodeObjectTable: no object for identifier " + std::string(id));
    return std::nullopt;
  }
  return CommentAt(static_cast<size_t>(position), depth);
}

std::optional<std::string_view> XcodeObjectTable::CommentAt(size_t position, int depth) {
  // The slot is reached again by reference after the recursion below, so comments_ must not change
  // its size during a call.
  Cached& cached = comments_[position];
  if (cached.known()) return cached.none() ? std::nullopt : std::optional<std::string_view>(cached.text());
  const auto& [idText, valueRef] = objects_->entries()[position];
  const std::string_view id = idText.view();
  const Value* value = &valueRef;
  // Cycles of build files are cut at a small depth; the result is not kept then.
  std::optional<std::string_view> result = [&]() -> std::optional<std::string_view> {
  if (std::holds_alternative<std::monostate>(*value)) {
    // The root identifier gets its comment even when its object has no value.
    if (id == rootId_.view()) return std::string_view(names::kProjectComment);
    Debug::LogWarning("Xcode project: no value for object " + std::string(id));
    return std::nullopt;
  }
  const RecordDictionary* d = DictOf(*value);
  if (!d) {
    Debug::LogWarning("Xcode project: no comment for object " + std::string(id));
    return std::nullopt;
  }
  const std::string_view kind = ObjectKindOf(*d);
  // The name, else the path's last component: both looked for in one walk (a file mostly has a
  // path and no name). The first entry of each key counts.
  auto nameOrPath = [&]() -> std::optional<std::string_view> {
    const Value* name = nullptr;
    const Value* path = nullptr;
    for (const auto& [key, v] : d->entries()) {
      if (!name && key == names::kNameKey) name = &v;
      else if (!path && key == names::kPathKey) path = &v;
    }
    // A name that is not a text is treated as missing, and the path is used instead.
    if (const Text* n = name ? AsText(*name) : nullptr) return n->view();
    if (const Text* p = path ? AsText(*path) : nullptr) return LastComponent(p->view());
    return std::nullopt;
  };
  if (kind == names::kBuildFileKind) {
    // Five build files in a row, at depths 0 to 4, are followed; a sixth gets no comment. Without
    // the limit, two that point at each other would recurse without end.
    if (depth > 4) return std::nullopt;  // build files that point at build files again
    // A build file has no comment of its own and takes that of the file it refers to, or else of
    // the package product.
    if (auto ref = TextAt(*d, names::kFileRefKey)) return CommentOf(*ref, depth + 1);
    if (auto product = TextAt(*d, names::kProductRefKey)) return CommentOf(*product, depth + 1);
    Debug::LogWarning("Xcode project: build file without a file reference: " + std::string(id));
    return std::nullopt;
  }
  if (kind == names::kFileReferenceKind || IsGroupKind(kind) || kind == "PBXReferenceProxy" ||
      kind == names::kSyncRootGroupKind)
    return nameOrPath();
  // The root object counts as the project here even if its kind says something else.
  if (kind == names::kProjectKind || id == rootId_.view()) return std::string_view(names::kProjectComment);
  if (kind == names::kSourcesPhaseKind) return std::string_view(names::kSourcesPhaseComment);
  if (kind == names::kFrameworksPhaseKind) return std::string_view(names::kFrameworksPhaseComment);
  if (kind == names::kResourcesPhaseKind) return std::string_view(names::kResourcesPhaseComment);
  if (kind == names::kHeadersPhaseKind) return std::string_view(names::kHeadersPhaseComment);
  if (kind == names::kRezPhaseKind) return std::string_view(names::kRezPhaseComment);
  if (kind == names::kShellScriptPhaseKind || kind == names::kCopyFilesPhaseKind) {
    // In these two kinds of phase a name takes the place of the fixed text; the phases above
    // ignore theirs.
    if (auto n = TextAt(*d, names::kNameKey)) return n;
    return std::string_view(kind == names::kShellScriptPhaseKind ? names::kShellScriptPhaseComment
                                                                  : names::kCopyFilesPhaseComment);
  }
  if (kind == names::kBuildConfigurationKind) return TextAt(*d, names::kConfigurationCommentKey);
  if (kind == names::kContainerProxyKind || kind == names::kTargetDependencyKind || kind == names::kBuildRuleKind)
    return kind;
  if (kind == names::kPackageProductKind) return TextAt(*d, names::kProductNameKey);
  // Composed comments, made once per object.
  std::optional<std::string> composed;
  if (kind == names::kConfigurationListKind) {
    // Needs the owner noted in BuildMaps. When no object claims the list, or its owner has no
    // name, nothing is composed and the warning at the end is reached.
    if (const uint32_t* owner = listOwners_.Get(id)) {
      const RecordDictionary* od = DictOf(objects_->entries()[*owner].second);
      std::string_view ownerKind = od ? ObjectKindOf(*od) : std::string_view();
      std::optional<std::string_view> ownerName;
      // The project's name comes from ProjectName, which also knows the name passed to the
      // constructor.
      if (ownerKind == names::kProjectKind)
        ownerName = ProjectName();
      else if (od)
        ownerName = TextAt(*od, names::kNameKey);
      if (ownerName)
        composed = std::string(names::kConfigurationListComment) + std::string(ownerKind) + " \"" +
                   std::string(*ownerName) + "\"";
    }
  } else if (kind == names::kRemotePackageKind) {
    if (auto url = TextAt(*d, names::kRepositoryUrlKey)) {
      std::string_view name = LastComponent(*url);
      constexpr std::string_view git = names::kPackageGitSuffix;
      // "Kit.git" becomes "Kit", while a component that is just ".git" stays whole, so the name
      // never ends up empty through this step.
      if (name.size() > git.size() && name.substr(name.size() - git.size()) == git) name.remove_suffix(git.size());
      composed = std::string(kind) + " \"" + std::string(name) + "\"";
    }
  } else if (kind == names::kLocalPackageKind) {
    // The relative path is written in full, not cut to its last component as the remote address
    // is.
    if (auto path = TextAt(*d, names::kRelativePathKey)) composed = std::string(kind) + " \"" + std::string(*path) + "\"";
  } else if (kind == names::kSyncExceptionSetKind) {
    const uint32_t* owner = exceptionOwners_.Get(id);
    const RecordDictionary* group = owner ? DictOf(objects_->entries()[*owner].second) : nullptr;
    auto target = TextAt(*d, names::kTargetKey);
    const long targetAt = target ? PositionOf(*target) : -1;
    const Value* tv = targetAt >= 0 ? &objects_->entries()[static_cast<size_t>(targetAt)].second : nullptr;
    const RecordDictionary* td = tv ? DictOf(*tv) : nullptr;
    auto folder = group ? TextAt(*group, names::kPathKey) : std::nullopt;
    auto targetName = td ? TextAt(*td, names::kNameKey) : std::nullopt;
    // Both halves are needed: the folder from the group listing this set, the target's name
    // through the set's own target key.
    if (folder && targetName)
      composed = std::string(names::kExceptionSetCommentA) + std::string(*folder) + names::kExceptionSetCommentB +
                 std::string(*targetName) + names::kExceptionSetCommentC;
  } else if (auto n = TextAt(*d, names::kNameKey)) {
    // Targets and any other named object.
    return n;
  }
  if (composed) {
    return Keep(std::move(*composed));
  }
  Debug::LogWarning("Xcode project: no comment for object " + std::string(id));
  return std::nullopt;
  }();
  if (result) {
    // When the slot cannot hold the text, it is left unknown, and the comment is worked out again
    // at the next request.
    if (!cached.Keep(*result)) cached = Cached{};
  } else if (depth == 0) {
    // "None" is kept only for a direct request. Deeper down it may just mean that the chain was
    // cut: the last of six build files in a row gets nothing at depth 5, yet has a comment when
    // asked for itself.
    cached.bits = Cached::kNone;
  }
  return result;
}

std::optional<std::string_view> XcodeObjectTable::ContainerCommentView(std::string_view id) {
  long position = PositionOf(id);
  if (position < 0) return std::nullopt;
  return ContainerCommentAt(static_cast<size_t>(position));
}

std::optional<std::string_view> XcodeObjectTable::ContainerCommentAt(size_t position) {
  if (const std::optional<Comment> c = MarkedContainerCommentAt(position)) return c->text;
  return std::nullopt;
}

std::optional<XcodeObjectTable::Comment> XcodeObjectTable::MakeMarkedCommentAt(size_t position) {
  // Must come first, as it fills the cache slot read next.
  const std::optional<std::string_view> text = CommentAt(position, 0);
  if (!text) return std::nullopt;
  const Cached& cached = comments_[position];
  // A text the cache could not keep has no stored mark, so the text itself is searched.
  return Comment{*text, cached.known() ? cached.closes() : HoldsCommentClose(*text)};
}

void XcodeObjectTable::CommentsAt(size_t position, std::optional<Comment>* comment, std::optional<Comment>* container) {
  // With an identifier given twice, the first object's comments stand for both.
  if (Duplicates()) {
    // Each position has its own comment and container slots, so a later twin would otherwise
    // answer from its own data.
    const long first = PositionOf(objects_->entries()[position].first.view());
    if (first >= 0) position = static_cast<size_t>(first);
  }
  *comment = MarkedCommentAt(position);
  *container = *comment ? MarkedContainerCommentAt(position) : std::nullopt;
}

// False means that no object has this identifier, and both outputs are then left untouched. True
// does not promise a comment: either output may be empty, and the container is asked only when the
// object itself has one.
bool XcodeObjectTable::CommentsOf(std::string_view id, std::optional<Comment>* comment, std::optional<Comment>* container) {
  long position = PositionOf(id);
  if (position < 0) return false;
  *comment = MarkedCommentAt(static_cast<size_t>(position));
  *container = *comment ? MarkedContainerCommentAt(static_cast<size_t>(position)) : std::nullopt;
  return true;
}

}  // namespace shell::xcodeproj
