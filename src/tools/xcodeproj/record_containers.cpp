/*
 * Holds the values of a decoded project: shared text buffers, page-backed memory for the tree's
 * nodes, and the dictionaries and lists built from them. A RecordDictionary keeps its entries in
 * file order in one sequence and finds keys by walking it, switching to a hash index once it is
 * large and often searched. The index stores positions, so operations that shift or reorder
 * entries discard it and a later look-up builds it again. SortedRecordDictionary leaves the
 * ordering to its map instead. Duplicate keys and failed Get() calls are reported by throwing
 * XcodeProjectError.
 */
#include "src/tools/xcodeproj/record_containers.h"


#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/lsan_interface.h>)
#include <sanitizer/lsan_interface.h>
// Set only in builds with the address sanitizer whose toolchain has the leak checker's header;
// other builds leave out the region registration below.
#define SHELL_XCODEPROJ_LEAK_CHECKED 1
#endif

#include <algorithm>
#include <cstring>
#include <new>

#include "src/tools/xcodeproj/names.h"
#include "src/tools/xcodeproj/project_records.h"
#include "src/tools/xcodeproj/page_memory.h"
#include "src/tools/xcodeproj/text_hash.h"

namespace shell::xcodeproj {

void Text::Own(std::string_view s) {
  // An empty text owns no buffer, so code that calls buffer() has to expect null.
  if (s.empty()) return;
  buffer_ = new TextBuffer(std::string(s));
  // Relaxed order is enough, since no other thread can know of the new buffer yet.
  buffer_->refs.store(1, std::memory_order_relaxed);
  size_ = static_cast<uint32_t>(s.size());
}

void Text::Free(TextBuffer* buffer) { delete buffer; }

Text::Text(std::string&& s) {
  if (s.empty()) return;
  // The size is read before the move, because a moved-from string no longer has a reliable length.
  size_ = static_cast<uint32_t>(s.size());
  buffer_ = new TextBuffer(std::move(s));
  buffer_->refs.store(1, std::memory_order_relaxed);
}

namespace {
// Below this a store is a plain string; from it on, pages of its own that stay untouched while
// unused.
constexpr size_t kMappedStoreFrom = size_t{64} << 10;
}  // namespace

// Makes an empty buffer with room for at least `capacity` characters; `used` starts at 0 and
// counts what has been written.
TextBuffer* TextBuffer::Store(size_t capacity) {
  if (capacity < kMappedStoreFrom) {
    auto* b = new TextBuffer(std::string(capacity, '\0'));
    b->used = 0;
    return b;
  }
  const size_t size = PageRounded(capacity);
  char* p = MapFreshPages(size);
  if (!p) throw std::bad_alloc();
  AdviseLargePages(p, size);
  auto* b = new TextBuffer(std::string());
  b->chars = p;
  b->used = 0;
  // Records the rounded size, not the requested one, because the destructor gives back exactly
  // this many bytes. A nonzero value also marks the buffer as page-backed.
  b->mapped = size;
  return b;
}

TextBuffer::~TextBuffer() {
  if (mapped) FreePages(chars, mapped);
}

// Gives the unused tail pages back once writing is finished. With 4096-byte pages and 5000 bytes
// used, 8192 bytes are kept. The start does not move, so views into the text remain valid.
void TextBuffer::Trim() {
  if (!mapped) return;
  // At least one page is kept even when nothing was used, so `mapped` stays nonzero and the
  // destructor still frees it.
  const size_t keep = std::max(PageRounded(used), kPageSize);
  if (keep < mapped) {
    FreePages(chars + keep, mapped - keep);
    mapped = keep;
  }
}

// ---- NodeArena ----

namespace {
constexpr size_t kSmallestRegion = size_t{64} << 10;
constexpr size_t kLargestRegion = size_t{1} << 34;
}  // namespace

// The estimate is held between 64 KiB and 16 GiB, so a tiny or huge guess still gives a workable
// first region.
NodeArena::NodeArena(size_t expected) : nextRegion_(std::clamp(expected, kSmallestRegion, kLargestRegion)) {}

void NodeArena::Destroy(NodeArena* arena) { delete arena; }

NodeArena::~NodeArena() {
  for (const Region& r : regions_) {
#ifdef SHELL_XCODEPROJ_LEAK_CHECKED
    // Must come before the pages are freed, or the leak checker could scan memory that is gone.
    __lsan_unregister_root_region(r.base, r.size);
#endif
    // Only pages are returned. No destructor of an object lying in them is run here.
    FreePages(r.base, r.size);
  }
}

void NodeArena::AddRegion(size_t atLeast) {
  // One request larger than the planned size gets a region big enough for it, so it never has to
  // be split.
  size_t size = std::max(nextRegion_, PageRounded(atLeast));
  char* p = MapFreshPages(size);
  if (!p) throw std::bad_alloc();
  // The end of the last region is left unused: only what is cut from it is ever touched.
  regions_.push_back(Region{p, size});
#ifdef SHELL_XCODEPROJ_LEAK_CHECKED
  // The containers in a region hold the only pointers to some heap blocks: the leak checker
  // must look through it as it looks through the heap.
  __lsan_register_root_region(p, size);
#endif
  // Pages taken from another buffer are small ones: a large page here would only be split.
  if (!recycler_) AdviseLargePages(p, size);
  next_ = p;
  end_ = next_ + size;
  prepared_ = next_;
  // Beyond the estimate the tree grows by a quarter of it at a time.
  if (regions_.size() == 1) nextRegion_ = std::max(kSmallestRegion * 16, size / 4);
}

// Makes the pages up to next_ ready for writing, in steps of 128 KiB so that it is seldom needed.
// With prepared_ at the region's start and next_ 200 KiB in, it prepares 256 KiB, or less if the
// region ends sooner.
void NodeArena::PrepareMore() {
  constexpr size_t kStretch = size_t{128} << 10;
  char* from = prepared_;
  while (prepared_ < next_) prepared_ += kStretch;
  if (prepared_ > end_) prepared_ = end_;
  const size_t bytes = static_cast<size_t>(prepared_ - from);
  // The recycler may supply whole pages for the front of the stretch; the mask cuts off a partial
  // page. Whatever it did not place is prepared in the usual way below.
  const size_t placed = recycler_ ? recycler_->Place(from, bytes & ~(kPageSize - 1)) : 0;
  PreparePagesForWriting(from + placed, bytes - placed);
}

// Answers by address alone, so it is also true for space in a region that has not been handed out
// yet.
bool NodeArena::Owns(const void* p) const {
  const char* c = static_cast<const char*>(p);
  for (const Region& r : regions_)
    if (c >= r.base && c < r.base + r.size) return true;
  return false;
}

bool ValuesEqual(const Value& a, const Value& b) {
  // Types are compared first and never converted: an int32 5 and an int64 5 are different values.
  // The std::get below relies on this check.
  if (a.index() != b.index()) return false;
  return std::visit(
      [&](const auto& x) -> bool {
        using T = std::decay_t<decltype(x)>;
        const T& y = std::get<T>(b);
        if constexpr (std::is_same_v<T, std::monostate>) {
          return true;
        } else if constexpr (std::is_same_v<T, UnsupportedValue>) {
          // Unsupported values are equal when their type names are; nothing else is compared.
          return x.typeName == y.typeName;
        } else {
          return x == y;
        }
      },
      a);
}

std::string ValueTypeName(const Value& v) {
  // The numbers are the positions of the types in the Value variant, so a change to its order must
  // be repeated here.
  switch (v.index()) {
    case 0: return "none";
    case 1: return "text";
    case 2: return "int32";
    case 3: return "bool";
    case 4: return "int64";
    case 5: return "double";
    case 6: return "RecordDictionary";
    case 7: return "RecordList";
    case 8: {
      auto r = std::get<RecordPtr>(v);
      return r ? r->KindName().str() : "record";
    }
    case 9: return "data";
    // Any index without a case is read as UnsupportedValue, so a type added to the variant needs
    // its own case or std::get throws.
    default: return std::get<UnsupportedValue>(v).typeName.str();
  }
}

std::string ValueDebugText(const Value& v) {
  if (auto t = AsText(v)) return t->str();
  if (auto p = std::get_if<int32_t>(&v)) return std::to_string(*p);
  if (auto p = std::get_if<int64_t>(&v)) return std::to_string(*p);
  if (auto p = std::get_if<bool>(&v)) return *p ? "1" : "0";
  if (auto p = std::get_if<double>(&v)) return std::to_string(*p);
  if (auto d = AsDict(v)) return d->DebugText();
  if (auto l = AsList(v)) return l->DebugText();
  if (auto r = AsRecord(v)) return r->DebugText();
  if (auto p = std::get_if<DataValue>(&v)) return "<" + p->digits.str() + ">";
  if (std::holds_alternative<std::monostate>(v)) return "(none)";
  return "<" + ValueTypeName(v) + ">";
}

// Puts the kind key before all others and orders the rest by their characters, which is the order
// SortKeys() and AddInKeyOrder() produce.
bool XcodeKeyLess(std::string_view a, std::string_view b) {
  const std::string_view kind = names::kKindKey;
  // The kind key must not count as less than itself, since the sort needs a strict ordering.
  if (a == kind) return b != kind;
  if (b == kind) return false;
  return a < b;
}

// ---- RecordDictionary ----

namespace {
// Dictionaries with fewer entries than this are always walked and never get an index.
constexpr size_t kIndexFrom = 12;
// A large dictionary walks its entries for its first few look-ups (opening a project looks up two
// objects and never more) and builds its index for the one after.
constexpr uint32_t kWalksBeforeIndex = 4;

}  // namespace

RecordDictionary::~RecordDictionary() = default;

namespace {
// Uses the top byte of the hash while the slot comes from the low bits, so entries that collide on
// a slot usually still differ in their tag.
inline uint8_t HashTag(uint64_t h) { return static_cast<uint8_t>(h >> 56); }
}  // namespace

// Enters the entry at `position` into the index. The entry must already be in entries_, because a
// rebuild reads them all from there.
void RecordDictionary::Indexed(size_t position) const {
  Index& ix = *index_;
  auto put = [&ix](size_t i, uint64_t h) {
    size_t s = h & ix.mask;
    while (ix.slots[s]) s = (s + 1) & ix.mask;
    // Positions are stored plus one, so that 0 can mean an empty slot.
    ix.slots[s] = static_cast<uint32_t>(i + 1);
    ix.tags[s] = HashTag(h);
    ++ix.used;
  };
  // The table stays at most half full, which keeps probe runs short and guarantees the empty slot
  // that ends them. A table not yet built has size 0 and takes this path too; 40 entries need 82
  // slots and get 128.
  if ((ix.used + 1) * 2 > ix.slots.size()) {
    // Grow: every entry (the new one included) goes into a table twice as large.
    size_t size = 64;
    while (size < (entries_.size() + 1) * 2) size *= 2;
    ix.slots.assign(size, 0);
    ix.tags.assign(size, 0);
    ix.mask = size - 1;
    ix.used = 0;
    for (size_t i = 0; i < entries_.size(); ++i) put(i, HashText(entries_[i].first.view()));
    return;
  }
  put(position, HashText(entries_[position].first.view()));
}

// Gives the position of the key or -1. Although const, it creates and fills the index and counts
// walks.
long RecordDictionary::Locate(std::string_view key) const {
  if (entries_.size() >= kIndexFrom && !index_) index_ = std::make_unique<Index>();
  if (entries_.size() < kIndexFrom || (!IndexFilled() && index_->walks < kWalksBeforeIndex)) {
    // The first four look-ups in a large dictionary walk the entries and the fifth builds the
    // index. The look-up made by each Add() counts as well.
    if (entries_.size() >= kIndexFrom) ++index_->walks;
    // Keys of one dictionary mostly share their first characters (object identifiers) and
    // differ in their last: that one is tried before the whole key.
    const size_t n = key.size();
    // Handled apart because the last-character test below would read before the start of an empty
    // key.
    if (n == 0) {
      for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].first.empty()) return static_cast<long>(i);
      return -1;
    }
    const char last = key[n - 1];
    for (size_t i = 0; i < entries_.size(); ++i) {
      const Text& k = entries_[i].first;
      if (k.size() == n && k[n - 1] == last && SameShortText(k.data(), key.data(), n)) return static_cast<long>(i);
    }
    return -1;
  }
  if (!IndexFilled()) Indexed(entries_.size() - 1);  // fills the whole table
  const Index& ix = *index_;
  const uint64_t h = HashText(key);
  const uint8_t tag = HashTag(h);
  for (size_t s = h & ix.mask; ix.slots[s]; s = (s + 1) & ix.mask) {
    // A differing tag rules the entry out without touching its key; an equal tag still needs the
    // full comparison.
    if (ix.tags[s] != tag) continue;
    size_t i = ix.slots[s] - 1;
    if (entries_[i].first.view() == key) return static_cast<long>(i);
  }
  return -1;
}

// The pointer leads into entries_, so adding or removing an entry can make it invalid.
Value* RecordDictionary::Find(std::string_view key) {
  long i = Locate(key);
  return i < 0 ? nullptr : &entries_[static_cast<size_t>(i)].second;
}

void RecordDictionary::Add(Text key, Value value) {
  if (Locate(key.view()) >= 0) throw XcodeProjectError("duplicate key in dictionary: " + key.str());
  entries_.emplace_back(std::move(key), std::move(value));
  // Appending shifts nothing, so a filled index is extended by one entry instead of being dropped.
  if (IndexFilled()) Indexed(entries_.size() - 1);
}

void RecordDictionary::AddInKeyOrder(Text key, Value value) {
  if (Locate(key.view()) >= 0) throw XcodeProjectError("duplicate key in dictionary: " + key.str());
  // Inserts before the first greater key, so sorted entries stay sorted: "b" goes between "a" and
  // "c". Unsorted entries are not rearranged; with "d", "a" the new "b" lands before "d".
  auto at = std::find_if(entries_.begin(), entries_.end(),
                         [&](const Entry& e) { return XcodeKeyLess(key.view(), e.first.view()); });
  entries_.emplace(at, std::move(key), std::move(value));
  DropIndex();
}

// Overwrites a value where it stands, keeping the key's place in the file order; a new key goes to
// the end.
void RecordDictionary::Set(Text key, Value value) {
  if (Value* v = Find(key.view())) {
    *v = std::move(value);
    return;
  }
  entries_.emplace_back(std::move(key), std::move(value));
  if (IndexFilled()) Indexed(entries_.size() - 1);
}

const Value& RecordDictionary::Get(std::string_view key) const {
  auto p = Find(key);
  if (!p) throw XcodeProjectError("missing key in dictionary: " + std::string(key));
  return *p;
}

Value& RecordDictionary::Get(std::string_view key) {
  auto p = Find(key);
  if (!p) throw XcodeProjectError("missing key in dictionary: " + std::string(key));
  return *p;
}

bool RecordDictionary::Remove(std::string_view key) {
  long i = Locate(key);
  if (i < 0) return false;
  entries_.erase(entries_.begin() + i);
  // Every entry after the removed one has moved down by one, so the stored positions no longer
  // hold.
  DropIndex();
  return true;
}

// Throws at the first key that both dictionaries have. Entries copied before it stay.
void RecordDictionary::Merge(const RecordDictionary& other) {
  for (const auto& [k, v] : other.entries_) Add(k, v);
}

void RecordDictionary::SortKeys() {
  std::stable_sort(entries_.begin(), entries_.end(),
                   [](const Entry& a, const Entry& b) { return XcodeKeyLess(a.first.view(), b.first.view()); });
  DropIndex();
}

std::string RecordDictionary::DebugText() const {
  std::string out = "{ ";
  for (const auto& [k, v] : entries_) out += k.str() + " = " + ValueDebugText(v) + "; ";
  return out + "}";
}

// ---- RecordList ----

bool RecordList::Remove(const Value& v) {
  // Removes the first equal value only and returns at once, as the iterator is no longer valid
  // after the erase.
  for (auto it = items_.begin(); it != items_.end(); ++it) {
    if (ValuesEqual(*it, v)) {
      items_.erase(it);
      return true;
    }
  }
  return false;
}

// Walks the whole list with ValuesEqual(), so the cost of an append guarded by this check grows
// with the list.
bool RecordList::Contains(const Value& v) const {
  for (const auto& x : items_)
    if (ValuesEqual(x, v)) return true;
  return false;
}

std::string RecordList::DebugText() const {
  std::string out = "( ";
  for (const auto& v : items_) out += ValueDebugText(v) + ", ";
  return out + ")";
}

// ---- SortedRecordDictionary ----

void SortedRecordDictionary::Add(Text key, Value value) {
  // Tested before the move below, while the key can still be named in the error.
  if (map_.count(key.view())) throw XcodeProjectError("duplicate key in sorted dictionary: " + key.str());
  map_.emplace(std::move(key), std::move(value));
}

// The order of `other` is lost, since the map sorts what it receives. A key already present
// throws, and the entries added before it remain.
void SortedRecordDictionary::Merge(const RecordDictionary& other) {
  for (const auto& [k, v] : other) Add(k, v);
}

const Value* SortedRecordDictionary::Find(std::string_view key) const {
  auto it = map_.find(key);
  return it == map_.end() ? nullptr : &it->second;
}

}  // namespace shell::xcodeproj
