// RecycledScrollRect: the scroll to a data index along the easing curves, and snapping.
#include <algorithm>
#include <cmath>
#include <string>

#include "host/engine/core/log.h"
#include "host/engine/core/time.h"
#include "host/engine/ui/scroll_rect.h"
#include "src/ui/scroll/recycled_scroll_rect.h"
#include "src/ui/scroll/scroll_rect_names.h"

namespace shell {

void RecycledScrollRect::ScrollToIndex(int dataIndex, float viewportOffset, float cellOffset, bool withSpacing,
                                       EaseCurve curve, float duration, Completion completion,
                                       LoopTargetRule loopTargetRule) {
  PendingScrollTo request{dataIndex, viewportOffset, cellOffset, withSpacing, curve, duration, std::move(completion),
                          loopTargetRule};
  // Positions mean nothing before the cells are laid out: the scroll-to waits for the refill.
  if (refillPending_ || (cellOffsets_.size == 0 && CellCount() > 0)) {
    StopTween();
    pendingScrollTo_ = std::move(request);
    return;
  }
  StartScrollTo(request, false);
}

void RecycledScrollRect::StartScrollTo(const PendingScrollTo& r, bool isSnap) {
  // A new scroll-to replaces the running one, whose completion is not called.
  StopTween();
  const int count = CellCount();
  int dataIndex = count > 0 ? std::clamp(r.dataIndex, 0, count - 1) : r.dataIndex;
  float offset = 0;
  if (r.cellOffset != 0) {
    IRecycledScrollDataSource* ds = DataSource();
    float size = ds ? ds->GetCellSize(this, dataIndex) : 0.0f;
    if (r.withSpacing) {
      size += spacing;
      if (dataIndex > 0 && dataIndex < count - 1) size += spacing;
    }
    offset = size * r.cellOffset;
  }
  // At the viewport's end the end padding of the list's axis stays visible.
  if (r.viewportOffset == 1) offset += EndPadding();
  offset -= ViewportSize() * r.viewportOffset;

  float target = 0;
  if (loop) {
    // The three copies are laid out copies: when the cells are shorter in total than the
    // viewport, one copy repeats them, so a copy holds more cells than the count.
    const int copy = LoopCopyCellCount();
    float a = offset + GetCellPosition(dataIndex, CellEdge::Start);
    float c = offset + GetCellPosition(dataIndex + 2 * copy, CellEdge::Start);
    const float pos = scrollPosition_;
    switch (r.rule) {
      case LoopTargetRule::Backward:
        target = a;
        break;
      case LoopTargetRule::Forward:
        target = c;
        break;
      case LoopTargetRule::Nearest: {
        // The closest of the three copies, ties to the later one; within a copy that repeats
        // the cells, every repetition of the cell counts, so the list never travels further
        // than it must to show the same content.
        target = a;
        float best = std::fabs(pos - a);
        const int laidOut = cellSizes_.size;
        for (int cell = dataIndex + count; count > 0 && cell < laidOut; cell += count) {
          const float at = offset + GetCellPosition(cell, CellEdge::Start);
          if (std::fabs(pos - at) <= best) {
            best = std::fabs(pos - at);
            target = at;
          }
        }
        break;
      }
      default:
        target = 0;
    }
  } else {
    target = offset + GetDataIndexPosition(dataIndex, CellEdge::Start);
  }
  const float bound = std::max(0.0f, GetCellPosition(cellSizes_.size - 1, CellEdge::Start));
  target = std::clamp(target, 0.0f, bound);
  if (r.withSpacing) target = std::clamp(target - spacing, 0.0f, bound);
  // No further than the content can go: a target past the list's end would end an eased move
  // early (the content stops at the end) and make a move from the end to it a move at all.
  if (const float end = ScrollSize(); end > 0) target = std::min(target, end);

  if (target == scrollPosition_) {
    if (r.completion) r.completion();
    return;
  }
  EaseCurve curve = r.curve;
  if (curve != EaseCurve::Immediate && !ease::Of(curve)) {
    engine::Debug::LogError("RecycledScrollRect.ScrollToIndex: unknown curve " +
                            std::to_string(static_cast<int>(curve)) + "; the list moves at once");
    curve = EaseCurve::Immediate;
  }
  tweenIsSnap_ = isSnap;
  const int generation = ++tweenGeneration_;
  tween_ = StartCoroutine(ScrollToRoutine(curve, r.duration, scrollPosition_, target, r.completion, generation));
}

engine::Routine RecycledScrollRect::ScrollToRoutine(EaseCurve curve, float duration, float start, float target,
                                                    Completion completion, int generation) {
  if (curve != EaseCurve::Immediate && duration > 0) {
    ease::Function fn = ease::Of(curve);
    SetVelocity(engine::Vector2(0, 0));
    isTweening_ = true;
    tweeningChanged(this, true);
    tweenElapsed_ = 0;
    float position = 0;
    while (tweenElapsed_ < duration) {
      position = fn(start, target, tweenElapsed_ / duration);
      if (loop) {
        if (target > start && position > loopHighTrigger_)
          position = loopStartPosition_ + (position - loopHighTrigger_);
        else if (target < start && position < loopLowTrigger_)
          position = loopEndPosition_ - (loopLowTrigger_ - position);
      }
      SetScrollPosition(position);
      tweenElapsed_ += engine::Time::unscaledDeltaTime();
      co_await nullptr;
    }
  }
  SetScrollPosition(target);
  // From here the list no longer counts this tween as running: a scroll-to started by the
  // completion begins afresh.
  if (generation == tweenGeneration_) {
    tween_ = engine::Coroutine();
    tweenIsSnap_ = false;
  }
  if (completion) completion();
  if (generation == tweenGeneration_) SetTweening(false);
}

void RecycledScrollRect::SetTweening(bool tweening) {
  isTweening_ = tweening;
  tweeningChanged(this, tweening);
}

void RecycledScrollRect::StopTween() {
  ++tweenGeneration_;
  if (tween_.running()) StopCoroutine(tween_);
  tween_ = engine::Coroutine();
  bool wasSnap = tweenIsSnap_;
  tweenIsSnap_ = false;
  if (isTweening_) SetTweening(false);
  if (wasSnap) CancelSnap();
}

void RecycledScrollRect::CancelSnap() {
  if (!isSnapping_) return;
  isSnapping_ = false;
  if (engine::ScrollRect* sr = scrollRect_.get()) sr->setInertia(savedInertia_);
}

void RecycledScrollRect::Snap() {
  if (CellCount() == 0 || !scrollRect_) return;
  // A snap under way gives way to this one (its inertia is restored first).
  StopTween();
  CancelSnap();
  isSnapping_ = true;
  SetLinearVelocity(0);
  savedInertia_ = scrollRect_->inertia();
  scrollRect_->setInertia(false);
  float watch = scrollPosition_ + ViewportSize() * std::clamp(snapPickOffset, 0.0f, 1.0f);
  snapCellIndex_ = GetCellIndexAt(watch);
  snapDataIndex_ = DataIndexOf(snapCellIndex_);
  PendingScrollTo request{snapDataIndex_, snapViewportOffset, snapCellOffset, snapUseSpacing, snapCurve,
                          snapDuration, [this] { OnSnapFinished(); }, LoopTargetRule::Nearest};
  StartScrollTo(request, true);
}

void RecycledScrollRect::OnSnapFinished() {
  // The inertia saved by a snap is given back once (a call without a snap keeps the inertia).
  if (isSnapping_)
    if (engine::ScrollRect* sr = scrollRect_.get()) sr->setInertia(savedInertia_);
  isSnapping_ = false;
  RecycledCell* cell = nullptr;
  for (int i = 0; i < shownCells_.size; ++i) {
    RecycledCell* c = shownCells_[i].get();
    if (c && c->dataIndex == snapDataIndex_) {
      cell = c;
      break;
    }
  }
  snapped(this, snapCellIndex_, snapDataIndex_, cell);
}

}  // namespace shell
