// The scroll views' position index against a plain prefix sum: a list of operations (set the
// count, set a size, recompute, ask a start, find the item at a position) on both, with the
// answers compared (float sums, so within a tolerance proportional to the total).
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "src/ui/scroll/item_position_index.h"

using shell::ItemPositionIndex;

namespace {

[[noreturn]] void Fail(const char* what, int index, double want, double got) {
  std::fprintf(stderr, "position index: %s (item %d: model %.9g, index %.9g)\n", what, index, want, got);
  std::abort();
}

struct Model {
  float defaultSize;
  std::vector<double> sizes;
  // Items added inside the last group of 100 when the count grows count with 0 until set; those
  // in new groups count with the default size.
  void SetCount(int n) {
    if (n < 0) n = 0;
    const std::size_t old = sizes.size();
    const std::size_t lastGroupEnd = (old + 99) / 100 * 100;
    sizes.resize(static_cast<std::size_t>(n));
    for (std::size_t i = old; i < sizes.size(); ++i) sizes[i] = i < lastGroupEnd ? 0.0 : defaultSize;
  }
  double Start(int index) const {
    double s = 0;
    for (int i = 0; i < index; ++i) s += sizes[static_cast<std::size_t>(i)];
    return s;
  }
  double Total() const { return Start(static_cast<int>(sizes.size())); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const float defaultSize = static_cast<float>(in.ConsumeIntegralInRange<int>(0, 64));
  ItemPositionIndex index(defaultSize);
  Model model{defaultSize, {}};
  int ops = 0;
  while (in.remaining_bytes() > 0 && ops++ < 200) {
    const int n = static_cast<int>(model.sizes.size());
    const double tolerance = 1e-3 * (1.0 + model.Total());
    switch (in.ConsumeIntegralInRange<int>(0, 5)) {
      case 0: {
        const int count = in.ConsumeIntegralInRange<int>(-5, 1200);
        index.SetItemCount(count);
        model.SetCount(count);
        if (index.ItemCount() != static_cast<int>(model.sizes.size())) Fail("item count", count, model.sizes.size(), index.ItemCount());
        break;
      }
      case 1: {
        if (n == 0) break;
        const int i = in.ConsumeIntegralInRange<int>(0, n - 1);
        const float s = static_cast<float>(in.ConsumeIntegralInRange<int>(0, 400)) / 4;
        const float total = index.SetItemSize(i, s);
        model.sizes[static_cast<std::size_t>(i)] = s;
        if (std::fabs(total - model.Total()) > tolerance) Fail("total after a size", i, model.Total(), total);
        break;
      }
      case 2:
        index.Recompute(in.ConsumeBool());
        break;
      case 3: {
        if (n == 0) break;
        const int i = in.ConsumeIntegralInRange<int>(0, n - 1);
        const float got = index.GetItemStart(i);
        if (std::fabs(got - model.Start(i)) > tolerance) Fail("item start", i, model.Start(i), got);
        break;
      }
      case 4: {
        const double total = model.Total();
        const float p = static_cast<float>(total * in.ConsumeProbability<double>());
        int found = -1;
        float start = 0;
        const bool ok = index.FindItemAt(p, found, start);
        if (n == 0) {
          // An empty list answers item 0 at 0.
          if (!ok || found != 0 || start != 0) Fail("an empty list's answer", found, 0, start);
        } else if (ok) {
          if (found < 0 || found >= n) Fail("an item found outside the list", found, n, found);
          const double s = model.Start(found);
          if (std::fabs(start - s) > tolerance) Fail("start of the item found", found, s, start);
          if (p + tolerance < s || p - tolerance > s + model.sizes[static_cast<std::size_t>(found)])
            Fail("the item found does not cover the position", found, p, start);
        }
        break;
      }
      case 5: {
        // Negative indexes and indexes past the last group raise out_of_range (inside the last
        // group the owner's item count is not checked again).
        const int groupsEnd = (n + 99) / 100 * 100;
        const int i = in.ConsumeBool() ? -1 - in.ConsumeIntegralInRange<int>(0, 3) : groupsEnd + in.ConsumeIntegralInRange<int>(0, 3);
        bool raised = false;
        try {
          (void)index.GetItemStart(i);
        } catch (const std::out_of_range&) {
          raised = true;
        }
        if (!raised) Fail("an index out of range did not raise", i, 0, 0);
        break;
      }
    }
  }
  return 0;
}
