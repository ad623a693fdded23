#pragma once
// Control-panel lists of the demo records with other rows: ListViewDemo18 (single-star cells) and
// ListViewDemo20 (star rows) jump the requested item to the start of the view; ListViewDemo24
// (star rows on a snapping list) lands two items early, finishes the snap at once, and every
// frame fades and shrinks each shown row's content by its distance from the snap point.
// The control panel is the standard one (DemoControlPanelList): jump, add (a negative number
// removes from the end) and set count, bounded by the record count; back opens the menu.

#include "src/samples/scroll/demo_control_panel_lists.h"

namespace shell {

class ListViewDemo18 : public DemoRecordList<class DemoItem14> {
 public:
  ~ListViewDemo18() override;
};

class ListViewDemo20 : public DemoRecordList<class DemoItem11> {
 public:
  ~ListViewDemo20() override;
};

class ListViewDemo24 : public DemoSnapFadeList<class DemoItem11> {
 public:
  ~ListViewDemo24() override;
  // The fade and scale factor of a row at snap distance d.
  static float EffectFactor(float distance) { return DemoSnapFade(distance); }
};

}  // namespace shell
