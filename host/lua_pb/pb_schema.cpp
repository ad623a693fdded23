// The schema registry of the "pb" module. Schemas are loaded through libprotobuf's DescriptorPool
// (which validates them); every message and enum type is then compiled into a compact Type that
// drives the codec.
#include "host/lua_pb/pb_schema.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace lua_pb::detail {

namespace {

// Discards the pool's messages. Builder learns of a refused file from the null that
// BuildFileCollectingErrors returns, and callers report only an offset.
class SilentErrors : public gp::DescriptorPool::ErrorCollector {
 public:
  void AddError(const std::string&, const std::string&, const gp::Message*, ErrorLocation,
                const std::string&) override {}
  void AddWarning(const std::string&, const std::string&, const gp::Message*, ErrorLocation,
                  const std::string&) override {}
};

// Releases the Lua registry references and nothing else. The memory belongs to the unique_ptr
// holding the type, so Retire and ReleaseDead free it after this call.
void DestroyType(lua_State* L, Type* t) {
  Unref(L, t->namesRef);
  Unref(L, t->defaultsRef);
  Unref(L, t->metaRef);
}

// ---------------------------------------------------------------------------------------------
// Compiling types and adding files

void CollectTypes(const gp::Descriptor* d, std::vector<const gp::Descriptor*>& msgs,
                  std::vector<const gp::EnumDescriptor*>& enums) {
  // The outer message comes before its nested ones. The entry types that protobuf generates for
  // map fields are nested messages too, so they are collected here and compiled like the rest.
  msgs.push_back(d);
  for (int i = 0; i < d->nested_type_count(); ++i) CollectTypes(d->nested_type(i), msgs, enums);
  for (int i = 0; i < d->enum_type_count(); ++i) enums.push_back(d->enum_type(i));
}

void CollectFile(const gp::FileDescriptor* fd, std::vector<const gp::Descriptor*>& msgs,
                 std::vector<const gp::EnumDescriptor*>& enums) {
  for (int i = 0; i < fd->message_type_count(); ++i) CollectTypes(fd->message_type(i), msgs, enums);
  for (int i = 0; i < fd->enum_type_count(); ++i) enums.push_back(fd->enum_type(i));
}

// Type names are stored with a leading dot: "pkg.Msg" becomes ".pkg.Msg". The type map, the
// cleared set and the Lua index share this form, so a name must pass through here before it is
// looked up in them.
std::string Dotted(const std::string& full) { return "." + full; }

using TypeMap = std::map<std::string, std::unique_ptr<Type>>;

// Looks a referenced type up among the types being compiled, then among those already loaded.
Type* Lookup(const std::string& name, TypeMap& fresh, TypeMap* loaded) {
  // The result is a plain pointer into a unique_ptr. It stays valid when the owner is moved to
  // another map, because the Type itself does not move.
  auto it = fresh.find(name);
  if (it != fresh.end()) return it->second.get();
  if (loaded) {
    it = loaded->find(name);
    if (it != loaded->end()) return it->second.get();
  }
  return nullptr;
}

// Expects a freshly constructed Field, since tagLen is counted up from its initial value. The
// types map must already hold every type of the batch, or f.sub is left null for a reference that
// is compiled later.
void CompileField(const gp::FieldDescriptor* fd, Field& f, TypeMap& types, TypeMap* loaded = nullptr) {
  f.name = fd->name();
  f.number = fd->number();
  f.type = static_cast<uint8_t>(fd->type());
  // The wire type follows from the element type alone, so the precomputed tag takes no account of
  // packing. That is recorded separately in f.packed.
  f.wire = static_cast<uint8_t>(WireTypeOf(f.type));
  // Precomputes the tag as a varint, low seven bits first. Field 16 with wire type 2 gives (16 <<
  // 3) | 2 = 130, stored as 0x82 0x01 with tagLen 2. The largest legal field number, 2^29 - 1,
  // needs five bytes.
  for (uint64_t v = (static_cast<uint64_t>(f.number) << 3) | f.wire;; v >>= 7) {
    f.tag[f.tagLen++] = static_cast<uint8_t>(v < 0x80 ? v : (v & 0x7F) | 0x80);
    if (v < 0x80) break;
  }
  std::memcpy(&f.tagWord, f.tag, f.tagLen);
  f.repeated = fd->is_repeated();
  f.packed = fd->is_packed();
  f.map = fd->is_map();
  // The "real" variant leaves out the synthetic oneof that protobuf wraps around a proto3 optional
  // field, so such a field is not treated as a oneof member.
  const gp::OneofDescriptor* oneof = fd->real_containing_oneof();
  if (oneof) {
    f.oneofIndex = oneof->index();
    f.oneofName = oneof->name();
  }
  bool message = f.type == kMessage || f.type == kGroup;
  bool proto3 = fd->file()->syntax() == gp::FileDescriptor::SYNTAX_PROTO3;
  // True for a plain proto3 scalar, where zero and unset mean the same. A proto3 optional field or
  // a oneof member has presence, so its zero must stay distinguishable.
  f.skipZero = proto3 && !f.repeated && !message && !fd->has_presence();
  // Covers singular scalars and enums outside a oneof. A proto2 optional int32 qualifies even
  // though it has presence; a proto3 optional int32 does not.
  f.takesDefault = !f.repeated && !message && !oneof && !(proto3 && fd->has_presence());
  if (fd->message_type()) f.sub = Lookup(Dotted(fd->message_type()->full_name()), types, loaded);
  if (fd->enum_type()) f.sub = Lookup(Dotted(fd->enum_type()->full_name()), types, loaded);
  // The descriptor offers only the parsed default, so the field is copied back to its proto form
  // to get the declared text. The switch below stores the parsed value, which is zero, empty or
  // the first enum value when nothing was declared.
  if (fd->has_default_value()) {
    gp::FieldDescriptorProto p;
    fd->CopyTo(&p);
    f.hasDeclaredDefault = true;
    f.declaredDefault = p.default_value();
  }
  switch (fd->cpp_type()) {
    // Widening through int64_t keeps the sign: -1 becomes 0xFFFFFFFFFFFFFFFF, the 64-bit pattern
    // protobuf uses for a negative int32. Enum numbers are widened the same way.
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
  // This table ends up in the registry under namesRef, and luaL_ref pops it, so the Lua stack is
  // left as it was. Enums map name to number and number to name; messages map the field's idx to
  // its name.
  lua_newtable(L);
  if (t->kind == Type::Enum) {
    size_t slots = 4;
    int bits = 2;
    // Doubles to a power of two at least twice the number of values, so probing always meets an
    // empty slot. Five values need 10 and get 16 slots, with bits 4 and keyShift 60.
    while (slots < t->values.size() * 2) {
      slots *= 2;
      ++bits;
    }
    if (S->ptrKeys) {
      t->keySlots.assign(slots, {nullptr, 0});
      t->keyShift = 64 - bits;
    }
    // Both bounds start at 0, so the range includes zero even if no value does. Values 1 and 5
    // give low 0, high 5 and six flags, of which those at 1 and 5 are set.
    int32_t low = 0, high = 0;
    for (const auto& v : t->values) {
      t->enumSorted.push_back(v.second);
      low = std::min(low, v.second);
      high = std::max(high, v.second);
    }
    std::sort(t->enumSorted.begin(), t->enumSorted.end());
    // The subtraction is done in 64 bits because an enum may span the whole int32 range. Exactly
    // one form survives: flags indexed by value - low for a narrow range, or the sorted list for a
    // wide one.
    if (static_cast<int64_t>(high) - low < 4096) {
      t->enumLow = low;
      t->enumNamed.assign(static_cast<size_t>(static_cast<int64_t>(high) - low + 1), 0);
      for (int32_t v : t->enumSorted) t->enumNamed[static_cast<size_t>(static_cast<int64_t>(v) - low)] = 1;
      t->enumSorted.clear();
    }
    for (const auto& v : t->values) {
      lua_pushlstring(L, v.first.data(), v.first.size());
      if (S->ptrKeys) {  // the names table keeps the string, so its identity stays valid
        const void* key = lua_topointer(L, -1);
        size_t mask = slots - 1;
        size_t h = Type::Hash(key, t->keyShift);
        while (t->keySlots[h].first && t->keySlots[h].first != key) h = (h + 1) & mask;
        t->keySlots[h] = {key, v.second};
      }
      lua_pushnumber(L, v.second);
      lua_rawset(L, -3);
      // With A = 1 and B = 1 both names map to 1, but the entry for 1 stays "A". Without this test
      // the last alias would replace it.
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
  // Field numbers below 4096 index a vector directly, where 0 means no such field; this works
  // because idx starts at 1. One larger number moves the whole message to the sparse map. A
  // message without fields still gets one dense entry, so an empty vector means sparse.
  if (maxNumber < 4096) t->dense.assign(maxNumber + 1, 0);
  for (Field& f : t->fields) {
    lua_pushlstring(L, f.name.data(), f.name.size());
    // The key is an address, not the text. Storing the string in the names table on the next line
    // keeps it alive for as long as namesRef is held, so the address is not reused for another
    // string.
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
  // Two passes are needed because messages may refer to each other or to themselves. All Type
  // objects are created first, so the field pass can resolve a reference in either direction.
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
    // Fields are ordered by number, not by declaration, and idx follows that order: numbers 5, 1,
    // 3 get idx 3, 1, 2. Thus fields[idx - 1] is the field with that idx.
    std::sort(fds.begin(), fds.end(), [](auto* a, auto* c) { return a->number() < c->number(); });
    t->fields.resize(fds.size());
    for (size_t i = 0; i < fds.size(); ++i) {
      CompileField(fds[i], t->fields[i], types, loaded);
      t->fields[i].idx = static_cast<int>(i) + 1;
      if (t->fields[i].takesDefault) t->defaultFields.push_back(t->fields[i].idx);
    }
  }
}

// kUnvisited must remain the zero value, because looking up a new name in the status map creates
// it as zero. kPending marks a file that waits for an import and is not an error; kBroken makes
// the whole load fail.
enum BuildStatus { kUnvisited, kBuilding, kBuilt, kPending, kBroken };

// Builds files depth first, imports before importers, and remembers each outcome. byName points
// into the caller's vector, which must not grow or shrink while the builder is in use.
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
      // Broken outranks pending, whatever the order of the imports. In a cycle such as a, b, a,
      // the inner visit returns kBroken and each file on the way back out becomes broken too.
      BuildStatus ds = Build(dep);
      if (ds == kBroken) result = kBroken;
      else if (ds == kPending && result == kBuilt) result = kPending;
    }
    // The pool is asked only once all imports are built, since it refuses a file whose imports it
    // lacks. A pending file therefore leaves no trace in the pool and can be tried again later.
    if (result == kBuilt && !pool->BuildFileCollectingErrors(*fp, &errors)) result = kBroken;
    status[name] = result;
    return result;
  }
};

// Rebuilds the pool from the accepted files alone (after a refused incremental load).
void RebuildPool(State* S) {
  // A DescriptorPool cannot unload a file, so files built before the refusal would linger in the
  // old pool. Compiled types hold copies of names and defaults, so they survive the exchange.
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
  // All files are appended before their addresses are taken below, as growing the vector could
  // move them.
  for (auto* in : added) S->files.push_back(in->first);
  Builder b;
  b.pool = S->pool.get();
  std::set<std::string> before;
  for (const auto& f : S->files) {
    b.byName[f.name()] = &f;
    // Files already in the pool count as built and are not compiled again. A file kept from an
    // earlier load but missing from the pool was pending, and gets another chance now that more
    // files are present.
    if (S->pool->FindFileByName(f.name())) {
      b.status[f.name()] = kBuilt;
      before.insert(f.name());
    }
  }
  for (const auto& f : S->files) {
    // The broken file may be an old pending one whose import has just arrived. It has no offset in
    // this input, so the first added file is reported instead.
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
  // References to types from earlier loads resolve through S->types, so new fields point at the
  // existing Type objects.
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
    // Set when a known file arrives with different content, or a new name occurs twice. Neither
    // can be added to an existing pool, so both go through the full rebuild below.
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
  // Work proceeds on a copy, so a failure returns with the state untouched.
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
    // Recorded for identical files as well, which is how reloading one marks its types as fresh
    // and restores those that were cleared. If a name occurs twice, the later file and its offset
    // win.
    offsetOf[name] = in.second;
  }
  // The failure path below reads incoming.front(), so an empty list must not get that far.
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
  // Nothing loaded is passed in, so the new types refer only to each other and never to the old
  // ones retired below.
  CompileTypes(msgs, enums, types, nullptr);

  // Commit.
  std::vector<std::unique_ptr<Type>> retired;
  // A type that was cleared and not reloaded leaves the map but stays alive in retired, because
  // fields of other types may still point to it through sub.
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
    // The old type gives up its reference, so that retiring it does not release the table the new
    // type now uses.
    if (old != S->types.end() && old->second->userDefaults) {  // keep a script's defaults table
      kv.second->defaultsRef = old->second->defaultsRef;
      kv.second->userDefaults = true;
      old->second->defaultsRef = LUA_NOREF;
    }
  }
  for (auto& t : retired) FinishType(L, S, t.get());
  // Old types go only after their defaults tables have been handed over. The index still holds
  // their addresses until RefillIndex runs, which in turn needs the new S->types in place.
  for (auto& kv : S->types) Retire(L, S, kv.second);
  for (auto& t : S->retired) Retire(L, S, t);
  S->types = std::move(types);
  S->retired = std::move(retired);
  S->files = std::move(files);
  S->pool = std::move(pool);
  RefillIndex(L, S);
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Lifetime of compiled types

void DropGeneratedDefaults(lua_State* L, State* S) {
  for (auto& kv : S->types) {
    Type* t = kv.second.get();
    // Defaults tables supplied by a script are kept, while metaRef is released for all types in
    // the map.
    if (!t->userDefaults) Unref(L, t->defaultsRef);
    Unref(L, t->metaRef);
    t->exposed = false;
  }
}

// Takes ownership and leaves t null. While S->busy is set the type is parked in S->dead, as
// running code may still use it, and ReleaseDead destroys it later.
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

// ---------------------------------------------------------------------------------------------
// The type index

void RefillIndex(lua_State* L, State* S) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, S->indexRef);
  int idx = lua_gettop(L);
  // Empties the table in place, so indexRef stays valid. Lua allows setting an existing key to nil
  // during lua_next; the key is duplicated first because the next step needs the original.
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

// Accepts a name with or without the leading dot. arg must be an absolute stack index, since it is
// used again after the index table is pushed. Returns null for an unknown name or a value that is
// neither string nor number.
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

// ---------------------------------------------------------------------------------------------
// Loading

void CheckNotLoading(lua_State* L, State* S) {
  if (S->loading) Fail(L, "pb: schemas cannot change while they are being changed (finalizer?)");
}

// Reads a serialized FileDescriptorSet and pushes two results: true and the input length, or false
// and the zero-based offset of the offending entry. Files are only collected during parsing, so
// malformed input leaves the schema unchanged. Empty input succeeds with length 0.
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
    // Offsets point at an entry's tag, not its payload. If the first file has 200 bytes, its tag
    // takes one byte and its length two, so the second file is at offset 203.
    size_t off = static_cast<size_t>(p - begin);
    uint64_t tag, v;
    if (!GetVarint(p, e, tag) || (tag >> 3) == 0) return failAt(off);
    int wire = static_cast<int>(tag & 7);
    if (tag >> 3 == 1 && wire == 2) {
      // The length is compared with the bytes left before p moves, so p never passes e.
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

}  // namespace lua_pb::detail
