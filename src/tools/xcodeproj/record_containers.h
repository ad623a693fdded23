#pragma once
// Values of a decoded project file and the containers that hold them.
//
// Texts are kept in the file's own form (escapes are not decoded). A decoded text is a view into
// the one store that holds the characters of the texts its decode read; the store lives as long
// as any text still refers to it, so a decode makes no allocation per text. Texts made by callers own a small
// buffer of their own. Nested dictionaries and lists are held by shared pointer: copying an
// entry shares the nested container.

#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace shell::xcodeproj {

class PageRecycler;

// Raised for input that an operation cannot go on with.
class XcodeProjectError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The characters that texts refer to, with a count of the texts that do: a string, or a store
// that its maker fills as it goes (a decoder keeps there the characters of the texts it reads).
struct TextBuffer {
  explicit TextBuffer(std::string b) : bytes(std::move(b)), chars(bytes.data()), used(bytes.size()) {}
  // An empty store with room for `capacity` characters; a large one is address space only
  // until it is filled.
  static TextBuffer* Store(size_t capacity);
  TextBuffer(const TextBuffer&) = delete;
  TextBuffer& operator=(const TextBuffer&) = delete;
  ~TextBuffer();

  const char* data() const { return chars; }
  size_t size() const { return used; }
  // Adds characters to a store (room for them is the maker's to ensure); their offset.
  size_t Append(const char* from, size_t n) {
    std::memcpy(chars + used, from, n);
    used += n;
    return used - n;
  }
  // Gives back the room of a store past what it holds.
  void Trim();

  std::atomic<uint32_t> refs{0};
  std::string bytes;
  char* chars;
  size_t used;
  size_t mapped = 0;  // the bytes mapped for a large store, else 0
  // Set by a decoder that keeps the characters of each identifier-sized text (24 characters) it
  // reads once: two such texts of the store are equal exactly when they are at one place.
  bool identifiersKeptOnce = false;
};

// An immutable text: a view into a shared buffer (16 bytes, no allocation when copied).
class Text {
 public:
  Text() = default;
  Text(std::string_view s) { Own(s); }  // NOLINT: texts convert from every string form
  Text(const std::string& s) { Own(s); }  // NOLINT
  Text(const char* s) { Own(s ? std::string_view(s) : std::string_view()); }  // NOLINT
  Text(std::string&& s);  // NOLINT
  Text(const Text& o) noexcept : buffer_(o.buffer_), offset_(o.offset_), size_(o.size_) { Retain(); }
  Text(Text&& o) noexcept : buffer_(o.buffer_), offset_(o.offset_), size_(o.size_) { o.buffer_ = nullptr; o.size_ = 0; }
  Text& operator=(const Text& o) noexcept {
    if (this != &o) {
      o.RetainOther();
      Release();
      buffer_ = o.buffer_;
      offset_ = o.offset_;
      size_ = o.size_;
    }
    return *this;
  }
  Text& operator=(Text&& o) noexcept {
    if (this != &o) {
      Release();
      buffer_ = o.buffer_;
      offset_ = o.offset_;
      size_ = o.size_;
      o.buffer_ = nullptr;
      o.size_ = 0;
    }
    return *this;
  }
  ~Text() { Release(); }

  // A view of `size` characters at `offset` of a buffer (which must outlive the call).
  static Text View(TextBuffer* buffer, size_t offset, size_t size) {
    Text t;
    t.buffer_ = buffer;
    t.offset_ = static_cast<uint32_t>(offset);
    t.size_ = static_cast<uint32_t>(size);
    t.Retain();
    return t;
  }
  // The same view for a caller that has already counted it in the buffer's references (a
  // decoder counts all its views at once instead of one by one).
  static Text Counted(TextBuffer* buffer, size_t offset, size_t size) {
    Text t;
    t.buffer_ = buffer;
    t.offset_ = static_cast<uint32_t>(offset);
    t.size_ = static_cast<uint32_t>(size);
    return t;
  }

  const char* data() const { return buffer_ ? buffer_->chars + offset_ : ""; }
  // The buffer the text refers to (null for the empty text).
  TextBuffer* buffer() const { return buffer_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::string_view view() const { return {data(), size_}; }
  operator std::string_view() const { return view(); }  // NOLINT
  operator std::string() const { return std::string(view()); }  // NOLINT
  std::string str() const { return std::string(view()); }
  char operator[](size_t i) const { return data()[i]; }
  char back() const { return data()[size_ - 1]; }
  size_t find(std::string_view s, size_t pos = 0) const { return view().find(s, pos); }
  size_t find(char c, size_t pos = 0) const { return view().find(c, pos); }
  std::string_view substr(size_t pos, size_t n = std::string_view::npos) const { return view().substr(pos, n); }

  friend bool operator==(const Text& a, const Text& b) { return a.view() == b.view(); }
  friend bool operator==(const Text& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const Text& a, const char* b) { return a.view() == std::string_view(b); }
  friend bool operator==(const Text& a, const std::string& b) { return a.view() == std::string_view(b); }
  friend auto operator<=>(const Text& a, const Text& b) { return a.view() <=> b.view(); }
  friend auto operator<=>(const Text& a, std::string_view b) { return a.view() <=> b; }
  friend std::string operator+(const std::string& a, const Text& b) { return a + std::string(b.view()); }
  friend std::string operator+(const Text& a, const std::string& b) { return std::string(a.view()) + b; }
  friend std::string operator+(const char* a, const Text& b) { return std::string(a) + std::string(b.view()); }
  friend std::string operator+(const Text& a, const char* b) { return std::string(a.view()) + b; }
  friend std::ostream& operator<<(std::ostream& o, const Text& t) { return o << t.view(); }

 private:
  void Own(std::string_view s);
  void Retain() const {
    if (buffer_) buffer_->refs.fetch_add(1, std::memory_order_relaxed);
  }
  void RetainOther() const { Retain(); }
  // Small enough to be inlined where texts are moved and dropped by the million (a moved-from
  // text holds no buffer); the last reference frees the buffer out of line.
  void Release() {
    if (buffer_) {
      if (buffer_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) Free(buffer_);
      buffer_ = nullptr;
    }
  }
  [[gnu::noinline]] static void Free(TextBuffer* buffer);

  TextBuffer* buffer_ = nullptr;
  uint32_t offset_ = 0;
  uint32_t size_ = 0;
};

// Storage for the containers of one decoded tree: their blocks are cut in turn from a few large
// regions instead of one heap allocation each, and given back all at once when the last
// container made in it is gone. Only its maker allocates in it, until it seals it; after that
// the containers it holds allocate on the heap when they grow.
class NodeArena {
 public:
  // Room for about `expected` bytes at first (address space only: pages nothing uses are never
  // touched). The maker holds the first reference.
  explicit NodeArena(size_t expected);
  NodeArena(const NodeArena&) = delete;
  NodeArena& operator=(const NodeArena&) = delete;

  // While it is being filled, the arena and all it holds are its maker's alone: the count needs
  // no atomic update then (a decode makes some of them for every container).
  static void Retain(NodeArena* arena) {
    if (!arena) return;
    if (arena->sealed_)
      arena->refs_.fetch_add(1, std::memory_order_relaxed);
    else
      arena->refs_.store(arena->refs_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  }
  static void Release(NodeArena* arena) {
    if (!arena) return;
    uint32_t left;
    if (arena->sealed_) {
      left = arena->refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    } else {
      left = arena->refs_.load(std::memory_order_relaxed) - 1;
      arena->refs_.store(left, std::memory_order_relaxed);
    }
    if (left == 0) Destroy(arena);
  }
  // A block of `bytes` (8-byte aligned); null once sealed.
  void* Allocate(size_t bytes) {
    bytes = (bytes + 7) & ~size_t{7};
    if (sealed_) return nullptr;
    if (static_cast<size_t>(end_ - next_) < bytes) AddRegion(bytes);
    void* p = next_;
    next_ += bytes;
    if (next_ > prepared_) PrepareMore();
    return p;
  }
  bool Owns(const void* p) const;
  // Ends the filling; the maker does so before anything it made reaches another thread.
  void Seal() { sealed_ = true; }
  // Pages another buffer is done with, taken in place of fresh ones while they last (the maker's
  // own, like the filling; null: none).
  void TakePagesFrom(PageRecycler* pages) { recycler_ = pages; }

 private:
  ~NodeArena();
  static void Destroy(NodeArena* arena);
  void AddRegion(size_t atLeast);
  // Makes the pages after those in use ready a stretch at a time (fewer page faults).
  void PrepareMore();
  struct Region {
    char* base;
    size_t size;
  };
  std::atomic<uint32_t> refs_{1};
  bool sealed_ = false;
  char* next_ = nullptr;
  char* end_ = nullptr;
  char* prepared_ = nullptr;
  PageRecycler* recycler_ = nullptr;
  size_t nextRegion_;
  std::vector<Region> regions_;
};

// The allocator of the containers' storage: from an arena while it is being filled, else the
// heap. Copies of a container allocate on the heap.
template <class T>
class NodeAllocator {
 public:
  using value_type = T;
  using propagate_on_container_copy_assignment = std::false_type;
  using propagate_on_container_move_assignment = std::true_type;
  using propagate_on_container_swap = std::true_type;
  static_assert(alignof(T) <= 8, "arena blocks are 8-byte aligned");

  NodeAllocator() noexcept = default;
  explicit NodeAllocator(NodeArena* arena) noexcept : arena_(arena) { NodeArena::Retain(arena_); }
  NodeAllocator(const NodeAllocator& o) noexcept : arena_(o.arena_) { NodeArena::Retain(arena_); }
  // A move hands the reference over (containers move their allocator along with their storage).
  NodeAllocator(NodeAllocator&& o) noexcept : arena_(o.arena_) { o.arena_ = nullptr; }
  template <class U>
  NodeAllocator(const NodeAllocator<U>& o) noexcept : arena_(o.arena()) {  // NOLINT: rebinding
    NodeArena::Retain(arena_);
  }
  NodeAllocator& operator=(const NodeAllocator& o) noexcept {
    NodeArena::Retain(o.arena_);
    NodeArena::Release(arena_);
    arena_ = o.arena_;
    return *this;
  }
  NodeAllocator& operator=(NodeAllocator&& o) noexcept {
    if (this != &o) {
      NodeArena::Release(arena_);
      arena_ = o.arena_;
      o.arena_ = nullptr;
    }
    return *this;
  }
  ~NodeAllocator() { NodeArena::Release(arena_); }

  T* allocate(size_t n) {
    if (arena_)
      if (void* p = arena_->Allocate(n * sizeof(T))) return static_cast<T*>(p);
    return static_cast<T*>(::operator new(n * sizeof(T)));
  }
  void deallocate(T* p, size_t) noexcept {
    if (arena_ && arena_->Owns(p)) return;  // given back with the arena
    ::operator delete(p);
  }
  NodeAllocator select_on_container_copy_construction() const { return NodeAllocator(); }
  NodeArena* arena() const { return arena_; }
  friend bool operator==(const NodeAllocator& a, const NodeAllocator& b) { return a.arena_ == b.arena_; }

 private:
  NodeArena* arena_ = nullptr;
};

class RecordDictionary;
class RecordList;
class XcodeProjectObject;
using DictPtr = std::shared_ptr<RecordDictionary>;
using ListPtr = std::shared_ptr<RecordList>;
using RecordPtr = std::shared_ptr<XcodeProjectObject>;

// Binary data: its bytes as lower-case hex digits, a blank after every four bytes (the form it
// is written in between angle brackets).
struct DataValue {
  Text digits;
  friend bool operator==(const DataValue& a, const DataValue& b) { return a.digits == b.digits; }
};

// A value the encoder has no form for; it makes an encode fail.
struct UnsupportedValue {
  Text typeName;
};

// monostate = no value. int32_t and data come from the decoder; bool, int64_t and double only
// from callers.
using Value = std::variant<std::monostate, Text, int32_t, bool, int64_t, double, DictPtr, ListPtr, RecordPtr,
                           DataValue, UnsupportedValue>;

// Equality as the lists use it: texts and numbers by value, containers and records by identity.
bool ValuesEqual(const Value& a, const Value& b);
std::string ValueDebugText(const Value& v);
std::string ValueTypeName(const Value& v);

inline const Text* AsText(const Value& v) { return std::get_if<Text>(&v); }
inline DictPtr AsDict(const Value& v) {
  auto p = std::get_if<DictPtr>(&v);
  return p ? *p : nullptr;
}
inline ListPtr AsList(const Value& v) {
  auto p = std::get_if<ListPtr>(&v);
  return p ? *p : nullptr;
}
inline RecordPtr AsRecord(const Value& v) {
  auto p = std::get_if<RecordPtr>(&v);
  return p ? *p : nullptr;
}

struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// The key order of the project file's objects: the kind key first, then by character codes.
bool XcodeKeyLess(std::string_view a, std::string_view b);

// Text keys to values, enumerated in insertion order. Small dictionaries are searched in place;
// large ones (the objects dictionary) get a hash index on first look-up.
class RecordDictionary {
 public:
  using Entry = std::pair<Text, Value>;
  using Entries = std::vector<Entry, NodeAllocator<Entry>>;

  RecordDictionary() = default;
  RecordDictionary(const RecordDictionary& o) : entries_(o.entries_) {}
  RecordDictionary& operator=(const RecordDictionary& o) {
    entries_ = o.entries_;
    DropIndex();
    return *this;
  }
  explicit RecordDictionary(Entries entries) : entries_(std::move(entries)) {}
  ~RecordDictionary();

  // Adds an entry; an error when the key is present.
  void Add(Text key, Value value);
  // Adds an entry at its place in the project file's key order (the kind key first, then
  // alphabetical), before the first key that sorts after it; an error when the key is present.
  void AddInKeyOrder(Text key, Value value);
  // Adds or overwrites (an overwritten entry keeps its place).
  void Set(Text key, Value value);
  // An error when the key is missing.
  const Value& Get(std::string_view key) const;
  Value& Get(std::string_view key);
  const Value* Find(std::string_view key) const { return const_cast<RecordDictionary*>(this)->Find(key); }
  Value* Find(std::string_view key);
  // The position of the key's entry, -1 when missing.
  long IndexOf(std::string_view key) const { return Locate(key); }
  bool ContainsKey(std::string_view key) const { return Find(key) != nullptr; }
  bool Remove(std::string_view key);
  size_t Count() const { return entries_.size(); }
  void Reserve(size_t n) { entries_.reserve(n); }
  // Adds every entry of `other`; an error on a key that is present (entries before it stay added).
  void Merge(const RecordDictionary& other);
  // Puts the entries into the project file's key order.
  void SortKeys();
  std::string DebugText() const;

  Entries::const_iterator begin() const { return entries_.begin(); }
  Entries::const_iterator end() const { return entries_.end(); }
  const Entries& entries() const { return entries_; }
  Entries& mutable_entries() {
    DropIndex();
    return entries_;
  }

 private:
  // Open addressing over entry positions (position + 1; 0 = empty). Each slot keeps a byte of
  // its key's hash beside it, so that a probe reads a key's characters only when that matches.
  // Made for a large dictionary at its first look-up, filled after a few.
  struct Index {
    std::vector<uint32_t> slots;  // empty until filled
    std::vector<uint8_t> tags;
    size_t mask = 0;
    size_t used = 0;
    // Look-ups served by a plain walk: a few are cheaper than filling the index.
    uint32_t walks = 0;
  };
  long Locate(std::string_view key) const;
  void Indexed(size_t position) const;
  bool IndexFilled() const { return index_ && !index_->slots.empty(); }
  // Empties the index (it is filled again when needed).
  void DropIndex() {
    if (index_) *index_ = Index{{}, {}, 0, 0, index_->walks};
  }

  Entries entries_;
  mutable std::unique_ptr<Index> index_;
};

// An ordered list of values.
class RecordList {
 public:
  using Items = std::vector<Value, NodeAllocator<Value>>;

  RecordList() = default;
  explicit RecordList(Value first) { items_.push_back(std::move(first)); }
  explicit RecordList(Items items) : items_(std::move(items)) {}

  void Append(Value v) { items_.push_back(std::move(v)); }
  // Removes the first equal element; true when one was removed.
  bool Remove(const Value& v);
  bool Contains(const Value& v) const;
  size_t Count() const { return items_.size(); }
  const Value& At(size_t i) const { return items_.at(i); }
  Value& At(size_t i) { return items_.at(i); }
  std::string DebugText() const;

  Items::const_iterator begin() const { return items_.begin(); }
  Items::const_iterator end() const { return items_.end(); }

 private:
  Items items_;
};

// The same map enumerated in ascending key order.
class SortedRecordDictionary {
 public:
  void Add(Text key, Value value);
  // Adds every entry of `other`; an error on a duplicate key.
  void Merge(const RecordDictionary& other);
  size_t Count() const { return map_.size(); }
  const Value* Find(std::string_view key) const;
  std::map<Text, Value, std::less<>>::const_iterator begin() const { return map_.begin(); }
  std::map<Text, Value, std::less<>>::const_iterator end() const { return map_.end(); }

 private:
  std::map<Text, Value, std::less<>> map_;
};

// The object-identifier test: exactly 24 characters of 0-9 and A-F, checked eight at a time, a
// byte of a word each (every text the encoder writes is put to it).
inline bool IsObjectIdentifier(std::string_view text) {
  if (text.size() != 24) return false;
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = kOnes * 0x80;
  for (size_t i = 0; i < 24; i += 8) {
    uint64_t x;
    std::memcpy(&x, text.data() + i, 8);
    if (x & kHigh) return false;
    // With every byte below 0x80, adding 0x80 - c to one sets its high bit exactly when it is c
    // or above, and never carries into the next byte.
    const uint64_t digit = (x + kOnes * (0x80 - '0')) & ~(x + kOnes * (0x80 - '9' - 1));
    const uint64_t letter = (x + kOnes * (0x80 - 'A')) & ~(x + kOnes * (0x80 - 'F' - 1));
    if (((digit | letter) & kHigh) != kHigh) return false;
  }
  return true;
}

}  // namespace shell::xcodeproj
