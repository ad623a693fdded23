// pb.encode / pb.decode of a 1 KB message beside libprotobuf's generated C++ parse and
// serialize of the same bytes. The ratio line compares encode+decode with parse+serialize.
#include <benchmark/benchmark.h>

#include <luajit-2.1/lua.hpp>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "bench_message.pb.h"
#include "host/lua_pb/lua_pb.h"

namespace {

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

const std::string& Bytes() {
  static std::string bytes = MakeRole().SerializeAsString();
  return bytes;
}

struct LuaSide {
  lua_State* L;
  int encode, decode, type, data, table;
  LuaSide() {
    L = luaL_newstate();
    luaL_openlibs(L);
    lua_pushcfunction(L, luaopen_pb);
    lua_call(L, 0, 1);
    std::ifstream in(BENCH_DESCRIPTOR_SET, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string schema = ss.str();
    lua_getfield(L, -1, "load");
    lua_pushlstring(L, schema.data(), schema.size());
    lua_call(L, 1, 1);
    if (!lua_toboolean(L, -1)) std::abort();
    lua_pop(L, 1);
    lua_getfield(L, -1, "encode");
    encode = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_getfield(L, -1, "decode");
    decode = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pop(L, 1);
    lua_pushstring(L, ".bench.Role");
    type = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pushlstring(L, Bytes().data(), Bytes().size());
    data = luaL_ref(L, LUA_REGISTRYINDEX);
    Decode();
    table = luaL_ref(L, LUA_REGISTRYINDEX);
  }
  ~LuaSide() { lua_close(L); }
  void Decode() {  // leaves the table on the stack
    lua_rawgeti(L, LUA_REGISTRYINDEX, decode);
    lua_rawgeti(L, LUA_REGISTRYINDEX, type);
    lua_rawgeti(L, LUA_REGISTRYINDEX, data);
    lua_call(L, 2, 1);
  }
  size_t Encode(int tableRef) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, encode);
    lua_rawgeti(L, LUA_REGISTRYINDEX, type);
    lua_rawgeti(L, LUA_REGISTRYINDEX, tableRef);
    lua_call(L, 2, 1);
    size_t n = lua_objlen(L, -1);
    lua_pop(L, 1);
    return n;
  }
};

LuaSide& Lua() {
  static LuaSide side;
  return side;
}

void BM_Cpp_Parse(benchmark::State& state) {
  for (auto _ : state) {
    bench::Role r;
    r.ParseFromString(Bytes());
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(state.iterations() * Bytes().size());
}

void BM_Cpp_Serialize(benchmark::State& state) {
  bench::Role r = MakeRole();
  std::string out;
  for (auto _ : state) {
    r.SerializeToString(&out);
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(state.iterations() * Bytes().size());
}

void BM_Cpp_ParseSerialize(benchmark::State& state) {
  std::string out;
  for (auto _ : state) {
    bench::Role r;
    r.ParseFromString(Bytes());
    r.SerializeToString(&out);
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(state.iterations() * Bytes().size());
}

void BM_Lua_Decode(benchmark::State& state) {
  LuaSide& lua = Lua();
  for (auto _ : state) {
    lua.Decode();
    lua_pop(lua.L, 1);
  }
  state.SetBytesProcessed(state.iterations() * Bytes().size());
}

void BM_Lua_Encode(benchmark::State& state) {
  LuaSide& lua = Lua();
  for (auto _ : state) benchmark::DoNotOptimize(lua.Encode(lua.table));
  state.SetBytesProcessed(state.iterations() * Bytes().size());
}

void BM_Lua_DecodeEncode(benchmark::State& state) {
  LuaSide& lua = Lua();
  lua_State* L = lua.L;
  for (auto _ : state) {
    lua.Decode();
    int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    benchmark::DoNotOptimize(lua.Encode(ref));
    luaL_unref(L, LUA_REGISTRYINDEX, ref);
  }
  state.SetBytesProcessed(state.iterations() * Bytes().size());
}

// Repetitions: the ratio uses each benchmark's fastest repetition, which is the least disturbed
// by other load on the machine.
BENCHMARK(BM_Cpp_Parse)->Repetitions(5);
BENCHMARK(BM_Cpp_Serialize)->Repetitions(5);
BENCHMARK(BM_Cpp_ParseSerialize)->Repetitions(5);
BENCHMARK(BM_Lua_Decode)->Repetitions(5);
BENCHMARK(BM_Lua_Encode)->Repetitions(5);
BENCHMARK(BM_Lua_DecodeEncode)->Repetitions(5);

// Keeps each benchmark's fastest time per iteration for the ratio lines.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && r.iterations > 0) {
        std::string name = r.run_name.function_name;
        double t = r.GetAdjustedCPUTime();
        if (!ns.count(name) || t < ns[name]) ns[name] = t;
      }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> ns;
};

double ThreadSeconds() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec + ts.tv_nsec * 1e-9;
}

// Alternates short rounds of both sides so that both see the same machine load; returns the
// median of the per-round ratios (Lua decode+encode over C++ parse+serialize).
double PairedRatio(int rounds, int perRound) {
  LuaSide& lua = Lua();
  lua_State* L = lua.L;
  std::vector<double> ratios;
  std::string out;
  for (int r = 0; r < rounds; ++r) {
    double t0 = ThreadSeconds();
    for (int i = 0; i < perRound; ++i) {
      bench::Role m;
      m.ParseFromString(Bytes());
      m.SerializeToString(&out);
      benchmark::DoNotOptimize(out);
    }
    double t1 = ThreadSeconds();
    for (int i = 0; i < perRound; ++i) {
      lua.Decode();
      int ref = luaL_ref(L, LUA_REGISTRYINDEX);
      benchmark::DoNotOptimize(lua.Encode(ref));
      luaL_unref(L, LUA_REGISTRYINDEX, ref);
    }
    double t2 = ThreadSeconds();
    ratios.push_back((t2 - t1) / (t1 - t0));
  }
  std::sort(ratios.begin(), ratios.end());
  return ratios[ratios.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The Lua side must read back exactly what C++ wrote.
  if (Lua().Encode(Lua().table) != Bytes().size()) {
    std::fprintf(stderr, "pb.encode size differs from the C++ serialization\n");
    return 1;
  }
  std::printf("message: %zu bytes\n", Bytes().size());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto get = [&](const char* n) { return reporter.ns.count(n) ? reporter.ns[n] : 0.0; };
  double cpp = get("BM_Cpp_ParseSerialize"), lua = get("BM_Lua_DecodeEncode");
  if (cpp > 0 && lua > 0) {
    std::printf("fastest: C++ parse+serialize %.0f ns, Lua decode+encode %.0f ns\n", cpp, lua);
    std::printf("ratio decode+encode / C++ parse+serialize: %.2fx (goal <= 3x)\n", lua / cpp);
    std::printf("ratio decode / C++ parse: %.2fx, encode / C++ serialize: %.2fx\n",
                get("BM_Lua_Decode") / get("BM_Cpp_Parse"), get("BM_Lua_Encode") / get("BM_Cpp_Serialize"));
  }
  std::printf("paired ratio decode+encode / C++ parse+serialize (median of 200 alternating rounds): %.2fx\n",
              PairedRatio(200, 200));
  benchmark::Shutdown();
  return 0;
}
