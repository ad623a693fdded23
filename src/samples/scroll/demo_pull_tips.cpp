/*
 * Moves a tip through its states and shows each one on the tip's list row. Drag steps switch
 * between idle and armed, the release turns armed into loading and runs the request, and the
 * finished request leaves loading. The footer then goes straight to idle, while the header stays
 * done until its timer runs out. Each change is written through the tip's reference before the row
 * or the list is touched, so code called by the list meanwhile reads the new state.
 */
#include "src/samples/scroll/demo_pull_tips.h"

#include <string>

#include "host/engine/ui/rect_transform.h"
#include "src/samples/scroll/demo_items.h"
#include "src/samples/scroll/names.h"

namespace shell::demo_pull {

namespace {

void Show(const engine::Ref<engine::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

void SetHeight(RecycledListItem* item, float height) {
  if (engine::RectTransform* rt = item->RectTransform())
    rt->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, height);
}

void MoveTo(RecycledListItem* item, float y) {
  if (engine::RectTransform* rt = item->RectTransform()) rt->setAnchoredPosition({0, y});
}

// A list without content reads as 0, which counts as not pulled for a positive tip height.
float ContentY(const RecycledListView& list) {
  engine::ScrollRect* scroll = list.ScrollRect();
  engine::RectTransform* content = scroll ? scroll->content() : nullptr;
  return content ? content->anchoredPosition().y : 0.0f;
}

// The shown row of the tip, none when the list shows nothing or not that row.
RecycledListItem* ShownRow(const RecycledListView& list, int index) {
  if (list.VisibleItemCount() <= 0) return nullptr;
  return list.FindVisibleItem(index);
}

// A loading or done tip ignores drags and releases, so a second request cannot start while one is
// running.
bool Pullable(const Tip& tip) { return tip.State == kIdle || tip.State == kArmed; }

}  // namespace

bool ShowTipMessage(const TipParts& parts, int state, bool isHeader) {
  std::string_view text;
  switch (state) {
    case kArmed:
      text = isHeader ? demo_names::kHeaderReleaseText : demo_names::kFooterReleaseText;
      break;
    case kLoading:
      text = demo_names::kTipLoadingText;
      break;
    case kDone:
      // The footer has no done message; leaving here keeps its parts as they were.
      if (!isHeader) return false;
      text = demo_names::kHeaderDoneText;
      break;
    default:
      return false;
  }
  Show(parts.Root, true);
  if (parts.Text) parts.Text->setText(std::string(text));
  Show(parts.Arrow, state == kArmed);
  Show(parts.Spinner, state == kLoading);
  return true;
}

void ApplyTip(RecycledListItem* item, const Tip& tip) {
  if (!item) return;
  auto* row = item->gameObject()->GetComponent<DemoLoadTipRow>();
  if (tip.State == kIdle) {
    if (row) Show(row->Root, false);
    // The row is closed even when it has no DemoLoadTipRow, since the height belongs to the item
    // and not to the script.
    SetHeight(item, 0);
    return;
  }
  const bool shows = tip.State == kArmed || tip.State == kLoading || (tip.State == kDone && tip.IsHeader);
  if (!shows) return;
  if (row) ShowTipMessage({row->Root, row->TipText, row->Arrow, row->Spinner}, tip.State, tip.IsHeader);
  SetHeight(item, tip.Height);
}

void HeaderDrag(RecycledListView& list, const Tip& tip) {
  if (!Pullable(tip)) return;
  RecycledListItem* header = ShownRow(list, 0);
  if (!header) return;
  // Pulling down makes the content's y negative. With a height of 100, y = -101 arms the tip,
  // while y = -100 does not and disarms an armed one.
  if (ContentY(list) < -tip.Height) {
    // Only the crossing acts; further drag steps beyond the limit leave an armed row alone.
    if (tip.State == kIdle) {
      tip.State = kArmed;
      ApplyTip(header, tip);
      MoveTo(header, tip.Height);
    }
  } else if (tip.State == kArmed) {
    tip.State = kIdle;
    ApplyTip(header, tip);
    MoveTo(header, 0);
  }
}

void FooterDrag(RecycledListView& list, const Tip& tip, int footerIndex, int lastRecordIndex) {
  if (!Pullable(tip)) return;
  RecycledListItem* footer = ShownRow(list, footerIndex);
  RecycledListItem* last = ShownRow(list, lastRecordIndex);
  // Both rows must be shown, because the pull is measured on the last record and displayed on the
  // footer.
  if (!footer || !last) return;
  const float bottom = list.ItemCornerInViewport(last, 0).y;
  // The sum is the distance of the last record's bottom above the viewport's bottom. With a view
  // length of 800 and bottom at -700 it is 100, which just arms a tip of height 100.
  if (bottom + list.ViewLength() >= tip.Height) {
    if (tip.State == kIdle) {
      tip.State = kArmed;
      ApplyTip(footer, tip);
    }
  } else if (tip.State == kArmed) {
    tip.State = kIdle;
    ApplyTip(footer, tip);
  }
}

void TipEndDrag(RecycledListView& list, const Tip& tip, int tipIndex, const std::function<void()>& request) {
  if (!Pullable(tip)) return;
  RecycledListItem* row = ShownRow(list, tipIndex);
  if (!row) return;
  // Runs for an idle tip too, so that a height changed by arming or disarming during the drag
  // reaches the list's layout.
  list.OnItemSizeChanged(tipIndex);
  if (tip.State != kArmed) return;
  tip.State = kLoading;
  // The re-measure may have re-laid out the rows; the tip's row is looked up again.
  ApplyTip(list.FindVisibleItem(tipIndex), tip);
  // The request comes last: one that finishes at once already finds the loading state, without
  // which HeaderRefreshed and FooterLoaded do nothing.
  if (request) request();
}

void HeaderRefreshed(RecycledListView& list, const Tip& tip, float& timer) {
  if (tip.State != kLoading) return;
  tip.State = kDone;
  // Set even when the header is not shown, so the done state still ends on time.
  timer = demo_names::kRefreshedShowTime;
  if (RecycledListItem* header = ShownRow(list, 0)) {
    ApplyTip(header, tip);
    list.RefreshVisibleItems();
  }
}

void HeaderTimer(RecycledListView& list, const Tip& tip, float& timer, float dt) {
  if (tip.State != kDone) return;
  // With 0.5 left and frames of 0.2, the timer goes to 0.3, 0.1 and -0.1, so the message closes on
  // the third frame.
  timer -= dt;
  if (timer > 0) return;
  tip.State = kIdle;
  if (RecycledListItem* header = ShownRow(list, 0)) {
    ApplyTip(header, tip);
    MoveTo(header, -tip.Height);
    // ApplyTip has set the height to 0; the list must measure the row again to close its space.
    list.OnItemSizeChanged(0);
  }
}

void FooterLoaded(RecycledListView& list, const Tip& tip, int newItemCount) {
  if (tip.State != kLoading) return;
  // Idle must be set before the list is changed, as rows requested during the two calls below read
  // this state.
  tip.State = kIdle;
  list.SetItemCount(newItemCount, false);
  list.RefreshVisibleItems();
}

}  // namespace shell::demo_pull
