/*
 * Generates random groups of records on Awake and serves them by group and item index, and
 * separately translates flat row numbers into group entries. Generate and InsertItem both build
 * records through RandomRecord, so generated and inserted records get the same value ranges and
 * description format. On the list side, the setters store the new value and set dirty_; Recompute
 * rebuilds the row ranges at the next row query. Nothing here links the two sides: InsertItem does
 * not touch any DemoItemList.
 */
#include "src/samples/scroll/demo_group_data.h"

#include <algorithm>

#include "host/engine/core/game_object.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/math/random.h"
#include "src/samples/scroll/demo_sprite_table.h"
#include "src/samples/scroll/names.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(DemoGroupData, "DemoGroupData", engine::MonoBehaviour) {
  t.Field("GroupCount", &DemoGroupData::GroupCount).Field("ItemsPerGroup", &DemoGroupData::ItemsPerGroup);
}

engine::Ref<DemoGroupData> DemoGroupData::instance_;

namespace {

// Gives an empty name while there is no sprite table, so records can still be generated without
// one.
std::string IconName(int index) {
  DemoSpriteTable* table = DemoSpriteTable::Instance();
  return table ? table->GetSpriteNameByIndex(index) : std::string();
}

// A record of that name; icon, stars and number drawn in that order.
std::shared_ptr<DemoItemRecord> RandomRecord(std::string name) {
  auto r = std::make_shared<DemoItemRecord>();
  // Built before the next line moves name into the record; after that move its contents can no
  // longer be relied on.
  r->Description = std::string(demo_names::kGroupDescriptionPrefix) + name;
  r->Name = std::move(name);
  r->IconName = IconName(engine::Random::Range(0, demo_names::kIconSpriteCount));
  r->StarCount = engine::Random::Range(0, 6);
  r->Number = engine::Random::Range(20, 999);
  return r;
}

}  // namespace

void DemoItemCollection::Add(std::shared_ptr<DemoItemRecord> record) { Items.push_back(std::move(record)); }

DemoItemRecord* DemoItemCollection::GetItem(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return Items[static_cast<size_t>(index)].get();
}

DemoGroupData::~DemoGroupData() = default;

DemoGroupData* DemoGroupData::Instance() {
  if (!instance_) instance_ = engine::GameObject::FindObjectOfType<DemoGroupData>();
  return instance_.get();
}

void DemoGroupData::Awake() { Generate(); }

void DemoGroupData::Generate() {
  // Destroys the old groups, so pointers handed out earlier by GetCollection dangle from here on.
  // With a GroupCount of 0 or less the data then stays empty.
  Collections.clear();
  if (GroupCount <= 0) return;
  const std::string prefix(demo_names::kItemNamePrefix);
  for (int i = 0; i < GroupCount; ++i) {
    auto group = std::make_unique<DemoItemCollection>();
    group->Name = prefix + std::to_string(i);
    group->IconName = IconName(engine::Random::Range(0, demo_names::kIconSpriteCount));
    const int items = ItemsPerGroup;
    // Item names count from 1 while indices count from 0: the item at index 0 of group 2 carries
    // the numbers 2 and 1 in its name.
    for (int j = 1; j <= items; ++j)
      group->Add(RandomRecord(group->Name + std::string(demo_names::kGroupItemSeparator) + std::to_string(j)));
    Collections.push_back(std::move(group));
  }
}

DemoItemCollection* DemoGroupData::GetCollection(int group) const {
  if (group < 0 || group >= CollectionCount()) return nullptr;
  return Collections[static_cast<size_t>(group)].get();
}

DemoItemRecord* DemoGroupData::GetItem(int group, int item) const {
  DemoItemCollection* c = GetCollection(group);
  return c ? c->GetItem(item) : nullptr;
}

int DemoGroupData::TotalItemCount() const {
  int n = 0;
  for (const auto& c : Collections) n += c->Count();
  return n;
}

void DemoGroupData::InsertItem(int group, int index) {
  DemoItemCollection* c = GetCollection(group);
  if (!c) return;
  // With 30 items, index 99 becomes 30, the end position, and the insert appends; index -5 becomes
  // 0. Records behind the new one keep their names, so the number in a name can stop matching the
  // position.
  const int at = std::clamp(index, 0, c->Count());
  auto record = RandomRecord(std::string(demo_names::kInsertedItemPrefix) + std::to_string(group) +
                             std::string(demo_names::kInsertedItemSeparator) + std::to_string(at));
  c->Items.insert(c->Items.begin() + at, std::move(record));
}

void DemoItemList::AddGroup(int childCount, bool expanded) {
  auto e = std::make_unique<DemoGroupEntry>();
  // The count before the push is the position the new entry will take.
  e->GroupIndex = GroupCount();
  e->ChildCount = childCount;
  e->Expanded = expanded;
  entries_.push_back(std::move(e));
  dirty_ = true;
}

void DemoItemList::Clear() {
  entries_.clear();
  // The entry it may point at has just been destroyed.
  lastHit_ = nullptr;
  dirty_ = true;
}

DemoGroupEntry* DemoItemList::Entry(int group) {
  if (group < 0 || group >= GroupCount()) return nullptr;
  return entries_[static_cast<size_t>(group)].get();
}

// Change ChildCount and Expanded through the setters: a write through this pointer does not set
// dirty_, so the row ranges would stay as they were.
DemoGroupEntry* DemoItemList::GetGroup(int group) { return Entry(group); }

void DemoItemList::SetChildCount(int group, int count) {
  if (DemoGroupEntry* e = Entry(group)) {
    dirty_ = true;
    e->ChildCount = count;
  }
}

void DemoItemList::SetExpanded(int group, bool expanded) {
  if (DemoGroupEntry* e = Entry(group)) {
    dirty_ = true;
    e->Expanded = expanded;
  }
}

void DemoItemList::ToggleExpanded(int group) {
  if (DemoGroupEntry* e = Entry(group)) {
    dirty_ = true;
    e->Expanded = !e->Expanded;
  }
}

bool DemoItemList::IsExpanded(int group) const {
  if (group < 0 || group >= GroupCount()) return false;
  return entries_[static_cast<size_t>(group)]->Expanded;
}

// Lays the groups out end to end from row 0. Child counts 3 (expanded), 5 (collapsed) and 2
// (expanded) give the ranges 0-3, 4-4 and 5-7, so the total is 8 rows.
void DemoItemList::Recompute() {
  lastHit_ = nullptr;
  dirty_ = false;
  int next = 0;
  for (auto& e : entries_) {
    e->FirstRow = next;
    e->LastRow = next + (e->Expanded ? e->ChildCount : 0);
    next = e->LastRow + 1;
  }
}

int DemoItemList::TotalRowCount() {
  if (entries_.empty()) return 0;
  if (dirty_) Recompute();
  return entries_.back()->LastRow + 1;
}

DemoGroupEntry* DemoItemList::FindGroupByRow(int row) {
  if (row < 0 || entries_.empty()) return nullptr;
  // Has to precede the test of lastHit_, whose range may be out of date while dirty_ is set.
  if (dirty_) Recompute();
  if (lastHit_ && lastHit_->FirstRow <= row && row <= lastHit_->LastRow) return lastHit_;
  int lo = 0;
  int hi = GroupCount() - 1;
  // With child counts of 0 or more the ranges are sorted and without gaps, so a row is missed just
  // when it lies past the last group. For row 5 in ranges 0-3, 4-4, 5-7: mid is 1, row 4 lies
  // before 5, lo becomes 2, and group 2 holds it.
  for (;;) {
    const int mid = (lo + hi) / 2;
    DemoGroupEntry* e = entries_[static_cast<size_t>(mid)].get();
    if (e->FirstRow <= row && row <= e->LastRow) {
      lastHit_ = e;
      return e;
    }
    if (e->LastRow < row) {
      if (mid >= hi) return nullptr;
      lo = mid + 1;
    } else {
      if (lo >= mid) return nullptr;
      hi = mid - 1;
    }
  }
}

}  // namespace shell
