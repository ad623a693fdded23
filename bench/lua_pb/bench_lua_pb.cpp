// pb.encode and pb.decode beside libprotobuf's generated serialize and parse of the same message:
//   Role     a 1 KB player record (scalars, strings, 22 small messages, a packed list, a map)
//   Samples  many small repeated fields (packed numbers of every width, enums, short strings,
//            tiny messages)
// Each measure times a batch of ours and a batch of the reference's in turns (the order switching
// every round, CPU time of this thread), so both see the same machine load; the figures are the
// medians over the rounds, the ratio the median of the per-round ratios. The Lua side runs the
// calls from a Lua loop, as a script would. Last, one line per measure: the measure, ours, the
// reference's, the ratio and the goal.
//
// PB_BENCH_ROUNDS=N fixes the number of rounds (for profiling).
#include <benchmark/benchmark.h>

#include <google/protobuf/util/message_differencer.h>
#include <luajit-2.1/lua.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/common/paired.h"
#include "bench/common/result_line.h"
#include "bench_message.pb.h"
#include "host/lua_pb/lua_pb.h"

namespace {

constexpr int kBatch = 64;  // calls per side and round

bench::Role MakeRole() {
  bench::Role r;
  r.set_uid(1234567890123ull);
  r.set_name("Ayla the Swift");
  r.set_level(87);
  r.set_vip(9);
  r.set_exp(98765432100ll);
  r.set_gold(5000000000ll);
  r.set_diamond(32000);
  for (int i = 0; i < 22; ++i) {
    bench::Item* it = r.add_items();
    it->set_id(10000 + i * 37);
    it->set_count(i * 3 + 1);
    it->set_name("item_" + std::to_string(i) + "_gear");
    it->set_expire(1700000000ll + i * 86400);
    it->set_bound(i % 2 == 0);
  }
  for (int i = 0; i < 24; ++i) r.add_heroes(1000 + i * 7);
  const char* attrs[] = {"atk", "def", "hp", "crit", "dodge", "speed", "luck", "block"};
  for (int i = 0; i < 8; ++i) (*r.mutable_attrs())[attrs[i]] = 100 * (i + 1) + i;
  r.set_guild("Order of the Long Night");
  r.set_power(123456.789);
  r.set_online(true);
  for (int i = 0; i < 6; ++i) r.add_titles("title_number_" + std::to_string(i));
  r.mutable_pos()->set_x(12.5f);
  r.mutable_pos()->set_y(-3.25f);
  r.mutable_pos()->set_z(100.0f);
  return r;
}

bench::Samples MakeSamples() {
  bench::Samples s;
  for (int i = 0; i < 64; ++i) {
    s.add_ids(i * 13);
    s.add_deltas((i % 2 ? -1 : 1) * i);
    s.add_flags(static_cast<uint32_t>(i * 5));
    s.add_bits(i % 3 == 0);
    s.add_weights(0.25f * static_cast<float>(i));
    s.add_stamps(1700000000ll + i * 60);
    s.add_kinds(static_cast<bench::Kind>(i % 4));
    s.add_values(i * 1.5);
    s.add_hashes(static_cast<uint32_t>(i) * 2654435761u);
    s.add_offsets(-i * 1000);
  }
  for (int i = 0; i < 16; ++i) s.add_tags("tag" + std::to_string(i));
  for (int i = 0; i < 32; ++i) {
    bench::Cell* c = s.add_cells();
    c->set_x(i);
    c->set_y(-i);
  }
  return s;
}

std::string ReadSchema() {
  std::ifstream in(BENCH_DESCRIPTOR_SET, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The Lua state with the schema loaded, and for each message its bytes (from libprotobuf), the
// table pb.decode gives for them and Lua loops that encode or decode them n times.
struct LuaSide {
  lua_State* L;
  LuaSide() {
    L = luaL_newstate();
    luaL_openlibs(L);
    lua_pushcfunction(L, luaopen_pb);
    lua_call(L, 0, 1);
    lua_setglobal(L, "pb");
    std::string schema = ReadSchema();
    lua_pushlstring(L, schema.data(), schema.size());
    lua_setglobal(L, "schema");
    Run("assert(pb.load(schema), 'schema refused')");
  }
  ~LuaSide() { lua_close(L); }
  void Run(const char* code) {
    if (luaL_dostring(L, code)) {
      std::fprintf(stderr, "lua: %s\n", lua_tostring(L, -1));
      std::abort();
    }
  }
  // Runs the global function `fn` with n.
  void Call(const char* fn, int n) {
    lua_getglobal(L, fn);
    lua_pushinteger(L, n);
    if (lua_pcall(L, 1, 0, 0)) {
      std::fprintf(stderr, "lua: %s\n", lua_tostring(L, -1));
      std::abort();
    }
  }
  std::string GetString(const char* name) {
    lua_getglobal(L, name);
    size_t n = 0;
    const char* s = lua_tolstring(L, -1, &n);
    std::string out(s ? s : "", n);
    lua_pop(L, 1);
    return out;
  }
};

LuaSide& Lua() {
  static LuaSide side;
  return side;
}

// One message under test: libprotobuf's object and bytes, the Lua loops named after it.
template <typename Msg>
struct Subject {
  Msg msg;
  std::string bytes;
  std::string encodeLoop, decodeLoop;

  Subject(Msg m, const char* luaName, const char* type) : msg(std::move(m)), bytes(msg.SerializeAsString()) {
    LuaSide& lua = Lua();
    std::string key = luaName;
    encodeLoop = "encode_" + key;
    decodeLoop = "decode_" + key;
    lua_pushlstring(lua.L, bytes.data(), bytes.size());
    lua_setglobal(lua.L, ("bytes_" + key).c_str());
    std::string code = "local T, bytes = '" + std::string(type) + "', bytes_" + key +
                       "\nlocal encode, decode = pb.encode, pb.decode"
                       "\nlocal value = decode(T, bytes)"
                       "\nagain_" + key + " = encode(T, value)"
                       "\nfunction " + encodeLoop + "(n) for i = 1, n do encode(T, value) end end"
                       "\nfunction " + decodeLoop + "(n) for i = 1, n do decode(T, bytes) end end";
    lua.Run(code.c_str());
    // What Lua encodes from what it decoded is the same message (field order may differ).
    std::string again = lua.GetString(("again_" + key).c_str());
    Msg back;
    if (again.size() != bytes.size() || !back.ParseFromString(again) ||
        !google::protobuf::util::MessageDifferencer::Equals(back, msg)) {
      std::fprintf(stderr, "%s: pb.encode(pb.decode(bytes)) is not the message\n", type);
      std::exit(1);
    }
  }
};

Subject<bench::Role>& Role() {
  static Subject<bench::Role> s(MakeRole(), "role", ".bench.Role");
  return s;
}

Subject<bench::Samples>& Samples() {
  static Subject<bench::Samples> s(MakeSamples(), "samples", ".bench.Samples");
  return s;
}

template <typename Msg>
void Serialize(Subject<Msg>& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) {
    s.msg.SerializeToString(&out);
    benchmark::DoNotOptimize(out.data());
  }
}

template <typename Msg>
void Parse(Subject<Msg>& s, int n) {
  for (int i = 0; i < n; ++i) {
    Msg m;
    m.ParseFromString(s.bytes);
    benchmark::DoNotOptimize(&m);
  }
}

struct Measure {
  const char* id;    // the benchmark's name (for --benchmark_filter)
  const char* name;
  const char* reference;
  double goal;  // largest accepted ratio ours / reference
  std::function<void(int)> ours, theirs;
  double oursNs = 0, theirsNs = 0, ratio = 0;  // per call, medians of the last run
};

std::vector<Measure>& Measures() {
  static std::vector<Measure> m = [] {
    std::vector<Measure> v;
    v.push_back({"EncodeRole", "encode Role (1 KB)", "libprotobuf serialize", 3.0,
                 [](int n) { Lua().Call(Role().encodeLoop.c_str(), n); }, [](int n) { Serialize(Role(), n); }});
    v.push_back({"DecodeRole", "decode Role (1 KB)", "libprotobuf parse", 2.5,
                 [](int n) { Lua().Call(Role().decodeLoop.c_str(), n); }, [](int n) { Parse(Role(), n); }});
    v.push_back({"EncodeSamples", "encode Samples (small repeated fields)", "libprotobuf serialize", 3.0,
                 [](int n) { Lua().Call(Samples().encodeLoop.c_str(), n); }, [](int n) { Serialize(Samples(), n); }});
    v.push_back({"DecodeSamples", "decode Samples (small repeated fields)", "libprotobuf parse", 2.5,
                 [](int n) { Lua().Call(Samples().decodeLoop.c_str(), n); }, [](int n) { Parse(Samples(), n); }});
    return v;
  }();
  return m;
}

double ThreadNs() { return bench::ThreadSeconds() * 1e9; }

// One iteration: a batch of each side, the order switching every iteration.
void Paired(benchmark::State& st, Measure* m) {
  auto time = [](const std::function<void(int)>& f) {
    double t0 = ThreadNs();
    f(kBatch);
    return (ThreadNs() - t0) / kBatch;
  };
  m->ours(kBatch);  // warm both (traces, caches, buffers)
  m->theirs(kBatch);
  const bench::PairedFigures f = bench::PairedRounds(st, [&] { return time(m->ours); }, [&] { return time(m->theirs); });
  m->oursNs = f.ours;
  m->theirsNs = f.reference;
  m->ratio = f.ratio;
}

}  // namespace

int main(int argc, char** argv) {
  std::printf("Role: %zu bytes, Samples: %zu bytes\n", Role().bytes.size(), Samples().bytes.size());
  for (Measure& m : Measures()) bench::SetRounds(benchmark::RegisterBenchmark(m.id, &Paired, &m), "PB_BENCH_ROUNDS");
  bench::RunRegistered(argc, argv);
  for (const Measure& m : Measures()) {
    if (m.theirsNs <= 0) continue;  // filtered out
    bench::ResultLine(m.name, m.oursNs, m.reference, m.theirsNs, "ns", m.goal, m.ratio);
  }
  return 0;
}
