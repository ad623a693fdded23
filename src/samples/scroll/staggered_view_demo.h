#pragma once
// StaggeredViewDemo01 and StaggeredViewDemo02: the demo records in a staggered grid view, every
// item with its own length along the scroll axis from a table of 100 random steps drawn at start
// (so index i and i + 100 are always as long). 01 has two rows 219 high and items 390 .. 580
// wide; 02 has three columns 217 wide and items 300 .. 490 high; the scroll direction is set on
// the view in the scene. Both carry the list demos' control panel: jump, add, set count and back.

#include <array>
#include <string_view>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/object.h"
#include "host/engine/ui/rect_transform.h"
#include "host/engine/ui/selectable.h"
#include "src/samples/scroll/names.h"
#include "src/ui/scroll/staggered_grid_view.h"

namespace shell {

// What the two panels differ in.
struct StaggeredDemoLayout {
  int Lanes = 2;
  float LaneWidth = 219;
  float BaseLength = 390;
  // The axis the item's length is set along.
  engine::RectTransform::Axis LengthAxis = engine::RectTransform::Axis::Horizontal;
  std::string_view Prefab;
};

class StaggeredViewDemo : public engine::MonoBehaviour {
 public:
  using StepTable = std::array<int, demo_names::kStaggeredTableSize>;
  ~StaggeredViewDemo() override;

  engine::Ref<StaggeredGridView> View;

  void Start() override;

  StaggeredGridItem* OnGetItemByIndex(StaggeredGridView* view, int index);
  void OnJumpClicked();
  void OnAddClicked();
  void OnSetCountClicked();
  void OnBackClicked();

  const StaggeredDemoLayout& Layout() const { return layout_; }
  const StepTable& Steps() const { return steps_; }
  // The length index i gets (i >= 0): its step times 10 above the panel's base length.
  float ItemLength(int index) const;

 protected:
  explicit StaggeredViewDemo(const StaggeredDemoLayout& layout) : layout_(layout) {}

 private:
  engine::Ref<engine::Button> jumpButton_, addButton_, setCountButton_, backButton_;
  engine::Ref<engine::InputField> jumpInput_, addInput_, setCountInput_;
  StaggeredDemoLayout layout_;
  StepTable steps_{};
};

class StaggeredViewDemo01 : public StaggeredViewDemo {
 public:
  StaggeredViewDemo01();
  ~StaggeredViewDemo01() override;
};

class StaggeredViewDemo02 : public StaggeredViewDemo {
 public:
  StaggeredViewDemo02();
  ~StaggeredViewDemo02() override;
};

}  // namespace shell
