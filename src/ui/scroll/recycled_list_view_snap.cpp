// RecycledListView: snapping to items and the drag hooks.
//
// Snap points lie in the viewport's local space along the scroll axis. With H the viewport's
// length, P the viewport snap pivot's and Q the item snap pivot's component on that axis:
//   TopToBottom  viewport -(1 - P) H   item k  top_k - size_k (1 - Q)
//   BottomToTop  viewport P H          item k  bottom_k + size_k Q
//   LeftToRight  viewport P H          item k  left_k + size_k Q
//   RightToLeft  viewport -(1 - P) H   item k  right_k - size_k (1 - Q)
// The first shown item's leading edge comes from its world corners; each next item starts after
// the previous one's size and padding. An item's SnapDistance is viewport point - item point: the
// move of the content that brings the two together.
//
// States: None -> TargetSet (the nearest item is shown, or SnapTo) -> Moving (distances set) ->
// Finished (within SnapFinishThreshold, or CompleteSnap) -> None when the nearest item changes.
// A forced snap (SnapTo) to an item that is not shown glides at constant speed to the shown item
// nearest its target; arriving there does not end it: the next step re-aims at the shown item
// nearest the target, which the refill has brought in meanwhile, and the last stretch to the
// target is smoothed. Only when no nearer item comes in (the target cannot be reached) does the
// snap finish at the item it reached.

#include <cmath>
#include <limits>

#include "host/engine/core/time.h"
#include "host/engine/math/mathf.h"
#include "host/engine/ui/selectable.h"
#include "src/ui/scroll/recycled_list_view.h"
#include "src/ui/scroll/scroll_item_event_listener.h"

namespace shell {

using engine::Mathf;

void RecycledListView::AdvanceSnap(bool immediate, bool forceEvent) {
  if (!SnapEnabled) return;
  if (isVertical_)
    StepSnapVertical(immediate, forceEvent);
  else
    StepSnapHorizontal(immediate, forceEvent);
}

float RecycledListView::ViewportSnapPoint() const {
  const float h = ViewLength();
  const float p = ViewportSnapPivot[Axis()];
  return Direction() > 0 ? p * h : -(1 - p) * h;
}

std::vector<float> RecycledListView::ItemSnapPoints() const {
  std::vector<float> points;
  if (visible_.empty() || !visible_.front().get()) return points;
  const float dir = Direction();
  const float q = ItemSnapPivot[Axis()];
  float lead, trail;
  ItemEdges(visible_.front().get(), lead, trail);
  float edge = dir * lead;  // the leading edge as a coordinate
  points.reserve(visible_.size());
  for (const auto& ref : visible_) {
    RecycledListItem* item = ref.get();
    if (!item) break;
    const float size = item->ItemSize();
    points.push_back(edge + dir * size * (dir > 0 ? q : 1 - q));
    edge += dir * (size + item->Padding);
  }
  return points;
}

void RecycledListView::UpdateItemSnapDistances() {
  if (!SnapEnabled || visible_.empty()) return;
  const float v = ViewportSnapPoint();
  std::vector<float> points = ItemSnapPoints();
  for (size_t k = 0; k < points.size(); ++k) visible_[k]->SnapDistance = v - points[k];
}

bool RecycledListView::CanSnap() const {
  if (isDragging_) return false;
  if (ScrollItemEventListener* l = scrollbarListener_.get(); l && l->IsPressed()) return false;
  engine::RectTransform* content = content_.get();
  engine::ScrollRect* sr = scrollRect_.get();
  if (!content || !sr) return false;
  const int a = Axis();
  const float length = content->rect().size()[a];
  if (ViewLength() >= length) return false;
  if (std::fabs(sr->velocity()[a]) > SnapVelocityThreshold) return false;
  float viewLead, viewTrail;
  ViewEdges(viewLead, viewTrail);
  const float s = ScrollOffset();
  if (s < -3 || s > length - viewTrail + 3) return false;
  return true;
}

void RecycledListView::StepSnap(bool immediate, bool forceEvent) {
  if (!SnapEnabled || visible_.empty()) return;
  engine::RectTransform* content = content_.get();
  engine::ScrollRect* sr = scrollRect_.get();
  if (!content || !sr) return;
  const int a = Axis();
  const float dir = Direction();

  // The nearest item, when the content moved or a check was asked for.
  engine::Vector2 position = content->anchoredPosition();
  bool search = true;
  if (position[a] == lastSnapCheckPosition_[a]) {
    if (SnapCheckFrames < 1)
      search = false;
    else
      --SnapCheckFrames;
  }
  lastSnapCheckPosition_ = position;
  if (search) UpdateNearestItem(forceEvent);

  if (!CanSnap()) {
    ClearSnap();
    return;
  }
  const float velocity = sr->velocity()[a];
  UpdateSnapTarget();
  if (SnapInfo.Status != ListSnapStatus::Moving) return;
  if (velocity != 0) sr->StopMovement();

  ListSnapInfo& s = SnapInfo;
  const float prev = s.MovedDistance;
  const float dt = engine::Time::deltaTime();
  if (s.IsTempTarget) {
    const float speed = s.MaxSpeed > 0 ? s.MaxSpeed : SnapMaxSpeed;
    snapVelocity_ = speed * Mathf::Sign(s.TargetDistance);
    s.MovedDistance = Mathf::MoveTowards(s.MovedDistance, s.TargetDistance, speed * dt);
  } else {
    if (snapVelocity_ * s.TargetDistance < 0) snapVelocity_ = 0;
    s.MovedDistance = Mathf::SmoothDamp(s.MovedDistance, s.TargetDistance, snapVelocity_, SnapSmoothTime,
                                        Mathf::Infinity, dt);
  }

  content = content_.get();
  if (!content) return;
  position = content->anchoredPosition();
  float coord = position[a];
  bool finished = false;
  if (!immediate && std::fabs(s.TargetDistance - s.MovedDistance) >= SnapFinishThreshold) {
    coord += s.MovedDistance - prev;
  } else {
    coord += s.TargetDistance - prev;
    if (!immediate && s.IsForced && s.IsTempTarget) {
      // Arrived at an intermediate item: the target is kept; the next step aims further.
      s.MovedDistance = s.TargetDistance;
    } else {
      s.Status = ListSnapStatus::Finished;
      finished = true;
    }
  }
  float viewLead, viewTrail;
  ViewEdges(viewLead, viewTrail);
  const float length = content->rect().size()[a];
  const float offset = Mathf::Clamp(-dir * coord, 0.0f, length - viewTrail);
  position[a] = -dir * offset;
  content->setAnchoredPosition(position);
  if (finished) FinishSnap();
}

void RecycledListView::UpdateNearestItem(bool forceEvent) {
  const float v = ViewportSnapPoint();
  std::vector<float> points = ItemSnapPoints();
  int nearest = -1;
  float previous = std::numeric_limits<float>::max();
  for (size_t k = 0; k < points.size(); ++k) {
    const float d = std::fabs(v - points[k]);
    if (k > 0 && !(d < previous)) {
      nearest = static_cast<int>(k) - 1;
      break;
    }
    previous = d;
    if (k + 1 == points.size()) nearest = static_cast<int>(k);
  }
  if (nearest < 0) {
    NearestItemIndex = -1;
    return;
  }
  RecycledListItem* item = visible_[static_cast<size_t>(nearest)].get();
  const bool changed = item->ItemIndex != NearestItemIndex;
  NearestItemIndex = item->ItemIndex;
  if ((forceEvent || changed) && NearestChangedHandler) {
    ItemHandler handler = NearestChangedHandler;
    handler(this, item);
  }
}

// The snap ended with the content in its final place: the item now nearest the snap point (the
// target, unless an end of the list held it back) is the one reported.
void RecycledListView::FinishSnap() {
  if (!visible_.empty()) UpdateNearestItem(false);
  // The snap now rests on the reported item: a forced target that an end of the list held back
  // is not aimed at again, so the end is reported once.
  if (FindVisibleItem(NearestItemIndex)) SnapInfo.TargetIndex = NearestItemIndex;
  if (!SnapFinishedHandler) return;
  if (RecycledListItem* item = FindVisibleItem(NearestItemIndex)) {
    ItemHandler handler = SnapFinishedHandler;
    handler(this, item);
  }
}

void RecycledListView::UpdateSnapTarget() {
  ListSnapInfo& s = SnapInfo;
  if (visible_.empty()) {
    ClearSnap();
    return;
  }
  if (s.Status == ListSnapStatus::Finished) {
    if (s.TargetIndex == NearestItemIndex) return;
    s.Status = ListSnapStatus::None;
  }
  auto aimAt = [&](RecycledListItem* item) {
    UpdateItemSnapDistances();
    s.TargetDistance = item->SnapDistance;
    s.MovedDistance = 0;
    s.Status = ListSnapStatus::Moving;
    if (item->ItemIndex == s.TargetIndex) {
      s.IsTempTarget = false;
    } else {
      s.IsTempTarget = true;
      s.TempTargetIndex = item->ItemIndex;
    }
  };
  if (s.Status == ListSnapStatus::Moving) {
    if (s.IsForced) {
      if (!s.IsTempTarget) return;
      RecycledListItem* nearest = GetVisibleItemNearest(s.TargetIndex);
      if (!nearest) {
        ClearSnap();
        return;
      }
      if (nearest->ItemIndex == s.TempTargetIndex && nearest->ItemIndex != s.TargetIndex) {
        // Still on the way, or arrived with no nearer item brought in: then the target cannot
        // come closer and the snap ends here.
        if (s.MovedDistance == s.TargetDistance) {
          s.Status = ListSnapStatus::Finished;
          FinishSnap();
        }
        return;
      }
      aimAt(nearest);
      return;
    }
    if (s.TargetIndex == NearestItemIndex) return;
    s.Status = ListSnapStatus::None;
  }
  if (s.Status == ListSnapStatus::None) {
    if (!FindVisibleItem(NearestItemIndex)) return;
    s.TargetIndex = NearestItemIndex;
    s.Status = ListSnapStatus::TargetSet;
    s.IsForced = false;
  }
  if (s.Status == ListSnapStatus::TargetSet) {
    RecycledListItem* nearest = GetVisibleItemNearest(s.TargetIndex);
    if (!nearest) {
      ClearSnap();
      return;
    }
    aimAt(nearest);
  }
}

void RecycledListView::SnapTo(int index, float speed) {
  PruneDestroyedItems();
  if (engine::ScrollRect* sr = scrollRect_.get()) sr->StopMovement();
  SnapInfo.TargetIndex = itemCount_ > 0 ? std::clamp(index, 0, itemCount_ - 1) : index;
  SnapInfo.Status = ListSnapStatus::TargetSet;
  SnapInfo.IsForced = true;
  SnapInfo.MaxSpeed = speed;
}

void RecycledListView::CompleteSnap() {
  if (!SnapEnabled) return;
  PruneDestroyedItems();
  ListSnapInfo& s = SnapInfo;
  // A forced snap still travelling toward a target that is not shown ends at its target: the
  // target is brought in first.
  if (s.IsForced && (s.Status == ListSnapStatus::TargetSet ||
                     (s.Status == ListSnapStatus::Moving && s.IsTempTarget)) &&
      !FindVisibleItem(s.TargetIndex)) {
    const int target = s.TargetIndex;
    const float speed = s.MaxSpeed;
    // The jump's own snap step would finish a snap on whatever item it shows nearest the snap
    // point; the step below finishes this one, at its target.
    JumpToItem(target, 0, false);
    if (FindVisibleItem(target)) {
      s.Status = ListSnapStatus::TargetSet;
      s.TargetIndex = target;
      s.IsForced = true;
      s.MaxSpeed = speed;
    }
  }
  AdvanceSnap(true, false);
}

void RecycledListView::RequestSnapCheck() { SnapCheckFrames = std::max(1, SnapCheckFrames); }

// ---------------------------------------------------------------------------------------------
// Drag hooks.

void RecycledListView::HandleBeginDrag(engine::PointerEventData& eventData) {
  if (eventData.button != engine::PointerEventData::InputButton::Left) return;
  isDragging_ = true;
  CacheDragEvent(eventData);
  ClearSnap();
  if (BeginDragHandler) {
    Action handler = BeginDragHandler;
    handler();
  }
}

void RecycledListView::HandleDrag(engine::PointerEventData& eventData) {
  if (eventData.button != engine::PointerEventData::InputButton::Left) return;
  CacheDragEvent(eventData);
  if (DragHandler) {
    Action handler = DragHandler;
    handler();
  }
}

void RecycledListView::HandleEndDrag(engine::PointerEventData& eventData) {
  if (eventData.button != engine::PointerEventData::InputButton::Left) return;
  isDragging_ = false;
  dragEvent_.reset();
  if (EndDragHandler) {
    Action handler = EndDragHandler;
    handler();
  }
  RequestSnapCheck();
}

void RecycledListView::CacheDragEvent(const engine::PointerEventData& eventData) {
  if (!dragEvent_) dragEvent_ = std::make_unique<engine::PointerEventData>(engine::EventSystem::current());
  dragEvent_->button = eventData.button;
  dragEvent_->position = eventData.position;
  dragEvent_->pointerPressRaycast = eventData.pointerPressRaycast;
  dragEvent_->pointerCurrentRaycast = eventData.pointerCurrentRaycast;
}

void RecycledListView::AttachScrollbarListener() {
  engine::ScrollRect* sr = scrollRect_.get();
  if (!sr) return;
  engine::Scrollbar* bar = isVertical_ ? sr->verticalScrollbar() : sr->horizontalScrollbar();
  if (!bar || !bar->gameObject()) return;
  ScrollItemEventListener* listener = ScrollItemEventListener::GetOrAdd(bar->gameObject());
  scrollbarListener_ = listener;
  if (!listener) return;
  engine::Ref<RecycledListView> self(this);
  listener->SetPointerDownHandler([self](engine::GameObject*) {
    if (RecycledListView* v = self.get()) v->ClearSnap();
  });
  listener->SetPointerUpHandler([self](engine::GameObject*) {
    if (RecycledListView* v = self.get()) v->RequestSnapCheck();
  });
}

ScrollItemEventListener* RecycledListView::ScrollbarListener() const { return scrollbarListener_.get(); }

}  // namespace shell
