// The decoder of the "pb" module. Malformed or truncated bytes raise errors naming the type and
// field; fields the wire lacks get the defaults the options ask for. Long packed runs are stored
// by the bulk loops (pb_bulk.h).
#include "host/lua_pb/pb_decode.h"

#include "host/lua_pb/pb_bulk.h"

#include <cassert>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace lua_pb::detail {

namespace {

// ---------------------------------------------------------------------------------------------
// 64-bit values as "#" strings

// Numbers up to 2^53 in magnitude; beyond that (where doubles are no longer exact) the value's
// exact "#" text, which encoding takes back to the same bits.
constexpr uint64_t kExactInDouble = 1ull << 53;

void Push64(lua_State* L, const State* S, uint64_t bits, bool isSigned) {
  char text[32];
  switch (S->opt.int64) {
    case kAsNumber:
      if (isSigned ? (static_cast<int64_t>(bits) >= -static_cast<int64_t>(kExactInDouble) &&
                      static_cast<int64_t>(bits) <= static_cast<int64_t>(kExactInDouble))
                   : bits <= kExactInDouble) {
        lua_pushnumber(L, isSigned ? static_cast<double>(static_cast<int64_t>(bits)) : static_cast<double>(bits));
        return;
      }
      [[fallthrough]];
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
// Decoding

struct Dec {
  lua_State* L;
  State* S;
  const uint8_t* begin;
  BulkClaim* bulk = nullptr;  // for long packed runs
};

// A stack slot of the message being decoded that holds the names table of the enum type used
// last, so that runs of enum values fetch it once.
struct EnumSlot {
  int slot;
  const Type* type;
};

void PushEnum(Dec& d, const Type* et, int32_t v, EnumSlot* es) {
  lua_State* L = d.L;
  if (d.S->opt.enumAsName && et->EnumHasName(v)) {
    if (es) {
      if (es->type != et) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, et->namesRef);
        lua_replace(L, es->slot);
        es->type = et;
      }
      lua_rawgeti(L, es->slot, v);
      return;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, et->namesRef);
    lua_rawgeti(L, -1, v);
    lua_remove(L, -2);
    return;
  }
  lua_pushnumber(L, v);
}

// Pushes a scalar read from the wire; wire type already checked.
void PushScalar(Dec& d, const Field* f, uint64_t v, EnumSlot* es = nullptr) {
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
    case kEnum: PushEnum(d, f->sub, static_cast<int32_t>(static_cast<uint32_t>(v)), es); break;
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

void PushDefault(Dec& d, const Field* f);
void GetMeta(lua_State* L, State* S, const Type* t);
const uint8_t* DecodeMessage(Dec& d, const Type* t, const uint8_t* p, const uint8_t* e, int ti, int depth,
                             int groupEnd, bool fresh = true, int names = 0);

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

// How many values of field f start at p (where its tag begins; the tag is tagLen bytes): the
// elements of a packed run, else the records in a row with the same tag. A size hint for a new
// array or map, never more than the bytes can hold.
int CountRun(const Field* f, const uint8_t* p, size_t tagLen, const uint8_t* e, int wire) {
  uint64_t len;
  if (wire == 2 && !f->map && Packable(f->type)) {  // packed
    const uint8_t* q = p + tagLen;
    if (!GetVarint(q, e, len) || len > static_cast<uint64_t>(e - q)) return 0;
    if (f->wire != 0) return static_cast<int>(len / (f->wire == 1 ? 8 : 4));
    int n = 0;
    for (const uint8_t* x = q; x < q + len; ++x) n += *x < 0x80;
    return n;
  }
  if (wire == 3 || wire == 4) return 0;
  int n = 0;
  const uint8_t* q = p;
  while (static_cast<size_t>(e - q) > tagLen && std::memcmp(q, p, tagLen) == 0) {
    q += tagLen;
    if (wire == 2) {
      if (!GetVarint(q, e, len) || len > static_cast<uint64_t>(e - q)) break;
      q += len;
    } else if (!ReadScalarBits(q, e, wire, len)) {
      break;
    }
    ++n;
  }
  return n;
}

// Fetches the table stored under field f of table ti, or creates it sized for the values that
// start at `at` (see CountRun); leaves it on the stack.
void FetchTable(lua_State* L, int names, int ti, const Field* f, const uint8_t* at, size_t tagLen,
                const uint8_t* e, int wire) {
  lua_rawgeti(L, names, f->idx);
  lua_rawget(L, ti);
  if (lua_type(L, -1) == LUA_TTABLE) return;
  lua_pop(L, 1);
  int count = CountRun(f, at, tagLen, e, wire);
  if (f->map)
    lua_createtable(L, 0, count);
  else
    lua_createtable(L, count, 0);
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
        CopyDefaults(L, d.S, f.sub);
      } else if (sm == kMetatableDefaults) {
        GetMeta(L, d.S, f.sub);
        lua_setmetatable(L, -2);
      }
    }
    lua_rawset(L, ti);
  }
}

// Packed runs of at least this many bytes go through the bulk loops when they can.
constexpr ptrdiff_t kBulkBytes = 24;

// The value of v as the bulk loops store it, when that is what PushScalar would push (a number,
// a bool as 1 / 0, a named enum's number with enum names on); false for the rest.
template <int T>
__attribute__((always_inline)) inline bool BulkValue(const Dec& d, const Field* f, uint64_t v, double* x) {
  switch (T) {
    case kInt32: case kSFixed32: *x = static_cast<int32_t>(static_cast<uint32_t>(v)); return true;
    case kUInt32: case kFixed32: *x = static_cast<uint32_t>(v); return true;
    case kSInt32: {
      uint32_t u = static_cast<uint32_t>(v);
      *x = static_cast<int32_t>((u >> 1) ^ (0u - (u & 1)));
      return true;
    }
    case kBool: *x = v != 0; return true;
    case kEnum: {
      int32_t n = static_cast<int32_t>(static_cast<uint32_t>(v));
      if (d.S->opt.enumAsName && !f->sub->EnumHasName(n)) return false;
      *x = n;
      return true;
    }
    case kDouble:  // NaNs are pushed one by one: Lua keeps them in a form of its own
      std::memcpy(x, &v, 8);
      return *x == *x;
    case kFloat: {
      uint32_t b = static_cast<uint32_t>(v);
      float fl;
      std::memcpy(&fl, &b, 4);
      *x = fl;
      return fl == fl;
    }
    default: break;
  }
  if (d.S->opt.int64 != kAsNumber) return false;
  if (T == kUInt64 || T == kFixed64) {
    if (v > kExactInDouble) return false;
    *x = static_cast<double>(v);
    return true;
  }
  int64_t i = T == kSInt64 ? static_cast<int64_t>((v >> 1) ^ (0 - (v & 1))) : static_cast<int64_t>(v);
  if (i < -static_cast<int64_t>(kExactInDouble) || i > static_cast<int64_t>(kExactInDouble)) return false;
  *x = static_cast<double>(i);
  return true;
}

// A packed run [p, pe) appended to the array at arr through the bulk loops: values gathered in
// the buffer and stored a run at a time; those BulkValue leaves are pushed one by one between.
template <int T>
void DecodePackedBulk(Dec& d, const Type* t, const Field* f, const uint8_t* p, const uint8_t* pe, int arr,
                      int& arrN, EnumSlot* es) {
  lua_State* L = d.L;
  constexpr int wire = T == kDouble || T == kFixed64 || T == kSFixed64 ? 1
                       : T == kFloat || T == kFixed32 || T == kSFixed32 ? 5 : 0;
  constexpr BulkKind kind = T == kBool ? kBulkBools : T == kEnum ? kBulkEnums : kBulkNumbers;
  bool names = kind == kBulkEnums && d.S->opt.enumAsName;
  if (names) lua_rawgeti(L, LUA_REGISTRYINDEX, f->sub->namesRef);
  int namesIdx = names ? lua_gettop(L) : 0;
  BulkKind use = kind == kBulkEnums && !names ? kBulkNumbers : kind;
  double* vals = d.S->bulk;
  int n = 0;
  auto flush = [&] {
    if (!n) return;
    BulkWrite(L, d.S, arr, arrN, n, use, namesIdx);
    arrN += n;
    n = 0;
  };
  while (p < pe) {
    uint64_t v;
    if (!ReadScalarBits(p, pe, wire, v)) FailField(L, "decode", t, f, "truncated packed array");
    if (BulkValue<T>(d, f, v, &vals[n])) {
      if (++n == kBulkMax) flush();
      continue;
    }
    flush();
    PushScalar(d, f, v, es);
    lua_rawseti(L, arr, ++arrN);
  }
  flush();
  if (namesIdx) lua_settop(L, namesIdx - 1);
}

// The values of a packed run [p, pe) appended to the array at arr.
template <int T>
void DecodePacked(Dec& d, const Type* t, const Field* f, const uint8_t* p, const uint8_t* pe, int arr, int& arrN,
                  EnumSlot* es) {
  lua_State* L = d.L;
  constexpr int wire = T == kDouble || T == kFixed64 || T == kSFixed64 ? 1
                       : T == kFloat || T == kFixed32 || T == kSFixed32 ? 5 : 0;
  if (pe - p >= kBulkBytes && d.bulk && d.bulk->Get()) {
    DecodePackedBulk<T>(d, t, f, p, pe, arr, arrN, es);
    return;
  }
  while (p < pe) {
    uint64_t v;
    if (!ReadScalarBits(p, pe, wire, v)) FailField(L, "decode", t, f, "truncated packed array");
    switch (T) {
      case kInt32: case kSFixed32: lua_pushnumber(L, static_cast<int32_t>(static_cast<uint32_t>(v))); break;
      case kUInt32: case kFixed32: lua_pushnumber(L, static_cast<uint32_t>(v)); break;
      case kSInt32: {
        uint32_t u = static_cast<uint32_t>(v);
        lua_pushnumber(L, static_cast<int32_t>((u >> 1) ^ (0u - (u & 1))));
        break;
      }
      case kBool: lua_pushboolean(L, v != 0); break;
      default: PushScalar(d, f, v, es); break;
    }
    lua_rawseti(L, arr, ++arrN);
  }
}

// Decodes [p, e) into the table at ti, the top of the stack. For groups, stops at the matching
// end tag and returns the position after it. `names` is a stack slot holding the type's names
// table, or 0 to fetch it.
const uint8_t* DecodeMessage(Dec& d, const Type* t, const uint8_t* p, const uint8_t* e, int ti, int depth,
                             int groupEnd, bool fresh, int names) {
  lua_State* L = d.L;
  assert(lua_gettop(L) == ti);
  if (depth > kMaxDepth) Fail(L, "decode %s: message nesting too deep", t->name.c_str());
  if (!lua_checkstack(L, 16)) Fail(L, "decode %s: stack overflow", t->name.c_str());
  int top = ti;
  if (!names) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, t->namesRef);
    names = ++top;
  }
  lua_settop(L, top + 3);
  int arr = top + 1;  // the array of the repeated field decoded last
  EnumSlot es{top + 2, nullptr};
  int subNames = top + 3;  // the names table of subType, for runs of repeated messages
  const Type* subType = nullptr;
  int keySlot = top + 4;  // where a singular field's key goes, its value above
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
      size_t tagLen = static_cast<size_t>(p - at);
      uint64_t len;
      if (!GetVarint(p, e, len) || len > static_cast<uint64_t>(e - p)) FailField(L, "decode", t, f, "truncated map entry");
      if (arrField != f->idx) {
        FetchTable(L, names, ti, f, at, tagLen, e, wire);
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
        FetchTable(L, names, ti, f, at, static_cast<size_t>(p - at), e, wire);
        lua_replace(L, arr);
        arrField = f->idx;
        arrN = static_cast<int>(lua_objlen(L, arr));
      }
      if (wire == 2 && Packable(f->type)) {
        uint64_t len;
        if (!GetVarint(p, e, len) || len > static_cast<uint64_t>(e - p)) FailField(L, "decode", t, f, "truncated packed array");
        const uint8_t* pe = p + len;
        switch (f->type) {
#define PB_PACKED(T) case T: DecodePacked<T>(d, t, f, p, pe, arr, arrN, &es); break;
          PB_PACKED(kInt32) PB_PACKED(kUInt32) PB_PACKED(kSInt32) PB_PACKED(kFixed32) PB_PACKED(kSFixed32)
          PB_PACKED(kInt64) PB_PACKED(kUInt64) PB_PACKED(kSInt64) PB_PACKED(kFixed64) PB_PACKED(kSFixed64)
          PB_PACKED(kDouble) PB_PACKED(kFloat) PB_PACKED(kBool) PB_PACKED(kEnum)
#undef PB_PACKED
          default: break;
        }
        p = pe;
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
      int sub = keySlot + 1;
      int subNamesSlot = 0;
      if (f->repeated) {
        sub = keySlot;
        if (subType != f->sub) {
          lua_rawgeti(L, LUA_REGISTRYINDEX, f->sub->namesRef);
          lua_replace(L, subNames);
          subType = f->sub;
        }
        subNamesSlot = subNames;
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
      const uint8_t* after = DecodeMessage(d, f->sub, p, se, sub, depth + 1, f->type == kGroup ? f->number : 0,
                                           subFresh, subNamesSlot);
      p = f->type == kMessage ? se : after;
    } else if (wire == 2) {
      uint64_t len;
      if (!GetVarint(p, e, len) || len > static_cast<uint64_t>(e - p)) FailField(L, "decode", t, f, "truncated string");
      lua_pushlstring(L, reinterpret_cast<const char*>(p), len);
      p += len;
    } else {
      uint64_t v;
      if (!ReadScalarBits(p, e, wire, v)) FailField(L, "decode", t, f, "truncated value");
      PushScalar(d, f, v, &es);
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
  lua_settop(L, ti);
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
    case kEnum: PushEnum(d, f->sub, static_cast<int32_t>(f->defBits), nullptr); break;
    case kInt64: case kSInt64: case kSFixed64: Push64(L, d.S, f->defBits, true); break;
    case kUInt64: case kFixed64: Push64(L, d.S, f->defBits, false); break;
    case kUInt32: case kFixed32: lua_pushnumber(L, static_cast<uint32_t>(f->defBits)); break;
    case kInt32: case kSInt32: case kSFixed32: lua_pushnumber(L, static_cast<int32_t>(f->defBits)); break;
    default: lua_pushnil(L); break;
  }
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

}  // namespace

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

void CopyDefaults(lua_State* L, State* S, const Type* t) {
  GetDefaults(L, S, t);
  lua_pushnil(L);
  while (lua_next(L, -2)) {
    lua_pushvalue(L, -2);
    lua_insert(L, -2);
    lua_rawset(L, -5);
  }
  lua_pop(L, 1);
}

void Decode(lua_State* L, State* S, const Type* t, const char* data, size_t n, int ti, bool fresh) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(data);
  BulkClaim bulk(L, S);
  Dec d{L, S, p, &bulk};
  DecodeMessage(d, t, p, p + n, ti, 0, 0, fresh);
}

}  // namespace lua_pb::detail
