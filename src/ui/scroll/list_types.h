#pragma once
// Small types of the recycled list view: its arrangement, its prefab entries, its set-up
// parameters and its snap state.

#include "host/engine/core/game_object.h"
#include "host/engine/core/object.h"

namespace shell {

// The direction of a list: the item with the lowest index sits at the leading edge (top, bottom,
// left or right) and the others follow away from it. Values below 2 are vertical.
enum class ListArrangement : int { TopToBottom = 0, BottomToTop = 1, LeftToRight = 2, RightToLeft = 3 };

inline bool IsVerticalArrangement(ListArrangement a) { return static_cast<int>(a) < 2; }

// Where a recycled item object is at any moment; every recycled view keeps each of its objects in
// exactly one of these places: handed out (by its pool, until the view shows it or the caller
// drops it), shown, recycled this pass (active, in its pool) or pooled (inactive, in its pool).
enum class ItemPlace { HandedOut = 0, Shown = 1, RecycledThisPass = 2, Pooled = 3 };

// One item prefab of a list view: the template, the gap after each item made from it, the items
// made ahead and the items' coordinate on the cross axis.
struct ListPrefabEntry {
  engine::Ref<engine::GameObject> Prefab;
  float Padding = 0;
  int PrewarmCount = 0;
  float CrossOffset = 0;
};

// Set-up parameters of RecycledListView::Initialize.
struct ListViewItemConfig {
  float RecycleDistanceFront = 300;
  float CreateDistanceFront = 200;
  float RecycleDistanceBack = 300;
  float CreateDistanceBack = 200;
  float SnapSmoothTime = 0.3f;
  float SnapFinishThreshold = 0.01f;
  float SnapVelocityThreshold = 145;
  float DefaultItemSize = 20;

  static ListViewItemConfig CreateDefault() { return ListViewItemConfig{}; }
};

enum class ListSnapStatus : int { None = 0, TargetSet = 1, Moving = 2, Finished = 3 };

// The list view's snap state.
struct ListSnapInfo {
  ListSnapStatus Status = ListSnapStatus::None;
  // Item index to snap to.
  int TargetIndex = 0;
  // How far the content has to move for the current move, and how far it has moved.
  float TargetDistance = 0;
  float MovedDistance = 0;
  // The target came from RecycledListView::SnapTo.
  bool IsForced = false;
  // The current move goes to an intermediate shown item, at constant speed.
  bool IsTempTarget = false;
  int TempTargetIndex = -1;
  // Constant speed of a forced snap; 0 or less means the view's SnapMaxSpeed.
  float MaxSpeed = -1;

  // Drops the target (the distances and IsTempTarget keep their values).
  void Clear() {
    Status = ListSnapStatus::None;
    IsForced = false;
    TempTargetIndex = -1;
    MaxSpeed = -1;
  }
  // The name the demo panels use for Clear.
  void Reset() { Clear(); }
};

}  // namespace shell
