/*
 * Keeps the shown items of one grid line as a doubly linked chain, with the links in the items and
 * the two ends and the count in the group. Changes at either end must update the neighbour's link,
 * the end handle and the count together.
 */
#include "src/ui/scroll/recycled_grid_item_group.h"

#include <utility>

namespace shell {

RecycledGridItem* RecycledGridItemGroup::FindByColumn(int column) const {
  for (RecycledGridItem* item = first_.get(); item; item = item->Next.get())
    if (item->Column == column) return item;
  return nullptr;
}

RecycledGridItem* RecycledGridItemGroup::FindByRow(int row) const {
  for (RecycledGridItem* item = first_.get(); item; item = item->Next.get())
    if (item->Row == row) return item;
  return nullptr;
}

// The old item's links must still name its neighbours when this is called, because they are where
// the new item's links come from. Whether the old item belongs to this group is not checked.
void RecycledGridItemGroup::Replace(RecycledGridItem* oldItem, RecycledGridItem* newItem) {
  if (!oldItem || !newItem || oldItem == newItem) return;
  RecycledGridItem* prev = oldItem->Prev.get();
  RecycledGridItem* next = oldItem->Next.get();
  newItem->Prev = prev;
  newItem->Next = next;
  if (prev) prev->Next = newItem;
  if (next) next->Prev = newItem;
  if (first_.get() == oldItem) first_ = newItem;
  if (last_.get() == oldItem) last_ = newItem;
}

void RecycledGridItemGroup::AddFirst(RecycledGridItem* item) {
  if (!item) return;
  item->Prev = nullptr;
  item->Next = nullptr;
  if (RecycledGridItem* first = first_.get()) {
    first->Prev = item;
    // The group's handle to the old first item becomes the new one's link to it.
    item->Next = std::move(first_);
    first_ = item;
  } else {
    first_ = last_ = item;
  }
  ++count_;
}

void RecycledGridItemGroup::AddLast(RecycledGridItem* item) {
  if (!item) return;
  item->Prev = nullptr;
  item->Next = nullptr;
  if (RecycledGridItem* last = last_.get()) {
    last->Next = item;
    // The group's handle to the old last item becomes the new one's link to it.
    item->Prev = std::move(last_);
    last_ = item;
  } else {
    first_ = last_ = item;
  }
  ++count_;
}

RecycledGridItem* RecycledGridItemGroup::RemoveFirst() {
  RecycledGridItem* item = first_.get();
  if (!item) return nullptr;
  // A single item is both first and last, so both handles must be emptied together.
  if (item == last_.get()) {
    first_ = last_ = nullptr;
  } else {
    RecycledGridItem* next = item->Next.get();
    first_ = next;
    if (next) next->Prev = nullptr;
  }
  --count_;
  return item;
}

engine::Ref<RecycledGridItem> RecycledGridItemGroup::TakeFirst() {
  RecycledGridItem* item = first_.get();
  if (!item) return nullptr;
  // The raw pointer read above stays usable for the comparison with last_ after the handle has
  // been moved out.
  engine::Ref<RecycledGridItem> taken = std::move(first_);
  if (item == last_.get()) {
    last_ = nullptr;
  } else {
    // The item's link to the next one becomes the group's handle to it.
    first_ = std::move(item->Next);
    if (RecycledGridItem* next = first_.get()) next->Prev = nullptr;
  }
  --count_;
  return taken;
}

RecycledGridItem* RecycledGridItemGroup::RemoveLast() {
  RecycledGridItem* item = last_.get();
  if (!item) return nullptr;
  if (item == first_.get()) {
    first_ = last_ = nullptr;
  } else {
    RecycledGridItem* prev = item->Prev.get();
    last_ = prev;
    if (prev) prev->Next = nullptr;
  }
  --count_;
  return item;
}

void RecycledGridItemGroup::Clear() {
  RecycledGridItem* item = first_.get();
  while (item) {
    // The next item is read before the links are cleared, or the walk would stop after one item.
    RecycledGridItem* next = item->Next.get();
    item->Prev = nullptr;
    item->Next = nullptr;
    item = next;
  }
  count_ = 0;
  first_ = last_ = nullptr;
}

}  // namespace shell
