/*
 * Shows a large grid through a limited set of pooled item objects. InitGrid must succeed first,
 * since it builds the pools and the layout that later calls rely on. Update then advances the
 * snap, turns the scrolled distance into a range of rows and columns, and makes the shown groups
 * cover it, recycling items outside and asking the item callback for missing ones. Layout setters
 * recycle the groups and leave a check pending in RangeCheckFrames, so that the next Update fills
 * them again.
 */
#include "src/ui/scroll/recycled_grid_view.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "host/engine/core/log.h"
#include "host/engine/core/serialized_field.h"
#include "host/engine/core/type_registry.h"
#include "src/ui/scroll/names.h"
#include "src/ui/scroll/scroll_item_event_listener.h"
#include "src/ui/scroll/shared_entry_codec.h"
#include "src/ui/scroll/view_set_up_checks.h"

namespace shell {

namespace {

using json = nlohmann::json;

// The grid has no recycle and create distances to check.
constexpr ViewSetUpChecks kSetUpChecks{.noScrollRect = scroll_names::kGridNoScrollRect,
                                       .noContent = scroll_names::kGridNoContent,
                                       .horizontalBarExpands = scroll_names::kGridHorizontalBarExpands,
                                       .verticalBarExpands = scroll_names::kGridVerticalBarExpands};

// The saved prefab entries: [{"prefab": <reference>, "prewarmCount"}], each kept in a shared
// entry (FindPrefabEntry hands entries out).
engine::Record<GridPrefabEntry> EntryRecord() {
  return engine::Record<GridPrefabEntry>()
      .Field("prefab", &GridPrefabEntry::Prefab)
      .Field("prewarmCount", &GridPrefabEntry::PrewarmCount);
}

// The type test comes before the conversion, so text, a fraction or null is reported as a
// FieldError naming the field. Both limits are allowed: with 0 and 3, the value 3 passes and 4 is
// refused.
int ReadInt(const json& j, const char* field, int lo, int hi) {
  if (!j.is_number_integer() || j.get<int>() < lo || j.get<int>() > hi)
    throw engine::FieldError(field, "expected " + std::to_string(lo) + " to " + std::to_string(hi));
  return j.get<int>();
}

// A side left out counts as 0, so a padding with just left = 5 gets 0 on the other three sides. A
// side that is present but not an integer raises.
int OffsetSide(const json& j, const char* side) {
  if (!j.contains(side)) return 0;
  if (!j[side].is_number_integer()) throw engine::FieldError("padding", std::string("expected an integer ") + side);
  return j[side].get<int>();
}

// Compares the squared distance with 1e-10, so vectors less than about 0.00001 apart count as
// equal. The setters use this to ignore repeated values, and the range check to recognise a still
// view.
bool NearlyEqual(engine::Vector2 a, engine::Vector2 b) {
  const float dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy < 1e-10f;
}

}  // namespace

ENGINE_REGISTER_COMPONENT(RecycledGridView, scroll_names::kRecycledGridViewType, engine::MonoBehaviour) {
  t.Field("prefabEntries", &RecycledGridView::PrefabEntries,
          engine::ListOf<std::shared_ptr<GridPrefabEntry>>(SharedEntryCodec<GridPrefabEntry>{EntryRecord()}))
      .Field(
          "arrangement",
          [](RecycledGridView& v, const json& j, const engine::SerializeContext&) {
            // The number is what gets saved, and UpdateEdgePadding and ClampPosition test it too,
            // so renumbering GridArrangement would change the meaning of stored views and of those
            // tests.
            v.Arrangement = static_cast<GridArrangement>(ReadInt(j, "arrangement", 0, 3));
          },
          [](const RecycledGridView& v, const engine::SerializeContext&) { return json(static_cast<int>(v.Arrangement)); })
      .Field(
          "fixedKind",
          [](RecycledGridView& v, const json& j, const engine::SerializeContext&) {
            v.FixedKind = static_cast<GridFixedKind>(ReadInt(j, "fixedKind", 0, 1));
          },
          [](const RecycledGridView& v, const engine::SerializeContext&) { return json(static_cast<int>(v.FixedKind)); })
      .Field("fixedCount", &RecycledGridView::FixedCount)
      .Field(
          "padding",
          [](RecycledGridView& v, const json& j, const engine::SerializeContext&) {
            if (!j.is_object()) throw engine::FieldError("padding", "expected {left, right, top, bottom}");
            v.Padding = engine::RectOffset(OffsetSide(j, "left"), OffsetSide(j, "right"), OffsetSide(j, "top"),
                                           OffsetSide(j, "bottom"));
          },
          [](const RecycledGridView& v, const engine::SerializeContext&) {
            return json{{"left", v.Padding.left}, {"right", v.Padding.right}, {"top", v.Padding.top}, {"bottom", v.Padding.bottom}};
          })
      .Field("itemSpacing", &RecycledGridView::ItemSpacing)
      .Field("itemSize", &RecycledGridView::ItemSize)
      .Field("recycleDistance", &RecycledGridView::RecycleDistance)
      .Field(
          "snapEnabled",
          [](RecycledGridView& v, const json& j, const engine::SerializeContext&) {
            if (!j.is_boolean()) throw engine::FieldError("snapEnabled", "expected true or false");
            v.SetSnapEnabled(j.get<bool>());
          },
          [](const RecycledGridView& v, const engine::SerializeContext&) { return json(v.SnapEnabled()); })
      .Field("snapSmoothTime", &RecycledGridView::SnapSmoothTime)
      .Field("snapFinishThreshold", &RecycledGridView::SnapFinishThreshold)
      .Field("snapVelocityThreshold", &RecycledGridView::SnapVelocityThreshold)
      .Field("viewportSnapPivot", &RecycledGridView::ViewportSnapPivot)
      .Field("itemSnapPivot", &RecycledGridView::ItemSnapPivot);
}

RecycledGridView::~RecycledGridView() = default;

void RecycledGridView::LogNotInitialized(const char* operation) const {
  engine::Debug::LogError(std::string(scroll_names::kGridNotInitialized) + operation);
}

// ---------------------------------------------------------------------------------------------
// Set-up.

engine::Vector2 RecycledGridView::StartCorner() const {
  // Corners are anchor fractions, with y growing upwards, so the top left is (0, 1). Content and
  // items use the same corner for anchors and pivot, which makes an item's anchored position its
  // signed distance from the start corner.
  switch (Arrangement) {
    case GridArrangement::TopLeftToBottomRight: return {0, 1};
    case GridArrangement::BottomLeftToTopRight: return {0, 0};
    case GridArrangement::TopRightToBottomLeft: return {1, 1};
    case GridArrangement::BottomRightToTopLeft: return {1, 0};
  }
  return {0, 1};
}

void RecycledGridView::UpdatePivot() {
  if (engine::RectTransform* c = content_.get()) c->setPivot(StartCorner());
}

void RecycledGridView::UpdateAnchors() {
  if (engine::RectTransform* c = content_.get()) {
    c->setAnchorMin(StartCorner());
    c->setAnchorMax(StartCorner());
  }
}

// The pivot must be the corner that GetCellPosition measures to; with another one, items would be
// shifted by part of their own size.
void RecycledGridView::ApplyItemAnchors(engine::RectTransform* rt) const {
  rt->setAnchorMin(StartCorner());
  rt->setAnchorMax(StartCorner());
  rt->setPivot(StartCorner());
}

// Values that are absent leave the view's own fields as they are. Nothing is recomputed here, so
// the caller has to lay the grid out afterwards.
void RecycledGridView::ApplySettings(const GridViewParams& params) {
  if (params.ItemSize) ItemSize = *params.ItemSize;
  if (params.ItemSpacing) ItemSpacing = *params.ItemSpacing;
  if (params.Padding) Padding = *params.Padding;
  if (params.FixedKind) FixedKind = *params.FixedKind;
  if (params.FixedCount) FixedCount = *params.FixedCount;
}

// Pools are keyed by prefab name, which is how NewItemFromPool and RecycleItem find them. An
// unusable entry is logged and skipped without stopping the others; of two prefabs with the same
// name, the first keeps the pool.
void RecycledGridView::InitItemPools() {
  namespace n = scroll_names;
  for (const auto& entry : PrefabEntries) {
    engine::GameObject* prefab = entry ? entry->Prefab.get() : nullptr;
    if (!prefab) {
      engine::Debug::LogError(n::kGridEntryWithoutPrefab);
      continue;
    }
    const std::string& name = prefab->name();
    if (pools_.count(name)) {
      engine::Debug::LogError(std::string(n::kGridDuplicatePrefab) + name + n::kGridDuplicatePrefabEnd);
      continue;
    }
    auto* rt = dynamic_cast<engine::RectTransform*>(prefab->transform());
    if (!rt) {
      engine::Debug::LogError(std::string(n::kGridPrefabWithoutRect) + name);
      continue;
    }
    // The template is prepared before Init, because Init may make items from it straight away and
    // needs the RecycledGridItem to be there.
    ApplyItemAnchors(rt);
    if (!prefab->GetComponent<RecycledGridItem>()) prefab->AddComponent<RecycledGridItem>();
    auto pool = std::make_unique<RecycledGridItemPool>();
    pool->Init(prefab, entry->PrewarmCount, content_.get());
    // The map holds a plain pointer for lookup and poolList_ owns the pool, so the pointer is
    // taken before the move empties the local one.
    pools_[name] = pool.get();
    poolList_.push_back(std::move(pool));
  }
}

// After a success, a second call is refused and changes nothing. After a failure the call can be
// repeated, but settings already taken from params and config stay applied. They are applied
// before the checks so that the checks judge the final values.
void RecycledGridView::InitGrid(int count, ItemCallback callback, const GridViewParams* params,
                                const GridViewItemConfig* config) {
  namespace n = scroll_names;
  if (initialized_) {
    engine::Debug::LogError(n::kGridInitializedTwice);
    return;
  }
  if (count < 0) {
    engine::Debug::LogError(n::kGridNegativeCount);
    count = 0;
  }
  if (params) ApplySettings(*params);
  if (config) {
    SnapSmoothTime = config->SnapSmoothTime;
    SnapFinishThreshold = config->SnapFinishThreshold;
    SnapVelocityThreshold = config->SnapVelocityThreshold;
  }
  // The row, column and index arithmetic divides by the fixed count.
  if (FixedCount < 1) {
    engine::Debug::LogError(n::kGridFixedCount);
    return;
  }
  engine::ScrollRect* sr = kSetUpChecks.ScrollRectOf(*this);
  if (!sr) return;
  ClearSnap();
  scrollRect_ = sr;
  ownRect_ = dynamic_cast<engine::RectTransform*>(transform());
  content_ = sr->content();
  // Without a viewport of its own, the scroll rect's visible area is taken to be this object's
  // rect.
  viewport_ = sr->viewport() ? sr->viewport() : ownRect_.get();
  kSetUpChecks.CheckScrollBars(*sr);
  UpdatePivot();
  UpdateAnchors();
  // A set-up that failed on the cell size below keeps its pools for the next attempt.
  if (!poolsBuilt_) {
    InitItemPools();
    poolsBuilt_ = true;
  }
  // A cell without a positive size and step cannot be laid out (and CellAtDistance divides by
  // the step): UpdateItemSize logs it and the view stays uninitialised.
  UpdateEdgePadding();
  UpdateItemSize();
  if (!(ItemSize.x > 0 && ItemSize.y > 0 && itemStep_.x > 0 && itemStep_.y > 0)) return;
  // Set before RecomputeLayout, which would otherwise be refused by its own RequireInit check.
  initialized_ = true;
  AttachScrollbarListeners();
  itemCallback_ = std::move(callback);
  // The next four range checks recompute the range even if the view has not moved. RecomputeLayout
  // raises the number to at least 1, so 4 stays 4.
  RangeCheckFrames = 4;
  ClearSnap();
  itemCount_ = count;
  RecomputeLayout();
}

// ---------------------------------------------------------------------------------------------
// Layout.

void RecycledGridView::RecomputeLayout() {
  if (!RequireInit("RecomputeLayout")) return;
  // The order matters: the content size is calculated from the padding, the step and the row and
  // column counts.
  UpdateEdgePadding();
  UpdateItemSize();
  ComputeRowsAndColumns();
  ResizeContent();
  SnapCheckFrames = std::max(SnapCheckFrames, 1);
  RangeCheckFrames = std::max(RangeCheckFrames, 1);
}

// Start and end are seen from the corner where cell (0, 0) lies, which spares the size and offset
// formulas a case for each side. With 10 on the left and 20 on the right, a grid starting on the
// right gets startX_ 20 and endX_ 10.
void RecycledGridView::UpdateEdgePadding() {
  const int a = static_cast<int>(Arrangement);
  if (a < 0 || a > 3) return;
  const bool leftStart = a == 0 || a == 1;
  const bool topStart = a == 0 || a == 2;
  startX_ = static_cast<float>(leftStart ? Padding.left : Padding.right);
  endX_ = static_cast<float>(leftStart ? Padding.right : Padding.left);
  startY_ = static_cast<float>(topStart ? Padding.top : Padding.bottom);
  endY_ = static_cast<float>(topStart ? Padding.bottom : Padding.top);
}

void RecycledGridView::UpdateItemSize() {
  // When the size is not positive on both axes, the first entry's prefab supplies one and ItemSize
  // is overwritten with it. Later entries are not tried.
  if (!(ItemSize.x > 0 && ItemSize.y > 0) && !PrefabEntries.empty() && PrefabEntries.front()) {
    if (engine::GameObject* prefab = PrefabEntries.front()->Prefab.get()) {
      if (auto* rt = dynamic_cast<engine::RectTransform*>(prefab->transform())) ItemSize = rt->rect().size();
    }
  }
  // The step runs from the start of one cell to the start of the next: size 100 and spacing 5 give
  // 105. Negative spacing is accepted while the step stays positive, so 100 and -20 give 80.
  const engine::Vector2 step = ItemSize + ItemSpacing;
  if (ItemSize.x > 0 && ItemSize.y > 0 && step.x > 0 && step.y > 0) {
    itemStep_ = step;
  } else {
    // The step keeps its earlier value.
    engine::Debug::LogError(scroll_names::kGridItemSize);
  }
}

// The open direction is rounded up so that a partly filled line counts. Ten items in 3 fixed
// columns give 10 / 3 = 3 and a remainder, hence 4 rows; two items give 2 columns and 1 row.
void RecycledGridView::ComputeRowsAndColumns() {
  const int f = std::max(FixedCount, 1);
  const int n = itemCount_;
  const int across = n / f + (n % f > 0 ? 1 : 0);
  if (IsFixedColumns(FixedKind)) {
    columns_ = n <= f ? n : f;
    rows_ = across;
  } else {
    rows_ = n <= f ? n : f;
    columns_ = across;
  }
}

// No spacing follows the last cell, so one is taken off. With padding 10 at both ends, a step of
// 105, spacing 5 and 4 rows, the height is 10 + 420 - 5 + 10 = 435.
void RecycledGridView::ResizeContent() {
  engine::RectTransform* c = content_.get();
  if (!c) return;
  // With no rows (or columns) the formula would subtract one spacing more than it adds.
  // Worked out in double and rounded once, so that a long grid ends where its last cell does.
  const float height = static_cast<float>(
      std::max(0.0, double{startY_} + double{itemStep_.y} * rows_ - double{ItemSpacing.y} + double{endY_}));
  const float width = static_cast<float>(
      std::max(0.0, double{startX_} + double{itemStep_.x} * columns_ - double{ItemSpacing.x} + double{endX_}));
  if (height != c->rect().height) c->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, height);
  if (width != c->rect().width) c->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, width);
}

void RecycledGridView::ContentLimits(float& maxX, float& maxY) const { ContentLimits(ViewSize(), maxX, maxY); }

// Gives how far the content can move on each axis. Content 435 high in a view of 300 can move 135;
// content smaller than the view gives 0 and so stays at its start corner.
void RecycledGridView::ContentLimits(engine::Vector2 view, float& maxX, float& maxY) const {
  maxX = maxY = 0;
  engine::RectTransform* c = content_.get();
  if (!c) return;
  const engine::Rect content = c->rect();
  maxX = std::max(content.width - view.x, 0.0f);
  maxY = std::max(content.height - view.y, 0.0f);
}

engine::Vector2 RecycledGridView::ClampPosition(engine::Vector2 p) const { return ClampPosition(p, ViewSize()); }

// The start corner decides the sign of the allowed range. With maxX 200, x is held between -200
// and 0 for a left start and between 0 and 200 for a right start; for y, a top start has the
// positive range.
engine::Vector2 RecycledGridView::ClampPosition(engine::Vector2 p, engine::Vector2 view) const {
  const int a = static_cast<int>(Arrangement);
  if (a < 0 || a > 3) return p;
  float maxX, maxY;
  ContentLimits(view, maxX, maxY);
  const bool leftStart = a == 0 || a == 1;
  const bool topStart = a == 0 || a == 2;
  p.x = leftStart ? std::clamp(p.x, -maxX, 0.0f) : std::clamp(p.x, 0.0f, maxX);
  p.y = topStart ? std::clamp(p.y, 0.0f, maxY) : std::clamp(p.y, -maxY, 0.0f);
  return p;
}

void RecycledGridView::ClampContentPosition() {
  if (!RequireInit("ClampContentPosition")) return;
  engine::RectTransform* c = content_.get();
  if (!c) return;
  engine::Vector2 p = ClampPosition(c->anchoredPosition());
  c->setAnchoredPosition3D(engine::Vector3(p.x, p.y, 0));
}

engine::Vector2 RecycledGridView::GetScrolledDistance() const { return ScrolledDistance(ViewSize()); }

// Measuring from the clamped position makes content pulled past its edge count as resting at that
// edge. The absolute values make the result independent of the start corner.
engine::Vector2 RecycledGridView::ScrolledDistance(engine::Vector2 view) const {
  engine::RectTransform* c = content_.get();
  if (!c) return {0, 0};
  engine::Vector2 p = ClampPosition(c->anchoredPosition(), view);
  return {std::fabs(p.x), std::fabs(p.y)};
}

// An axis counts when the scroll rect allows it and the content is strictly larger than the view,
// so content of exactly the view's size cannot move.
bool RecycledGridView::CanContentMove() const {
  engine::ScrollRect* sr = scrollRect_.get();
  engine::RectTransform* c = content_.get();
  if (itemCount_ == 0 || !sr || !c) return false;
  if (sr->horizontal() && c->rect().width > ViewWidth()) return true;
  if (sr->vertical()) return c->rect().height > ViewHeight();
  return false;
}

engine::Vector2 RecycledGridView::ViewSize() const {
  engine::RectTransform* v = viewport_.get();
  return v ? v->rect().size() : engine::Vector2();
}

float RecycledGridView::ViewWidth() const { return ViewSize().x; }

float RecycledGridView::ViewHeight() const { return ViewSize().y; }

// The shown items have positions, and perhaps groups, that belong to the old layout, so they all
// go back to their pools. The pools are not flushed here, which lets the next Tick reuse the
// objects before they are switched off.
void RecycledGridView::AfterLayoutChange() {
  if (!shownGroups_.empty()) RecycleAllGroups();
  SnapCheckFrames = std::max(SnapCheckFrames, 1);
  RangeCheckFrames = std::max(RangeCheckFrames, 1);
}

void RecycledGridView::SetFixedCount(GridFixedKind kind, int count) {
  if (!RequireInit("SetFixedCount")) return;
  if (count < 1) {
    engine::Debug::LogError(scroll_names::kGridFixedCount);
    return;
  }
  // Returning here keeps the shown items when nothing changes. Past this point the groups may
  // switch between rows and columns, so none of them can be kept.
  if (IsFixedColumns(kind) == IsFixedColumns(FixedKind) && count == FixedCount) return;
  FixedKind = kind;
  FixedCount = count;
  ComputeRowsAndColumns();
  ResizeContent();
  AfterLayoutChange();
}

// A size that is not positive may be replaced by the first prefab's size in UpdateItemSize. If the
// result is still unusable, the error is logged and the earlier step stays in use.
void RecycledGridView::SetItemSize(engine::Vector2 size) {
  if (!RequireInit("SetItemSize")) return;
  if (NearlyEqual(size, ItemSize)) return;
  ItemSize = size;
  UpdateItemSize();
  ResizeContent();
  AfterLayoutChange();
}

void RecycledGridView::SetItemSpacing(engine::Vector2 spacing) {
  if (!RequireInit("SetItemSpacing")) return;
  if (NearlyEqual(spacing, ItemSpacing)) return;
  ItemSpacing = spacing;
  UpdateItemSize();
  ResizeContent();
  AfterLayoutChange();
}

void RecycledGridView::SetPadding(const engine::RectOffset& padding) {
  if (!RequireInit("SetPadding")) return;
  // Compared by value: a padding edited in place and passed back counts as a change.
  if (padding == Padding) return;
  Padding = padding;
  UpdateEdgePadding();
  ResizeContent();
  AfterLayoutChange();
}

void RecycledGridView::RequestRangeCheck() { RangeCheckFrames = std::max(RangeCheckFrames, 1); }

// ---------------------------------------------------------------------------------------------
// Cells.

int RecycledGridView::GetItemIndex(int row, int column) const {
  const int f = std::max(FixedCount, 1);
  return IsFixedColumns(FixedKind) ? column + f * row : row + f * column;
}

// Undoes GetItemIndex: with 3 fixed columns, index 7 gives row 7 / 3 = 2 and column 7 % 3 = 1. A
// negative index is treated as 0, but one past the last item is not limited here.
GridCellIndex RecycledGridView::GetCellIndex(int index) const {
  const int f = std::max(FixedCount, 1);
  index = std::max(index, 0);
  return IsFixedColumns(FixedKind) ? GridCellIndex(index / f, index % f) : GridCellIndex(index % f, index / f);
}

// Gives unsigned distances from the start corner: start padding 10 and a step of 105 put row 3 at
// 10 + 315 = 325. The single rounding matches ResizeContent, so the cells and the content edge
// agree far down a long grid.
engine::Vector2 RecycledGridView::GetCellOffset(int row, int column) const {
  return {static_cast<float>(double{startX_} + double{itemStep_.x} * column),
          static_cast<float>(double{startY_} + double{itemStep_.y} * row)};
}

// Turns the distances into anchored positions, where y grows upwards: an offset of 325 becomes
// -325 when the grid starts at the top and stays 325 when it starts at the bottom.
engine::Vector2 RecycledGridView::GetCellPosition(int row, int column) const {
  const engine::Vector2 o = GetCellOffset(row, column);
  switch (Arrangement) {
    case GridArrangement::TopLeftToBottomRight: return {o.x, -o.y};
    case GridArrangement::BottomLeftToTopRight: return {o.x, o.y};
    case GridArrangement::TopRightToBottomLeft: return {-o.x, -o.y};
    case GridArrangement::BottomRightToTopLeft: return {-o.x, o.y};
  }
  return {0, 0};
}

// Finds the cell that covers a distance, limited to the grid. With padding 10 and a step of 100, a
// distance of 210 gives ceil(2.0) - 1 = 1 and 211 gives ceil(2.01) - 1 = 2, so an exact boundary
// belongs to the earlier cell.
GridCellIndex RecycledGridView::CellAtDistance(float dx, float dy) const {
  if (!(itemStep_.x > 0 && itemStep_.y > 0)) return {0, 0};
  // Rounded up as Mathf::CeilToInt does, without the call.
  int row = static_cast<int>(std::ceil((std::fabs(dy) - startY_) / itemStep_.y)) - 1;
  int column = static_cast<int>(std::ceil((std::fabs(dx) - startX_) / itemStep_.x)) - 1;
  if (row < 0) row = 0;
  if (row >= rows_) row = rows_ - 1;
  if (column < 0) column = 0;
  if (column >= columns_) column = columns_ - 1;
  return {row, column};
}

// Relies on shown groups having consecutive indexes, so the position is a subtraction instead of a
// search: if the first group is 4, group 6 is in slot 2.
RecycledGridItemGroup* RecycledGridView::FindShownGroup(int index) const {
  if (index < 0 || shownGroups_.empty()) return nullptr;
  const int first = shownGroups_.front()->GroupIndex();
  if (index < first || index > shownGroups_.back()->GroupIndex()) return nullptr;
  const auto at = static_cast<size_t>(index - first);
  return at < shownGroups_.size() ? shownGroups_[at] : nullptr;
}

RecycledGridItem* RecycledGridView::GetShownItemByIndex(int index) const {
  if (index < 0 || index >= itemCount_ || shownGroups_.empty()) return nullptr;
  const GridCellIndex cell = GetCellIndex(index);
  return GetShownItemByCell(cell.Row, cell.Column);
}

RecycledGridItem* RecycledGridView::GetShownItemByCell(int row, int column) const {
  if (shownGroups_.empty()) return nullptr;
  if (IsFixedColumns(FixedKind)) {
    RecycledGridItemGroup* g = FindShownGroup(row);
    return g ? g->FindByColumn(column) : nullptr;
  }
  RecycledGridItemGroup* g = FindShownGroup(column);
  return g ? g->FindByRow(row) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Items and pools.

std::shared_ptr<GridPrefabEntry> RecycledGridView::FindPrefabEntry(const std::string& prefabName) const {
  // This searches the saved entries and not the pools, so it can also return an entry for which no
  // pool was made.
  for (const auto& entry : PrefabEntries) {
    engine::GameObject* prefab = entry ? entry->Prefab.get() : nullptr;
    if (!prefab) {
      engine::Debug::LogError(scroll_names::kGridEntryWithoutPrefab);
      continue;
    }
    if (prefab->name() == prefabName) return entry;
  }
  return nullptr;
}

// An item callback can take its object here. The item belongs to no group until the view places
// it. Null means that the name has no pool or that the pool gave no item.
RecycledGridItem* RecycledGridView::NewItemFromPool(const std::string& prefabName) {
  if (!RequireInit("NewItemFromPool")) return nullptr;
  RecycledGridItemPool* pool = FindPool(prefabName);
  if (!pool) {
    errorLog_.NoTemplate(prefabName, std::string(scroll_names::kRecycledGridViewType) + " (" + name() + ")");
    return nullptr;
  }
  RecycledGridItem* item = pool->GetItem();
  if (!item) return nullptr;
  if (engine::RectTransform* rt = item->RectTransform()) {
    // Mostly it is under the content already, where moving it changes nothing.
    if (engine::RectTransform* c = content_.get(); rt->parent() != c) rt->SetParent(c, true);
    ResetItemPlacement(rt);
  }
  // Mostly the item was this view's already.
  if (item->OwnerView.get() != this) item->OwnerView = this;
  return item;
}

// The index is tested before the callback is asked. With 10 items in 3 columns, row 3 and column 1
// give index 10, so the result is null, and the caller stops filling that row there.
RecycledGridItem* RecycledGridView::RequestItem(int row, int column) {
  const int index = GetItemIndex(row, column);
  if (index < 0 || index >= itemCount_ || !itemCallback_) return nullptr;
  // Kept when the callback raises, so that a frame's error is told apart by its item.
  requestingIndex_ = index;
  RecycledGridItem* item = itemCallback_(this, index, row, column);
  requestingIndex_ = RepeatedErrorLog::kNoItem;
  if (!item || item->destroyed()) return nullptr;
  // An item that is already shown or back in a pool would end up in two places at once, so it is
  // refused.
  if (item->place_ != RecycledGridItem::Place::HandedOut) {
    engine::Debug::LogError(scroll_names::kGridItemHandedOutTwice);
    return nullptr;
  }
  item->Prev = nullptr;
  item->Next = nullptr;
  item->Row = row;
  item->Column = column;
  item->ItemIndex = index;
  item->CreatedStamp = updateCounter_;
  return item;
}

// Row and Column must already be set, as RequestItem does, because the position comes from them.
void RecycledGridView::PlaceItem(RecycledGridItem* item) {
  item->place_ = RecycledGridItem::Place::Shown;
  if (engine::RectTransform* rt = item->RectTransform()) {
    const engine::Vector2 p = GetCellPosition(item->Row, item->Column);
    rt->setAnchoredPosition3D(engine::Vector3(p.x, p.y, 0));
  }
}

void RecycledGridView::RecycleItem(RecycledGridItem* item) { RecycleItem(item, nullptr); }

// Clears the item's own links but leaves the group's ends and count alone, so callers must take
// the item out of the group or put another in its place.
void RecycledGridView::RecycleItem(RecycledGridItem* item, engine::Ref<RecycledGridItem>&& handle) {
  if (!item) return;
  item->Prev = nullptr;
  item->Next = nullptr;
  RecycledGridItemPool* pool = item->PrefabName.empty() ? nullptr : FindPool(item->PrefabName);
  if (!pool) {
    // Not made by one of this view's pools: it is left where it is.
    if (item->place_ == RecycledGridItem::Place::Shown) item->place_ = RecycledGridItem::Place::HandedOut;
    return;
  }
  pool->RecycleItem(item, std::move(handle));
}

// Must follow the rebuild: until the flush, recycled items stay active and can be handed out again
// in the same pass.
void RecycledGridView::FlushRecycledItems() {
  for (auto& pool : poolList_) pool->FlushRecycled();
}

// ---------------------------------------------------------------------------------------------
// Groups.

RecycledGridItemGroup* RecycledGridView::TakeGroup() {
  if (!freeGroups_.empty()) {
    RecycledGridItemGroup* g = freeGroups_.back();
    freeGroups_.pop_back();
    return g;
  }
  // The store owns groups through unique pointers, so the plain pointers in shownGroups_ and
  // freeGroups_ stay valid when the store grows.
  groupStore_.push_back(std::make_unique<RecycledGridItemGroup>());
  return groupStore_.back().get();
}

void RecycledGridView::ReturnGroup(RecycledGridItemGroup* group) { freeGroups_.push_back(group); }

RecycledGridItemGroup* RecycledGridView::NewGroup(int index) {
  RecycledGridItemGroup* g = TakeGroup();
  // A reused group still carries its former index, because Clear does not reset it.
  g->SetGroupIndex(index);
  return g;
}

// The group goes on the free list, so callers must also remove it from shownGroups_; otherwise it
// could be given out while still listed as shown.
void RecycledGridView::RecycleGroup(RecycledGridItemGroup* group) {
  // Recycling clears an item's links straight away.
  while (engine::Ref<RecycledGridItem> item = group->TakeFirst()) RecycleItem(item.get(), std::move(item));
  group->Clear();
  ReturnGroup(group);
}

void RecycledGridView::RecycleAllGroups() {
  if (!RequireInit("RecycleAllGroups")) return;
  std::vector<RecycledGridItemGroup*> shown;
  // Swapped out first, so the view already lists no groups while their items are being recycled.
  shown.swap(shownGroups_);
  for (RecycledGridItemGroup* g : shown) RecycleGroup(g);
  // Keep the list's storage.
  shown.clear();
  if (shownGroups_.empty()) shownGroups_.swap(shown);
}

// ---------------------------------------------------------------------------------------------
// Per frame.

void RecycledGridView::Update() {
  if (!initialized_) return;
  // Cleared first, so that an error raised before any item is requested is not attributed to an
  // item of an earlier frame.
  requestingIndex_ = RepeatedErrorLog::kNoItem;
  // An exception ends this frame's work and is logged, but the view stays initialised and the next
  // Update tries again.
  try {
    Tick();
  } catch (const std::exception& e) {
    const std::string type = scroll_names::kRecycledGridViewType;
    errorLog_.Caught(e, requestingIndex_, type + " (" + name() + ")", "at " + type + ".Update (" + name() + ")");
    requestingIndex_ = RepeatedErrorLog::kNoItem;
    return;
  }
  errorLog_.FrameWithoutError(scroll_names::kRecycledGridViewType, name());
}

// The snap may move the content, so it comes before the range is measured. Flushing comes last, to
// let the rebuild reuse what it has just recycled.
void RecycledGridView::Tick() {
  AdvanceSnap(false);
  Rebuild();
  FlushRecycledItems();
}

bool RecycledGridView::UpdateVisibleRange() {
  // The viewport's size read once, for the scroll limits and the range's far edge.
  const engine::Vector2 view = ViewSize();
  const engine::Vector2 d = ScrolledDistance(view);
  // Changes of layout or item count can leave the distance as it was, which is why they raise
  // RangeCheckFrames to get past this test.
  if (RangeCheckFrames <= 0 && NearlyEqual(d, range_.LastDistance)) return false;
  if (RangeCheckFrames > 0) --RangeCheckFrames;
  // The lower limit of 0 is needed because CellAtDistance takes absolute values: 20 - 50 = -30
  // would otherwise be read as a distance of 30.
  const GridCellIndex lo =
      CellAtDistance(std::max(d.x - RecycleDistance.x, 0.0f), std::max(d.y - RecycleDistance.y, 0.0f));
  // With no padding, a step of 100, a view 300 high, a recycle distance of 50 and 150 scrolled,
  // the near edge is 100 and gives row 0, and the far edge is 500 and gives row 4, if the grid has
  // that many rows.
  const GridCellIndex hi = CellAtDistance(d.x + RecycleDistance.x + view.x, d.y + RecycleDistance.y + view.y);
  range_.MinRow = lo.Row;
  range_.MinColumn = lo.Column;
  range_.MaxRow = hi.Row;
  range_.MaxColumn = hi.Column;
  range_.LastDistance = d;
  return true;
}

void RecycledGridView::Rebuild() {
  if (!RequireInit("Rebuild")) return;
  ++updateCounter_;
  if (!content_ || !viewport_) return;
  if (itemCount_ == 0) {
    if (!shownGroups_.empty()) RecycleAllGroups();
    return;
  }
  // The result is not used, because an unchanged range may still have groups to fill, for instance
  // after they were all recycled.
  UpdateVisibleRange();
  const bool rowGroups = IsFixedColumns(FixedKind);
  const int g0 = rowGroups ? range_.MinRow : range_.MinColumn;
  const int g1 = rowGroups ? range_.MaxRow : range_.MaxColumn;
  // The shown groups hold consecutive indexes, so the ones out of range are a run at the back
  // and a run at the front: they go back last to first, and the groups between stay.
  auto outside = [&](const RecycledGridItemGroup* g) { return g->GroupIndex() < g0 || g->GroupIndex() > g1; };
  // Recycling comes before any request, so that freed items can serve the new cells. If groups 2
  // to 5 are shown and the range becomes 4 to 7, groups 3 and 2 go back, 4 and 5 stay, and 6 and 7
  // are added.
  while (!shownGroups_.empty() && outside(shownGroups_.back())) {
    RecycleGroup(shownGroups_.back());
    shownGroups_.pop_back();
  }
  size_t front = 0;
  while (front < shownGroups_.size() && outside(shownGroups_[front])) ++front;
  if (front > 0) {
    for (size_t i = front; i-- > 0;) RecycleGroup(shownGroups_[i]);
    shownGroups_.erase(shownGroups_.begin(), shownGroups_.begin() + static_cast<std::ptrdiff_t>(front));
  }
  // When the old and new ranges do not overlap, no group is left, and the loops below need one to
  // start from. They add one neighbouring index at a time, which keeps the run consecutive.
  if (shownGroups_.empty()) shownGroups_.push_back(NewGroup(g0));
  while (shownGroups_.front()->GroupIndex() > g0)
    shownGroups_.insert(shownGroups_.begin(), NewGroup(shownGroups_.front()->GroupIndex() - 1));
  while (shownGroups_.back()->GroupIndex() < g1) shownGroups_.push_back(NewGroup(shownGroups_.back()->GroupIndex() + 1));
  // By index: the item callback may change the view under the loop. Most groups span the
  // range already; only the others are updated.
  for (size_t i = 0; i < shownGroups_.size(); ++i) {
    RecycledGridItemGroup* g = shownGroups_[i];
    if (rowGroups) {
      if (!SpansRange(g, &RecycledGridItem::Column, range_.MinColumn, range_.MaxColumn)) UpdateRowGroup(g);
    } else {
      if (!SpansRange(g, &RecycledGridItem::Row, range_.MinRow, range_.MaxRow)) UpdateColumnGroup(g);
    }
  }
}

// Trims the row at both ends and then grows it outwards, so items still in range are not requested
// again. If columns 2 to 5 are shown and the range becomes 3 to 6, column 2 is recycled and column
// 6 is requested.
void RecycledGridView::UpdateRowGroup(RecycledGridItemGroup* group) {
  const int r = group->GroupIndex();
  const int c0 = range_.MinColumn, c1 = range_.MaxColumn;
  while (group->First() && group->First()->Column < c0) RecycleItem(group->RemoveFirst());
  // Within a row the item index grows with the column, so items past the item count can be taken
  // off the back as well.
  while (group->Last() && (group->Last()->Column > c1 || group->Last()->ItemIndex >= itemCount_))
    RecycleItem(group->RemoveLast());
  // An empty row starts from the first column in range. If that cell gets no item, the row stays
  // empty but remains listed, so the group indexes stay consecutive.
  if (group->Count() == 0 || !group->First()) {
    RecycledGridItem* item = RequestItem(r, c0);
    if (!item) return;
    PlaceItem(item);
    group->AddFirst(item);
  }
  while (group->First() && group->First()->Column > c0) {
    RecycledGridItem* item = RequestItem(r, group->First()->Column - 1);
    // A refusal here ends the growth to the left only; the columns on the right are still tried.
    if (!item) break;
    PlaceItem(item);
    group->AddFirst(item);
  }
  while (group->Last() && group->Last()->Column < c1) {
    RecycledGridItem* item = RequestItem(r, group->Last()->Column + 1);
    if (!item) return;
    PlaceItem(item);
    group->AddLast(item);
  }
}

// The same steps as UpdateRowGroup with rows and columns exchanged. With 3 fixed rows and 10
// items, column 3 holds just index 9: row 1 would be 1 + 3 * 3 = 10, which RequestItem refuses.
void RecycledGridView::UpdateColumnGroup(RecycledGridItemGroup* group) {
  const int c = group->GroupIndex();
  const int r0 = range_.MinRow, r1 = range_.MaxRow;
  while (group->First() && group->First()->Row < r0) RecycleItem(group->RemoveFirst());
  while (group->Last() && (group->Last()->Row > r1 || group->Last()->ItemIndex >= itemCount_))
    RecycleItem(group->RemoveLast());
  if (group->Count() == 0 || !group->First()) {
    RecycledGridItem* item = RequestItem(r0, c);
    if (!item) return;
    PlaceItem(item);
    group->AddFirst(item);
  }
  while (group->First() && group->First()->Row > r0) {
    RecycledGridItem* item = RequestItem(group->First()->Row - 1, c);
    if (!item) break;
    PlaceItem(item);
    group->AddFirst(item);
  }
  while (group->Last() && group->Last()->Row < r1) {
    RecycledGridItem* item = RequestItem(group->Last()->Row + 1, c);
    if (!item) return;
    PlaceItem(item);
    group->AddLast(item);
  }
}

// ---------------------------------------------------------------------------------------------
// Count changes, refreshes and moves.

void RecycledGridView::SetItemCount(int count, bool resetPosition) {
  if (!RequireInit("SetItemCount")) return;
  // A negative or unchanged count does nothing at all, so resetPosition has no effect in that
  // case.
  if (count < 0 || count == itemCount_) return;
  ClearSnap();
  itemCount_ = count;
  ComputeRowsAndColumns();
  ResizeContent();
  RangeCheckFrames = std::max(RangeCheckFrames, 1);
  if (itemCount_ == 0) {
    RecycleAllGroups();
    FlushRecycledItems();
    return;
  }
  // Smaller content can leave the old position beyond its new end. The clamp needs the new content
  // size and must come before Rebuild, which measures the range from the position.
  ClampContentPosition();
  Rebuild();
  FlushRecycledItems();
  // Runs after the rebuild and requests another range check, so the cells at the new position are
  // filled by a later rebuild.
  if (resetPosition) ScrollToCell(0, 0, 0, 0);
}

// All shown items are recycled before the rebuild, so the callback is asked again for the cells in
// range and can be given the same objects.
void RecycledGridView::ForceRefresh() {
  if (!RequireInit("ForceRefresh")) return;
  if (shownGroups_.empty()) return;
  RangeCheckFrames = std::max(RangeCheckFrames, 1);
  RecycleAllGroups();
  Rebuild();
}

void RecycledGridView::RefreshItemByIndex(int index) {
  if (!RequireInit("RefreshItemByIndex")) return;
  if (index < 0 || index >= itemCount_ || shownGroups_.empty()) return;
  const GridCellIndex cell = GetCellIndex(index);
  RefreshItemByCell(cell.Row, cell.Column);
}

// A cell that is not shown is ignored, as the callback is asked for it anyway when it comes into
// range.
void RecycledGridView::RefreshItemByCell(int row, int column) {
  if (!RequireInit("RefreshItemByCell")) return;
  if (shownGroups_.empty()) return;
  RecycledGridItemGroup* group = FindShownGroup(IsFixedColumns(FixedKind) ? row : column);
  if (!group) return;
  RecycledGridItem* old = IsFixedColumns(FixedKind) ? group->FindByColumn(column) : group->FindByRow(row);
  if (!old) return;
  engine::Vector3 position;
  // Read before recycling, because NewItemFromPool resets an item's placement and may hand out
  // this same object.
  if (engine::RectTransform* rt = old->RectTransform()) position = rt->anchoredPosition3D();
  // The old item goes back to its pool before the callback is asked, so that the callback can
  // take it again instead of making one object more; recycling unlinks it, so its neighbours
  // in the chain are kept here.
  engine::Ref<RecycledGridItem> prev = old->Prev;
  engine::Ref<RecycledGridItem> next = old->Next;
  RecycledGridItemPool* pool = old->PrefabName.empty() ? nullptr : FindPool(old->PrefabName);
  RecycleItem(old);
  RecycledGridItem* item = RequestItem(row, column);
  auto relink = [&](RecycledGridItem* at) {
    at->Prev = prev;
    at->Next = next;
  };
  if (!item) {
    // Refused: the old item stays where it was, taken back from its pool (unless the callback
    // took it and kept it).
    if (!old->destroyed()) {
      if (pool) pool->Reclaim(old);
      relink(old);
      old->place_ = RecycledGridItem::Place::Shown;
    }
    FlushRecycledItems();
    return;
  }
  if (item != old) {
    // Replace takes the neighbours from the old item, whose links were cleared by recycling, so
    // they are restored for the call and cleared again after it. The group's own handles still
    // name the old item until then.
    relink(old);
    group->Replace(old, item);
    old->Prev = nullptr;
    old->Next = nullptr;
  } else {
    // The same object came back, so the group's ends and the neighbours already point to it and
    // just its own links are missing.
    relink(item);
  }
  item->place_ = RecycledGridItem::Place::Shown;
  if (engine::RectTransform* rt = item->RectTransform()) rt->setAnchoredPosition3D(position);
  FlushRecycledItems();
}

void RecycledGridView::MoveToItem(int index, float offsetX, float offsetY) {
  if (!RequireInit("MoveToItem")) return;
  if (itemCount_ == 0) return;
  // An index out of range goes to the nearest end: with 10 items, 25 becomes 9 and -3 becomes 0.
  const GridCellIndex cell = GetCellIndex(std::clamp(index, 0, itemCount_ - 1));
  ScrollToCell(cell.Row, cell.Column, offsetX, offsetY);
}

void RecycledGridView::ScrollToCell(int row, int column, float offsetX, float offsetY) {
  if (!RequireInit("ScrollToCell")) return;
  engine::ScrollRect* sr = scrollRect_.get();
  engine::RectTransform* c = content_.get();
  if (!sr || !c) return;
  // Movement and snap are stopped first, so that neither carries the content away from the
  // position set below.
  sr->StopMovement();
  ClearSnap();
  if (itemCount_ == 0) return;
  const engine::Vector2 p = GetCellPosition(row, column);
  const engine::Vector3 current = c->anchoredPosition3D();
  engine::Vector3 target = current;
  float maxX, maxY;
  ContentLimits(maxX, maxY);
  auto signedMin = [](float t, float limit) { return (t >= 0 ? 1.0f : -1.0f) * std::min(std::fabs(t), limit); };
  // Moving the content by the opposite of the cell's position brings the cell to the view's start,
  // and the offset shifts it from there. With a top start, a cell at y -500 and no offset give
  // 500, cut to 300 if maxY is 300. An axis that cannot scroll keeps its value.
  if (sr->horizontal() && maxX > 0) target.x = signedMin(offsetX - p.x, maxX);
  if (sr->vertical() && maxY > 0) target.y = signedMin(offsetY - p.y, maxY);
  if (target != current) c->setAnchoredPosition3D(target);
  // The limit above acts on the size and keeps the sign, so a large offset can still point the
  // wrong way; this clamp brings it back to the side the start corner allows.
  ClampContentPosition();
  RangeCheckFrames = std::max(RangeCheckFrames, 1);
}

// ---------------------------------------------------------------------------------------------
// Drag hooks.

void RecycledGridView::HandleBeginDrag(engine::PointerEventData& eventData) {
  if (eventData.button != engine::PointerEventData::InputButton::Left) return;
  ClearSnap();
  // Set before the handler runs, so the handler already finds the view dragging and its snap
  // cleared.
  isDragging_ = true;
  if (BeginDragHandler) BeginDragHandler(&eventData);
}

void RecycledGridView::HandleDrag(engine::PointerEventData& eventData) {
  if (eventData.button != engine::PointerEventData::InputButton::Left) return;
  if (DragHandler) DragHandler(&eventData);
}

void RecycledGridView::HandleEndDrag(engine::PointerEventData& eventData) {
  if (eventData.button != engine::PointerEventData::InputButton::Left) return;
  isDragging_ = false;
  // Requested after the drag flag is cleared and before the handler is called, so whatever the
  // handler changes comes on top of the request.
  RequestSnapCheck();
  if (EndDragHandler) EndDragHandler(&eventData);
}

}  // namespace shell
