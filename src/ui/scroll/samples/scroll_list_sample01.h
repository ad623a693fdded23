#pragma once
// Sample 01: a plain list of 24 records whose cells raise three events from their buttons (a
// text given by the button, a number given by the button, the record's own number); the panel
// logs each at the plain level.

#include <functional>
#include <string>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/object.h"
#include "host/engine/ui/selectable.h"
#include "host/engine/ui/text.h"
#include "src/ui/scroll/grow_list.h"
#include "src/ui/scroll/recycled_cell.h"
#include "src/ui/scroll/recycled_scroll_data_source.h"
#include "src/ui/scroll/recycled_scroll_rect.h"

namespace shell {

using SampleCellClickHandler = std::function<void(const std::string& text)>;
using SampleCellEventHandler = std::function<void(int value)>;

class ScrollListSampleCell01 : public RecycledCell {
 public:
  ~ScrollListSampleCell01() override;
  void SetRecord(int number);
  int record() const { return record_; }

  // The three button entry points.
  void RaiseText(const std::string& text);
  void RaiseNumber(int value);
  void RaiseRecord();

  SampleCellClickHandler textClicked;
  SampleCellEventHandler numberClicked;
  SampleCellEventHandler recordClicked;

  // Inspector: the label and the buttons with the values they pass.
  engine::Ref<engine::Text> label;
  engine::Ref<engine::Button> textButton;
  std::string textArgument;
  engine::Ref<engine::Button> numberButton;
  int numberArgument = 0;
  engine::Ref<engine::Button> recordButton;

  void Awake() override;

 private:
  int record_ = 0;
};

class ScrollListSample01 : public engine::MonoBehaviour, public IRecycledScrollDataSource {
 public:
  ~ScrollListSample01() override;
  engine::Ref<RecycledScrollRect> scroller;
  engine::Ref<engine::GameObject> cellPrefab;
  float cellSize = 100;

  void Start() override;
  int GetCellCount(RecycledScrollRect* scroller) override;
  float GetCellSize(RecycledScrollRect* scroller, int dataIndex) override;
  RecycledCell* CellForIndex(RecycledScrollRect* scroller, int dataIndex, int cellIndex) override;

 private:
  GrowList<int> records_;
};

}  // namespace shell
