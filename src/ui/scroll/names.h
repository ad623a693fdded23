#pragma once
// Fixed texts of the recycled scroll views: component type names and the error lines they log.

namespace shell::scroll_names {

// Registered component type names.
inline constexpr const char* kRecycledListViewType = "RecycledListView";
inline constexpr const char* kRecycledListItemType = "RecycledListItem";
inline constexpr const char* kScrollItemEventListenerType = "ScrollItemEventListener";

// Errors of the list view's set-up.
inline constexpr const char* kNoScrollRect = "RecycledListView: no ScrollRect on the list view's object";
inline constexpr const char* kNoContent = "RecycledListView: the ScrollRect has no content";
inline constexpr const char* kFrontDistances =
    "RecycledListView: the front recycle distance must be greater than the front create distance";
inline constexpr const char* kBackDistances =
    "RecycledListView: the back recycle distance must be greater than the back create distance";
inline constexpr const char* kHorizontalBarExpands =
    "RecycledListView: the horizontal scroll bar hides itself and expands the viewport; use another visibility";
inline constexpr const char* kVerticalBarExpands =
    "RecycledListView: the vertical scroll bar hides itself and expands the viewport; use another visibility";
inline constexpr const char* kInitializedTwice = "RecycledListView: Initialize was called more than once";
inline constexpr const char* kEntryWithoutPrefab = "RecycledListView: a prefab entry has no prefab";
// Followed by the prefab's name.
inline constexpr const char* kDuplicatePrefab = "RecycledListView: a prefab name is used twice: ";
inline constexpr const char* kPrefabWithoutRect = "RecycledListView: the prefab has no RectTransform: ";

// The refill loop reached its limit of steps.
inline constexpr const char* kRefillLimitVertical =
    "RecycledListView: the vertical refill was still changing after 9999 steps";
inline constexpr const char* kRefillLimitHorizontal =
    "RecycledListView: the horizontal refill was still changing after 9999 steps";

// A call that needs the item callback before Initialize gave one.
inline constexpr const char* kNoItemCallback = "RecycledListView: no item callback (call Initialize first)";
// The item callback answered with an object that is shown or pooled already.
inline constexpr const char* kItemHandedOutTwice =
    "RecycledListView: the item callback returned an item that is already shown or pooled; it is ignored";
// An item handed back to its pool while it is in the pool already.
inline constexpr const char* kItemRecycledTwice = "RecycledListItemPool: the item is in the pool already: ";

// --- The recycled grid view ---
inline constexpr const char* kRecycledGridViewType = "RecycledGridView";
inline constexpr const char* kRecycledGridItemType = "RecycledGridItem";

inline constexpr const char* kGridInitializedTwice = "RecycledGridView: InitGrid was called more than once";
inline constexpr const char* kGridNegativeCount = "RecycledGridView: the item count is negative; 0 is used";
inline constexpr const char* kGridNoScrollRect = "RecycledGridView: no ScrollRect on the grid view's object";
inline constexpr const char* kGridNoContent = "RecycledGridView: the ScrollRect has no content";
inline constexpr const char* kGridFixedCount = "RecycledGridView: the fixed column or row count must be at least 1";
inline constexpr const char* kGridHorizontalBarExpands =
    "RecycledGridView: the horizontal scroll bar hides itself and expands the viewport; use another visibility";
inline constexpr const char* kGridVerticalBarExpands =
    "RecycledGridView: the vertical scroll bar hides itself and expands the viewport; use another visibility";
inline constexpr const char* kGridEntryWithoutPrefab = "RecycledGridView: a prefab entry has no prefab";
// The prefab's name goes between the two texts.
inline constexpr const char* kGridDuplicatePrefab = "RecycledGridView: the prefab name \"";
inline constexpr const char* kGridDuplicatePrefabEnd = "\" is used by two entries";
// Followed by the prefab's name.
inline constexpr const char* kGridPrefabWithoutRect = "RecycledGridView: the prefab has no RectTransform: ";
inline constexpr const char* kGridItemSize =
    "RecycledGridView: the item size (and the item size plus spacing) must be greater than 0 on both axes";
// Followed by the operation's name.
inline constexpr const char* kGridNotInitialized = "RecycledGridView: the view is not initialised (InitGrid failed or was not called): ";
// The item callback answered with an object that is shown or pooled already.
inline constexpr const char* kGridItemHandedOutTwice =
    "RecycledGridView: the item callback returned an item that is already shown or pooled; it is ignored";
// An item handed back to its pool while it is in the pool already; followed by its name.
inline constexpr const char* kGridItemRecycledTwice = "RecycledGridItemPool: the item is in the pool already: ";

// --- Both views: item templates and repeated errors ---
// A view (its type and object name first) was asked for an item of a template no pool has; the
// template's name goes between the two texts. Logged once per name.
inline constexpr const char* kNoItemTemplate = ": no item template named \"";
inline constexpr const char* kNoItemTemplateEnd = "\" (no prefab entry has it); no item is made";
// The same error raised again by a view's frame (same text, same item): counted, and reported
// as one line with the count (once a second while it goes on, and when it stops). The view (its
// type and object name) comes first, the count between the two texts.
inline constexpr const char* kErrorRepeated = ": the error logged above was raised again ";
inline constexpr const char* kErrorRepeatedTimes = " times";
inline constexpr const char* kErrorRepeatedGoingOn = " (it goes on)";
inline constexpr const char* kErrorRepeatedStopped = " (it stopped)";

// --- The staggered grid view ---
inline constexpr const char* kStaggeredGridViewType = "StaggeredGridView";
inline constexpr const char* kStaggeredGridItemType = "StaggeredGridItem";

// Set-up of the staggered grid view.
inline constexpr const char* kStaggeredNoLayoutParams = "StaggeredGridView: no layout parameters were given";
inline constexpr const char* kStaggeredBadColumnCount = "StaggeredGridView: the column count must be at least 1";
inline constexpr const char* kStaggeredBadItemCrossSize =
    "StaggeredGridView: the item cross size must be a positive finite number";
inline constexpr const char* kStaggeredBadOffsetCount =
    "StaggeredGridView: the number of column offsets differs from the column count";
inline constexpr const char* kStaggeredBadPadding = "StaggeredGridView: the lane paddings must be finite numbers";
inline constexpr const char* kStaggeredBadOffsetValue = "StaggeredGridView: every column offset must be a finite number";
inline constexpr const char* kStaggeredNoScrollRect = "StaggeredGridView: no ScrollRect on the view's object";
inline constexpr const char* kStaggeredNoContent = "StaggeredGridView: the ScrollRect has no content";
inline constexpr const char* kStaggeredFrontDistances =
    "StaggeredGridView: the front recycle distance must be greater than the front create distance";
inline constexpr const char* kStaggeredBackDistances =
    "StaggeredGridView: the back recycle distance must be greater than the back create distance";
inline constexpr const char* kStaggeredHorizontalBarExpands =
    "StaggeredGridView: the horizontal scroll bar hides itself and expands the viewport; use another visibility";
inline constexpr const char* kStaggeredVerticalBarExpands =
    "StaggeredGridView: the vertical scroll bar hides itself and expands the viewport; use another visibility";
inline constexpr const char* kStaggeredInitializedTwice =
    "StaggeredGridView: Initialize was called more than once (use ResetLayout for a new layout)";
inline constexpr const char* kStaggeredEntryWithoutPrefab = "StaggeredGridView: a prefab entry has no prefab";
// The prefab's name goes between the two parts.
inline constexpr const char* kStaggeredDuplicatePrefabA = "StaggeredGridView: the prefab name '";
inline constexpr const char* kStaggeredDuplicatePrefabB = "' is used by more than one entry";
// Followed by the prefab's name.
inline constexpr const char* kStaggeredPrefabWithoutRect = "StaggeredGridView: the prefab has no RectTransform: ";
inline constexpr const char* kStaggeredNotInitialized = "StaggeredGridView: ResetLayout before Initialize";
// The refill loops reached their limit of steps.
inline constexpr const char* kStaggeredFillLimit = "StaggeredGridView: the fill was still assigning items after 9999 steps";
inline constexpr const char* kStaggeredPassLimit = "StaggeredColumnGroup: the lane pass was still changing after 9999 steps";
// The item callback answered with an object that is shown or pooled already.
inline constexpr const char* kStaggeredItemHandedOutTwice =
    "StaggeredGridView: the item callback returned an item that is already shown or pooled; it is ignored";
// An item handed back to its pool while it is in the pool already; followed by the object's name.
inline constexpr const char* kStaggeredItemRecycledTwice = "StaggeredItemPool: the item is in the pool already: ";

}  // namespace shell::scroll_names
