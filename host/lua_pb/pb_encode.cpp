// The encoder of the "pb" module. Every value is checked against its field's type on the way
// out. Values of the usual kinds take a short path (PutFast) that reads each one with a single
// call where it can; anything else, and every error, goes through EncodeValue. Small message
// types are read field by field in number order, larger ones by walking the table; arrays are
// fetched a range at a time, long ones of numbers or small messages by the bulk loops (pb_bulk.h).
#include "host/lua_pb/pb_encode.h"

#include "host/lua_pb/pb_bulk.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace lua_pb::detail {

// ---------------------------------------------------------------------------------------------
// 64-bit values as "#" strings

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

namespace {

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
  BulkClaim bulk;

  Enc(lua_State* l, State* s) : L(l), S(s), buf(s->buf), cap(s->cap), bulk(l, s) {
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
void EncodeField(Enc& e, const Type* t, const Field* f, int idx, int depth);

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

// Writers behind one Reserve: the caller made room for what they write.
constexpr size_t kScalarRoom = 8 + 10;  // a tag word and the longest varint

__attribute__((always_inline)) inline char* RawTag(char* q, const Field* f) {
  std::memcpy(q, &f->tagWord, 8);
  return q + f->tagLen;
}

__attribute__((always_inline)) inline char* RawVarint(char* q, uint64_t v) {
  while (v >= 0x80) {
    *q++ = static_cast<char>(v | 0x80);
    v >>= 7;
  }
  *q++ = static_cast<char>(v);
  return q;
}

template <int N>
__attribute__((always_inline)) inline char* RawFixed(char* q, uint64_t v) {
  for (int i = 0; i < N; ++i) q[i] = static_cast<char>(v >> (8 * i));
  return q + N;
}

// What PutFast made of a value.
enum Fast { kDone, kNil, kSlow };

// Reads the number at vi when it is integral and in the range of the field's width (32 bits:
// [-2^31, 2^32); 64 bits: [-2^63, 2^63), the rest is left to EncodeValue); kNil / kSlow as PutFast.
template <bool Wide>
__attribute__((always_inline)) inline Fast ReadInteger(lua_State* L, int vi, int64_t* out) {
  double d = lua_tonumber(L, vi);
  if (d == 0) {
    int lt = lua_type(L, vi);
    if (lt != LUA_TNUMBER) return lt == LUA_TNIL ? kNil : kSlow;
    *out = 0;
    return kDone;
  }
  if (Wide ? !(d >= -9223372036854775808.0 && d < 9223372036854775808.0) : !(d >= -2147483648.0 && d <= 4294967295.0))
    return kSlow;
  int64_t i = static_cast<int64_t>(d);
  if (static_cast<double>(i) != d) return kSlow;
  *out = i;
  return kDone;
}

// Writes the value at stack index vi for field f when it is of the usual kind for the field, with
// its tag when `tag`; kNil for nil (nothing written), kSlow for anything else (nothing written:
// EncodeValue takes it, and raises the errors). Strings may be converted from numbers in place,
// so vi must be a copy the caller owns.
template <int T>
__attribute__((always_inline)) inline Fast PutFastT(Enc& e, const Field* f, int vi, bool tag, bool skipZero, int depth) {
  lua_State* L = e.L;
  uint64_t bits;  // what goes on the wire: a varint, or the bits of a fixed-width value
  switch (T) {
    case kInt32: case kUInt32: case kSInt32: case kFixed32: case kSFixed32:
    case kInt64: case kUInt64: case kSInt64: case kFixed64: case kSFixed64: {
      constexpr bool wide = T == kInt64 || T == kUInt64 || T == kSInt64 || T == kFixed64 || T == kSFixed64;
      int64_t i;
      Fast r = ReadInteger<wide>(L, vi, &i);
      if (r != kDone) return r;
      if (skipZero && i == 0) return kDone;
      uint32_t u = static_cast<uint32_t>(i);
      switch (T) {
        case kInt32: bits = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(u))); break;
        case kSInt32: bits = ZigZag32(static_cast<int32_t>(u)); break;
        case kUInt32: case kFixed32: case kSFixed32: bits = u; break;
        case kSInt64: bits = ZigZag64(i); break;
        default: bits = static_cast<uint64_t>(i); break;
      }
      break;
    }
    case kDouble: case kFloat: {
      double d = lua_tonumber(L, vi);
      if (d == 0) {
        int lt = lua_type(L, vi);
        if (lt != LUA_TNUMBER) return lt == LUA_TNIL ? kNil : kSlow;
      }
      if (T == kFloat) {
        float fl = static_cast<float>(d);
        uint32_t b32;
        std::memcpy(&b32, &fl, 4);
        bits = b32;
      } else {
        std::memcpy(&bits, &d, 8);
      }
      if (skipZero && bits == 0) return kDone;
      break;
    }
    case kBool: {
      int lt = lua_type(L, vi);
      if (lt != LUA_TBOOLEAN) return lt == LUA_TNIL ? kNil : kSlow;
      bits = lua_toboolean(L, vi) ? 1 : 0;
      if (skipZero && !bits) return kDone;
      break;
    }
    case kEnum: {
      int32_t v;
      const void* key = e.S->ptrKeys ? lua_topointer(L, vi) : nullptr;
      if (key) {  // a name (or another object: left to EncodeValue)
        if (!f->sub->EnumByKey(key, &v)) return kSlow;
      } else {
        int64_t i;
        Fast r = ReadInteger<false>(L, vi, &i);
        if (r != kDone) return r;
        v = static_cast<int32_t>(static_cast<uint32_t>(i));
      }
      if (skipZero && v == 0) return kDone;
      bits = static_cast<uint64_t>(static_cast<int64_t>(v));
      break;
    }
    case kString: case kBytes: {
      size_t n;
      const char* s = lua_tolstring(L, vi, &n);
      if (!s) return lua_type(L, vi) == LUA_TNIL ? kNil : kSlow;
      if (skipZero && n == 0) return kDone;
      Reserve(e, kScalarRoom + n);
      char* q = e.buf + e.len;
      if (tag) q = RawTag(q, f);
      q = RawVarint(q, n);
      std::memcpy(q, s, n);
      e.len = static_cast<size_t>(q + n - e.buf);
      return kDone;
    }
    case kMessage: {
      int lt = lua_type(L, vi);
      if (lt != LUA_TTABLE) return lt == LUA_TNIL ? kNil : kSlow;
      PutFieldTag(e, f);
      size_t mark = BeginLength(e);
      EncodeMessage(e, f->sub, vi, depth + 1);
      EndLength(e, mark);
      return kDone;
    }
    default:
      return kSlow;
  }
  Reserve(e, kScalarRoom);
  char* q = e.buf + e.len;
  if (tag) q = RawTag(q, f);
  constexpr int width = T == kDouble || T == kFixed64 || T == kSFixed64 ? 8
                        : T == kFloat || T == kFixed32 || T == kSFixed32 ? 4 : 0;
  if (width == 0)
    q = RawVarint(q, bits);
  else
    q = RawFixed<width == 0 ? 1 : width>(q, bits);
  e.len = static_cast<size_t>(q - e.buf);
  return kDone;
}

__attribute__((always_inline)) inline Fast PutFast(Enc& e, const Field* f, int vi, bool tag, bool skipZero, int depth) {
  switch (f->type) {
#define PB_FAST(T) case T: return PutFastT<T>(e, f, vi, tag, skipZero, depth);
    PB_FAST(kInt32) PB_FAST(kUInt32) PB_FAST(kSInt32) PB_FAST(kFixed32) PB_FAST(kSFixed32)
    PB_FAST(kInt64) PB_FAST(kUInt64) PB_FAST(kSInt64) PB_FAST(kFixed64) PB_FAST(kSFixed64)
    PB_FAST(kDouble) PB_FAST(kFloat) PB_FAST(kBool) PB_FAST(kEnum) PB_FAST(kString) PB_FAST(kBytes)
    PB_FAST(kMessage)
#undef PB_FAST
    default: return kSlow;
  }
}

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
    const Type* entry = f->sub;
    const Field* kf = EntryField(entry, 1);
    const Field* vf = EntryField(entry, 2);
    if (!kf || !vf) FailField(L, "encode", t, f, "malformed map entry type %s", entry->name.c_str());
    bool stringKey = kf->type == kString || kf->type == kBytes;
    lua_pushnil(L);
    int ks = lua_gettop(L), vs = ks + 1;  // where lua_next leaves each key and value
    while (lua_next(L, idx)) {
      // A key is read in place only when that cannot change it (lua_next must see it unchanged);
      // the value is a copy.
      PutTag(e, f->number, 2);
      size_t mark = BeginLength(e);
      if ((stringKey && lua_type(L, ks) != LUA_TSTRING) || PutFast(e, kf, ks, true, false, depth + 1) != kDone) {
        lua_pushvalue(L, ks);
        EncodeValue(e, entry, kf, lua_gettop(L), true, false, depth + 1);
        lua_pop(L, 1);
      }
      if (PutFast(e, vf, vs, true, false, depth + 1) != kDone) EncodeValue(e, entry, vf, vs, true, false, depth + 1);
      EndLength(e, mark);
      lua_settop(L, ks);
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

// Elements fetched per round; from kUnpackFrom of them on one call to unpack fetches them all.
constexpr int kChunk = 128;
constexpr int kUnpackFrom = 6;

// Pushes the raw values t[i..j] of the table at idx.
void PushRange(Enc& e, int idx, int i, int j) {
  lua_State* L = e.L;
  int n = j - i + 1;
  if (n >= kUnpackFrom && e.S->unpackRef != LUA_NOREF) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, e.S->unpackRef);
    lua_pushvalue(L, idx);
    lua_pushinteger(L, i);
    lua_pushinteger(L, j);
    lua_call(L, 3, n);
    return;
  }
  if (!lua_checkstack(L, n)) Fail(L, "encode: stack overflow");
  for (int k = i; k <= j; ++k) lua_rawgeti(L, idx, k);
}

// Types with at most this many fields are read field by field (in number order); larger ones by
// walking the table, which costs less when few of their fields are set.
constexpr size_t kByFieldMax = 16;

inline bool ByField(const Enc& e, const Type* t) { return e.S->opt.encodeOrder || t->fields.size() <= kByFieldMax; }

inline void EnterMessage(Enc& e, const Type* t, int depth) {
  if (depth > kMaxDepth) Fail(e.L, "encode %s: message nesting too deep (cyclic table?)", t->name.c_str());
  if (t->kind == Type::Enum) Fail(e.L, "encode %s: not a message type", t->name.c_str());
}

// One field of a message read field by field, its value at vi.
__attribute__((always_inline)) inline void EncodeFieldAt(Enc& e, const Type* t, const Field& f, int vi, int depth) {
  if (f.repeated || f.map) {
    if (lua_type(e.L, vi) != LUA_TNIL) EncodeField(e, t, &f, vi, depth);
    return;
  }
  bool skipZero = f.skipZero && !e.S->opt.encodeDefaults;
  // Kinds PutFast does not write (groups) come back as kSlow even when unset: an unset field is
  // left out here as the table walk leaves it out, never handed to EncodeValue.
  if (PutFast(e, &f, vi, true, skipZero, depth) == kSlow && lua_type(e.L, vi) != LUA_TNIL)
    EncodeValue(e, t, &f, vi, true, skipZero, depth);
}

// Writes the fields of the table at idx field by field; the type's names table is at `names`, the
// top of the stack. Each value stays on the stack (room for them checked by the caller), for the
// caller to pop.

void EncodeByField(Enc& e, const Type* t, int idx, int names, int depth) {
  lua_State* L = e.L;
  int vi = names;
  for (const Field& f : t->fields) {
    lua_rawgeti(L, names, f.idx);
    lua_rawget(L, idx);
    EncodeFieldAt(e, t, f, ++vi, depth);
  }
}

inline bool RoomForFields(lua_State* L, const Type* t) {
  return lua_checkstack(L, static_cast<int>(t->fields.size()) + 12);
}

void EncodeMessage(Enc& e, const Type* t, int idx, int depth) {
  lua_State* L = e.L;
  EnterMessage(e, t, depth);
  if (ByField(e, t)) {
    if (!RoomForFields(L, t)) Fail(L, "encode %s: stack overflow", t->name.c_str());
    lua_rawgeti(L, LUA_REGISTRYINDEX, t->namesRef);
    int names = lua_gettop(L);
    EncodeByField(e, t, idx, names, depth);
    lua_settop(L, names - 1);
    return;
  }
  if (!lua_checkstack(L, 12)) Fail(L, "encode %s: stack overflow", t->name.c_str());
  lua_pushnil(L);
  int value = lua_gettop(L) + 1;  // where lua_next leaves each value
  if (e.S->ptrKeys) {
    // With pointer keys one call both rejects non-string keys and identifies the string.
    while (lua_next(L, idx)) {
      const void* key = lua_topointer(L, -2);
      const Field* f = key ? t->ByKey(key) : nullptr;
      if (f) EncodeField(e, t, f, value, depth);
      lua_settop(L, value - 1);
    }
    return;
  }
  while (lua_next(L, idx)) {
    if (lua_type(L, -2) == LUA_TSTRING) {
      const Field* f = t->ByKey(lua_tostring(L, -2));
      if (f) EncodeField(e, t, f, value, depth);
    }
    lua_settop(L, value - 1);
  }
}

// Elements from..to of an array, at stack slots base+1...
template <int T>
void EncodeRun(Enc& e, const Type* t, const Field* f, int base, int from, int to, bool packed, int depth) {
  for (int k = from; k <= to; ++k) {
    int vi = base + 1 + (k - from);
    Fast r = PutFastT<T>(e, f, vi, !packed, false, depth);
    if (r == kDone) continue;
    if (r == kNil) FailField(e.L, "encode", t, f, "nil at array index %d", k);
    EncodeValue(e, t, f, vi, !packed, false, depth);
  }
}

// Messages of an array: the element type's names table is fetched once for them all.
void EncodeMessageRun(Enc& e, const Type* t, const Field* f, int base, int from, int to, int depth) {
  lua_State* L = e.L;
  const Type* sub = f->sub;
  int names = 0;
  if (ByField(e, sub)) {
    if (!RoomForFields(L, sub)) Fail(L, "encode %s: stack overflow", sub->name.c_str());
    lua_rawgeti(L, LUA_REGISTRYINDEX, sub->namesRef);
    names = lua_gettop(L);
  }
  for (int k = from; k <= to; ++k) {
    int vi = base + 1 + (k - from);
    int lt = lua_type(L, vi);
    if (lt != LUA_TTABLE) {
      if (lt == LUA_TNIL) FailField(L, "encode", t, f, "nil at array index %d", k);
      EncodeValue(e, t, f, vi, true, false, depth);  // raises the error
      continue;
    }
    PutFieldTag(e, f);
    size_t mark = BeginLength(e);
    if (names) {
      EnterMessage(e, sub, depth + 1);
      EncodeByField(e, sub, vi, names, depth + 1);
      lua_settop(L, names);
    } else {
      EncodeMessage(e, sub, vi, depth + 1);
    }
    EndLength(e, mark);
  }
}

// The wire bits of a number read by the bulk loops, when PutFastT would write it (it takes the rest).
template <int T>
__attribute__((always_inline)) inline bool NumberBits(double d, uint64_t* bits) {
  switch (T) {
    case kDouble: std::memcpy(bits, &d, 8); return true;
    case kFloat: {
      float fl = static_cast<float>(d);
      uint32_t b32;
      std::memcpy(&b32, &fl, 4);
      *bits = b32;
      return true;
    }
    case kBool: *bits = d != 0; return true;
    default: break;
  }
  constexpr bool wide = T == kInt64 || T == kUInt64 || T == kSInt64 || T == kFixed64 || T == kSFixed64;
  if (wide ? !(d >= -9223372036854775808.0 && d < 9223372036854775808.0) : !(d >= -2147483648.0 && d <= 4294967295.0))
    return false;
  int64_t i = static_cast<int64_t>(d);
  if (static_cast<double>(i) != d) return false;
  uint32_t u = static_cast<uint32_t>(i);
  switch (T) {
    case kInt32: case kEnum: *bits = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(u))); break;
    case kSInt32: *bits = ZigZag32(static_cast<int32_t>(u)); break;
    case kUInt32: case kFixed32: case kSFixed32: *bits = u; break;
    case kSInt64: *bits = ZigZag64(i); break;
    default: *bits = static_cast<uint64_t>(i); break;
  }
  return true;
}

// Arrays at least this long go through the bulk loops when they can (numbers, messages).
constexpr int kBulkFrom = 16;
constexpr int kBulkMessagesFrom = 4;

// The n elements of a number, bool or enum array (at idx) read by the bulk loops; values they do
// not take (other kinds, non-integral numbers...) go one by one through PutFastT / EncodeValue.
template <int T>
void EncodeBulk(Enc& e, const Type* t, const Field* f, int idx, int n, bool packed, int depth) {
  lua_State* L = e.L;
  constexpr BulkKind kind = T == kBool ? kBulkBools : T == kEnum ? kBulkEnums : kBulkNumbers;
  constexpr int width = T == kDouble || T == kFixed64 || T == kSFixed64 ? 8
                        : T == kFloat || T == kFixed32 || T == kSFixed32 ? 4 : 0;
  int names = 0;
  if (kind == kBulkEnums) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, f->sub->namesRef);
    names = lua_gettop(L);
  }
  const double* vals = e.S->bulk;
  for (int k = 1; k <= n;) {
    int j = std::min(n, k + kBulkMax - 1);
    int stop = BulkRead(L, e.S, idx, k, j, kind, names);
    Reserve(e, static_cast<size_t>(stop - k) * kScalarRoom);
    char* q = e.buf + e.len;
    int m = k;
    for (; m < stop; ++m) {
      uint64_t bits;
      if (!NumberBits<T>(vals[m - k], &bits)) break;
      if (!packed) q = RawTag(q, f);
      q = width == 0 ? RawVarint(q, bits) : RawFixed<width == 0 ? 1 : width>(q, bits);
    }
    e.len = static_cast<size_t>(q - e.buf);
    if (m <= j) {  // the one the loop or NumberBits left
      lua_rawgeti(L, idx, m);
      int vi = lua_gettop(L);
      Fast r = PutFastT<T>(e, f, vi, !packed, false, depth);
      if (r == kNil) FailField(L, "encode", t, f, "nil at array index %d", m);
      if (r == kSlow) EncodeValue(e, t, f, vi, !packed, false, depth);
      lua_settop(L, vi - 1);
      ++m;
    }
    k = m;
  }
  if (names) lua_settop(L, names - 1);
}

// Field values fetched per call of the bulk field fetcher.
constexpr int kBulkValues = 256;

// The n messages of an array (at idx) of a type read field by field, their field values fetched
// by the bulk loop a run of messages at a time. False (nothing written) when the stack has no
// room for a run.
bool EncodeMessagesBulk(Enc& e, const Type* t, const Field* f, int idx, int n, int depth) {
  lua_State* L = e.L;
  const Type* sub = f->sub;
  int nf = static_cast<int>(sub->fields.size());
  int per = std::max(1, kBulkValues / std::max(1, nf));
  if (nf == 0 || nf > kBulkFieldsMax || !lua_checkstack(L, std::min(n, per) * nf + 12)) return false;
  lua_rawgeti(L, LUA_REGISTRYINDEX, sub->namesRef);
  int names = lua_gettop(L);
  for (int k = 1; k <= n;) {
    int j = std::min(n, k + per - 1);
    int got = BulkFields(L, e.S, idx, k, j, names, nf);
    for (int m = 0; m < got; ++m) {
      PutFieldTag(e, f);
      size_t mark = BeginLength(e);
      EnterMessage(e, sub, depth + 1);
      int first = names + 1 + m * nf;
      for (const Field& sf : sub->fields) EncodeFieldAt(e, sub, sf, first + sf.idx - 1, depth + 1);
      EndLength(e, mark);
    }
    lua_settop(L, names);
    k += got;
    if (k <= j) {  // not a table: the error
      lua_rawgeti(L, idx, k);
      if (lua_isnil(L, -1)) FailField(L, "encode", t, f, "nil at array index %d", k);
      EncodeValue(e, t, f, lua_gettop(L), true, false, depth);
      lua_settop(L, names);
      ++k;
    }
  }
  lua_settop(L, names - 1);
  return true;
}

void EncodeArray(Enc& e, const Type* t, const Field* f, int idx, int depth) {
  lua_State* L = e.L;
  int n = static_cast<int>(lua_objlen(L, idx));
  if (n == 0) return;
  bool packed = f->packed && Packable(f->type);
  bool fixedWidth = f->wire == 1 || f->wire == 5;
  size_t mark = 0;
  if (packed) {
    PutTag(e, f->number, 2);
    if (fixedWidth)  // the length is known
      PutVarint(e, static_cast<uint64_t>(n) * (f->wire == 1 ? 8 : 4));
    else
      mark = BeginLength(e);
  }
  if (n >= kBulkFrom && Packable(f->type) && e.bulk.Get()) {
    switch (f->type) {
#define PB_BULK(T) case T: EncodeBulk<T>(e, t, f, idx, n, packed, depth); break;
      PB_BULK(kInt32) PB_BULK(kUInt32) PB_BULK(kSInt32) PB_BULK(kFixed32) PB_BULK(kSFixed32)
      PB_BULK(kInt64) PB_BULK(kUInt64) PB_BULK(kSInt64) PB_BULK(kFixed64) PB_BULK(kSFixed64)
      PB_BULK(kDouble) PB_BULK(kFloat) PB_BULK(kBool) PB_BULK(kEnum)
#undef PB_BULK
      default: break;
    }
    if (packed && !fixedWidth) EndLength(e, mark);
    return;
  }
  if (f->type == kMessage && n >= kBulkMessagesFrom && ByField(e, f->sub) && e.bulk.Get() &&
      EncodeMessagesBulk(e, t, f, idx, n, depth))
    return;
  for (int i = 1; i <= n; i += kChunk) {
    int j = std::min(n, i + kChunk - 1);
    int base = lua_gettop(L);
    PushRange(e, idx, i, j);
    switch (f->type) {
#define PB_RUN(T) case T: EncodeRun<T>(e, t, f, base, i, j, packed, depth); break;
      PB_RUN(kInt32) PB_RUN(kUInt32) PB_RUN(kSInt32) PB_RUN(kFixed32) PB_RUN(kSFixed32)
      PB_RUN(kInt64) PB_RUN(kUInt64) PB_RUN(kSInt64) PB_RUN(kFixed64) PB_RUN(kSFixed64)
      PB_RUN(kDouble) PB_RUN(kFloat) PB_RUN(kBool) PB_RUN(kEnum) PB_RUN(kString) PB_RUN(kBytes)
#undef PB_RUN
      case kMessage: EncodeMessageRun(e, t, f, base, i, j, depth); break;
      default:
        for (int k = i; k <= j; ++k) {
          int vi = base + 1 + (k - i);
          if (lua_isnil(L, vi)) FailField(L, "encode", t, f, "nil at array index %d", k);
          EncodeValue(e, t, f, vi, !packed, false, depth);
        }
        break;
    }
    lua_settop(L, base);
  }
  if (packed && !fixedWidth) EndLength(e, mark);
}

void EncodeField(Enc& e, const Type* t, const Field* f, int idx, int depth) {
  lua_State* L = e.L;
  if (f->map || f->repeated) {
    if (lua_type(L, idx) != LUA_TTABLE)
      FailField(L, "encode", t, f, "table expected, got %s", luaL_typename(L, idx));
    if (f->map)
      EncodeMap(e, t, f, idx, depth);
    else
      EncodeArray(e, t, f, idx, depth);
    return;
  }
  bool skipZero = f->skipZero && !e.S->opt.encodeDefaults;
  if (PutFast(e, f, idx, true, skipZero, depth) == kSlow) EncodeValue(e, t, f, idx, true, skipZero, depth);
}

}  // namespace

void Encode(lua_State* L, State* S, const Type* t, int idx) {
  Enc e(L, S);
  EncodeMessage(e, t, idx, 0);
  lua_pushlstring(L, e.buf ? e.buf : "", e.len);
}

}  // namespace lua_pb::detail
