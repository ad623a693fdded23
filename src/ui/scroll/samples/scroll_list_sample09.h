#pragma once
// Sample 09: two lists (detailed cells of 320, compact cells of 150) over one data set of nine
// records, a detail view and two toggles (found by name) for the lists' masks and looping.
// Selecting a cell in either list selects its record; the cells of both lists follow the
// record's selection through its event, without a refill.

#include <functional>
#include <memory>
#include <string>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/object.h"
#include "host/engine/math/color.h"
#include "host/engine/ui/image.h"
#include "host/engine/ui/selectable.h"
#include "host/engine/ui/text.h"
#include "src/ui/scroll/grow_list.h"
#include "src/ui/scroll/recycled_cell.h"
#include "src/ui/scroll/recycled_scroll_data_source.h"
#include "src/ui/scroll/recycled_scroll_rect.h"
#include "src/ui/scroll/samples/sample_records.h"

namespace shell {

class ScrollListSampleCell13;
using CellSelectedHandler = std::function<void(ScrollListSampleCell13* cell)>;

class ScrollListSampleCell13 : public RecycledCell {
 public:
  ~ScrollListSampleCell13() override;
  engine::Ref<engine::Text> nameLabel;
  engine::Ref<engine::Text> numberLabels[4];
  engine::Ref<engine::Text> descriptionLabel;
  engine::Ref<engine::Image> image;
  engine::Color selectedColor{1, 1, 0, 1};
  engine::Color normalColor{1, 1, 1, 1};
  engine::Ref<engine::Button> button;
  CellSelectedHandler clicked;

  void SetData(int dataIndex, const std::shared_ptr<SampleCellEvents>& item, bool detailed);
  void ApplySelectedColour(bool selected);
  // The cell's button.
  void NotifyClicked();
  int itemIndex() const { return index_; }
  const std::shared_ptr<SampleCellEvents>& item() const { return item_; }

  void Awake() override;
  void OnDestroy() override;

 private:
  void Unsubscribe();
  int index_ = 0;
  std::shared_ptr<SampleCellEvents> item_;
};

class ScrollListSample09 : public engine::MonoBehaviour, public IRecycledScrollDataSource {
 public:
  ~ScrollListSample09() override;
  engine::Ref<RecycledScrollRect> firstList, secondList;
  engine::Ref<engine::GameObject> detailedPrefab, compactPrefab;
  engine::Ref<engine::Image> detailImage;
  engine::Ref<engine::Text> detailText;
  // The resources folder of the records' sprites.
  std::string spriteFolder;

  void Start() override;
  void SetMasksEnabled(bool enabled);
  void SetLoop(bool loop);
  void LoadData();
  void Select(ScrollListSampleCell13* cell);
  int GetCellCount(RecycledScrollRect* scroller) override;
  float GetCellSize(RecycledScrollRect* scroller, int dataIndex) override;
  RecycledCell* CellForIndex(RecycledScrollRect* scroller, int dataIndex, int cellIndex) override;
  const GrowList<std::shared_ptr<SampleCellEvents>>& items() const { return items_; }

 private:
  GrowList<std::shared_ptr<SampleCellEvents>> items_;
};

}  // namespace shell
