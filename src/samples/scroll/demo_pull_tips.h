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

#include "host/engine/core/game_object.h"
#include "host/engine/core/object.h"
#include "host/engine/ui/text.h"
#include "src/ui/scroll/recycled_list_item.h"
#include "src/ui/scroll/recycled_list_view.h"

namespace shell::demo_pull {

enum TipState : int { kIdle = 0, kArmed = 2, kLoading = 3, kDone = 4 };

// A tip: its panel's state (changed in place, so that rows requested during a step already see
// the new state) and its height, which is also the pull distance that arms it.
struct Tip {
  int& State;
  float Height;
  bool IsHeader;
};

// The parts of a tip row that show its message: the message root, its text, the release arrow
// and the loading spinner.
struct TipParts {
  const engine::Ref<engine::GameObject>& Root;
  const engine::Ref<engine::Text>& Text;
  const engine::Ref<engine::GameObject>& Arrow;
  const engine::Ref<engine::GameObject>& Spinner;
};
// Shows the message of a state that has one: armed (the release text of the header or the footer,
// with the arrow), loading (the loading text, with the spinner), done (header only: the done
// text). False, changing nothing, for any other state.
bool ShowTipMessage(const TipParts& parts, int state, bool isHeader);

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
