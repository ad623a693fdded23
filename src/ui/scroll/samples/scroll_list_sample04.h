#pragma once
// Sample 04: several cell prefabs in one list, chosen by the record's kind: three groups of a
// header (70), rows (100) and a footer (90). Each kind has its own prefab and cell identifier.

#include <cstdint>
#include <memory>
#include <string>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/object.h"
#include "host/engine/ui/image.h"
#include "host/engine/ui/text.h"
#include "src/ui/scroll/grow_list.h"
#include "src/ui/scroll/recycled_cell.h"
#include "src/ui/scroll/recycled_scroll_data_source.h"
#include "src/ui/scroll/recycled_scroll_rect.h"

namespace shell {

struct SampleGroupRecord {
  enum class Kind { Header, Row, Footer };
  Kind kind = Kind::Row;
  std::string text;      // header: the title; row: the name
  std::string iconPath;  // rows
  std::int64_t value = 0;  // rows
};

// The base cell of the sample: keeps the record it is given.
class ScrollListSampleCell04 : public RecycledCell {
 public:
  ~ScrollListSampleCell04() override;
  virtual void SetRecord(const std::shared_ptr<SampleGroupRecord>& record) { record_ = record; }
  const std::shared_ptr<SampleGroupRecord>& record() const { return record_; }

 private:
  std::shared_ptr<SampleGroupRecord> record_;
};

// Footer: nothing of its own.
class ScrollListSampleCell05 : public ScrollListSampleCell04 {};

// Header: shows the title.
class ScrollListSampleCell06 : public ScrollListSampleCell04 {
 public:
  engine::Ref<engine::Text> title;
  void SetRecord(const std::shared_ptr<SampleGroupRecord>& record) override;
};

// Row: shows the name, the icon (loaded from the resources by its path) and the value.
class ScrollListSampleCell07 : public ScrollListSampleCell04 {
 public:
  engine::Ref<engine::Text> nameLabel;
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Text> valueLabel;
  void SetRecord(const std::shared_ptr<SampleGroupRecord>& record) override;
};

class ScrollListSample04 : public engine::MonoBehaviour, public IRecycledScrollDataSource {
 public:
  ~ScrollListSample04() override;
  engine::Ref<RecycledScrollRect> scroller;
  engine::Ref<engine::GameObject> headerPrefab, rowPrefab, footerPrefab;
  // The resources folder of the icons (followed by an icon name).
  std::string iconFolder;

  void Start() override;
  int GetCellCount(RecycledScrollRect* scroller) override;
  float GetCellSize(RecycledScrollRect* scroller, int dataIndex) override;
  RecycledCell* CellForIndex(RecycledScrollRect* scroller, int dataIndex, int cellIndex) override;
  const GrowList<std::shared_ptr<SampleGroupRecord>>& records() const { return records_; }

 private:
  GrowList<std::shared_ptr<SampleGroupRecord>> records_;
};

}  // namespace shell
