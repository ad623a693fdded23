#pragma once
// Sample 07: cells of two lengths (30 for even, 100 for odd data indices) over a large (1000)
// or a small (3) data set, chosen by two buttons; the R key edits the first six items in place
// (as many of them as there are) and refreshes the shown cells without a refill.

#include <memory>
#include <string>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/object.h"
#include "host/engine/ui/rect_transform.h"
#include "host/engine/ui/selectable.h"
#include "host/engine/ui/text.h"
#include "src/ui/scroll/grow_list.h"
#include "src/ui/scroll/recycled_cell.h"
#include "src/ui/scroll/recycled_scroll_data_source.h"
#include "src/ui/scroll/recycled_scroll_rect.h"
#include "src/ui/scroll/samples/sample_records.h"

namespace shell {

// Keeps an item and redraws from it on Refresh.
class ScrollListSampleCell11 : public RecycledCell {
 public:
  ~ScrollListSampleCell11() override;
  engine::Ref<engine::Text> label;
  void SetItem(const std::shared_ptr<SampleTextItem>& item);
  void Refresh() override;
  engine::RectTransform* rectTransform() const;

 private:
  std::shared_ptr<SampleTextItem> item_;
};

class ScrollListSample07 : public engine::MonoBehaviour, public IRecycledScrollDataSource {
 public:
  ~ScrollListSample07() override;
  engine::Ref<RecycledScrollRect> scroller;
  engine::Ref<engine::GameObject> cellPrefab;
  engine::Ref<engine::Button> largeDataButton, smallDataButton;

  void Start() override;
  void Update() override;
  void LoadLargeData();
  void LoadSmallData();
  int GetCellCount(RecycledScrollRect* scroller) override;
  float GetCellSize(RecycledScrollRect* scroller, int dataIndex) override;
  RecycledCell* CellForIndex(RecycledScrollRect* scroller, int dataIndex, int cellIndex) override;
  const GrowList<std::shared_ptr<SampleTextItem>>& data() const { return data_; }

 private:
  GrowList<std::shared_ptr<SampleTextItem>> data_;
};

namespace samples {
// The data sets of samples 07 and 11.
GrowList<std::shared_ptr<SampleTextItem>> LargeTextData();
GrowList<std::shared_ptr<SampleTextItem>> SmallTextData();
// Cell lengths of samples 07 and 11.
inline float AlternatingCellSize(int dataIndex) { return dataIndex % 2 == 0 ? 30.0f : 100.0f; }
}  // namespace samples

}  // namespace shell
