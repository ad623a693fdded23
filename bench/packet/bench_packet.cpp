// Packet buffer throughput: one op writes a 64-field message into a new buffer, takes its bytes
// and reads every field back from a buffer over them. The floor does the same layout by hand
// (memcpy and byte swaps into one array). The ratio buffer / floor is printed at the end.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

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

void BM_PacketBuffer(benchmark::State& state) {
  const Fields in = MakeFields();
  for (auto _ : state) {
    shell::PacketBuffer out;
    for (int k = 0; k < kGroups; ++k) {
      out.WriteShort(in.s[k]);
      out.WriteInt(in.i[k]);
      out.WriteFloat(in.f[k]);
      out.WriteLong(in.l[k]);
    }
    shell::PacketBuffer reader(out.ToBytes());
    Fields back;
    for (int k = 0; k < kGroups; ++k) {
      back.s[k] = reader.ReadShort();
      back.i[k] = reader.ReadInt();
      back.f[k] = reader.ReadFloat();
      back.l[k] = reader.ReadLong();
    }
    benchmark::DoNotOptimize(back);
  }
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

void BM_HandWrittenFloor(benchmark::State& state) {
  const Fields in = MakeFields();
  for (auto _ : state) {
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
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kMessageBytes));
}
BENCHMARK(BM_HandWrittenFloor);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      if (run.error_occurred) continue;
      // With repetitions, the median stands for the benchmark.
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      times_[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatio() const {
    const auto a = times_.find("BM_PacketBuffer");
    const auto b = times_.find("BM_HandWrittenFloor");
    if (a == times_.end() || b == times_.end() || b->second <= 0) return;
    std::printf("ratio PacketBuffer / hand-written floor (64-field write + read): %.2f\n", a->second / b->second);
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio();
  benchmark::Shutdown();
  return 0;
}
