#pragma once
// Sample 06: pull to refresh. The panel sits on the list's object and hears its drags: a drag
// that reaches the top (the list reports no position below 0) arms the refresh and shows the
// release label; ending that drag adds three records at the front and refills at the start.

#include <memory>
#include <string>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/object.h"
#include "host/engine/ui/event_system.h"
#include "host/engine/ui/text.h"
#include "src/ui/scroll/grow_list.h"
#include "src/ui/scroll/recycled_cell.h"
#include "src/ui/scroll/recycled_scroll_data_source.h"
#include "src/ui/scroll/recycled_scroll_rect.h"
#include "src/ui/scroll/samples/sample_records.h"

namespace shell {

class ScrollListSampleCell10 : public RecycledCell {
 public:
  ~ScrollListSampleCell10() override;
  engine::Ref<engine::Text> label;
  void SetRecord(const SampleTextItem& record);
};

class ScrollListSample06 : public engine::MonoBehaviour,
                           public IRecycledScrollDataSource,
                           public engine::IBeginDragHandler,
                           public engine::IEndDragHandler {
 public:
  ~ScrollListSample06() override;
  engine::Ref<RecycledScrollRect> scroller;
  engine::Ref<engine::GameObject> cellPrefab;
  float pullDistance = 0;
  engine::Ref<engine::GameObject> pullLabel, releaseLabel;

  void Start() override;
  void OnBeginDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;
  int GetCellCount(RecycledScrollRect* scroller) override;
  float GetCellSize(RecycledScrollRect* scroller, int dataIndex) override;
  RecycledCell* CellForIndex(RecycledScrollRect* scroller, int dataIndex, int cellIndex) override;
  const GrowList<std::shared_ptr<SampleTextItem>>& records() const { return records_; }
  bool dragging() const { return dragging_; }
  bool triggered() const { return triggered_; }

 private:
  void OnScrolled(float position);
  GrowList<std::shared_ptr<SampleTextItem>> records_;
  bool dragging_ = false;
  bool triggered_ = false;
};

}  // namespace shell
