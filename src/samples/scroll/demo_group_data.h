#pragma once
// Grouped demo data of the tree lists. DemoGroupData generates groups of random item records once
// (20 groups of 30 by default) and serves them by (group, item); DemoItemList maps the rows of a
// flat list onto the groups: each group is a header row followed, while it is expanded, by one
// row per child. DemoGroupData owns the content, DemoItemList only the shape (child counts and
// expanded flags); the panel keeps the two in step.

#include <memory>
#include <string>
#include <vector>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/object.h"
#include "src/samples/scroll/demo_data_source.h"

namespace shell {

// One group: its title, its icon's sprite name and its items.
class DemoItemCollection {
 public:
  std::string Name;
  std::string IconName;
  // Shared so that a record's address stays put while others are inserted before it.
  std::vector<std::shared_ptr<DemoItemRecord>> Items;

  int Count() const { return static_cast<int>(Items.size()); }
  void Add(std::shared_ptr<DemoItemRecord> record);
  // None outside [0, Count).
  DemoItemRecord* GetItem(int index) const;
};

class DemoGroupData : public engine::MonoBehaviour {
 public:
  ~DemoGroupData() override;

  std::vector<std::unique_ptr<DemoItemCollection>> Collections;
  int GroupCount = 20;
  int ItemsPerGroup = 30;

  // The cached component; when none is cached or it is gone, the first one in the scene.
  static DemoGroupData* Instance();

  // Both generate the groups, so the data exists before any panel's Start reads it.
  void Awake() override;
  void Regenerate() { Generate(); }
  // Rebuilds every group from scratch (earlier insertions and ratings are lost).
  void Generate();

  // None outside the groups.
  DemoItemCollection* GetCollection(int group) const;
  // None when either index is out of range.
  DemoItemRecord* GetItem(int group, int item) const;
  int CollectionCount() const { return static_cast<int>(Collections.size()); }
  int TotalItemCount() const;

  // Inserts a new random record into the group at index, clamped to the group's items (below 0
  // the front, at or past the count the end); the record is named by the position it lands on.
  // Nothing for a group that does not exist.
  void InsertItem(int group, int index);

 private:
  static engine::Ref<DemoGroupData> instance_;
};

// One group of the flat list: its header row and, when expanded, its child rows after it.
struct DemoGroupEntry {
  int GroupIndex = 0;
  int ChildCount = 0;
  bool Expanded = true;
  int FirstRow = 0;
  // The last child's row, or the header's row when collapsed or childless.
  int LastRow = 0;

  // Both assume the row lies in [FirstRow, LastRow].
  bool IsChildRow(int row) const { return row != FirstRow; }
  int ChildIndexOfRow(int row) const { return row - FirstRow - 1; }
};

class DemoItemList {
 public:
  void AddGroup(int childCount, bool expanded);
  void Clear();
  // None out of range.
  DemoGroupEntry* GetGroup(int group);
  // The setters change nothing for a group out of range.
  void SetChildCount(int group, int count);
  void SetExpanded(int group, bool expanded);
  void ToggleExpanded(int group);
  bool IsExpanded(int group) const;
  int GroupCount() const { return static_cast<int>(entries_.size()); }
  int TotalRowCount();
  // The entry whose rows hold row: the last hit when it still holds it, else a binary search.
  // None for a negative row, a row at or past the total, or an empty model.
  DemoGroupEntry* FindGroupByRow(int row);

 private:
  void Recompute();
  DemoGroupEntry* Entry(int group);

  // Unique so that entries keep their address as the list grows (the last hit points at one).
  std::vector<std::unique_ptr<DemoGroupEntry>> entries_;
  DemoGroupEntry* lastHit_ = nullptr;
  bool dirty_ = true;
};

}  // namespace shell
