// The "pb" Lua module. Schemas are loaded through libprotobuf's DescriptorPool (which validates
// them); every message and enum type is then compiled into a compact table that drives a direct
// wire-format codec between Lua tables and bytes.
#include "host/lua_pb/lua_pb.h"

#include <luajit-2.1/lua.hpp>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

namespace gp = google::protobuf;

constexpr int kMaxDepth = 100;
constexpr const char* kStateKey = "lua_pb.state";

// Field types, numbered like FieldDescriptorProto.Type.
enum FieldType : uint8_t {
  kDouble = 1, kFloat = 2, kInt64 = 3, kUInt64 = 4, kInt32 = 5, kFixed64 = 6, kFixed32 = 7,
  kBool = 8, kString = 9, kGroup = 10, kMessage = 11, kBytes = 12, kUInt32 = 13, kEnum = 14,
  kSFixed32 = 15, kSFixed64 = 16, kSInt32 = 17, kSInt64 = 18,
};

const char* ScalarName(int t) {
  static const char* const names[] = {"",        "double",  "float",   "int64",    "uint64",
                                      "int32",   "fixed64", "fixed32", "bool",     "string",
                                      "group",   "message", "bytes",   "uint32",   "enum",
                                      "sfixed32", "sfixed64", "sint32", "sint64"};
  return (t >= 1 && t <= 18) ? names[t] : "?";
}

int WireTypeOf(int t) {
  switch (t) {
    case kDouble: case kFixed64: case kSFixed64: return 1;
    case kFloat: case kFixed32: case kSFixed32: return 5;
    case kString: case kBytes: case kMessage: return 2;
    case kGroup: return 3;
    default: return 0;
  }
}

bool Packable(int t) { return WireTypeOf(t) != 2 && WireTypeOf(t) != 3; }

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
  std::vector<std::pair<const void*, int>> keySlots;  // name string identity -> idx
  int keyShift = 64;
  std::vector<std::pair<std::string, int32_t>> values;  // enums, in declaration order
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

class SilentErrors : public gp::DescriptorPool::ErrorCollector {
 public:
  void AddError(const std::string&, const std::string&, const gp::Message*, ErrorLocation,
                const std::string&) override {}
  void AddWarning(const std::string&, const std::string&, const gp::Message*, ErrorLocation,
                  const std::string&) override {}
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
  char* buf = nullptr;  // spare encode buffer
  size_t cap = 0;

  ~State() { std::free(buf); }
};

State* GetState(lua_State* L) { return static_cast<State*>(lua_touserdata(L, lua_upvalueindex(1))); }

// ---------------------------------------------------------------------------------------------
// Errors

[[noreturn]] void Fail(lua_State* L, const char* fmt, ...) {
  char msg[512];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(msg, sizeof msg, fmt, ap);
  va_end(ap);
  lua_pushstring(L, msg);
  lua_error(L);
  std::abort();  // not reached
}

[[noreturn]] void FailField(lua_State* L, const char* op, const Type* t, const Field* f, const char* fmt, ...) {
  char detail[384];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(detail, sizeof detail, fmt, ap);
  va_end(ap);
  if (f)
    Fail(L, "%s %s.%s: %s", op, t->name.c_str(), f->name.c_str(), detail);
  Fail(L, "%s %s: %s", op, t->name.c_str(), detail);
}

// ---------------------------------------------------------------------------------------------
// 64-bit values as "#" strings

// Parses "#123", "#-123", "#0x7B", "#-0x7B" into a 64-bit pattern. False when malformed.
bool ParseHashNumber(const char* s, size_t n, uint64_t* out) {
  if (n < 2 || s[0] != '#') return false;
  size_t i = 1;
  bool neg = false;
  if (s[i] == '-' || s[i] == '+') {
    neg = s[i] == '-';
    ++i;
  }
  int base = 10;
  if (i + 1 < n && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= n) return false;
  uint64_t v = 0;
  for (; i < n; ++i) {
    int d;
    char c = s[i];
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    if (v > (UINT64_MAX - d) / base) return false;
    v = v * base + d;
  }
  if (neg && v > (1ull << 63)) return false;
  *out = neg ? (0 - v) : v;
  return true;
}

void Push64(lua_State* L, const State* S, uint64_t bits, bool isSigned) {
  char text[32];
  switch (S->opt.int64) {
    case kAsNumber:
      lua_pushnumber(L, isSigned ? static_cast<double>(static_cast<int64_t>(bits)) : static_cast<double>(bits));
      return;
    case kAsString:
      if (isSigned)
        std::snprintf(text, sizeof text, "#%lld", static_cast<long long>(bits));
      else
        std::snprintf(text, sizeof text, "#%llu", static_cast<unsigned long long>(bits));
      break;
    case kAsHex:
      if (isSigned && static_cast<int64_t>(bits) < 0)
        std::snprintf(text, sizeof text, "#-0x%llX", static_cast<unsigned long long>(0 - bits));
      else
        std::snprintf(text, sizeof text, "#0x%llX", static_cast<unsigned long long>(bits));
      break;
  }
  lua_pushstring(L, text);
}

// ---------------------------------------------------------------------------------------------
// Encoding

// One encode call. The output buffer belongs to the call: the state only lends its spare one, so
// an encode started from inside another (a finalizer run by the collector) cannot clobber it.
struct Enc {
  lua_State* L;
  State* S;
  char* buf = nullptr;
  size_t len = 0;
  size_t cap = 0;

  Enc(lua_State* l, State* s) : L(l), S(s), buf(s->buf), cap(s->cap) {
    s->buf = nullptr;
    s->cap = 0;
  }
  ~Enc() {
    if (!S->buf && cap <= (1u << 20)) {  // keep a reasonable buffer for the next call
      S->buf = buf;
      S->cap = cap;
    } else {
      std::free(buf);
    }
  }
  Enc(const Enc&) = delete;
  Enc& operator=(const Enc&) = delete;
};

void Grow(Enc& e, size_t more);

__attribute__((always_inline)) inline void Reserve(Enc& e, size_t more) {
  if (e.len + more > e.cap) Grow(e, more);
}

void Grow(Enc& e, size_t more) {
  size_t cap = e.cap ? e.cap : 256;
  while (cap < e.len + more) cap *= 2;
  char* p = static_cast<char*>(std::realloc(e.buf, cap));
  if (!p) Fail(e.L, "encode: out of memory");
  e.buf = p;
  e.cap = cap;
}

__attribute__((always_inline)) inline void PutVarint(Enc& e, uint64_t v) {
  Reserve(e, 10);
  char* q = e.buf + e.len;
  while (v >= 0x80) {
    *q++ = static_cast<char>(v | 0x80);
    v >>= 7;
  }
  *q++ = static_cast<char>(v);
  e.len = static_cast<size_t>(q - e.buf);
}

inline void PutFixed(Enc& e, uint64_t v, int bytes) {
  Reserve(e, 8);
  char* q = e.buf + e.len;
  for (int i = 0; i < bytes; ++i) q[i] = static_cast<char>(v >> (8 * i));
  e.len += bytes;
}

inline void PutBytes(Enc& e, const char* s, size_t n) {
  Reserve(e, n);
  if (n) std::memcpy(e.buf + e.len, s, n);
  e.len += n;
}

inline void PutTag(Enc& e, int32_t number, int wire) {
  PutVarint(e, (static_cast<uint64_t>(static_cast<uint32_t>(number)) << 3) | wire);
}

// Writes the field's own tag (its natural wire type).
__attribute__((always_inline)) inline void PutFieldTag(Enc& e, const Field* f) {
  Reserve(e, 5);
  char* q = e.buf + e.len;
  for (int i = 0; i < f->tagLen; ++i) q[i] = static_cast<char>(f->tag[i]);
  e.len += f->tagLen;
}

inline int VarintSize(uint64_t v) {
  int n = 1;
  while (v >= 0x80) {
    v >>= 7;
    ++n;
  }
  return n;
}

// A length prefix is reserved as one byte and widened once the length is known.
inline size_t BeginLength(Enc& e) {
  Reserve(e, 1);
  return e.len++;
}

inline void EndLength(Enc& e, size_t mark) {
  size_t n = e.len - mark - 1;
  if (n < 0x80) {
    e.buf[mark] = static_cast<char>(n);
    return;
  }
  int extra = VarintSize(n) - 1;
  Reserve(e, extra);
  char* base = e.buf;
  std::memmove(base + mark + 1 + extra, base + mark + 1, n);
  char* q = base + mark;
  uint64_t v = n;
  while (v >= 0x80) {
    *q++ = static_cast<char>(v | 0x80);
    v >>= 7;
  }
  *q = static_cast<char>(v);
  e.len += extra;
}

// Integer value of the Lua value at idx as a 64-bit pattern; 32-bit fields accept
// [-2^31, 2^32) and keep the low 32 bits.
uint64_t ToIntegerSlow(Enc& e, const Type* t, const Field* f, int idx, bool wide);

inline uint64_t ToInteger(Enc& e, const Type* t, const Field* f, int idx, bool wide) {
  // Fast path: a number (or numeric string) that is integral and in range.
  double d = lua_tonumber(e.L, idx);
  if (d != 0) {
    if (wide ? (d > -9223372036854775808.0 && d < 9223372036854775808.0) : (d >= -2147483648.0 && d <= 4294967295.0)) {
      int64_t i = static_cast<int64_t>(d);
      if (static_cast<double>(i) == d) return static_cast<uint64_t>(i);
    }
  } else if (lua_type(e.L, idx) == LUA_TNUMBER) {
    return 0;
  }
  return ToIntegerSlow(e, t, f, idx, wide);
}

uint64_t ToIntegerSlow(Enc& e, const Type* t, const Field* f, int idx, bool wide) {
  lua_State* L = e.L;
  double d;
  int lt = lua_type(L, idx);
  if (lt == LUA_TNUMBER) {
    d = lua_tonumber(L, idx);
  } else if (lt == LUA_TSTRING) {
    size_t n;
    const char* s = lua_tolstring(L, idx, &n);
    if (n && s[0] == '#') {
      uint64_t v;
      if (!ParseHashNumber(s, n, &v)) FailField(L, "encode", t, f, "malformed 64-bit number '%s'", s);
      if (!wide) {
        int64_t sv = static_cast<int64_t>(v);
        if (sv < -2147483648ll || sv > 4294967295ll)
          FailField(L, "encode", t, f, "number %s out of 32-bit range", s);
      }
      return v;
    }
    if (!lua_isnumber(L, idx)) FailField(L, "encode", t, f, "integer expected, got string '%.40s'", s);
    d = lua_tonumber(L, idx);
  } else {
    FailField(L, "encode", t, f, "integer expected, got %s", lua_typename(L, lt));
  }
  if (!std::isfinite(d) || d != std::floor(d))
    FailField(L, "encode", t, f, "number %.17g has no integer representation", d);
  if (wide) {
    if (d < -9223372036854775808.0 || d >= 18446744073709551616.0)
      FailField(L, "encode", t, f, "number %.17g out of 64-bit range", d);
    if (d >= 9223372036854775808.0) return static_cast<uint64_t>(d);
    return static_cast<uint64_t>(static_cast<int64_t>(d));
  }
  if (d < -2147483648.0 || d > 4294967295.0)
    FailField(L, "encode", t, f, "number %.17g out of 32-bit range", d);
  return static_cast<uint64_t>(static_cast<int64_t>(d));
}

double ToNumber(Enc& e, const Type* t, const Field* f, int idx) {
  lua_State* L = e.L;
  int lt = lua_type(L, idx);
  if (lt == LUA_TNUMBER) return lua_tonumber(L, idx);
  if (lt == LUA_TSTRING) {
    size_t n;
    const char* s = lua_tolstring(L, idx, &n);
    uint64_t v;
    if (n && s[0] == '#') {
      if (!ParseHashNumber(s, n, &v)) FailField(L, "encode", t, f, "malformed 64-bit number '%s'", s);
      return static_cast<double>(static_cast<int64_t>(v));
    }
    if (lua_isnumber(L, idx)) return lua_tonumber(L, idx);
    FailField(L, "encode", t, f, "number expected, got string '%.40s'", s);
  }
  FailField(L, "encode", t, f, "number expected, got %s", lua_typename(L, lt));
}

int32_t ToEnum(Enc& e, const Type* t, const Field* f, int idx) {
  lua_State* L = e.L;
  if (lua_type(L, idx) == LUA_TSTRING) {
    size_t n;
    const char* s = lua_tolstring(L, idx, &n);
    if (!(n && s[0] == '#') && !lua_isnumber(L, idx)) {
      lua_rawgeti(L, LUA_REGISTRYINDEX, f->sub->namesRef);
      lua_pushvalue(L, idx);
      lua_rawget(L, -2);
      if (lua_type(L, -1) != LUA_TNUMBER)
        FailField(L, "encode", t, f, "unknown value '%.60s' of enum %s", s, f->sub->name.c_str());
      int32_t v = static_cast<int32_t>(lua_tonumber(L, -1));
      lua_pop(L, 2);
      return v;
    }
  } else if (lua_type(L, idx) != LUA_TNUMBER) {
    FailField(L, "encode", t, f, "enum name or number expected, got %s", luaL_typename(L, idx));
  }
  uint64_t v = ToInteger(e, t, f, idx, false);
  return static_cast<int32_t>(static_cast<uint32_t>(v));
}

void EncodeMessage(Enc& e, const Type* t, int idx, int depth);

inline uint64_t ZigZag32(int32_t v) { return static_cast<uint32_t>((static_cast<uint32_t>(v) << 1) ^ static_cast<uint32_t>(v >> 31)); }
inline uint64_t ZigZag64(int64_t v) { return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63); }

// Writes one value of field f (at stack index idx). With tag=false the bare value is written
// (packed arrays). skipZero drops a zero value of an implicit-presence field.
void EncodeValue(Enc& e, const Type* t, const Field* f, int idx, bool tag, bool skipZero, int depth) {
  lua_State* L = e.L;
  switch (f->type) {
    case kMessage:
    case kGroup: {
      if (lua_type(L, idx) != LUA_TTABLE)
        FailField(L, "encode", t, f, "table expected for %s, got %s", f->sub->name.c_str(), luaL_typename(L, idx));
      if (f->type == kGroup) {
        PutTag(e, f->number, 3);
        EncodeMessage(e, f->sub, idx, depth + 1);
        PutTag(e, f->number, 4);
      } else {
        PutFieldTag(e, f);
        size_t mark = BeginLength(e);
        EncodeMessage(e, f->sub, idx, depth + 1);
        EndLength(e, mark);
      }
      return;
    }
    case kString:
    case kBytes: {
      int lt = lua_type(L, idx);
      if (lt != LUA_TSTRING && lt != LUA_TNUMBER)
        FailField(L, "encode", t, f, "string expected, got %s", lua_typename(L, lt));
      if (lt == LUA_TNUMBER) idx = (lua_pushvalue(L, idx), lua_gettop(L));  // converted on a copy
      size_t n;
      const char* s = lua_tolstring(L, idx, &n);
      if (!(skipZero && n == 0)) {
        if (tag) PutFieldTag(e, f);
        PutVarint(e, n);
        PutBytes(e, s, n);
      }
      if (lt == LUA_TNUMBER) lua_pop(L, 1);
      return;
    }
    case kBool: {
      bool b;
      int lt = lua_type(L, idx);
      if (lt == LUA_TBOOLEAN) b = lua_toboolean(L, idx);
      else if (lt == LUA_TNUMBER) b = lua_tonumber(L, idx) != 0;
      else FailField(L, "encode", t, f, "boolean expected, got %s", lua_typename(L, lt));
      if (skipZero && !b) return;
      if (tag) PutFieldTag(e, f);
      PutVarint(e, b ? 1 : 0);
      return;
    }
    case kDouble:
    case kFloat: {
      double d = ToNumber(e, t, f, idx);
      if (f->type == kFloat) {
        float fl = static_cast<float>(d);
        uint32_t bits;
        std::memcpy(&bits, &fl, 4);
        if (skipZero && bits == 0) return;
        if (tag) PutFieldTag(e, f);
        PutFixed(e, bits, 4);
      } else {
        uint64_t bits;
        std::memcpy(&bits, &d, 8);
        if (skipZero && bits == 0) return;
        if (tag) PutFieldTag(e, f);
        PutFixed(e, bits, 8);
      }
      return;
    }
    case kEnum: {
      int32_t v = ToEnum(e, t, f, idx);
      if (skipZero && v == 0) return;
      if (tag) PutFieldTag(e, f);
      PutVarint(e, static_cast<uint64_t>(static_cast<int64_t>(v)));
      return;
    }
    default:
      break;
  }
  bool wide = f->type == kInt64 || f->type == kUInt64 || f->type == kSInt64 || f->type == kFixed64 ||
              f->type == kSFixed64;
  uint64_t v = ToInteger(e, t, f, idx, wide);
  if (!wide) v &= 0xFFFFFFFFull;
  if (skipZero && v == 0) return;
  if (tag) PutFieldTag(e, f);
  switch (f->type) {
    case kInt32: PutVarint(e, static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(v)))); break;
    case kUInt32: case kInt64: case kUInt64: PutVarint(e, v); break;
    case kSInt32: PutVarint(e, ZigZag32(static_cast<int32_t>(static_cast<uint32_t>(v)))); break;
    case kSInt64: PutVarint(e, ZigZag64(static_cast<int64_t>(v))); break;
    case kFixed32: case kSFixed32: PutFixed(e, v, 4); break;
    default: PutFixed(e, v, 8); break;  // fixed64, sfixed64
  }
}

const Field* EntryField(const Type* entry, int number) { return entry->ByNumber(number); }

void EncodeMapEntry(Enc& e, const Type* t, const Field* f, int keyIdx, int valIdx, int depth) {
  const Type* entry = f->sub;
  const Field* kf = EntryField(entry, 1);
  const Field* vf = EntryField(entry, 2);
  if (!kf || !vf) FailField(e.L, "encode", t, f, "malformed map entry type %s", entry->name.c_str());
  PutTag(e, f->number, 2);
  size_t mark = BeginLength(e);
  EncodeValue(e, entry, kf, keyIdx, true, false, depth + 1);
  EncodeValue(e, entry, vf, valIdx, true, false, depth + 1);
  EndLength(e, mark);
}

struct SortKey {
  int kind;  // 0 bool, 1 number, 2 string, 3 other
  double num;
  const char* str;
  size_t len;
  int pos;
};

void EncodeMap(Enc& e, const Type* t, const Field* f, int idx, int depth) {
  lua_State* L = e.L;
  if (!e.S->opt.encodeOrder) {
    lua_pushnil(L);
    while (lua_next(L, idx)) {
      lua_pushvalue(L, -2);  // the key is encoded from a copy so lua_next sees it unchanged
      EncodeMapEntry(e, t, f, lua_gettop(L), lua_gettop(L) - 1, depth);
      lua_pop(L, 2);
    }
    return;
  }
  // Entries sorted by key: the bytes do not depend on the table's internal order.
  lua_newtable(L);
  int keys = lua_gettop(L);
  int n = 0;
  lua_pushnil(L);
  while (lua_next(L, idx)) {
    lua_pop(L, 1);
    lua_pushvalue(L, -1);
    lua_rawseti(L, keys, ++n);
  }
  std::vector<SortKey> order;
  order.reserve(n);
  for (int i = 1; i <= n; ++i) {
    lua_rawgeti(L, keys, i);
    SortKey k{3, 0, nullptr, 0, i};
    switch (lua_type(L, -1)) {
      case LUA_TBOOLEAN: k.kind = 0; k.num = lua_toboolean(L, -1); break;
      case LUA_TNUMBER: k.kind = 1; k.num = lua_tonumber(L, -1); break;
      case LUA_TSTRING: k.kind = 2; k.str = lua_tolstring(L, -1, &k.len); break;
      default: break;
    }
    lua_pop(L, 1);
    order.push_back(k);
  }
  std::sort(order.begin(), order.end(), [](const SortKey& a, const SortKey& b) {
    if (a.kind != b.kind) return a.kind < b.kind;
    if (a.kind == 2) {
      int c = std::memcmp(a.str, b.str, std::min(a.len, b.len));
      return c != 0 ? c < 0 : a.len < b.len;
    }
    if (a.kind == 3) return a.pos < b.pos;
    return a.num < b.num;
  });
  for (const SortKey& k : order) {
    lua_rawgeti(L, keys, k.pos);
    lua_pushvalue(L, -1);
    lua_rawget(L, idx);
    EncodeMapEntry(e, t, f, lua_gettop(L) - 1, lua_gettop(L), depth);
    lua_pop(L, 2);
  }
  lua_pop(L, 1);
}

void EncodeField(Enc& e, const Type* t, const Field* f, int idx, int depth) {
  lua_State* L = e.L;
  if (f->map || f->repeated) {
    if (lua_type(L, idx) != LUA_TTABLE)
      FailField(L, "encode", t, f, "table expected, got %s", luaL_typename(L, idx));
    if (f->map) {
      EncodeMap(e, t, f, idx, depth);
      return;
    }
    int n = static_cast<int>(lua_objlen(L, idx));
    if (n == 0) return;
    if (f->packed && Packable(f->type)) {
      PutTag(e, f->number, 2);
      size_t mark = BeginLength(e);
      for (int i = 1; i <= n; ++i) {
        lua_rawgeti(L, idx, i);
        if (lua_isnil(L, -1)) FailField(L, "encode", t, f, "nil at array index %d", i);
        EncodeValue(e, t, f, lua_gettop(L), false, false, depth);
        lua_pop(L, 1);
      }
      EndLength(e, mark);
    } else {
      for (int i = 1; i <= n; ++i) {
        lua_rawgeti(L, idx, i);
        if (lua_isnil(L, -1)) FailField(L, "encode", t, f, "nil at array index %d", i);
        EncodeValue(e, t, f, lua_gettop(L), true, false, depth);
        lua_pop(L, 1);
      }
    }
    return;
  }
  EncodeValue(e, t, f, idx, true, f->skipZero && !e.S->opt.encodeDefaults, depth);
}

void EncodeMessagePtrKeys(Enc& e, const Type* t, int idx, int depth);

void EncodeMessage(Enc& e, const Type* t, int idx, int depth) {
  lua_State* L = e.L;
  if (depth > kMaxDepth) Fail(L, "encode %s: message nesting too deep (cyclic table?)", t->name.c_str());
  if (!lua_checkstack(L, 12)) Fail(L, "encode %s: stack overflow", t->name.c_str());
  if (t->kind == Type::Enum) Fail(L, "encode %s: not a message type", t->name.c_str());
  if (e.S->opt.encodeOrder) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, t->namesRef);
    int names = lua_gettop(L);
    for (const Field& f : t->fields) {
      lua_rawgeti(L, names, f.idx);
      lua_rawget(L, idx);
      if (!lua_isnil(L, -1)) EncodeField(e, t, &f, names + 1, depth);
      lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return;
  }
  if (e.S->ptrKeys) {
    EncodeMessagePtrKeys(e, t, idx, depth);
    return;
  }
  lua_pushnil(L);
  while (lua_next(L, idx)) {
    if (lua_type(L, -2) == LUA_TSTRING) {
      const Field* f = t->ByKey(lua_tostring(L, -2));
      if (f) EncodeField(e, t, f, lua_gettop(L), depth);
    }
    lua_pop(L, 1);
  }
}

// The most common singular fields (varint integers, strings, booleans) without the general
// path's checks; returns false to leave anything unusual (and every error) to EncodeField.
__attribute__((always_inline)) inline bool EncodeCommon(Enc& e, const Field* f, int vi, bool skipZero) {
  lua_State* L = e.L;
  switch (f->type) {
    case kInt32: case kUInt32: case kInt64: case kUInt64: {
      double d = lua_tonumber(L, vi);
      if (d == 0) {
        if (lua_type(L, vi) != LUA_TNUMBER) return false;
        if (skipZero) return true;
      }
      if (!(d >= -2147483648.0 && d <= 4294967295.0)) return false;
      int64_t i = static_cast<int64_t>(d);
      if (static_cast<double>(i) != d) return false;
      uint64_t v = f->type == kInt32 ? static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(i))))
                 : f->type == kUInt32 ? static_cast<uint32_t>(i)
                 : static_cast<uint64_t>(i);
      PutFieldTag(e, f);
      PutVarint(e, v);
      return true;
    }
    case kString: case kBytes: {
      if (lua_type(L, vi) != LUA_TSTRING) return false;
      size_t n;
      const char* s = lua_tolstring(L, vi, &n);
      if (skipZero && n == 0) return true;
      PutFieldTag(e, f);
      PutVarint(e, n);
      PutBytes(e, s, n);
      return true;
    }
    case kBool: {
      if (lua_type(L, vi) != LUA_TBOOLEAN) return false;
      bool b = lua_toboolean(L, vi);
      if (skipZero && !b) return true;
      PutFieldTag(e, f);
      PutVarint(e, b ? 1 : 0);
      return true;
    }
    default:
      return false;
  }
}

// With pointer keys one call both rejects non-string keys and identifies the string.
void EncodeMessagePtrKeys(Enc& e, const Type* t, int idx, int depth) {
  lua_State* L = e.L;
  lua_pushnil(L);
  int value = lua_gettop(L) + 1;  // where lua_next leaves each value
  while (lua_next(L, idx)) {
    const void* key = lua_topointer(L, -2);
    if (key) {
      const Field* f = t->ByKey(key);
      if (f && !(!f->repeated && !f->map && EncodeCommon(e, f, value, f->skipZero && !e.S->opt.encodeDefaults)))
        EncodeField(e, t, f, value, depth);
    }
    lua_pop(L, 1);
  }
}

// ---------------------------------------------------------------------------------------------
// Decoding

struct Dec {
  lua_State* L;
  State* S;
  const uint8_t* begin;
};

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

void PushEnum(Dec& d, const Type* et, int32_t v) {
  lua_State* L = d.L;
  if (d.S->opt.enumAsName) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, et->namesRef);
    lua_rawgeti(L, -1, v);
    if (lua_type(L, -1) == LUA_TSTRING) {
      lua_remove(L, -2);
      return;
    }
    lua_pop(L, 2);
  }
  lua_pushnumber(L, v);
}

// Pushes a scalar read from the wire; wire type already checked.
void PushScalar(Dec& d, const Field* f, uint64_t v) {
  lua_State* L = d.L;
  switch (f->type) {
    case kInt32: case kSFixed32: lua_pushnumber(L, static_cast<int32_t>(static_cast<uint32_t>(v))); break;
    case kUInt32: case kFixed32: lua_pushnumber(L, static_cast<uint32_t>(v)); break;
    case kSInt32: {
      uint32_t u = static_cast<uint32_t>(v);
      lua_pushnumber(L, static_cast<int32_t>((u >> 1) ^ (0u - (u & 1))));
      break;
    }
    case kInt64: case kSFixed64: Push64(L, d.S, v, true); break;
    case kUInt64: case kFixed64: Push64(L, d.S, v, false); break;
    case kSInt64: Push64(L, d.S, (v >> 1) ^ (0 - (v & 1)), true); break;
    case kBool: lua_pushboolean(L, v != 0); break;
    case kEnum: PushEnum(d, f->sub, static_cast<int32_t>(static_cast<uint32_t>(v))); break;
    case kDouble: {
      double x;
      std::memcpy(&x, &v, 8);
      lua_pushnumber(L, x);
      break;
    }
    case kFloat: {
      uint32_t b = static_cast<uint32_t>(v);
      float x;
      std::memcpy(&x, &b, 4);
      lua_pushnumber(L, x);
      break;
    }
    default: lua_pushnil(L); break;
  }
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

void PushDefault(Dec& d, const Field* f);
void GetDefaults(lua_State* L, State* S, const Type* t);
void GetMeta(lua_State* L, State* S, const Type* t);
const uint8_t* DecodeMessage(Dec& d, const Type* t, const uint8_t* p, const uint8_t* e, int ti, int depth,
                             int groupEnd, bool fresh = true);

// Skips one value of an unknown field.
const uint8_t* SkipValue(Dec& d, const Type* t, const uint8_t* p, const uint8_t* e, int number, int wire,
                         int depth) {
  lua_State* L = d.L;
  uint64_t v;
  switch (wire) {
    case 0: case 1: case 5:
      if (!ReadScalarBits(p, e, wire, v)) Fail(L, "decode %s: truncated field %d", t->name.c_str(), number);
      return p;
    case 2:
      if (!GetVarint(p, e, v) || v > static_cast<uint64_t>(e - p))
        Fail(L, "decode %s: truncated field %d", t->name.c_str(), number);
      return p + v;
    case 3:
      if (depth > kMaxDepth) Fail(L, "decode %s: groups nested too deep", t->name.c_str());
      for (;;) {
        uint64_t tag;
        if (!GetVarint(p, e, tag)) Fail(L, "decode %s: unterminated group %d", t->name.c_str(), number);
        int w = static_cast<int>(tag & 7);
        int n = static_cast<int>(tag >> 3);
        if (w == 4) {
          if (n != number) Fail(L, "decode %s: mismatched end of group %d", t->name.c_str(), number);
          return p;
        }
        p = SkipValue(d, t, p, e, n, w, depth + 1);
      }
    default:
      Fail(L, "decode %s: invalid wire type %d for field %d at offset %d", t->name.c_str(), wire, number,
           static_cast<int>(p - d.begin));
  }
}

// Pushes the zero/default value of a map key or value that was missing from its entry.
void PushMissing(Dec& d, const Field* f, int depth) {
  lua_State* L = d.L;
  if (f->type == kMessage || f->type == kGroup) {
    lua_newtable(L);
    static const uint8_t none = 0;
    DecodeMessage(d, f->sub, &none, &none, lua_gettop(L), depth + 1, 0);
    return;
  }
  PushDefault(d, f);
}

void DecodeMapEntry(Dec& d, const Type* t, const Field* f, const uint8_t* p, const uint8_t* e, int mapIdx,
                    int depth) {
  lua_State* L = d.L;
  const Type* entry = f->sub;
  const Field* kf = EntryField(entry, 1);
  const Field* vf = EntryField(entry, 2);
  if (!kf || !vf) FailField(L, "decode", t, f, "malformed map entry type %s", entry->name.c_str());
  // Usual layout: key then value, both scalars or strings.
  if (vf->type != kMessage && vf->type != kGroup && kf->tagLen == 1 && vf->tagLen == 1) {
    const uint8_t* q = p;
    uint64_t kv, vv;
    if (q < e && *q++ == kf->tag[0]) {
      const uint8_t* ks = q;
      bool ok = kf->wire == 2 ? (GetVarint(q, e, kv) && kv <= static_cast<uint64_t>(e - q) && (q += kv, true))
                              : ReadScalarBits(q, e, kf->wire, kv);
      if (ok && q < e && *q++ == vf->tag[0]) {
        const uint8_t* vs = q;
        ok = vf->wire == 2 ? (GetVarint(q, e, vv) && vv <= static_cast<uint64_t>(e - q) && (q += vv, true))
                           : ReadScalarBits(q, e, vf->wire, vv);
        if (ok && q == e) {
          if (kf->wire == 2) {
            GetVarint(ks, e, kv);
            lua_pushlstring(L, reinterpret_cast<const char*>(ks), kv);
          } else {
            PushScalar(d, kf, kv);
          }
          if (vf->wire == 2) {
            GetVarint(vs, e, vv);
            lua_pushlstring(L, reinterpret_cast<const char*>(vs), vv);
          } else {
            PushScalar(d, vf, vv);
          }
          lua_rawset(L, mapIdx);
          return;
        }
      }
    }
  }
  lua_pushnil(L);
  int ks = lua_gettop(L);
  lua_pushnil(L);
  int vs = ks + 1;
  while (p < e) {
    uint64_t tag;
    if (!GetVarint(p, e, tag)) FailField(L, "decode", t, f, "truncated map entry");
    int n = static_cast<int>(tag >> 3);
    int w = static_cast<int>(tag & 7);
    const Field* ef = n == 1 ? kf : n == 2 ? vf : nullptr;
    if (!ef || w == 4) {
      if (w == 4) FailField(L, "decode", t, f, "unexpected end of group in map entry");
      p = SkipValue(d, entry, p, e, n, w, depth + 1);
      continue;
    }
    if (w != ef->wire) FailField(L, "decode", t, f, "wire type %d does not match map %s", w, n == 1 ? "key" : "value");
    if (ef->type == kMessage) {
      uint64_t len;
      if (!GetVarint(p, e, len) || len > static_cast<uint64_t>(e - p)) FailField(L, "decode", t, f, "truncated map value");
      if (lua_type(L, vs) != LUA_TTABLE) {
        lua_createtable(L, 0, static_cast<int>(ef->sub->fields.size()));
        lua_replace(L, vs);
      }
      DecodeMessage(d, ef->sub, p, p + len, vs, depth + 1, 0);
      p += len;
    } else if (w == 2) {
      uint64_t len;
      if (!GetVarint(p, e, len) || len > static_cast<uint64_t>(e - p)) FailField(L, "decode", t, f, "truncated map entry");
      lua_pushlstring(L, reinterpret_cast<const char*>(p), len);
      lua_replace(L, n == 1 ? ks : vs);
      p += len;
    } else {
      uint64_t v;
      if (!ReadScalarBits(p, e, w, v)) FailField(L, "decode", t, f, "truncated map entry");
      PushScalar(d, ef, v);
      lua_replace(L, n == 1 ? ks : vs);
    }
  }
  if (lua_isnil(L, ks)) {
    PushMissing(d, kf, depth);
    lua_replace(L, ks);
  }
  if (lua_isnil(L, vs)) {
    PushMissing(d, vf, depth);
    lua_replace(L, vs);
  }
  lua_rawset(L, mapIdx);
}

// Fetches (or creates) the table stored under field f of table ti; leaves it on the stack.
void FetchTable(lua_State* L, int names, int ti, const Field* f) {
  lua_rawgeti(L, names, f->idx);
  lua_rawget(L, ti);
  if (lua_type(L, -1) == LUA_TTABLE) return;
  lua_pop(L, 1);
  lua_newtable(L);
  lua_rawgeti(L, names, f->idx);
  lua_pushvalue(L, -2);
  lua_rawset(L, ti);
}

inline bool Seen(const uint64_t* seen, int idx) { return (seen[(idx - 1) >> 6] >> ((idx - 1) & 63)) & 1; }

// `seen` marks the fields the wire had (null when not tracked); `fresh` says the table was
// created by this decode, so fields not seen are known to be absent.
// With a field name on top of the stack: when the table at `ti` already holds that field, pops the
// name and answers true; otherwise leaves the name in place.
inline bool DropKeyIfSet(lua_State* L, int ti) {
  lua_pushvalue(L, -1);
  lua_rawget(L, ti);
  bool present = !lua_isnil(L, -1);
  lua_pop(L, present ? 2 : 1);
  return present;
}

void ApplyDefaults(Dec& d, const Type* t, int ti, int names, const uint64_t* seen, bool fresh) {
  lua_State* L = d.L;
  const Options& o = d.S->opt;
  DefaultMode mode = o.defaults;
  if (mode == kAutoDefaults) mode = t->proto3 ? kUseDefaults : kNoDefaults;
  if (mode == kUseDefaults && seen && !t->userDefaults && !t->exposed) {
    // Nobody can have changed the generated defaults: push them directly.
    for (int idx : t->defaultFields) {
      if (Seen(seen, idx)) continue;
      lua_rawgeti(L, names, idx);
      if (!fresh && DropKeyIfSet(L, ti)) continue;
      PushDefault(d, &t->fields[idx - 1]);
      lua_rawset(L, ti);
    }
  } else if (mode == kUseDefaults && seen && !t->userDefaults) {
    int dt = 0;
    for (int idx : t->defaultFields) {
      if (Seen(seen, idx)) continue;
      lua_rawgeti(L, names, idx);
      if (!fresh && DropKeyIfSet(L, ti)) continue;
      if (!dt) {
        GetDefaults(L, d.S, t);
        lua_insert(L, -2);
        dt = lua_gettop(L) - 1;
      }
      lua_pushvalue(L, -1);
      lua_rawget(L, dt);
      if (lua_isnil(L, -1))
        lua_pop(L, 2);
      else
        lua_rawset(L, ti);
    }
    if (dt) lua_remove(L, dt);
  } else if (mode == kUseDefaults) {
    GetDefaults(L, d.S, t);
    int dt = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, dt)) {
      lua_pushvalue(L, -2);
      lua_rawget(L, ti);
      if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        lua_pushvalue(L, -2);
        lua_pushvalue(L, -2);
        lua_rawset(L, ti);
        lua_pop(L, 1);
      } else {
        lua_pop(L, 2);
      }
    }
    lua_pop(L, 1);
  } else if (mode == kMetatableDefaults) {
    GetMeta(L, d.S, t);
    lua_setmetatable(L, ti);
  }
  if (!o.decodeDefaultArray && !o.decodeDefaultMessage) return;
  for (const Field& f : t->fields) {
    bool wantArray = o.decodeDefaultArray && (f.repeated || f.map);
    bool wantMessage = o.decodeDefaultMessage && !f.repeated && f.oneofIndex < 0 &&
                       (f.type == kMessage || f.type == kGroup);
    if (!wantArray && !wantMessage) continue;
    lua_rawgeti(L, names, f.idx);
    lua_rawget(L, ti);
    bool missing = lua_isnil(L, -1);
    lua_pop(L, 1);
    if (!missing) continue;
    lua_rawgeti(L, names, f.idx);
    lua_newtable(L);
    if (wantMessage) {
      // Scalar defaults of the sub-message only: nested messages stay absent, so recursive
      // types cannot recurse without end.
      DefaultMode sm = o.defaults == kAutoDefaults ? (f.sub->proto3 ? kUseDefaults : kNoDefaults) : o.defaults;
      if (sm == kUseDefaults) {
        GetDefaults(L, d.S, f.sub);
        lua_pushnil(L);
        while (lua_next(L, -2)) {
          lua_pushvalue(L, -2);
          lua_insert(L, -2);
          lua_rawset(L, -5);
        }
        lua_pop(L, 1);
      } else if (sm == kMetatableDefaults) {
        GetMeta(L, d.S, f.sub);
        lua_setmetatable(L, -2);
      }
    }
    lua_rawset(L, ti);
  }
}

// Decodes [p, e) into the table at ti. For groups, stops at the matching end tag and returns
// the position after it.
const uint8_t* DecodeMessage(Dec& d, const Type* t, const uint8_t* p, const uint8_t* e, int ti, int depth,
                             int groupEnd, bool fresh) {
  lua_State* L = d.L;
  if (depth > kMaxDepth) Fail(L, "decode %s: message nesting too deep", t->name.c_str());
  if (!lua_checkstack(L, 16)) Fail(L, "decode %s: stack overflow", t->name.c_str());
  lua_rawgeti(L, LUA_REGISTRYINDEX, t->namesRef);
  int names = lua_gettop(L);
  lua_pushnil(L);
  int arr = names + 1;  // the array of the repeated field decoded last
  int arrField = 0;
  int arrN = 0;
  bool ended = groupEnd == 0;
  uint64_t seenBits[4] = {0, 0, 0, 0};
  uint64_t* seen = t->fields.size() <= 256 ? seenBits : nullptr;
  while (p < e) {
    uint64_t tag;
    const uint8_t* at = p;
    if (!GetVarint(p, e, tag) || tag > 0xFFFFFFFFull)
      Fail(L, "decode %s: malformed tag at offset %d", t->name.c_str(), static_cast<int>(at - d.begin));
    int number = static_cast<int>(tag >> 3);
    int wire = static_cast<int>(tag & 7);
    if (wire == 4) {
      if (groupEnd && number == groupEnd) {
        ended = true;
        break;
      }
      Fail(L, "decode %s: unexpected end of group %d at offset %d", t->name.c_str(), number,
           static_cast<int>(at - d.begin));
    }
    if (number == 0) Fail(L, "decode %s: invalid field number 0 at offset %d", t->name.c_str(), static_cast<int>(at - d.begin));
    const Field* f = t->ByNumber(number);
    if (!f) {
      p = SkipValue(d, t, p, e, number, wire, depth);
      continue;
    }
    if (f->map) {
      if (wire != 2) FailField(L, "decode", t, f, "wire type %d does not match map field", wire);
      uint64_t len;
      if (!GetVarint(p, e, len) || len > static_cast<uint64_t>(e - p)) FailField(L, "decode", t, f, "truncated map entry");
      if (arrField != f->idx) {
        FetchTable(L, names, ti, f);
        lua_replace(L, arr);
        arrField = f->idx;
        arrN = 0;
      }
      DecodeMapEntry(d, t, f, p, p + len, arr, depth);
      p += len;
      continue;
    }
    if (f->repeated) {
      if (arrField != f->idx) {
        FetchTable(L, names, ti, f);
        lua_replace(L, arr);
        arrField = f->idx;
        arrN = static_cast<int>(lua_objlen(L, arr));
      }
      if (wire == 2 && Packable(f->type)) {
        uint64_t len;
        if (!GetVarint(p, e, len) || len > static_cast<uint64_t>(e - p)) FailField(L, "decode", t, f, "truncated packed array");
        const uint8_t* pe = p + len;
        while (p < pe) {
          uint64_t v;
          if (!ReadScalarBits(p, pe, f->wire, v)) FailField(L, "decode", t, f, "truncated packed array");
          PushScalar(d, f, v);
          lua_rawseti(L, arr, ++arrN);
        }
        continue;
      }
    }
    if (wire != f->wire)
      FailField(L, "decode", t, f, "wire type %d does not match %s (offset %d)", wire, ScalarName(f->type),
                static_cast<int>(at - d.begin));
    if (!f->repeated) lua_rawgeti(L, names, f->idx);  // key for the rawset below
    if (f->type == kMessage || f->type == kGroup) {
      const uint8_t* se;
      if (f->type == kMessage) {
        uint64_t len;
        if (!GetVarint(p, e, len) || len > static_cast<uint64_t>(e - p)) FailField(L, "decode", t, f, "truncated message");
        se = p + len;
      } else {
        se = e;
      }
      bool subFresh = true;
      if (f->repeated) {
        lua_createtable(L, 0, static_cast<int>(f->sub->fields.size()));
      } else {
        lua_pushvalue(L, -1);
        lua_rawget(L, ti);  // a message field seen twice is merged
        if (lua_type(L, -1) != LUA_TTABLE) {
          lua_pop(L, 1);
          lua_createtable(L, 0, static_cast<int>(f->sub->fields.size()));
        } else {
          subFresh = false;
        }
      }
      const uint8_t* after = DecodeMessage(d, f->sub, p, se, lua_gettop(L), depth + 1,
                                           f->type == kGroup ? f->number : 0, subFresh);
      p = f->type == kMessage ? se : after;
    } else if (wire == 2) {
      uint64_t len;
      if (!GetVarint(p, e, len) || len > static_cast<uint64_t>(e - p)) FailField(L, "decode", t, f, "truncated string");
      lua_pushlstring(L, reinterpret_cast<const char*>(p), len);
      p += len;
    } else {
      uint64_t v;
      if (!ReadScalarBits(p, e, wire, v)) FailField(L, "decode", t, f, "truncated value");
      PushScalar(d, f, v);
    }
    if (f->repeated) {
      lua_rawseti(L, arr, ++arrN);
    } else {
      lua_rawset(L, ti);
      if (seen) seen[(f->idx - 1) >> 6] |= 1ull << ((f->idx - 1) & 63);
    }
  }
  if (!ended) Fail(L, "decode %s: unterminated group %d", t->name.c_str(), groupEnd);
  ApplyDefaults(d, t, ti, names, seen, fresh);
  lua_settop(L, names - 1);
  return p;
}

// ---------------------------------------------------------------------------------------------
// Defaults

void PushDefault(Dec& d, const Field* f) {
  lua_State* L = d.L;
  switch (f->type) {
    case kString: case kBytes: lua_pushlstring(L, f->defStr.data(), f->defStr.size()); break;
    case kBool: lua_pushboolean(L, f->defBits != 0); break;
    case kDouble: case kFloat: lua_pushnumber(L, f->defNum); break;
    case kEnum: PushEnum(d, f->sub, static_cast<int32_t>(f->defBits)); break;
    case kInt64: case kSInt64: case kSFixed64: Push64(L, d.S, f->defBits, true); break;
    case kUInt64: case kFixed64: Push64(L, d.S, f->defBits, false); break;
    case kUInt32: case kFixed32: lua_pushnumber(L, static_cast<uint32_t>(f->defBits)); break;
    case kInt32: case kSInt32: case kSFixed32: lua_pushnumber(L, static_cast<int32_t>(f->defBits)); break;
    default: lua_pushnil(L); break;
  }
}

void GetDefaults(lua_State* L, State* S, const Type* tc) {
  Type* t = const_cast<Type*>(tc);
  if (t->defaultsRef != LUA_NOREF && t->defaultsRef != LUA_REFNIL) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, t->defaultsRef);
    return;
  }
  Dec d{L, S, nullptr};
  lua_newtable(L);
  for (const Field& f : t->fields) {
    if (!f.takesDefault) continue;
    lua_pushlstring(L, f.name.data(), f.name.size());
    PushDefault(d, &f);
    lua_rawset(L, -3);
  }
  lua_pushvalue(L, -1);
  t->defaultsRef = luaL_ref(L, LUA_REGISTRYINDEX);
  t->userDefaults = false;
}

void GetMeta(lua_State* L, State* S, const Type* tc) {
  Type* t = const_cast<Type*>(tc);
  if (t->metaRef != LUA_NOREF) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, t->metaRef);
    return;
  }
  lua_newtable(L);
  GetDefaults(L, S, t);
  t->exposed = true;
  lua_setfield(L, -2, "__index");
  lua_pushvalue(L, -1);
  t->metaRef = luaL_ref(L, LUA_REGISTRYINDEX);
}

void Unref(lua_State* L, int& ref) {
  if (ref != LUA_NOREF && ref != LUA_REFNIL) luaL_unref(L, LUA_REGISTRYINDEX, ref);
  ref = LUA_NOREF;
}

// Generated defaults follow the enum and 64-bit options, so they are rebuilt after a change.
void DropGeneratedDefaults(lua_State* L, State* S) {
  for (auto& kv : S->types) {
    Type* t = kv.second.get();
    if (!t->userDefaults) Unref(L, t->defaultsRef);
    Unref(L, t->metaRef);
    t->exposed = false;
  }
}

void DestroyType(lua_State* L, Type* t) {
  Unref(L, t->namesRef);
  Unref(L, t->defaultsRef);
  Unref(L, t->metaRef);
}

// A finalizer run by the collector in the middle of a call may load or clear schemas; types the
// running call may still use are kept until no call is running.
void Retire(lua_State* L, State* S, std::unique_ptr<Type>& t) {
  if (S->busy)
    S->dead.push_back(std::move(t));
  else
    DestroyType(L, t.get());
  t.reset();
}

void ReleaseDead(lua_State* L, State* S) {
  if (S->busy || S->dead.empty()) return;
  for (auto& t : S->dead) DestroyType(L, t.get());
  S->dead.clear();
}

struct Busy {
  State* S;
  explicit Busy(State* s) : S(s) { ++S->busy; }
  ~Busy() { --S->busy; }
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;
};

// ---------------------------------------------------------------------------------------------
// Schema loading

void CollectTypes(const gp::Descriptor* d, std::vector<const gp::Descriptor*>& msgs,
                  std::vector<const gp::EnumDescriptor*>& enums) {
  msgs.push_back(d);
  for (int i = 0; i < d->nested_type_count(); ++i) CollectTypes(d->nested_type(i), msgs, enums);
  for (int i = 0; i < d->enum_type_count(); ++i) enums.push_back(d->enum_type(i));
}

void CollectFile(const gp::FileDescriptor* fd, std::vector<const gp::Descriptor*>& msgs,
                 std::vector<const gp::EnumDescriptor*>& enums) {
  for (int i = 0; i < fd->message_type_count(); ++i) CollectTypes(fd->message_type(i), msgs, enums);
  for (int i = 0; i < fd->enum_type_count(); ++i) enums.push_back(fd->enum_type(i));
}

std::string Dotted(const std::string& full) { return "." + full; }

using TypeMap = std::map<std::string, std::unique_ptr<Type>>;

// Looks a referenced type up among the types being compiled, then among those already loaded.
Type* Lookup(const std::string& name, TypeMap& fresh, TypeMap* loaded) {
  auto it = fresh.find(name);
  if (it != fresh.end()) return it->second.get();
  if (loaded) {
    it = loaded->find(name);
    if (it != loaded->end()) return it->second.get();
  }
  return nullptr;
}

void CompileField(const gp::FieldDescriptor* fd, Field& f, TypeMap& types, TypeMap* loaded = nullptr) {
  f.name = fd->name();
  f.number = fd->number();
  f.type = static_cast<uint8_t>(fd->type());
  f.wire = static_cast<uint8_t>(WireTypeOf(f.type));
  for (uint64_t v = (static_cast<uint64_t>(f.number) << 3) | f.wire;; v >>= 7) {
    f.tag[f.tagLen++] = static_cast<uint8_t>(v < 0x80 ? v : (v & 0x7F) | 0x80);
    if (v < 0x80) break;
  }
  f.repeated = fd->is_repeated();
  f.packed = fd->is_packed();
  f.map = fd->is_map();
  const gp::OneofDescriptor* oneof = fd->real_containing_oneof();
  if (oneof) {
    f.oneofIndex = oneof->index();
    f.oneofName = oneof->name();
  }
  bool message = f.type == kMessage || f.type == kGroup;
  bool proto3 = fd->file()->syntax() == gp::FileDescriptor::SYNTAX_PROTO3;
  f.skipZero = proto3 && !f.repeated && !message && !fd->has_presence();
  f.takesDefault = !f.repeated && !message && !oneof && !(proto3 && fd->has_presence());
  if (fd->message_type()) f.sub = Lookup(Dotted(fd->message_type()->full_name()), types, loaded);
  if (fd->enum_type()) f.sub = Lookup(Dotted(fd->enum_type()->full_name()), types, loaded);
  if (fd->has_default_value()) {
    gp::FieldDescriptorProto p;
    fd->CopyTo(&p);
    f.hasDeclaredDefault = true;
    f.declaredDefault = p.default_value();
  }
  switch (fd->cpp_type()) {
    case gp::FieldDescriptor::CPPTYPE_INT32: f.defBits = static_cast<uint64_t>(static_cast<int64_t>(fd->default_value_int32())); break;
    case gp::FieldDescriptor::CPPTYPE_INT64: f.defBits = static_cast<uint64_t>(fd->default_value_int64()); break;
    case gp::FieldDescriptor::CPPTYPE_UINT32: f.defBits = fd->default_value_uint32(); break;
    case gp::FieldDescriptor::CPPTYPE_UINT64: f.defBits = fd->default_value_uint64(); break;
    case gp::FieldDescriptor::CPPTYPE_DOUBLE: f.defNum = fd->default_value_double(); break;
    case gp::FieldDescriptor::CPPTYPE_FLOAT: f.defNum = fd->default_value_float(); break;
    case gp::FieldDescriptor::CPPTYPE_BOOL: f.defBits = fd->default_value_bool(); break;
    case gp::FieldDescriptor::CPPTYPE_ENUM:
      f.defBits = fd->default_value_enum() ? static_cast<uint64_t>(static_cast<int64_t>(fd->default_value_enum()->number())) : 0;
      break;
    case gp::FieldDescriptor::CPPTYPE_STRING: f.defStr = fd->default_value_string(); break;
    default: break;
  }
}

// Builds the Lua-side tables of a compiled type (names, key lookup).
void FinishType(lua_State* L, const State* S, Type* t) {
  lua_newtable(L);
  if (t->kind == Type::Enum) {
    for (const auto& v : t->values) {
      lua_pushlstring(L, v.first.data(), v.first.size());
      lua_pushnumber(L, v.second);
      lua_rawset(L, -3);
      lua_rawgeti(L, -1, v.second);
      bool taken = !lua_isnil(L, -1);
      lua_pop(L, 1);
      if (!taken) {  // aliases: the first name wins
        lua_pushlstring(L, v.first.data(), v.first.size());
        lua_rawseti(L, -2, v.second);
      }
    }
    t->namesRef = luaL_ref(L, LUA_REGISTRYINDEX);
    return;
  }
  size_t slots = 4;
  int bits = 2;
  while (slots < t->fields.size() * 2) {
    slots *= 2;
    ++bits;
  }
  t->keySlots.assign(slots, {nullptr, 0});
  t->keyShift = 64 - bits;
  int32_t maxNumber = 0;
  for (const Field& f : t->fields) maxNumber = std::max(maxNumber, f.number);
  if (maxNumber < 4096) t->dense.assign(maxNumber + 1, 0);
  for (Field& f : t->fields) {
    lua_pushlstring(L, f.name.data(), f.name.size());
    const void* key = S->ptrKeys ? lua_topointer(L, -1) : static_cast<const void*>(lua_tostring(L, -1));
    lua_rawseti(L, -2, f.idx);
    size_t mask = slots - 1;
    size_t h = Type::Hash(key, t->keyShift);
    while (t->keySlots[h].first) h = (h + 1) & mask;
    t->keySlots[h] = {key, f.idx};
    if (!t->dense.empty())
      t->dense[f.number] = f.idx;
    else
      t->sparse[f.number] = f.idx;
  }
  t->namesRef = luaL_ref(L, LUA_REGISTRYINDEX);
}

void CompileTypes(const std::vector<const gp::Descriptor*>& msgs, const std::vector<const gp::EnumDescriptor*>& enums,
                  TypeMap& types, TypeMap* loaded) {
  for (const gp::Descriptor* d : msgs) {
    auto t = std::make_unique<Type>();
    t->name = Dotted(d->full_name());
    t->basename = d->name();
    t->kind = d->options().map_entry() ? Type::Map : Type::Message;
    t->proto3 = d->file()->syntax() == gp::FileDescriptor::SYNTAX_PROTO3;
    types[t->name] = std::move(t);
  }
  for (const gp::EnumDescriptor* ed : enums) {
    auto t = std::make_unique<Type>();
    t->name = Dotted(ed->full_name());
    t->basename = ed->name();
    t->kind = Type::Enum;
    for (int i = 0; i < ed->value_count(); ++i) t->values.emplace_back(ed->value(i)->name(), ed->value(i)->number());
    types[t->name] = std::move(t);
  }
  for (const gp::Descriptor* d : msgs) {
    Type* t = types[Dotted(d->full_name())].get();
    std::vector<const gp::FieldDescriptor*> fds;
    for (int i = 0; i < d->field_count(); ++i) fds.push_back(d->field(i));
    std::sort(fds.begin(), fds.end(), [](auto* a, auto* c) { return a->number() < c->number(); });
    t->fields.resize(fds.size());
    for (size_t i = 0; i < fds.size(); ++i) {
      CompileField(fds[i], t->fields[i], types, loaded);
      t->fields[i].idx = static_cast<int>(i) + 1;
      if (t->fields[i].takesDefault) t->defaultFields.push_back(t->fields[i].idx);
    }
  }
}

enum BuildStatus { kUnvisited, kBuilding, kBuilt, kPending, kBroken };

struct Builder {
  gp::DescriptorPool* pool;
  std::unordered_map<std::string, const gp::FileDescriptorProto*> byName;
  std::unordered_map<std::string, BuildStatus> status;
  SilentErrors errors;

  BuildStatus Build(const std::string& name) {
    auto it = byName.find(name);
    if (it == byName.end()) return kPending;  // a dependency not loaded yet
    BuildStatus& st = status[name];
    if (st == kBuilding) return kBroken;  // import cycle
    if (st != kUnvisited) return st;
    st = kBuilding;
    BuildStatus result = kBuilt;
    const gp::FileDescriptorProto* fp = it->second;
    for (const std::string& dep : fp->dependency()) {
      BuildStatus ds = Build(dep);
      if (ds == kBroken) result = kBroken;
      else if (ds == kPending && result == kBuilt) result = kPending;
    }
    if (result == kBuilt && !pool->BuildFileCollectingErrors(*fp, &errors)) result = kBroken;
    status[name] = result;
    return result;
  }
};

void RefillIndex(lua_State* L, State* S) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, S->indexRef);
  int idx = lua_gettop(L);
  lua_pushnil(L);
  while (lua_next(L, idx)) {
    lua_pop(L, 1);
    lua_pushvalue(L, -1);
    lua_pushnil(L);
    lua_rawset(L, idx);
  }
  for (auto& kv : S->types) {
    lua_pushlstring(L, kv.first.data(), kv.first.size());
    lua_pushlightuserdata(L, kv.second.get());
    lua_rawset(L, idx);
  }
  lua_pop(L, 1);
}

// Rebuilds the pool from the accepted files alone (after a refused incremental load).
void RebuildPool(State* S) {
  auto pool = std::make_unique<gp::DescriptorPool>();
  Builder b;
  b.pool = pool.get();
  for (const auto& f : S->files) b.byName[f.name()] = &f;
  for (const auto& f : S->files) b.Build(f.name());
  S->pool = std::move(pool);
}

// Adds new files to the existing pool; only the types of files built now are compiled.
bool AddFilesIncremental(lua_State* L, State* S, std::vector<std::pair<gp::FileDescriptorProto, size_t>*>& added,
                         size_t* badOffset) {
  if (added.empty()) return true;
  if (!S->pool) S->pool = std::make_unique<gp::DescriptorPool>();
  size_t oldCount = S->files.size();
  for (auto* in : added) S->files.push_back(in->first);
  Builder b;
  b.pool = S->pool.get();
  std::set<std::string> before;
  for (const auto& f : S->files) {
    b.byName[f.name()] = &f;
    if (S->pool->FindFileByName(f.name())) {
      b.status[f.name()] = kBuilt;
      before.insert(f.name());
    }
  }
  for (const auto& f : S->files) {
    if (b.Build(f.name()) != kBroken) continue;
    *badOffset = added.front()->second;
    for (auto* in : added)
      if (in->first.name() == f.name()) *badOffset = in->second;
    S->files.resize(oldCount);
    RebuildPool(S);
    return false;
  }
  std::vector<const gp::Descriptor*> msgs;
  std::vector<const gp::EnumDescriptor*> enums;
  for (const auto& f : S->files) {
    if (before.count(f.name()) || b.status[f.name()] != kBuilt) continue;
    if (const gp::FileDescriptor* fd = S->pool->FindFileByName(f.name())) CollectFile(fd, msgs, enums);
  }
  TypeMap types;
  CompileTypes(msgs, enums, types, &S->types);
  lua_rawgeti(L, LUA_REGISTRYINDEX, S->indexRef);
  for (auto& kv : types) {
    FinishType(L, S, kv.second.get());
    lua_pushlstring(L, kv.first.data(), kv.first.size());
    lua_pushlightuserdata(L, kv.second.get());
    lua_rawset(L, -3);
    S->types[kv.first] = std::move(kv.second);
  }
  lua_pop(L, 1);
  return true;
}

// Adds the files to the schema. On failure the schema is unchanged and *badOffset names the
// offending file's position in the input.
bool AddFiles(lua_State* L, State* S, std::vector<std::pair<gp::FileDescriptorProto, size_t>>& incoming,
              size_t* badOffset) {
  // Common case: only new files and nothing cleared one by one, so the pool just grows.
  if (S->cleared.empty()) {
    bool replaced = false;
    std::vector<std::pair<gp::FileDescriptorProto, size_t>*> added;
    std::set<std::string> names;
    for (const auto& f : S->files) names.insert(f.name());
    for (auto& in : incoming) {
      auto same = std::find_if(S->files.begin(), S->files.end(),
                               [&](const gp::FileDescriptorProto& f) { return f.name() == in.first.name(); });
      if (same != S->files.end()) {
        if (same->SerializeAsString() != in.first.SerializeAsString()) replaced = true;
      } else if (!names.insert(in.first.name()).second) {
        replaced = true;  // the same name twice in one set
      } else {
        added.push_back(&in);
      }
    }
    if (!replaced) return AddFilesIncremental(L, S, added, badOffset);
  }
  std::vector<gp::FileDescriptorProto> files = S->files;
  std::unordered_map<std::string, size_t> offsetOf;  // names of new or replaced files
  for (auto& in : incoming) {
    const std::string& name = in.first.name();
    auto same = std::find_if(files.begin(), files.end(), [&](const gp::FileDescriptorProto& f) { return f.name() == name; });
    if (same != files.end()) {
      // Loading the same file again changes nothing but brings back types cleared one by one.
      if (same->SerializeAsString() != in.first.SerializeAsString()) *same = in.first;
    } else {
      files.push_back(in.first);
    }
    offsetOf[name] = in.second;
  }
  if (incoming.empty()) return true;

  auto pool = std::make_unique<gp::DescriptorPool>();
  Builder b;
  b.pool = pool.get();
  for (const auto& f : files) b.byName[f.name()] = &f;
  for (const auto& f : files) {
    if (b.Build(f.name()) == kBroken) {
      auto it = offsetOf.find(f.name());
      // A broken old file can only be broken by a replacement among the new ones.
      *badOffset = it != offsetOf.end() ? it->second : incoming.front().second;
      return false;
    }
  }

  // Compile every type of every built file.
  std::vector<const gp::Descriptor*> msgs;
  std::vector<const gp::EnumDescriptor*> enums;
  std::set<std::string> fresh;  // types defined by the new files
  for (const auto& f : files) {
    if (b.status[f.name()] != kBuilt) continue;
    const gp::FileDescriptor* fd = pool->FindFileByName(f.name());
    if (!fd) continue;
    size_t m0 = msgs.size(), e0 = enums.size();
    CollectFile(fd, msgs, enums);
    if (offsetOf.count(f.name())) {
      for (size_t i = m0; i < msgs.size(); ++i) fresh.insert(Dotted(msgs[i]->full_name()));
      for (size_t i = e0; i < enums.size(); ++i) fresh.insert(Dotted(enums[i]->full_name()));
    }
  }
  TypeMap types;
  CompileTypes(msgs, enums, types, nullptr);

  // Commit.
  std::vector<std::unique_ptr<Type>> retired;
  for (const std::string& name : S->cleared) {
    auto it = types.find(name);
    if (it == types.end() || fresh.count(name)) continue;
    retired.push_back(std::move(it->second));
    types.erase(it);
  }
  for (const std::string& name : fresh) S->cleared.erase(name);
  for (auto& kv : types) {
    FinishType(L, S, kv.second.get());
    auto old = S->types.find(kv.first);
    if (old != S->types.end() && old->second->userDefaults) {  // keep a script's defaults table
      kv.second->defaultsRef = old->second->defaultsRef;
      kv.second->userDefaults = true;
      old->second->defaultsRef = LUA_NOREF;
    }
  }
  for (auto& t : retired) FinishType(L, S, t.get());
  for (auto& kv : S->types) Retire(L, S, kv.second);
  for (auto& t : S->retired) Retire(L, S, t);
  S->types = std::move(types);
  S->retired = std::move(retired);
  S->files = std::move(files);
  S->pool = std::move(pool);
  RefillIndex(L, S);
  return true;
}

struct Loading {
  State* S;
  explicit Loading(State* s) : S(s) { S->loading = true; }
  ~Loading() { S->loading = false; }
  Loading(const Loading&) = delete;
  Loading& operator=(const Loading&) = delete;
};

void CheckNotLoading(lua_State* L, State* S) {
  if (S->loading) Fail(L, "pb: schemas cannot change while they are being changed (finalizer?)");
}

int LoadBytes(lua_State* L, State* S, const char* data, size_t n) {
  CheckNotLoading(L, S);
  Loading loading(S);
  const uint8_t* begin = reinterpret_cast<const uint8_t*>(data);
  const uint8_t* p = begin;
  const uint8_t* e = begin + n;
  std::vector<std::pair<gp::FileDescriptorProto, size_t>> incoming;
  auto failAt = [&](size_t off) {
    lua_pushboolean(L, 0);
    lua_pushnumber(L, static_cast<double>(off));
    return 2;
  };
  while (p < e) {
    size_t off = static_cast<size_t>(p - begin);
    uint64_t tag, v;
    if (!GetVarint(p, e, tag) || (tag >> 3) == 0) return failAt(off);
    int wire = static_cast<int>(tag & 7);
    if (tag >> 3 == 1 && wire == 2) {
      if (!GetVarint(p, e, v) || v > static_cast<uint64_t>(e - p)) return failAt(off);
      incoming.emplace_back();
      if (!incoming.back().first.ParseFromArray(p, static_cast<int>(v))) return failAt(off);
      incoming.back().second = off;
      p += v;
    } else if (wire == 0 || wire == 1 || wire == 5) {
      if (!ReadScalarBits(p, e, wire, v)) return failAt(off);
    } else if (wire == 2) {
      if (!GetVarint(p, e, v) || v > static_cast<uint64_t>(e - p)) return failAt(off);
      p += v;
    } else {
      return failAt(off);
    }
  }
  size_t bad = 0;
  if (!AddFiles(L, S, incoming, &bad)) return failAt(bad);
  lua_pushboolean(L, 1);
  lua_pushnumber(L, static_cast<double>(n));
  return 2;
}

// ---------------------------------------------------------------------------------------------
// Lua functions

Type* FindType(lua_State* L, State* S, int arg) {
  size_t n;
  const char* name = lua_tolstring(L, arg, &n);
  if (!name) return nullptr;
  lua_rawgeti(L, LUA_REGISTRYINDEX, S->indexRef);
  lua_pushvalue(L, arg);
  lua_rawget(L, -2);
  Type* t = static_cast<Type*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  if (!t && n && name[0] != '.') {
    lua_pushfstring(L, ".%s", name);
    lua_rawget(L, -2);
    t = static_cast<Type*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  return t;
}

Type* CheckType(lua_State* L, State* S, int arg, const char* op) {
  if (lua_type(L, arg) != LUA_TSTRING)
    Fail(L, "%s: type name expected, got %s", op, luaL_typename(L, arg));
  Type* t = FindType(L, S, arg);
  if (!t) Fail(L, "%s: unknown type '%s'", op, lua_tostring(L, arg));
  return t;
}

Type* CheckMessageType(lua_State* L, State* S, int arg, const char* op) {
  Type* t = CheckType(L, S, arg, op);
  if (t->kind == Type::Enum) Fail(L, "%s %s: not a message type", op, t->name.c_str());
  return t;
}

int l_load(lua_State* L) {
  ReleaseDead(L, GetState(L));
  size_t n;
  const char* s = luaL_checklstring(L, 1, &n);
  return LoadBytes(L, GetState(L), s, n);
}

int l_loadfile(lua_State* L) {
  const char* path = luaL_checkstring(L, 1);
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail(L, "loadfile: cannot open '%s'", path);
  std::ostringstream ss;
  ss << in.rdbuf();
  std::string data = ss.str();
  lua_pushlstring(L, data.data(), data.size());
  data.clear();
  size_t n;
  const char* s = lua_tolstring(L, -1, &n);
  return LoadBytes(L, GetState(L), s, n);
}

int l_clear(lua_State* L) {
  State* S = GetState(L);
  CheckNotLoading(L, S);
  ReleaseDead(L, S);
  Loading loading(S);
  if (lua_isnoneornil(L, 1)) {
    for (auto& kv : S->types) Retire(L, S, kv.second);
    for (auto& t : S->retired) Retire(L, S, t);
    S->types.clear();
    S->retired.clear();
    S->files.clear();
    S->cleared.clear();
    S->pool.reset();
    RefillIndex(L, S);
    return 0;
  }
  Type* t = FindType(L, S, 1);
  if (!t) return 0;
  auto it = S->types.find(t->name);
  S->cleared.insert(t->name);
  Unref(L, it->second->defaultsRef);
  Unref(L, it->second->metaRef);
  it->second->userDefaults = false;
  S->retired.push_back(std::move(it->second));  // other types may still refer to it
  S->types.erase(it);
  RefillIndex(L, S);
  return 0;
}

int l_encode(lua_State* L) {
  State* S = GetState(L);
  ReleaseDead(L, S);
  Busy busy(S);
  Type* t = CheckMessageType(L, S, 1, "encode");
  if (lua_type(L, 2) != LUA_TTABLE) Fail(L, "encode %s: table expected, got %s", t->name.c_str(), luaL_typename(L, 2));
  lua_settop(L, 2);
  Enc e(L, S);
  EncodeMessage(e, t, 2, 0);
  lua_pushlstring(L, e.buf ? e.buf : "", e.len);
  return 1;
}

int l_decode(lua_State* L) {
  State* S = GetState(L);
  ReleaseDead(L, S);
  Busy busy(S);
  Type* t = CheckMessageType(L, S, 1, "decode");
  if (lua_isnoneornil(L, 2)) {
    lua_newtable(L);
    GetDefaults(L, S, t);
    lua_pushnil(L);
    while (lua_next(L, -2)) {
      lua_pushvalue(L, -2);
      lua_insert(L, -2);
      lua_rawset(L, -5);
    }
    lua_pop(L, 1);
    return 1;
  }
  size_t n;
  const char* s = luaL_checklstring(L, 2, &n);
  bool fresh = lua_isnoneornil(L, 3);
  if (!fresh) {
    luaL_checktype(L, 3, LUA_TTABLE);
    lua_settop(L, 3);
  } else {
    lua_settop(L, 2);
    lua_createtable(L, 0, static_cast<int>(t->fields.size()));
  }
  const uint8_t* p = reinterpret_cast<const uint8_t*>(s);
  Dec d{L, S, p};
  DecodeMessage(d, t, p, p + n, 3, 0, 0, fresh);
  lua_settop(L, 3);
  return 1;
}

const char* KindName(const Type* t) {
  return t->kind == Type::Enum ? "enum" : t->kind == Type::Map ? "map" : "message";
}

int l_type(lua_State* L) {
  State* S = GetState(L);
  Busy busy(S);
  Type* t = lua_type(L, 1) == LUA_TSTRING ? FindType(L, S, 1) : nullptr;
  if (!t) return 0;
  lua_pushstring(L, t->name.c_str());
  lua_pushstring(L, t->basename.c_str());
  lua_pushstring(L, KindName(t));
  return 3;
}

int TypesNext(lua_State* L) {
  State* S = GetState(L);
  Busy busy(S);
  auto it = S->types.begin();
  if (!lua_isnil(L, lua_upvalueindex(2))) it = S->types.upper_bound(lua_tostring(L, lua_upvalueindex(2)));
  if (it == S->types.end()) return 0;
  const Type* t = it->second.get();  // stays valid while busy, unlike the iterator
  lua_pushstring(L, t->name.c_str());
  lua_pushvalue(L, -1);
  lua_replace(L, lua_upvalueindex(2));
  lua_pushstring(L, t->basename.c_str());
  lua_pushstring(L, KindName(t));
  return 3;
}

int l_types(lua_State* L) {
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_pushnil(L);
  lua_pushcclosure(L, TypesNext, 2);
  return 1;
}

int PushFieldInfo(lua_State* L, State* S, const Type* t, const Field& f) {
  (void)S;
  (void)t;
  lua_pushstring(L, f.name.c_str());
  lua_pushnumber(L, f.number);
  if (f.sub)
    lua_pushstring(L, f.sub->name.c_str());
  else
    lua_pushstring(L, ScalarName(f.type));
  if (f.hasDeclaredDefault)
    lua_pushlstring(L, f.declaredDefault.data(), f.declaredDefault.size());
  else
    lua_pushnil(L);
  lua_pushstring(L, f.repeated ? (f.packed ? "packed" : "repeated") : "optional");
  if (f.oneofIndex < 0) return 5;
  lua_pushstring(L, f.oneofName.c_str());
  lua_pushnumber(L, f.oneofIndex);
  return 7;
}

int FieldsNext(lua_State* L) {
  State* S = GetState(L);
  Busy busy(S);
  Type* t = FindType(L, S, lua_upvalueindex(2));
  int i = static_cast<int>(lua_tonumber(L, lua_upvalueindex(3)));
  if (!t) return 0;
  if (t->kind == Type::Enum) {  // enum values: name, number
    if (i >= static_cast<int>(t->values.size())) return 0;
    lua_pushnumber(L, i + 1);
    lua_replace(L, lua_upvalueindex(3));
    lua_pushstring(L, t->values[i].first.c_str());
    lua_pushnumber(L, t->values[i].second);
    return 2;
  }
  if (i >= static_cast<int>(t->fields.size())) return 0;
  lua_pushnumber(L, i + 1);
  lua_replace(L, lua_upvalueindex(3));
  return PushFieldInfo(L, S, t, t->fields[i]);
}

int l_fields(lua_State* L) {
  State* S = GetState(L);
  Busy busy(S);
  Type* t = CheckType(L, S, 1, "fields");
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_pushstring(L, t->name.c_str());
  lua_pushnumber(L, 0);
  lua_pushcclosure(L, FieldsNext, 3);
  return 1;
}

int l_field(lua_State* L) {
  State* S = GetState(L);
  Busy busy(S);
  Type* t = CheckType(L, S, 1, "field");
  if (t->kind == Type::Enum) {  // an enum value: name, number
    for (const auto& v : t->values) {
      if (lua_type(L, 2) == LUA_TNUMBER ? v.second == lua_tonumber(L, 2) : v.first == luaL_checkstring(L, 2)) {
        lua_pushstring(L, v.first.c_str());
        lua_pushnumber(L, v.second);
        return 2;
      }
    }
    return 0;
  }
  const Field* f = nullptr;
  if (lua_type(L, 2) == LUA_TNUMBER)
    f = t->ByNumber(static_cast<int32_t>(lua_tonumber(L, 2)));
  else
    f = t->ByName(luaL_checkstring(L, 2));
  if (!f) return 0;
  return PushFieldInfo(L, S, t, *f);
}

int l_enum(lua_State* L) {
  State* S = GetState(L);
  Busy busy(S);
  Type* t = CheckType(L, S, 1, "enum");
  if (t->kind != Type::Enum) Fail(L, "enum %s: not an enum type", t->name.c_str());
  lua_rawgeti(L, LUA_REGISTRYINDEX, t->namesRef);
  int lt = lua_type(L, 2);
  if (lt == LUA_TNUMBER) {
    lua_rawgeti(L, -1, static_cast<int>(lua_tonumber(L, 2)));
  } else if (lt == LUA_TSTRING) {
    size_t n;
    const char* s = lua_tolstring(L, 2, &n);
    uint64_t v;
    if (ParseHashNumber(s, n, &v)) {
      lua_rawgeti(L, -1, static_cast<int32_t>(static_cast<uint32_t>(v)));
    } else {
      lua_pushvalue(L, 2);
      lua_rawget(L, -2);
    }
  } else {
    Fail(L, "enum %s: name or number expected, got %s", t->name.c_str(), luaL_typename(L, 2));
  }
  return 1;
}

int l_defaults(lua_State* L) {
  State* S = GetState(L);
  Busy busy(S);
  Type* t = CheckMessageType(L, S, 1, "defaults");
  if (lua_gettop(L) < 2) {
    GetDefaults(L, S, t);
    t->exposed = true;
    return 1;
  }
  if (!lua_isnil(L, 2)) luaL_checktype(L, 2, LUA_TTABLE);
  // Returns the table in effect before the call.
  GetDefaults(L, S, t);
  Unref(L, t->defaultsRef);
  Unref(L, t->metaRef);
  t->userDefaults = false;
  if (lua_istable(L, 2)) {
    lua_pushvalue(L, 2);
    t->defaultsRef = luaL_ref(L, LUA_REGISTRYINDEX);
    t->userDefaults = true;
  }
  return 1;
}

int l_option(lua_State* L) {
  State* S = GetState(L);
  std::string name = luaL_checkstring(L, 1);
  Options& o = S->opt;
  Options before = o;
  if (name == "enum_as_name") o.enumAsName = true;
  else if (name == "enum_as_value") o.enumAsName = false;
  else if (name == "int64_as_number") o.int64 = kAsNumber;
  else if (name == "int64_as_string") o.int64 = kAsString;
  else if (name == "int64_as_hexstring") o.int64 = kAsHex;
  else if (name == "auto_default_values") o.defaults = kAutoDefaults;
  else if (name == "use_default_values") o.defaults = kUseDefaults;
  else if (name == "use_default_metatable") o.defaults = kMetatableDefaults;
  else if (name == "no_default_values") o.defaults = kNoDefaults;
  else if (name == "encode_default_values") o.encodeDefaults = true;
  else if (name == "no_encode_default_values") o.encodeDefaults = false;
  else if (name == "decode_default_array") o.decodeDefaultArray = true;
  else if (name == "no_decode_default_array") o.decodeDefaultArray = false;
  else if (name == "decode_default_message") o.decodeDefaultMessage = true;
  else if (name == "no_decode_default_message") o.decodeDefaultMessage = false;
  else if (name == "encode_order") o.encodeOrder = true;
  else if (name == "no_encode_order") o.encodeOrder = false;
  else Fail(L, "option: unknown option '%s'", name.c_str());
  if (before.enumAsName != o.enumAsName || before.int64 != o.int64) DropGeneratedDefaults(L, S);
  return 0;
}

int l_tohex(lua_State* L) {
  size_t n;
  const char* s = luaL_checklstring(L, 1, &n);
  static const char digits[] = "0123456789ABCDEF";
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  for (size_t i = 0; i < n; ++i) {
    if (i) luaL_addchar(&b, ' ');
    unsigned char c = static_cast<unsigned char>(s[i]);
    luaL_addchar(&b, digits[c >> 4]);
    luaL_addchar(&b, digits[c & 15]);
  }
  luaL_pushresult(&b);
  return 1;
}

int l_fromhex(lua_State* L) {
  size_t n;
  const char* s = luaL_checklstring(L, 1, &n);
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  int high = -1;
  for (size_t i = 0; i < n; ++i) {
    char c = s[i];
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
    else Fail(L, "fromhex: invalid character at position %d", static_cast<int>(i + 1));
    if (high < 0) {
      high = d;
    } else {
      luaL_addchar(&b, static_cast<char>(high << 4 | d));
      high = -1;
    }
  }
  if (high >= 0) Fail(L, "fromhex: odd number of hex digits");
  luaL_pushresult(&b);
  return 1;
}

int StateGc(lua_State* L) {
  static_cast<State*>(lua_touserdata(L, 1))->~State();
  return 0;
}

}  // namespace

extern "C" int luaopen_pb(lua_State* L) {
  lua_getfield(L, LUA_REGISTRYINDEX, kStateKey);
  if (!lua_isuserdata(L, -1)) {
    lua_pop(L, 1);
    void* mem = lua_newuserdata(L, sizeof(State));
    new (mem) State();
    lua_newtable(L);
    lua_pushcfunction(L, StateGc);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    lua_newtable(L);
    static_cast<State*>(mem)->indexRef = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pushvalue(L, -1);
    lua_setfield(L, LUA_REGISTRYINDEX, kStateKey);
  }
  int state = lua_gettop(L);
  lua_pushliteral(L, "pb");
  static_cast<State*>(lua_touserdata(L, state))->ptrKeys = lua_topointer(L, -1) != nullptr;
  lua_pop(L, 1);
  static const luaL_Reg functions[] = {
      {"load", l_load},       {"loadfile", l_loadfile}, {"clear", l_clear},   {"encode", l_encode},
      {"decode", l_decode},   {"types", l_types},       {"type", l_type},     {"fields", l_fields},
      {"field", l_field},     {"enum", l_enum},         {"defaults", l_defaults}, {"option", l_option},
      {"tohex", l_tohex},     {"fromhex", l_fromhex},   {nullptr, nullptr}};
  lua_newtable(L);
  for (const luaL_Reg* r = functions; r->name; ++r) {
    lua_pushvalue(L, state);
    lua_pushcclosure(L, r->func, 1);
    lua_setfield(L, -2, r->name);
  }
  lua_remove(L, state);
  // require "pb" finds the module too.
  lua_getfield(L, LUA_GLOBALSINDEX, "package");
  if (lua_istable(L, -1)) {
    lua_getfield(L, -1, "loaded");
    if (lua_istable(L, -1)) {
      lua_pushvalue(L, -3);
      lua_setfield(L, -2, "pb");
    }
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  return 1;
}
