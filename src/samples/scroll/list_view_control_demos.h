#pragma once
// Control-panel lists of the demo records with other rows: ListViewDemo18 (single-star cells) and
// ListViewDemo20 (star rows) jump the requested item to the start of the view; ListViewDemo24
// (star rows on a snapping list) lands two items early, finishes the snap at once, and every
// frame fades and shrinks each shown row's content by its distance from the snap point.
// The control panel: jump, add (a negative number removes from the end) and set count, bounded
// by the record count; back opens the menu.

#include "host/engine/core/behaviour.h"
#include "host/engine/core/object.h"
#include "host/engine/ui/selectable.h"
#include "src/ui/scroll/recycled_list_view.h"

namespace shell {

class DemoControlListPanel : public engine::MonoBehaviour {
 public:
  ~DemoControlListPanel() override;

  engine::Ref<RecycledListView> List;
  engine::Ref<engine::Button> JumpButton;
  engine::Ref<engine::Button> AddButton;
  engine::Ref<engine::Button> SetCountButton;
  engine::Ref<engine::InputField> JumpInput;
  engine::Ref<engine::InputField> AddInput;
  engine::Ref<engine::InputField> CountInput;
  engine::Ref<engine::Button> BackButton;

  void Start() override;
  virtual RecycledListItem* OnGetItemByIndex(RecycledListView* view, int index) = 0;
  void OnJumpClicked();
  void OnAddClicked();
  void OnSetCountClicked();
  void OnBackClicked();

 protected:
  virtual void JumpTo(int index);
};

// Rows of one item script T (Init, SetItemData(record, index)), run once per pooled object.
template <class T>
class DemoControlList : public DemoControlListPanel {
 public:
  RecycledListItem* OnGetItemByIndex(RecycledListView* view, int index) override;
};

class ListViewDemo18 : public DemoControlList<class DemoItem14> {
 public:
  ~ListViewDemo18() override;
};

class ListViewDemo20 : public DemoControlList<class DemoItem11> {
 public:
  ~ListViewDemo20() override;
};

class ListViewDemo24 : public DemoControlList<class DemoItem11> {
 public:
  ~ListViewDemo24() override;
  void Update() override { UpdateItemEffects(); }
  void UpdateItemEffects();
  // The fade and scale factor of a row at snap distance d.
  static float EffectFactor(float distance);

 protected:
  void JumpTo(int index) override;
};

}  // namespace shell
