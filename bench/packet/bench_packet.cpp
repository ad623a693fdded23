// Packet buffer throughput: one op writes a 64-field message into a new buffer, takes its bytes
// (handed over, not copied) and reads every field back from a buffer over them. The floor does
// the same layout by hand (memcpy and byte swaps into one array). After the usual table, paired
// rounds time both sides alternately; the last line gives the medians, the ratio and the goal.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>
#include <cstring>
#include <string>

#include "bench/common/result_line.h"
#include "src/net/byte_order.h"
#include "src/net/packet_buffer.h"

namespace {

// 64 fields: 16 x (short, int, float, long), plus nothing else; 16 * (2 + 4 + 4 + 8) = 288 bytes.
constexpr int kGroups = 16;
constexpr std::size_t kMessageBytes = kGroups * (2 + 4 + 4 + 8);

struct Fields {
  std::uint16_t s[kGroups];
  std::int32_t i[kGroups];
  float f[kGroups];
  std::int64_t l[kGroups];
};

Fields MakeFields() {
  Fields v{};
  for (int k = 0; k < kGroups; ++k) {
    v.s[k] = static_cast<std::uint16_t>(1000 + k);
    v.i[k] = -100000 * k + 7;
    v.f[k] = 0.5f * static_cast<float>(k) - 3.0f;
    v.l[k] = 0x0102030405060708ll * k;
  }
  return v;
}

// One message through the packet buffer.
inline void OursOnce(const Fields& in) {
  {
    shell::PacketBuffer out;
    for (int k = 0; k < kGroups; ++k) {
      out.WriteShort(in.s[k]);
      out.WriteInt(in.i[k]);
      out.WriteFloat(in.f[k]);
      out.WriteLong(in.l[k]);
    }
    shell::PacketBuffer reader(out.TakeBytes());
    Fields back;
    for (int k = 0; k < kGroups; ++k) {
      back.s[k] = reader.ReadShort();
      back.i[k] = reader.ReadInt();
      back.f[k] = reader.ReadFloat();
      back.l[k] = reader.ReadLong();
    }
    benchmark::DoNotOptimize(back);
  }
}

void BM_PacketBuffer(benchmark::State& state) {
  const Fields in = MakeFields();
  for (auto _ : state) OursOnce(in);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kMessageBytes));
}
BENCHMARK(BM_PacketBuffer);

template <typename T>
void Put(std::uint8_t*& p, T v) {
  std::memcpy(p, &v, sizeof v);
  p += sizeof v;
}
template <typename T>
T Get(const std::uint8_t*& p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  p += sizeof v;
  return v;
}

// The same message by hand.
inline void FloorOnce(const Fields& in) {
  {
    shell::Bytes wire(kMessageBytes);
    std::uint8_t* w = wire.data();
    for (int k = 0; k < kGroups; ++k) {
      Put(w, __builtin_bswap16(in.s[k]));
      Put(w, __builtin_bswap32(static_cast<std::uint32_t>(in.i[k])));
      Put(w, __builtin_bswap32(std::bit_cast<std::uint32_t>(in.f[k])));
      Put(w, in.l[k]);  // little-endian on the wire
    }
    benchmark::DoNotOptimize(wire.data());
    const std::uint8_t* r = wire.data();
    Fields back;
    for (int k = 0; k < kGroups; ++k) {
      back.s[k] = __builtin_bswap16(Get<std::uint16_t>(r));
      back.i[k] = static_cast<std::int32_t>(__builtin_bswap32(Get<std::uint32_t>(r)));
      back.f[k] = std::bit_cast<float>(__builtin_bswap32(Get<std::uint32_t>(r)));
      back.l[k] = Get<std::int64_t>(r);
    }
    benchmark::DoNotOptimize(back);
  }
}

void BM_HandWrittenFloor(benchmark::State& state) {
  const Fields in = MakeFields();
  for (auto _ : state) FloorOnce(in);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kMessageBytes));
}
BENCHMARK(BM_HandWrittenFloor);

// Paired rounds: each round times a batch of ours and then a batch of the floor, so both see the
// same machine load; the medians of the per-message times and of the per-round ratios are kept.
struct Paired {
  double ours = 0, floor = 0, ratio = 0;
};
Paired MeasurePaired() {
  using Clock = std::chrono::steady_clock;
  const Fields in = MakeFields();
  constexpr int kRounds = 101, kBatch = 4000;
  std::vector<double> ours, floor, ratio;
  for (int r = 0; r < kRounds; ++r) {
    const auto t0 = Clock::now();
    for (int i = 0; i < kBatch; ++i) OursOnce(in);
    const auto t1 = Clock::now();
    for (int i = 0; i < kBatch; ++i) FloorOnce(in);
    const auto t2 = Clock::now();
    const double a = std::chrono::duration<double, std::nano>(t1 - t0).count() / kBatch;
    const double b = std::chrono::duration<double, std::nano>(t2 - t1).count() / kBatch;
    ours.push_back(a);
    floor.push_back(b);
    ratio.push_back(a / b);
  }
  auto median = [](std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  return {median(ours), median(floor), median(ratio)};
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const Paired p = MeasurePaired();
  constexpr double kGoal = 1.5;
  bench::ResultLine("packet buffer, 64-field write + read", p.ours, "hand-written floor", p.floor, "ns", kGoal, p.ratio);
  return 0;
}
