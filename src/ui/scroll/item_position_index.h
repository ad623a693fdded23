#pragma once
// ItemPositionIndex: the sizes of the items of a long list along its scroll axis, in groups of
// 100 (ItemSizeBlock), with lazily recomputed positions and a bisection search for the item at a
// position. An item whose size was never set counts with the default size (items that come into
// range inside the former last group when the count grows count with 0 until they are set).
//
// Sizes, and positions inside a group, are 32-bit floats starting at 0 for the first item; the
// sums over groups (each group's Total, Start and End, and TotalSize) are kept in double, so that
// a position a million items down is still the sum of the sizes before it, rounded once. A size
// change touches one group (sums by difference, prefix sums from the changed index on);
// Recompute(false) brings at most two stale groups up to date per call. GetItemStart and
// FindItemAt bring up to date every stale group up to the last one they read (a group's start
// depends only on the groups before it), so a query near the front of a long list whose tail
// is stale does not walk the tail; the answers are those of a full recompute.
//
// Invariants kept beyond the bare description: sizes beyond a group's Count are always 0,
// FirstDirty never exceeds Count, and FindItemAt only answers indexes below the item count.
// Index arguments out of range raise std::out_of_range.

#include <vector>

namespace shell {

class ItemSizeBlock {
 public:
  static constexpr int kCapacity = 100;

  // A full group of kCapacity items of defaultSize.
  void Init(int groupIndex, float defaultSize);
  // Records one size; returns the change of Total.
  double SetSize(int i, float size);
  // Items in use (1..kCapacity); sizes beyond the new count become 0.
  void SetCount(int n);
  // Total = sum of the first Count sizes.
  void RecomputeTotal();
  // Starts from FirstDirty on.
  void RecomputeStarts();
  // Absolute start of item i (Start + Starts[i]).
  float GetItemStart(int i) const;
  // The item covering p (relative to the group's start; both ends inclusive), or -1.
  int FindIndex(float p);
  // Sizes[Count..kCapacity-1] = 0.
  void ClearTail();
  bool IsDirty() const { return FirstDirty < Count; }

  std::vector<float> Sizes;
  std::vector<float> Starts;
  int Count = 0;
  int FirstDirty = 0;
  double Total = 0;
  double Start = 0;
  double End = 0;
  int GroupIndex = 0;
  float DefaultSize = 0;
  int MaxSizedIndex = 0;

 private:
  void Check(int i) const;
};

class ItemPositionIndex {
 public:
  explicit ItemPositionIndex(float defaultSize) : DefaultSize(defaultSize) {}

  // Resizes to count items (negative counts as 0); every position becomes stale.
  void SetItemCount(int count);
  // Records one size; returns the new TotalSize.
  float SetItemSize(int index, float size);
  float GetItemStart(int index);
  // The item at a position and its start; false when none is found (see the class comment).
  bool FindItemAt(float position, int& index, float& start);
  // Brings stale groups up to date: all of them, or at most two.
  void Recompute(bool all);

  int ItemCount() const { return itemCount_; }

  std::vector<ItemSizeBlock> Groups;
  int FirstDirtyGroup = 2147483647;
  double TotalSize = 0;
  float DefaultSize = 20;
  int MaxSizedGroup = 0;

 private:
  ItemSizeBlock& Group(int index);
  // Brings the stale groups up to `last` (inclusive) up to date.
  void RecomputeThrough(int last);
  // Group g with its positions up to date (g in range).
  ItemSizeBlock& CurrentGroup(int g);
  int itemCount_ = 0;
};

}  // namespace shell
