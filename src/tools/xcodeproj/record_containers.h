#pragma once
// Values of a decoded project file and the containers that hold them.
//
// Texts are kept in the file's own form (escapes are not decoded). Nested dictionaries and lists
// are held by shared pointer: copying an entry shares the nested container.

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace shell::xcodeproj {

// Raised for input that an operation cannot go on with.
class XcodeProjectError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class RecordDictionary;
class RecordList;
class XcodeProjectObject;
using DictPtr = std::shared_ptr<RecordDictionary>;
using ListPtr = std::shared_ptr<RecordList>;
using RecordPtr = std::shared_ptr<XcodeProjectObject>;

// A value the encoder has no form for; it makes an encode fail.
struct UnsupportedValue {
  std::string typeName;
};

// monostate = no value. int32_t comes from the decoder; bool, int64_t and double only from callers.
using Value = std::variant<std::monostate, std::string, int32_t, bool, int64_t, double, DictPtr, ListPtr,
                           RecordPtr, UnsupportedValue>;

// Equality as the lists use it: texts and numbers by value, containers and records by identity.
bool ValuesEqual(const Value& a, const Value& b);
std::string ValueDebugText(const Value& v);
std::string ValueTypeName(const Value& v);

inline const std::string* AsText(const Value& v) { return std::get_if<std::string>(&v); }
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

// Text keys to values, enumerated in insertion order.
class RecordDictionary {
 public:
  using Entry = std::pair<std::string, Value>;

  RecordDictionary() = default;

  // Adds an entry; an error when the key is present.
  void Add(std::string key, Value value);
  // Adds or overwrites (an overwritten entry keeps its place).
  void Set(std::string key, Value value);
  // An error when the key is missing.
  const Value& Get(std::string_view key) const;
  Value& Get(std::string_view key);
  const Value* Find(std::string_view key) const;
  Value* Find(std::string_view key);
  bool ContainsKey(std::string_view key) const { return index_.find(key) != index_.end(); }
  bool Remove(std::string_view key);
  size_t Count() const { return entries_.size(); }
  // Adds every entry of `other`; an error on a key that is present (entries before it stay added).
  void Merge(const RecordDictionary& other);
  std::string DebugText() const;

  std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<Entry>::const_iterator end() const { return entries_.end(); }
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
  std::unordered_map<std::string, size_t, TextHash, std::equal_to<>> index_;
};

// An ordered list of values.
class RecordList {
 public:
  RecordList() = default;
  explicit RecordList(Value first) { items_.push_back(std::move(first)); }

  void Append(Value v) { items_.push_back(std::move(v)); }
  // Removes the first equal element; true when one was removed.
  bool Remove(const Value& v);
  bool Contains(const Value& v) const;
  size_t Count() const { return items_.size(); }
  const Value& At(size_t i) const { return items_.at(i); }
  Value& At(size_t i) { return items_.at(i); }
  std::string DebugText() const;

  std::vector<Value>::const_iterator begin() const { return items_.begin(); }
  std::vector<Value>::const_iterator end() const { return items_.end(); }

 private:
  std::vector<Value> items_;
};

// The same map enumerated in ascending key order.
class SortedRecordDictionary {
 public:
  void Add(std::string key, Value value);
  // Adds every entry of `other`; an error on a duplicate key.
  void Merge(const RecordDictionary& other);
  size_t Count() const { return map_.size(); }
  const Value* Find(std::string_view key) const;
  std::map<std::string, Value, std::less<>>::const_iterator begin() const { return map_.begin(); }
  std::map<std::string, Value, std::less<>>::const_iterator end() const { return map_.end(); }

 private:
  std::map<std::string, Value, std::less<>> map_;
};

// The object-identifier test: exactly 24 characters of 0-9 and A-F.
bool IsObjectIdentifier(std::string_view text);

}  // namespace shell::xcodeproj
