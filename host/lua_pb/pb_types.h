#pragma once
// What the parts of the "pb" module share (private to host/lua_pb): the compiled types the codec
// runs on, the module's state and options, error raising and the wire-format readers.
#include <luajit-2.1/lua.hpp>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace lua_pb::detail {

namespace gp = google::protobuf;

constexpr int kMaxDepth = 100;

// Field types, numbered like FieldDescriptorProto.Type.
enum FieldType : uint8_t {
  kDouble = 1, kFloat = 2, kInt64 = 3, kUInt64 = 4, kInt32 = 5, kFixed64 = 6, kFixed32 = 7,
  kBool = 8, kString = 9, kGroup = 10, kMessage = 11, kBytes = 12, kUInt32 = 13, kEnum = 14,
  kSFixed32 = 15, kSFixed64 = 16, kSInt32 = 17, kSInt64 = 18,
};

inline const char* ScalarName(int t) {
  static const char* const names[] = {"",        "double",  "float",   "int64",    "uint64",
                                      "int32",   "fixed64", "fixed32", "bool",     "string",
                                      "group",   "message", "bytes",   "uint32",   "enum",
                                      "sfixed32", "sfixed64", "sint32", "sint64"};
  return (t >= 1 && t <= 18) ? names[t] : "?";
}

inline int WireTypeOf(int t) {
  switch (t) {
    case kDouble: case kFixed64: case kSFixed64: return 1;
    case kFloat: case kFixed32: case kSFixed32: return 5;
    case kString: case kBytes: case kMessage: return 2;
    case kGroup: return 3;
    default: return 0;
  }
}

inline bool Packable(int t) { return WireTypeOf(t) != 2 && WireTypeOf(t) != 3; }

struct Type;

struct Field {
  // Hot members first: the codec reads these for every value.
  int32_t number = 0;
  uint8_t type = 0;
  uint8_t wire = 0;
  bool repeated = false;
  bool packed = false;
  bool map = false;
  bool skipZero = false;        // implicit presence: zero values are not written
  bool takesDefault = false;    // appears in the type's defaults table
  uint8_t tagLen = 0;
  uint8_t tag[5] = {};          // the varint tag for `wire`, precomputed
  uint64_t tagWord = 0;         // the same bytes, then zeros (written as one word)
  int idx = 0;                  // 1-based position in Type::fields
  Type* sub = nullptr;          // message, group, map entry or enum type
  uint64_t defBits = 0;         // integer default (also bool, enum number)
  double defNum = 0;            // float / double default
  int oneofIndex = -1;          // real oneofs only
  bool hasDeclaredDefault = false;
  std::string name;
  std::string defStr;           // string / bytes default
  std::string oneofName;
  std::string declaredDefault;  // as written in the schema
};

struct Type {
  enum Kind { Message, Enum, Map } kind = Message;
  std::string name;      // ".pkg.Msg"
  std::string basename;  // "Msg"
  bool proto3 = false;
  std::vector<Field> fields;  // in number order
  std::vector<int> defaultFields;  // idx of the fields that take a default value
  std::vector<int> dense;     // field number -> idx (0: none), when numbers are small
  std::unordered_map<int32_t, int> sparse;
  std::vector<std::pair<const void*, int>> keySlots;  // name string identity -> idx (enums: number)
  int keyShift = 64;
  std::vector<std::pair<std::string, int32_t>> values;  // enums, in declaration order
  int32_t enumLow = 0;               // enums: enumNamed[v - enumLow] says v has a name
  std::vector<uint8_t> enumNamed;    //   (when the numbers span a small range)
  std::vector<int32_t> enumSorted;   //   otherwise the sorted numbers
  int namesRef = LUA_NOREF;     // message: array idx -> name string; enum: name <-> number
  int defaultsRef = LUA_NOREF;  // defaults table (generated or set by the script)
  bool userDefaults = false;
  bool exposed = false;         // the generated defaults table was handed to the script
  int metaRef = LUA_NOREF;      // {__index = defaults}

  const Field* ByNumber(int32_t n) const {
    if (n > 0 && static_cast<size_t>(n) < dense.size()) {
      int i = dense[n];
      return i ? &fields[i - 1] : nullptr;
    }
    if (dense.empty() || static_cast<size_t>(n) >= dense.size()) {
      auto it = sparse.find(n);
      if (it != sparse.end()) return &fields[it->second - 1];
    }
    return nullptr;
  }
  static size_t Hash(const void* p, int shift) {
    return static_cast<size_t>((reinterpret_cast<uintptr_t>(p) >> 3) * 0x9E3779B97F4A7C15ull >> shift);
  }
  // `key` identifies an interned Lua string (see KeyOf).
  const Field* ByKey(const void* key) const {
    if (keySlots.empty()) return nullptr;
    size_t mask = keySlots.size() - 1;
    for (size_t h = Hash(key, keyShift);; h = (h + 1) & mask) {
      const auto& s = keySlots[h];
      if (s.first == key) return &fields[s.second - 1];
      if (!s.first) return nullptr;
    }
  }
  // Enums: the number of the value named by the interned string `key` (see KeyOf).
  bool EnumByKey(const void* key, int32_t* v) const {
    if (keySlots.empty()) return false;
    size_t mask = keySlots.size() - 1;
    for (size_t h = Hash(key, keyShift);; h = (h + 1) & mask) {
      const auto& s = keySlots[h];
      if (s.first == key) {
        *v = s.second;
        return true;
      }
      if (!s.first) return false;
    }
  }
  // Enums: whether the number has a name.
  bool EnumHasName(int32_t v) const {
    if (!enumNamed.empty()) {
      int64_t i = static_cast<int64_t>(v) - enumLow;
      return i >= 0 && i < static_cast<int64_t>(enumNamed.size()) && enumNamed[static_cast<size_t>(i)];
    }
    return std::binary_search(enumSorted.begin(), enumSorted.end(), v);
  }
  const Field* ByName(const char* name) const {
    for (const auto& f : fields)
      if (f.name == name) return &f;
    return nullptr;
  }
};

enum Int64Mode { kAsNumber, kAsString, kAsHex };
enum DefaultMode { kAutoDefaults, kUseDefaults, kMetatableDefaults, kNoDefaults };

struct Options {
  bool enumAsName = true;
  Int64Mode int64 = kAsNumber;
  DefaultMode defaults = kAutoDefaults;
  bool encodeDefaults = false;
  bool decodeDefaultArray = false;
  bool decodeDefaultMessage = false;
  bool encodeOrder = false;
};

struct State {
  Options opt;
  std::vector<gp::FileDescriptorProto> files;  // accepted files, in load order
  std::unique_ptr<gp::DescriptorPool> pool;
  std::map<std::string, std::unique_ptr<Type>> types;
  std::vector<std::unique_ptr<Type>> retired;  // cleared types still referenced by others
  std::vector<std::unique_ptr<Type>> dead;     // replaced while a call was using them
  int busy = 0;                                // calls running that hold Type pointers
  bool loading = false;                        // a schema change is under way
  std::set<std::string> cleared;
  int indexRef = LUA_NOREF;  // name -> lightuserdata(Type*)
  bool ptrKeys = false;      // lua_topointer identifies strings (LuaJIT does)
  int unpackRef = LUA_NOREF;  // the base library's unpack (pushes a range of an array at once)
  char* buf = nullptr;  // spare encode buffer
  size_t cap = 0;
  double* bulk = nullptr;  // the bulk loops' buffer (see pb_bulk.h); null: no loops
  bool bulkBusy = false;   // a call holds it
  int bulkReadRef[3] = {LUA_NOREF, LUA_NOREF, LUA_NOREF};
  int bulkWriteRef[3] = {LUA_NOREF, LUA_NOREF, LUA_NOREF};
  int bulkFieldsRef = LUA_NOREF;
  int jitStatusRef = LUA_NOREF;

  ~State() {
    std::free(buf);
    std::free(bulk);
  }
};

// Releases a registry reference (a Type's tables) and marks it unset.
inline void Unref(lua_State* L, int& ref) {
  if (ref != LUA_NOREF && ref != LUA_REFNIL) luaL_unref(L, LUA_REGISTRYINDEX, ref);
  ref = LUA_NOREF;
}

// ---------------------------------------------------------------------------------------------
// Errors (raised as Lua errors; they do not return)

[[noreturn]] void Fail(lua_State* L, const char* fmt, ...);
// "op type.field: detail", or "op type: detail" without a field.
[[noreturn]] void FailField(lua_State* L, const char* op, const Type* t, const Field* f, const char* fmt, ...);

// ---------------------------------------------------------------------------------------------
// Reading the wire format

inline bool GetVarint(const uint8_t*& p, const uint8_t* e, uint64_t& v) {
  if (p < e && *p < 0x80) {
    v = *p++;
    return true;
  }
  uint64_t r = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    if (p >= e) return false;
    uint8_t b = *p++;
    r |= static_cast<uint64_t>(b & 0x7F) << shift;
    if (b < 0x80) {
      v = r;
      return true;
    }
  }
  return false;
}

inline uint64_t GetFixed(const uint8_t* p, int bytes) {
  uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(p[i]) << (8 * i);
  return v;
}

// Reads one non-length-delimited scalar of wire type `wire`.
inline bool ReadScalarBits(const uint8_t*& p, const uint8_t* e, int wire, uint64_t& v) {
  if (wire == 0) return GetVarint(p, e, v);
  int n = wire == 1 ? 8 : 4;
  if (e - p < n) return false;
  v = GetFixed(p, n);
  p += n;
  return true;
}

inline const Field* EntryField(const Type* entry, int number) { return entry->ByNumber(number); }

}  // namespace lua_pb::detail
