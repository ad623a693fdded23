// The encoder of the "pb" module. Every value is checked against its field's type on the way
// out; the common singular fields take a short path (EncodeCommon).
#include "host/lua_pb/pb_encode.h"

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

}  // namespace

void Encode(lua_State* L, State* S, const Type* t, int idx) {
  Enc e(L, S);
  EncodeMessage(e, t, idx, 0);
  lua_pushlstring(L, e.buf ? e.buf : "", e.len);
}

}  // namespace lua_pb::detail
