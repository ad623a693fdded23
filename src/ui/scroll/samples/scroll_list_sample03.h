#pragma once
// Sample 03: ScrollToIndex driven from controls. The jump button reads the input field as a
// whole decimal int32 (anything else logs one warning and moves nothing) and moves both lists,
// each with its own curve and time: the first to the index's last copy (Forward), the second to
// the nearest one; the sliders give the viewport and cell offsets, the toggle the spacing.

#include <memory>
#include <string>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/object.h"
#include "host/engine/ui/selectable.h"
#include "host/engine/ui/text.h"
#include "src/ui/scroll/grow_list.h"
#include "src/ui/scroll/recycled_cell.h"
#include "src/ui/scroll/recycled_scroll_data_source.h"
#include "src/ui/scroll/recycled_scroll_rect.h"
#include "src/ui/scroll/samples/sample_records.h"

namespace shell {

class ScrollListSampleCell03 : public RecycledCell {
 public:
  ~ScrollListSampleCell03() override;
  engine::Ref<engine::Text> label;
  void SetRecord(const SampleTextItem& record);
};

class ScrollListSample03 : public engine::MonoBehaviour, public IRecycledScrollDataSource {
 public:
  ~ScrollListSample03() override;
  engine::Ref<RecycledScrollRect> firstList, secondList;
  engine::Ref<engine::InputField> indexInput;
  engine::Ref<engine::Toggle> spacingToggle;
  engine::Ref<engine::Slider> viewportOffsetSlider, cellOffsetSlider;
  engine::Ref<engine::Button> jumpButton;
  engine::Ref<engine::GameObject> cellPrefab;
  EaseCurve firstCurve = EaseCurve::Immediate, secondCurve = EaseCurve::Immediate;
  float firstTime = 0, secondTime = 0;

  void Start() override;
  // The jump button's action.
  void Jump();
  int GetCellCount(RecycledScrollRect* scroller) override;
  float GetCellSize(RecycledScrollRect* scroller, int dataIndex) override;
  RecycledCell* CellForIndex(RecycledScrollRect* scroller, int dataIndex, int cellIndex) override;

 private:
  GrowList<std::shared_ptr<SampleTextItem>> records_;
};

}  // namespace shell
