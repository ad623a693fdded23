#pragma once
// The item scripts of the demo rows and cells. A panel runs Init once per pooled item object
// (while its IsPrepared flag is false) and SetItemData whenever the object shows a record. Click
// handlers never keep the record: they fetch it again by the stored index and change nothing when
// the source no longer has it, so every change lives in the record and survives recycling.
//
// Star row (DemoItem11, DemoItem17): click on star i sets i + 1 stars, except that a click on the
// only lit first star clears the rating. Single star (DemoItem14, 09, 10, 18): each click steps the
// count 0, 1, ..., 5, 0. Check toggles (DemoItem10, 12, 18) write IsChecked of the record.

#include <functional>
#include <string>
#include <vector>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/object.h"
#include "host/engine/math/color.h"
#include "host/engine/ui/image.h"
#include "host/engine/ui/selectable.h"
#include "host/engine/ui/text.h"
#include "src/samples/scroll/demo_data_source.h"

namespace shell {

namespace demo_colors {
inline constexpr engine::Color32 kRowStarLit{249, 227, 101, 255};
inline constexpr engine::Color32 kRowStarUnlit{215, 215, 215, 255};
inline constexpr engine::Color32 kSingleStarLit{236, 217, 103, 255};
inline constexpr engine::Color32 kSingleStarUnlit{215, 215, 215, 255};
inline constexpr engine::Color32 kBubbleSpeaker0{160, 231, 90, 255};
inline constexpr engine::Color32 kBubbleOther{255, 255, 255, 255};
}  // namespace demo_colors

// The new count of a star row after a click on star i.
int DemoStarRowClick(int starCount, int starIndex);
// The new count of a single star after a click.
int DemoSingleStarClick(int starCount);

// Star-row list row: name, icon, stars, number, description.
class DemoItem11 : public engine::MonoBehaviour {
 public:
  ~DemoItem11() override;
  engine::Ref<engine::Text> NameText;
  engine::Ref<engine::Image> Icon;
  std::vector<engine::Ref<engine::Image>> Stars;
  engine::Ref<engine::Text> NumberText;
  engine::Ref<engine::Text> DescriptionText;
  engine::Color32 LitColor = demo_colors::kRowStarLit;
  engine::Color32 UnlitColor = demo_colors::kRowStarUnlit;
  engine::Ref<engine::GameObject> Content;
  int ItemIndex = -1;
  engine::Ref<engine::GameObject> Spare;

  void Init();
  void SetItemData(const DemoItemRecord& record, int index);
  void OnStarClicked(int starIndex);
  void ShowStars(int count);

 protected:
  void ShowRecord(const DemoItemRecord& record, int index, bool withDescription);
};

// Expandable row: a star row whose detail object shows when expanded (284 high, 143 collapsed).
class DemoItem17 : public DemoItem11 {
 public:
  ~DemoItem17() override;
  engine::Ref<engine::GameObject> Detail;
  engine::Ref<engine::Text> ExpandButtonText;
  engine::Ref<engine::Button> ExpandButton;
  bool Expanded = false;

  void Init();
  void SetItemData(const DemoItemRecord& record, int index);
  void OnExpandClicked();
  void ApplyExpanded();
};

// Single-star cell: name, icon, one star with its count, number.
class DemoItem14 : public engine::MonoBehaviour {
 public:
  ~DemoItem14() override;
  engine::Ref<engine::Text> NameText;
  engine::Ref<engine::Image> Icon;
  engine::Ref<engine::Image> Star;
  engine::Ref<engine::Text> CountText;
  engine::Ref<engine::Text> NumberText;
  engine::Color32 LitColor = demo_colors::kSingleStarLit;
  engine::Color32 UnlitColor = demo_colors::kSingleStarUnlit;
  int ItemIndex = -1;
  engine::Ref<engine::GameObject> Content;

  virtual void Init();
  void SetItemData(const DemoItemRecord& record, int index);
  void OnStarClicked();
  void ShowStar(int count);

 protected:
  void ShowCommon(const DemoItemRecord& record, int index);
};

// Single-star cell with a check toggle (a column of DemoItem01).
class DemoItem18 : public DemoItem14 {
 public:
  ~DemoItem18() override;
  engine::Ref<engine::Toggle> CheckToggle;
  void Init() override;
  void SetItemData(const DemoItemRecord& record, int index);
};

// Grid cell: a single star and the cell's row and column instead of the number.
class DemoItem09 : public DemoItem14 {
 public:
  ~DemoItem09() override;
  engine::Ref<engine::Text> RowText;
  engine::Ref<engine::Text> ColumnText;
  void SetItemData(const DemoItemRecord& record, int index, int row, int column);
};

// Grid cell with a check toggle.
class DemoItem10 : public DemoItem09 {
 public:
  ~DemoItem10() override;
  engine::Ref<engine::Toggle> CheckToggle;
  void Init() override;
  void SetItemData(const DemoItemRecord& record, int index, int row, int column);
};

// Check-box list row: name, icon, description, toggle.
class DemoItem12 : public engine::MonoBehaviour {
 public:
  ~DemoItem12() override;
  engine::Ref<engine::Text> NameText;
  engine::Ref<engine::Image> Icon;
  engine::Ref<engine::Text> DescriptionText;
  int ItemIndex = -1;
  engine::Ref<engine::Toggle> CheckToggle;
  void Init();
  void SetItemData(const DemoItemRecord& record, int index);
};

// Text cell (the panels set its text).
class DemoItem07 : public engine::MonoBehaviour {
 public:
  ~DemoItem07() override;
  engine::Ref<engine::Text> Label;
  void Init() {}
};

// Rows of cells: their Init runs each cell's Init in order.
class DemoItem01 : public engine::MonoBehaviour {
 public:
  ~DemoItem01() override;
  std::vector<engine::Ref<DemoItem18>> Columns;
  void Init();
};
class DemoItem06 : public engine::MonoBehaviour {
 public:
  ~DemoItem06() override;
  std::vector<engine::Ref<DemoItem07>> Cells;
  void Init();
};
class DemoItem15 : public engine::MonoBehaviour {
 public:
  ~DemoItem15() override;
  std::vector<engine::Ref<DemoItem14>> Cells;
  void Init();
};

// Page of the page view: one entry per direct child of the page.
class DemoItem05 : public engine::MonoBehaviour {
 public:
  struct Entry {
    engine::Ref<engine::GameObject> Cell;
    engine::Ref<engine::Image> Icon;
    engine::Ref<engine::Text> Name;
  };
  ~DemoItem05() override;
  std::vector<Entry> Entries;
  void Init();
};

// Picker cell of the endless picker.
class DemoItem16 : public engine::MonoBehaviour {
 public:
  ~DemoItem16() override;
  engine::Ref<engine::Text> ValueText;
  int Value = 0;
  void Init() {}
};

// Group header: a click calls ClickHandler with Value; the arrow turns with the expanded state.
class DemoItem03 : public engine::MonoBehaviour {
 public:
  ~DemoItem03() override;
  engine::Ref<engine::Text> TitleText;
  engine::Ref<engine::GameObject> Arrow;
  engine::Ref<engine::Button> HeaderButton;
  int Value = -1;
  std::function<void(int)> ClickHandler;
  void Init();
  void SetData(int value, bool expanded);
};

// Tip rows without behaviour: the panels switch their objects and texts by their load state.
class DemoItem02 : public engine::MonoBehaviour {
 public:
  ~DemoItem02() override;
  engine::Ref<engine::Button> LoadButton;
  engine::Ref<engine::Text> TipText;
  engine::Ref<engine::GameObject> Spinner;
};
class DemoItem08 : public engine::MonoBehaviour {
 public:
  ~DemoItem08() override;
  engine::Ref<engine::GameObject> IdleHint;
  engine::Ref<engine::GameObject> TipRoot;
  engine::Ref<engine::Text> TipText;
  engine::Ref<engine::GameObject> Arrow;
  engine::Ref<engine::GameObject> Spinner;
};
class DemoLoadTipRow : public engine::MonoBehaviour {
 public:
  ~DemoLoadTipRow() override;
  engine::Ref<engine::GameObject> Root;
  engine::Ref<engine::Text> TipText;
  engine::Ref<engine::GameObject> Arrow;
  engine::Ref<engine::GameObject> Spinner;
};
class DemoSpareRow : public engine::MonoBehaviour {
 public:
  ~DemoSpareRow() override;
  engine::Ref<engine::GameObject> Spare0, Spare1, Spare2, Spare3;
};

}  // namespace shell
