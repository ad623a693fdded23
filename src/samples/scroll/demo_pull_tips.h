#pragma once
// The tip rows of the pull-to-refresh and load-more lists: a header above the first record that
// is pulled down and released to refresh the records, and a footer below the last record that is
// pulled up and released to load more. Both are list items of 0 height while idle and of the tip
// height while they show a message, so the list's own layout opens and closes their space.
//
// Tip states: 0 idle, 2 armed (waiting for the release), 3 loading, 4 done (header only: the
// refreshed message shows for a moment). Drags and releases change only an idle or armed tip, and
// only while the list shows its row; a finished refresh or load-more always leaves the loading
// state, whether or not any row is shown at that moment (the tip's row, when shown, shows it).

#include <functional>

#include "src/ui/scroll/recycled_list_item.h"
#include "src/ui/scroll/recycled_list_view.h"

namespace shell::demo_pull {

enum TipState : int { kIdle = 0, kArmed = 2, kLoading = 3, kDone = 4 };

// Seconds the header shows its done message.
inline constexpr float kDoneSeconds = 0.7f;

// A tip: its panel's state (changed in place, so that rows requested during a step already see
// the new state) and its height, which is also the pull distance that arms it.
struct Tip {
  int& State;
  float Height;
  bool IsHeader;
};

// Shows a state on a tip row (its DemoLoadTipRow) and sets its height; a state the tip does not
// use changes nothing.
void ApplyTip(RecycledListItem* item, const Tip& tip);

// Header at item 0. Drag step: arms when the content is pulled down beyond the height (the row
// moves up into the opened gap), disarms when pushed back.
void HeaderDrag(RecycledListView& list, const Tip& tip);
// Footer at `footerIndex` after the last record at `lastRecordIndex`: arms while the last
// record's bottom lies at least the height above the viewport's bottom.
void FooterDrag(RecycledListView& list, const Tip& tip, int footerIndex, int lastRecordIndex);
// Release: the tip's row is measured again; an armed tip starts loading and runs the request.
void TipEndDrag(RecycledListView& list, const Tip& tip, int tipIndex, const std::function<void()>& request);
// The refresh finished: done for a moment; the shown rows show the new records.
void HeaderRefreshed(RecycledListView& list, const Tip& tip, float& timer);
// Per frame: the done message closes once its time is up.
void HeaderTimer(RecycledListView& list, const Tip& tip, float& timer, float dt);
// The load-more finished: idle again, the list grows to the new count in place.
void FooterLoaded(RecycledListView& list, const Tip& tip, int newItemCount);

}  // namespace shell::demo_pull
