/*
 * Maps item numbers to positions and back for a long list, using prefix sums in two levels: float
 * starts within each block and double starts across blocks. Size and count changes only adjust
 * totals and lower the dirty marks; the positions are rebuilt later, by Recompute or by the
 * queries themselves. A lookup bisects the groups first and then the items of the group it hits,
 * so both levels must be current for each group it reads. Everything before a dirty mark is valid,
 * which is what lets a rebuild start there.
 */
#include "src/ui/scroll/item_position_index.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace shell {

// --- ItemSizeBlock ---

void ItemSizeBlock::Check(int i) const {
  if (i < 0 || i >= kCapacity)
    throw std::out_of_range("ItemSizeBlock: item index " + std::to_string(i) + " is outside 0 to 99");
}

void ItemSizeBlock::Init(int groupIndex, float defaultSize) {
  GroupIndex = groupIndex;
  DefaultSize = defaultSize;
  Count = kCapacity;
  Sizes.assign(kCapacity, defaultSize != 0 ? defaultSize : 0.0f);
  Starts.assign(kCapacity, 0.0f);
  Total = static_cast<double>(defaultSize) * kCapacity;
  // With a default of 0 the zeroed starts are already right, so the block begins clean.
  FirstDirty = defaultSize == 0 ? kCapacity : 0;
  Start = End = 0;
  MaxSizedIndex = 0;
}

double ItemSizeBlock::SetSize(int i, float size) {
  Check(i);
  // Raised before the equality test, and on growth only: it is an upper bound for FindIndex, not
  // the exact last sized item.
  if (i > MaxSizedIndex && size > 0) MaxSizedIndex = i;
  float old = Sizes[static_cast<size_t>(i)];
  if (old == size) return 0;
  Sizes[static_cast<size_t>(i)] = size;
  if (i < FirstDirty) FirstDirty = i;
  const double change = static_cast<double>(size) - old;
  Total += change;
  return change;
}

void ItemSizeBlock::SetCount(int n) {
  n = std::clamp(n, 0, kCapacity);
  if (MaxSizedIndex > n - 1) MaxSizedIndex = std::max(0, n - 1);
  if (Count == n) return;
  // Items leaving the range keep no size (they count with 0 if they come back), and the starts
  // of items coming into range are stale.
  for (int i = n; i < Count; ++i) Sizes[static_cast<size_t>(i)] = 0;
  // Growing from 30 to 100 items marks 30, since starts past the old count were not maintained;
  // shrinking to n leaves at most n, so valid starts are kept.
  FirstDirty = std::min({FirstDirty, Count, n});
  Count = n;
  RecomputeTotal();
}

void ItemSizeBlock::RecomputeTotal() {
  double t = 0;
  for (int i = 0; i < Count; ++i) t += Sizes[static_cast<size_t>(i)];
  Total = t;
}

void ItemSizeBlock::RecomputeStarts() {
  if (FirstDirty < Count) {
    // Starts[0] stays 0 and has no predecessor, so the sum begins at 1 at the earliest.
    for (int i = std::max(1, FirstDirty); i < Count; ++i)
      Starts[static_cast<size_t>(i)] = Starts[static_cast<size_t>(i - 1)] + Sizes[static_cast<size_t>(i - 1)];
  }
  FirstDirty = Count;
}

float ItemSizeBlock::GetItemStart(int i) const {
  Check(i);
  return static_cast<float>(Start + Starts[static_cast<size_t>(i)]);
}

// Needs current starts. Both ends match, so on a shared edge the first midpoint to touch it wins:
// with 100 items of 20, p = 980 gives item 49, but p = 20 gives item 0.
int ItemSizeBlock::FindIndex(float p) {
  if (Count <= 0) return -1;
  int hi = Count - 1;
  if (DefaultSize == 0) {
    if (MaxSizedIndex < 0) MaxSizedIndex = 0;
    // Unsized items at the end all share one position and would match there. With sizes 10, 10 and
    // then zeros, p = 20 would hit item 49; the bound makes it item 1.
    hi = std::min(hi, MaxSizedIndex);
  }
  int lo = 0;
  while (true) {
    int mid = (lo + hi) / 2;
    float s = Starts[static_cast<size_t>(mid)];
    float e = s + Sizes[static_cast<size_t>(mid)];
    if (s <= p && p <= e) return mid;
    if (p > e) {
      if (mid >= hi) return -1;
      lo = mid + 1;
    } else {
      if (lo >= mid) return -1;
      hi = mid - 1;
    }
  }
}

void ItemSizeBlock::ClearTail() {
  for (int i = std::max(0, Count); i < kCapacity; ++i) Sizes[static_cast<size_t>(i)] = 0;
}

// --- ItemPositionIndex ---

ItemSizeBlock& ItemPositionIndex::Group(int index) {
  if (index < 0 || index >= static_cast<int>(Groups.size()))
    throw std::out_of_range("ItemPositionIndex: group " + std::to_string(index) + " does not exist");
  return Groups[static_cast<size_t>(index)];
}

void ItemPositionIndex::SetItemCount(int count) {
  if (count < 0) count = 0;
  FirstDirtyGroup = 0;
  TotalSize = 0;
  constexpr int kCap = ItemSizeBlock::kCapacity;
  // For 250 items this gives 3 groups with 50 in the last; for 200 it gives 2 with a full last
  // one. Rounding up this way cannot overflow near the largest int.
  const int needed = count / kCap + (count % kCap > 0 ? 1 : 0);
  const int lastCount = count % kCap >= 1 ? count % kCap : kCap;
  const int have = static_cast<int>(Groups.size());
  if (have > needed) {
    Groups.resize(static_cast<size_t>(needed));
  } else if (have < needed) {
    if (!Groups.empty()) Groups.back().ClearTail();
    Groups.reserve(static_cast<size_t>(needed));
    for (int g = have; g < needed; ++g) {
      Groups.emplace_back();
      Groups.back().Init(g, DefaultSize);
    }
  } else if (!Groups.empty()) {
    Groups.back().ClearTail();
  }
  itemCount_ = count;
  MaxSizedGroup = std::max(0, std::min(MaxSizedGroup, static_cast<int>(Groups.size()) - 1));
  if (Groups.empty()) return;
  // The former last group may have been partly filled, so it is widened here. Going from 250 to
  // 320 items, 250 to 299 count with 0 while 300 to 319 get the default size.
  for (size_t g = 0; g + 1 < Groups.size(); ++g) Groups[g].SetCount(kCap);
  Groups.back().SetCount(lastCount);
  double total = 0;
  for (const auto& g : Groups) total += g.Total;
  TotalSize = total;
}

float ItemPositionIndex::SetItemSize(int index, float size) {
  if (index < 0) throw std::out_of_range("ItemPositionIndex: item index " + std::to_string(index) + " is negative");
  const int g = index / ItemSizeBlock::kCapacity;
  const int i = index % ItemSizeBlock::kCapacity;
  ItemSizeBlock& block = Group(g);
  if (i >= block.Count)
    throw std::out_of_range("ItemPositionIndex: item index " + std::to_string(index) + " is beyond the item count");
  const double change = block.SetSize(i, size);
  if (change != 0 && g < FirstDirtyGroup) FirstDirtyGroup = g;
  TotalSize += change;
  if (g > MaxSizedGroup && size > 0) MaxSizedGroup = g;
  return static_cast<float>(TotalSize);
}

void ItemPositionIndex::Recompute(bool all) {
  if (FirstDirtyGroup >= static_cast<int>(Groups.size())) return;
  // The early return also keeps the + 1 from overflowing while FirstDirtyGroup has its initial
  // largest value.
  RecomputeThrough(all ? static_cast<int>(Groups.size()) - 1 : FirstDirtyGroup + 1);
}

void ItemPositionIndex::RecomputeThrough(int last) {
  const int end = std::min(last + 1, static_cast<int>(Groups.size()));
  // Ascending order matters: each Start reads the previous group's End, which is current because
  // the loop begins at the first stale group.
  for (int g = FirstDirtyGroup; g < end; ++g) {
    FirstDirtyGroup = g + 1;
    ItemSizeBlock& block = Groups[static_cast<size_t>(g)];
    block.RecomputeStarts();
    block.Start = g == 0 ? 0.0 : Groups[static_cast<size_t>(g - 1)].End;
    block.End = block.Start + block.Total;
  }
}

ItemSizeBlock& ItemPositionIndex::CurrentGroup(int g) {
  if (g >= FirstDirtyGroup) RecomputeThrough(g);
  return Groups[static_cast<size_t>(g)];
}

float ItemPositionIndex::GetItemStart(int index) {
  if (index < 0) throw std::out_of_range("ItemPositionIndex: item index " + std::to_string(index) + " is negative");
  const int g = index / ItemSizeBlock::kCapacity;
  Group(g);  // raises for an index beyond the groups
  return CurrentGroup(g).GetItemStart(index % ItemSizeBlock::kCapacity);
}

bool ItemPositionIndex::FindItemAt(float position, int& index, float& start) {
  index = 0;
  start = 0;
  // An empty list reports success with index 0 and start 0, so true does not prove that an item
  // exists.
  if (Groups.empty()) return true;
  if (!std::isfinite(position)) return false;
  int hi = static_cast<int>(Groups.size()) - 1;
  if (DefaultSize == 0) {
    if (MaxSizedGroup < 0) MaxSizedGroup = 0;
    hi = std::min(hi, MaxSizedGroup);
  }
  int lo = 0;
  while (true) {
    int mid = (lo + hi) / 2;
    // Each probe refreshes groups only up to mid. With default size 20 and 250 items, position
    // 2510 probes group 1 (2000 to 4000), finds item 25 at offset 510, and yields index 125 with
    // start 2500.
    ItemSizeBlock& block = CurrentGroup(mid);
    if (block.Start <= position && position <= block.End) {
      int i = block.FindIndex(position - block.Start);
      if (i < 0) return false;
      index = block.GroupIndex * ItemSizeBlock::kCapacity + i;
      start = block.GetItemStart(i);
      return true;
    }
    if (position > block.End) {
      if (mid >= hi) return false;
      lo = mid + 1;
    } else {
      if (lo >= mid) return false;
      hi = mid - 1;
    }
  }
}

}  // namespace shell
