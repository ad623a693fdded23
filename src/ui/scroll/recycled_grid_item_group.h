#pragma once
// RecycledGridItemGroup: the shown items of one row (when the grid fixes its column count) or of
// one column (when it fixes its row count), chained First -> Last through the items' Next links
// and back through Prev. The view keeps the chain ordered by column (row groups) or by row
// (column groups) without gaps.

#include "host/engine/core/object.h"
#include "src/ui/scroll/recycled_grid_item.h"

namespace shell {

class RecycledGridItemGroup {
 public:
  int Count() const { return count_; }
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int index) { groupIndex_ = index; }
  RecycledGridItem* First() const { return first_.get(); }
  RecycledGridItem* Last() const { return last_.get(); }

  // The first item of the chain with that column (row); nothing when none has it.
  RecycledGridItem* FindByColumn(int column) const;
  RecycledGridItem* FindByRow(int row) const;
  // The new item takes the old one's place in the chain; Count and the old item's links stay.
  void Replace(RecycledGridItem* oldItem, RecycledGridItem* newItem);
  void AddFirst(RecycledGridItem* item);
  void AddLast(RecycledGridItem* item);
  // The removed item keeps its own links (recycling clears them); nothing for an empty group.
  RecycledGridItem* RemoveFirst();
  RecycledGridItem* RemoveLast();
  // RemoveFirst for an item whose links are cleared next: the group's handle to it is handed out,
  // and its link to the next item becomes the group's handle (so it reads null), none copied.
  engine::Ref<RecycledGridItem> TakeFirst();
  // Unlinks every item of the chain and empties the group.
  void Clear();

 private:
  int count_ = 0;
  int groupIndex_ = -1;
  engine::Ref<RecycledGridItem> first_;
  engine::Ref<RecycledGridItem> last_;
};

}  // namespace shell
