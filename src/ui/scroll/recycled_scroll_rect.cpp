#include "src/ui/scroll/recycled_scroll_rect.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "host/engine/core/game_object.h"
#include "host/engine/core/log.h"
#include "host/engine/core/transform.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/math/quaternion.h"
#include "host/engine/math/vector3.h"
#include "host/engine/ui/horizontal_layout_group.h"
#include "host/engine/ui/interface_cast.h"
#include "host/engine/ui/layout_element.h"
#include "host/engine/ui/layout_types.h"
#include "host/engine/ui/rect_transform.h"
#include "host/engine/ui/scroll_rect.h"
#include "host/engine/ui/selectable.h"
#include "host/engine/ui/vertical_layout_group.h"
#include "src/ui/scroll/arrangement_layout.h"
#include "src/ui/scroll/scroll_rect_names.h"

namespace shell {

namespace {

using json = nlohmann::json;
using engine::Vector2;

template <class E>
void EnumField(engine::TypeBuilder<RecycledScrollRect>& t, const char* name, E RecycledScrollRect::*member, int count) {
  t.Field(
      name,
      [member, name, count](RecycledScrollRect& self, const json& j, const engine::SerializeContext&) {
        if (!j.is_number_integer() || j.get<int>() < 0 || j.get<int>() >= count)
          throw engine::FieldError(name, "expected an integer from 0 to " + std::to_string(count - 1));
        self.*member = static_cast<E>(j.get<int>());
      },
      [member](const RecycledScrollRect& self, const engine::SerializeContext&) {
        return json(static_cast<int>(self.*member));
      });
}

// [left, right, top, bottom] or {"left", "right", "top", "bottom"}.
engine::RectOffset ReadPadding(const json& j) {
  auto num = [](const json& v) {
    if (!v.is_number()) throw engine::FieldError("padding", "expected numbers");
    return v.get<int>();
  };
  if (j.is_array() && j.size() == 4) return engine::RectOffset(num(j[0]), num(j[1]), num(j[2]), num(j[3]));
  if (j.is_object())
    return engine::RectOffset(num(j.value("left", json(0))), num(j.value("right", json(0))),
                              num(j.value("top", json(0))), num(j.value("bottom", json(0))));
  throw engine::FieldError("padding", "expected [left, right, top, bottom]");
}

engine::RectTransform* NewRect(const char* name) {
  engine::GameObject* go = engine::GameObject::Create(name);
  return go->AddComponent<engine::RectTransform>();
}

}  // namespace

ENGINE_REGISTER_COMPONENT(RecycledScrollRect, scroll_rect_names::kRecycledScrollRectType, engine::MonoBehaviour) {
  EnumField(t, "direction", &RecycledScrollRect::direction, 2);
  t.Field("spacing", &RecycledScrollRect::spacing)
      .Field(
          "padding", [](RecycledScrollRect& self, const json& j, const engine::SerializeContext&) { self.padding = ReadPadding(j); },
          [](const RecycledScrollRect& self, const engine::SerializeContext&) {
            return json::array({self.padding.left, self.padding.right, self.padding.top, self.padding.bottom});
          })
      .Field("loop", &RecycledScrollRect::loop);
  EnumField(t, "scrollbarMode", &RecycledScrollRect::scrollbarMode, 3);
  t.Field("snapEnabled", &RecycledScrollRect::snapEnabled)
      .Field("snapVelocityThreshold", &RecycledScrollRect::snapVelocityThreshold)
      .Field("snapPickOffset", &RecycledScrollRect::snapPickOffset)
      .Field("snapViewportOffset", &RecycledScrollRect::snapViewportOffset)
      .Field("snapCellOffset", &RecycledScrollRect::snapCellOffset)
      .Field("snapUseSpacing", &RecycledScrollRect::snapUseSpacing);
  EnumField(t, "snapCurve", &RecycledScrollRect::snapCurve, kEaseCurveCount);
  t.Field("snapDuration", &RecycledScrollRect::snapDuration);
}

RecycledScrollRect::~RecycledScrollRect() {
  if (engine::ScrollRect* sr = scrollRect_.get(); sr && valueListener_) sr->onValueChanged().RemoveListener(valueListener_);
}

// ---------------------------------------------------------------------------------------------
// Set-up and the engine's messages.

void RecycledScrollRect::Init() {
  scrollRect_ = GetComponent<engine::ScrollRect>();
  engine::ScrollRect* sr = scrollRect_.get();
  if (!sr) {
    engine::Debug::LogError(scroll_rect_names::kNoScrollRect);
    return;
  }
  viewport_ = GetComponent<engine::RectTransform>();
  if (engine::RectTransform* old = sr->content()) engine::Object::DestroyImmediate(old->gameObject());

  engine::RectTransform* content = NewRect(scroll_rect_names::kContentName);
  content->SetParent(viewport_.get(), true);
  if (Horizontal())
    layoutGroup_ = content->gameObject()->AddComponent<engine::HorizontalLayoutGroup>();
  else
    layoutGroup_ = content->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
  content_ = content;
  if (Horizontal()) {
    content->setAnchorMin({0, 0});
    content->setAnchorMax({0, 1});
    content->setPivot({0, 0.5f});
  } else {
    content->setAnchorMin({0, 1});
    content->setAnchorMax({1, 1});
    content->setPivot({0.5f, 1});
  }
  content->setOffsetMax({0, 0});
  content->setOffsetMin({0, 0});
  // At the viewport's start and across it, whatever the viewport's pivot (a local position of 0
  // would shift the content across the axis unless the pivot is centred).
  content->setAnchoredPosition3D(engine::Vector3(0, 0, 0));
  content->setLocalRotation(engine::Quaternion::identity());
  content->setLocalScale(engine::Vector3(1, 1, 1));

  sr->setContent(content);
  engine::HorizontalOrVerticalLayoutGroup* group = layoutGroup_.get();
  group->setSpacing(spacing);
  group->setPadding(padding);
  group->setChildAlignment(engine::TextAnchor::UpperLeft);
  group->setChildForceExpandHeight(true);
  group->setChildForceExpandWidth(true);
  sr->setHorizontal(Horizontal());
  sr->setVertical(!Horizontal());

  // The padders pivot on their leading edge: the layout group then places a padder whose length
  // changed without moving its anchored position, so a range change moves fewer rects.
  const ListArrangement leading = Horizontal() ? ListArrangement::LeftToRight : ListArrangement::TopToBottom;
  engine::RectTransform* first = NewRect(scroll_rect_names::kFirstPadderName);
  first->SetParent(content, false);
  ApplyArrangementPivot(leading, first);
  firstPadder_ = first->gameObject()->AddComponent<engine::LayoutElement>();
  engine::RectTransform* last = NewRect(scroll_rect_names::kLastPadderName);
  last->SetParent(content, false);
  ApplyArrangementPivot(leading, last);
  lastPadder_ = last->gameObject()->AddComponent<engine::LayoutElement>();

  // The pool spans the viewport across the axis as the content does: a cell keeps its place
  // across the axis on its way through the pool, so the layout group need not move it there.
  engine::RectTransform* pool = NewRect(scroll_rect_names::kPoolContainerName);
  pool->SetParent(transform(), false);
  pool->setAnchorMin(content->anchorMin());
  pool->setAnchorMax(content->anchorMax());
  pool->setPivot(content->pivot());
  pool->setOffsetMax({0, 0});
  pool->setOffsetMin({0, 0});
  pool->gameObject()->SetActive(false);
  poolContainer_ = pool;

  lastViewportSize_ = ViewportSize();
  lastLoop_ = loop;
  lastScrollbarMode_ = scrollbarMode;
}

void RecycledScrollRect::OnEnable() {
  engine::ScrollRect* sr = scrollRect_.get();
  if (!sr || valueListener_) return;
  valueListener_ = sr->onValueChanged().AddListener([this](Vector2 v) { OnScrollRectValueChanged(v); });
}

void RecycledScrollRect::OnDisable() {
  if (engine::ScrollRect* sr = scrollRect_.get(); sr && valueListener_) sr->onValueChanged().RemoveListener(valueListener_);
  valueListener_ = 0;
}

void RecycledScrollRect::OnBeginDrag(engine::PointerEventData& eventData) {
  if (eventData.button == engine::PointerEventData::InputButton::Left) drag_ = eventData;
}
void RecycledScrollRect::OnDrag(engine::PointerEventData& eventData) {
  if (eventData.button == engine::PointerEventData::InputButton::Left && drag_) drag_ = eventData;
}
void RecycledScrollRect::OnEndDrag(engine::PointerEventData& eventData) {
  if (eventData.button == engine::PointerEventData::InputButton::Left) drag_.reset();
}

void RecycledScrollRect::Update() {
  if (!scrollRect_ || !content_) return;
  DropDestroyedCells();
  if (refillPending_) Refill(0);
  if ((loop && ViewportSize() != lastViewportSize_) || loop != lastLoop_) {
    Relayout(true);
    lastViewportSize_ = ViewportSize();
    lastLoop_ = loop;
  }
  if (scrollbarMode != lastScrollbarMode_) {
    SetScrollbarMode(scrollbarMode);
    lastScrollbarMode_ = scrollbarMode;
  }
  if (rangeStale_) {
    rangeStale_ = false;
    RecycleAllCells();
    RebuildShownCells();
  }
  // A drag takes the list over from a snap.
  if (isSnapping_ && scrollRect_->isDragging()) {
    StopTween();
    if (isSnapping_) CancelSnap();
  }
  float v = AxisVelocity();
  if (v != 0 && !isScrolling_) {
    isScrolling_ = true;
    scrollingChanged(this, true);
  } else if (v == 0 && isScrolling_) {
    isScrolling_ = false;
    scrollingChanged(this, false);
  }
}

void RecycledScrollRect::LateUpdate() {
  // The scroll rect shows or hides its bars by its own rule in its late update; the list's mode
  // is applied after it.
  engine::Scrollbar* bar = ScrollbarOfAxis();
  if (bar && cellOffsets_.size > 0 && bar->gameObject()->activeSelf() != ScrollbarShouldShow())
    ApplyScrollbarVisibility();
}

// ---------------------------------------------------------------------------------------------
// Properties.


void RecycledScrollRect::SetDataSource(IRecycledScrollDataSource* source) {
  dataSource_ = source;
  engine::Object* object = dynamic_cast<engine::Object*>(source);
  dataSourceObject_ = object;
  dataSourceIsObject_ = object != nullptr;
  refillPending_ = true;
}


int RecycledScrollRect::DataIndexOf(int cellIndex) const {
  int count = CellCount();
  return count == 0 ? cellIndex : cellIndex % count;
}

engine::ScrollRect* RecycledScrollRect::HostScrollRect() const { return scrollRect_.get(); }
engine::RectTransform* RecycledScrollRect::Viewport() const { return viewport_.get(); }
engine::LayoutElement* RecycledScrollRect::FirstPadder() const { return firstPadder_.get(); }
engine::LayoutElement* RecycledScrollRect::LastPadder() const { return lastPadder_.get(); }
engine::RectTransform* RecycledScrollRect::PoolContainer() const { return poolContainer_.get(); }

inline engine::Scrollbar* RecycledScrollRect::ScrollbarOfAxis() const {
  engine::ScrollRect* sr = scrollRect_.get();
  if (!sr) return nullptr;
  return Horizontal() ? sr->horizontalScrollbar() : sr->verticalScrollbar();
}

// (Inline: the list measures its viewport and content several times a frame.)
inline float RecycledScrollRect::RectLength(const engine::RectTransform* rect) const {
  const engine::Rect r = rect->rect();
  return Horizontal() ? r.width : r.height;
}

inline float RecycledScrollRect::ViewLength() const {
  engine::RectTransform* v = viewport_.get();
  if (!v) return 0;
  return RectLength(v);
}

float RecycledScrollRect::ViewportSize() const { return ViewLength(); }

float RecycledScrollRect::ScrollSize() const { return ScrollLength(); }

inline float RecycledScrollRect::ScrollLength() const {
  engine::RectTransform* c = content_.get();
  engine::RectTransform* v = viewport_.get();
  if (!c || !v) return 0;
  return std::max(RectLength(c) - RectLength(v), 0.0f);
}

float RecycledScrollRect::NormalizedScrollPosition() const {
  float size = ScrollSize();
  return (scrollPosition_ > 0 && size > 0) ? scrollPosition_ / size : 0.0f;
}

void RecycledScrollRect::SetScrollPosition(float value) {
  float v = std::clamp(value, 0.0f, std::max(0.0f, GetCellPosition(cellSizes_.size - 1, CellEdge::Start)));
  float size = ScrollSize();
  if (size <= 0) v = 0;  // nothing to scroll: the list stays at its start
  if (v == scrollPosition_) return;
  scrollPosition_ = v;
  engine::ScrollRect* sr = scrollRect_.get();
  if (!sr || size <= 0) return;
  if (Horizontal())
    sr->setHorizontalNormalizedPosition(v / size);
  else
    sr->setVerticalNormalizedPosition(1 - v / size);
}

Vector2 RecycledScrollRect::Velocity() const {
  engine::ScrollRect* sr = scrollRect_.get();
  return sr ? sr->velocity() : Vector2();
}

void RecycledScrollRect::SetVelocity(Vector2 v) {
  if (engine::ScrollRect* sr = scrollRect_.get()) sr->setVelocity(v);
}

float RecycledScrollRect::LinearVelocity() const { return AxisVelocity(); }

inline float RecycledScrollRect::AxisVelocity() const {
  engine::ScrollRect* sr = scrollRect_.get();
  const Vector2 v = sr ? sr->velocity() : Vector2();
  return Horizontal() ? v.x : v.y;
}

void RecycledScrollRect::SetLinearVelocity(float v) { SetVelocity(Horizontal() ? Vector2(v, 0) : Vector2(0, v)); }

void RecycledScrollRect::SetLoop(bool value) {
  if (value == loop) return;
  float oldPosition = scrollPosition_;
  loop = value;
  Relayout(false);
  SetScrollPosition(value ? oldPosition + loopStartPosition_ : oldPosition - loopStartPosition_);
  lastLoop_ = loop;
  SetScrollbarMode(scrollbarMode);
}

void RecycledScrollRect::SetScrollbarMode(ScrollbarMode mode) {
  scrollbarMode = mode;
  ApplyScrollbarVisibility();
}

bool RecycledScrollRect::ScrollbarShouldShow() const {
  if (cellOffsets_.Last() < ViewportSize() || loop) return scrollbarMode == ScrollbarMode::Always;
  return scrollbarMode != ScrollbarMode::Never;
}

void RecycledScrollRect::ApplyScrollbarVisibility() {
  engine::Scrollbar* bar = ScrollbarOfAxis();
  if (!bar || cellOffsets_.size == 0) return;
  bar->gameObject()->SetActive(ScrollbarShouldShow());
}

// ---------------------------------------------------------------------------------------------
// Layout.

float RecycledScrollRect::LayoutSpacing() const {
  engine::HorizontalOrVerticalLayoutGroup* g = layoutGroup_.get();
  return g ? g->spacing() : spacing;
}

void RecycledScrollRect::Refill(float normalizedPosition) {
  refillPending_ = false;
  rangeStale_ = false;
  DropDestroyedCells();
  RecycleAllCells();
  if (DataSource()) Relayout(false);
  engine::ScrollRect* sr = scrollRect_.get();
  if (!sr || !viewport_ || !content_) {
    scrollPosition_ = 0;
    return;
  }
  scrollPosition_ = std::clamp(ScrollSize() * normalizedPosition, 0.0f,
                               std::max(0.0f, GetCellPosition(cellSizes_.size - 1, CellEdge::Start)));
  if (Horizontal())
    sr->setHorizontalNormalizedPosition(normalizedPosition);
  else
    sr->setVerticalNormalizedPosition(1 - normalizedPosition);
  // The scroll rect reports the move in its late update, unless nothing moved since the state it
  // last recorded (its first layout records the state too): the shown range (and a looping list's
  // wrap) is brought up to date here as well.
  UpdateShownRange();
  if (pendingScrollTo_) {
    PendingScrollTo request = std::move(*pendingScrollTo_);
    pendingScrollTo_.reset();
    StartScrollTo(request, false);
  }
}

void RecycledScrollRect::Relayout(bool keepPosition) {
  float oldPosition = scrollPosition_;
  cellSizes_.Clear();
  float total = CollectCellSizes();
  if (loop) {
    // A total of 0 (no cells, or cells of length 0) cannot be repeated to fill the viewport.
    if (total > 0 && total < ViewportSize())
      RepeatCellSizes(static_cast<int>(std::ceil(ViewportSize() / total)), cellSizes_.size);
    int n = cellSizes_.size;
    loopStartCellIndex_ = n;
    loopEndCellIndex_ = 2 * n - 1;
    RepeatCellSizes(2, n);
  }
  ComputeCellOffsets();
  if (engine::RectTransform* c = content_.get()) {
    Vector2 size = c->sizeDelta();
    float length = cellOffsets_.Last() + StartPadding() + EndPadding();
    if (Horizontal())
      size.x = length;
    else
      size.y = length;
    c->setSizeDelta(size);
  }
  if (loop) {
    float v = ViewportSize();
    loopStartPosition_ = GetCellPosition(loopStartCellIndex_, CellEdge::Start) + spacing * 0.5f;
    loopEndPosition_ = GetCellPosition(loopEndCellIndex_, CellEdge::End) - v + spacing * 0.5f;
    loopLowTrigger_ = loopStartPosition_ - v;
    loopHighTrigger_ = loopEndPosition_ + v;
  }
  RebuildShownCells();
  SetScrollPosition(keepPosition ? oldPosition : (loop ? loopStartPosition_ : 0.0f));
  SetScrollbarMode(scrollbarMode);
}

float RecycledScrollRect::CollectCellSizes() {
  double total = 0;
  IRecycledScrollDataSource* ds = DataSource();
  for (int i = 0; i < CellCount(); ++i) {
    float size = ds->GetCellSize(this, i) + (i >= 1 ? LayoutSpacing() : 0.0f);
    cellSizes_.Add(size);
    total += size;
  }
  return static_cast<float>(total);
}

void RecycledScrollRect::RepeatCellSizes(int times, int n) {
  for (int round = 0; round < times; ++round)
    for (int j = 0; j < n; ++j) cellSizes_.Add(cellSizes_[j] + (j == 0 ? LayoutSpacing() : 0.0f));
}

void RecycledScrollRect::ComputeCellOffsets() {
  cellOffsets_.Clear();
  // Summed in double: each offset is the exact sum of the sizes before it, rounded once, however
  // long the list.
  double sum = 0;
  offsetsAscending_ = true;
  for (int i = 0; i < cellSizes_.size; ++i) {
    sum += cellSizes_[i];
    cellOffsets_.Add(static_cast<float>(sum));
    if (i > 0 && !(cellOffsets_[i] >= cellOffsets_[i - 1])) offsetsAscending_ = false;
  }
}

// ---------------------------------------------------------------------------------------------
// Positions.

float RecycledScrollRect::GetCellPosition(int cellIndex, CellEdge edge) const { return CellPosition(cellIndex, edge); }

inline float RecycledScrollRect::CellPosition(int cellIndex, CellEdge edge) const {
  if (CellCount() == 0 || (cellIndex <= 0 && edge == CellEdge::Start)) return 0;
  int i = std::max(cellIndex, 0);
  const int n = cellOffsets_.size;
  if (i < n) return (edge == CellEdge::End ? cellOffsets_[i] : cellOffsets_[i - 1] + spacing) + StartPadding();
  // Past the laid-out cells: the end of the second-to-last cell (0 with fewer than two cells).
  return n >= 2 ? cellOffsets_[n - 2] : 0.0f;
}

float RecycledScrollRect::GetDataIndexPosition(int dataIndex, CellEdge edge) const {
  return GetCellPosition(dataIndex + (loop ? LoopCopyCellCount() : 0), edge);
}

int RecycledScrollRect::LoopCopyCellCount() const {
  // Set by the layout; before the first one, a copy is the cells themselves.
  return loopStartCellIndex_ > 0 ? loopStartCellIndex_ : CellCount();
}

int RecycledScrollRect::GetCellIndexAt(float position) const {
  int low = 0, high = cellOffsets_.size - 1;
  const float pad = StartPadding();
  while (low < high) {
    int mid = (low + high) / 2;
    if (position <= cellOffsets_[mid] + pad)
      high = mid;
    else
      low = mid + 1;
  }
  return low;
}

inline int RecycledScrollRect::CellIndexNear(float position, int near) const {
  // Over ascending offsets the search finds the first cell whose end (plus padding) is at or after
  // the position: a cell is that one when the position lies after the end of the cell before it
  // and not after its own end (the last cell takes every position past the others). `near` and
  // its neighbours are tried (a scrolling list moves its range by a cell at a time).
  const int n = cellOffsets_.size;
  if (offsetsAscending_ && n > 0) {
    const float pad = StartPadding();
    // (Indices below the size lie within the buffer.)
    const float* ends = cellOffsets_.buffer.data();
    auto holds = [&](int i) {
      return i >= 0 && i < n && (i == 0 || position > ends[i - 1] + pad) && (i == n - 1 || position <= ends[i] + pad);
    };
    if (holds(near)) return near;
    if (holds(near + 1)) return near + 1;
    if (holds(near - 1)) return near - 1;
  }
  return GetCellIndexAt(position);
}

inline void RecycledScrollRect::ComputeShownRange(int& first, int& last) const {
  // The range moves by a cell at a time while the list scrolls: the cells shown now (and their
  // neighbours) are tried first.
  first = CellIndexNear(scrollPosition_, firstShownIndex_);
  last = CellIndexNear(scrollPosition_ + ViewLength(), lastShownIndex_);
}

// ---------------------------------------------------------------------------------------------
// Showing and recycling cells.

void RecycledScrollRect::RebuildShownCells() {
  int first = 0, last = 0;
  ComputeShownRange(first, last);
  RebuildShownCells(first, last);
}

void RecycledScrollRect::RebuildShownCells(int first, int last) {
  // The indices of the first and the last kept cell (in list order) are all that is needed of
  // the kept ones.
  int keptFirst = 0, keptLast = 0, kept = 0;
  int i = 0;
  while (i < shownCells_.size) {
    RecycledCell* cell = shownCells_[i].get();
    if (!cell) {
      shownCells_.RemoveAt(i);
      continue;
    }
    if (cell->cellIndex < first || cell->cellIndex > last) {
      RecycleCell(cell);
    } else {
      if (kept++ == 0) keptFirst = cell->cellIndex;
      keptLast = cell->cellIndex;
      ++i;
    }
  }
  if (kept == 0) {
    for (int j = first; j <= last; ++j) ShowCell(j, CellInsertPosition::Back);
  } else {
    // The cells before the kept ones, nearest first, then those after them.
    for (int j = std::min(last, keptFirst - 1); j >= first; --j) ShowCell(j, CellInsertPosition::Front);
    for (int j = std::max(first, keptLast + 1); j <= last; ++j) ShowCell(j, CellInsertPosition::Back);
  }
  firstShownIndex_ = first;
  lastShownIndex_ = last;
  UpdatePadders();
}

void RecycledScrollRect::ShowCell(int cellIndex, CellInsertPosition where) {
  int count = CellCount();
  // Nothing to show, or an index that is not laid out (the count changed without a refill).
  if (count == 0 || cellIndex < 0 || cellIndex >= cellSizes_.size) return;
  int dataIndex = cellIndex % count;
  RecycledCell* cell = DataSource()->CellForIndex(this, dataIndex, cellIndex);
  if (!cell || cell->destroyed()) {
    engine::Debug::LogError(std::string(scroll_rect_names::kNoCell) + std::to_string(dataIndex));
    return;
  }
  cell->cellIndex = cellIndex;
  cell->dataIndex = dataIndex;
  cell->isShown = true;
  engine::RectTransform* content = content_.get();
  cell->transform()->SetParent(content, false);
  cell->transform()->setLocalScale(engine::Vector3(1, 1, 1));
  // (GetComponent, by the cached cast: a cell is shown on every change of the shown range; the
  // one found last time while no component was added or destroyed since)
  engine::LayoutElement* element = cell->layoutElement_.get();
  if (!element || cell->layoutElementEpoch_ != engine::detail::ComponentsEpoch()) {
    element = nullptr;
    cell->gameObject()->ForEachComponent([&](engine::Component* c) {
      if (!element) element = engine::InterfaceCast<engine::LayoutElement>(c);
    });
    if (!element) element = cell->gameObject()->AddComponent<engine::LayoutElement>();
    cell->layoutElement_ = element;
    cell->layoutElementEpoch_ = engine::detail::ComponentsEpoch();
  }
  float length = cellSizes_[cellIndex] - (cellIndex >= 1 ? LayoutSpacing() : 0.0f);
  if (Horizontal())
    element->setMinWidth(length);
  else
    element->setMinHeight(length);
  if (where == CellInsertPosition::Front) {
    shownCells_.AddFront(cell);
    cell->transform()->SetSiblingIndex(1);
  } else {
    shownCells_.Add(cell);
    if (where == CellInsertPosition::Back) cell->transform()->SetSiblingIndex(content->childCount() - 2);
  }
  cellShownChanged(cell);
}

void RecycledScrollRect::RecycleCell(RecycledCell* cell) {
  cellRecycling(cell);
  shownCells_.Remove(engine::Ref<RecycledCell>(cell));
  pooledCells_.Add(cell);
  cell->transform()->SetParent(poolContainer_.get(), true);
  cell->cellIndex = 0;
  cell->dataIndex = 0;
  cell->isShown = false;
  cellShownChanged(cell);
}

void RecycledScrollRect::RecycleAllCells() {
  while (shownCells_.size > 0) {
    RecycledCell* cell = shownCells_[0].get();
    if (!cell) {
      shownCells_.RemoveAt(0);
      continue;
    }
    RecycleCell(cell);
  }
  firstShownIndex_ = lastShownIndex_ = 0;
}

RecycledCell* RecycledScrollRect::TakePooledCell(RecycledCell* prefab) {
  for (int i = 0; i < pooledCells_.size; ++i) {
    RecycledCell* cell = pooledCells_[i].get();
    if (cell && cell->cellIdentifier == prefab->cellIdentifier) {
      pooledCells_.RemoveAt(i);
      return cell;
    }
  }
  return nullptr;
}

RecycledCell* RecycledScrollRect::GetCell(RecycledCell* prefab) {
  if (!prefab || prefab->destroyed()) {
    engine::Debug::LogError(scroll_rect_names::kNoPrefab);
    return nullptr;
  }
  DropDestroyedCells();
  if (RecycledCell* pooled = TakePooledCell(prefab)) return pooled;
  RecycledCell* cell = engine::Instantiate(prefab);
  if (!cell) return nullptr;
  cell->transform()->SetParent(content_.get(), true);
  cell->transform()->setLocalPosition(engine::Vector3(0, 0, 0));
  cell->transform()->setLocalRotation(engine::Quaternion::identity());
  return cell;
}

void RecycledScrollRect::UpdatePadders() {
  if (CellCount() == 0 || cellOffsets_.size == 0) return;
  const int n = cellOffsets_.size;
  int first = std::clamp(firstShownIndex_, 0, n - 1);
  int last = std::clamp(lastShownIndex_, 0, n - 1);
  SetPadderLength(firstPadder_.get(), cellOffsets_[first] - cellSizes_[first]);
  SetPadderLength(lastPadder_.get(), cellOffsets_.Last() - cellOffsets_[last]);
}

inline void RecycledScrollRect::SetPadderLength(engine::LayoutElement* padder, float length) {
  if (!padder) return;
  if (Horizontal())
    padder->setMinWidth(length);
  else
    padder->setMinHeight(length);
  padder->gameObject()->SetActive(length > 0);
}

void RecycledScrollRect::RefreshShownCells() {
  for (int i = 0; i < shownCells_.size; ++i)
    if (RecycledCell* cell = shownCells_[i].get()) cell->Refresh();
}

void RecycledScrollRect::DestroyCells(GrowList<engine::Ref<RecycledCell>>& cells) {
  for (int i = 0; i < cells.size; ++i)
    if (RecycledCell* cell = cells[i].get()) engine::Object::DestroyImmediate(cell->gameObject());
  cells.Clear();
}

void RecycledScrollRect::ClearShownCells() {
  DestroyCells(shownCells_);
  // The shown range is gone with its cells: the next update shows the range again.
  firstShownIndex_ = lastShownIndex_ = -1;
  rangeStale_ = true;
}

void RecycledScrollRect::ClearPooledCells() { DestroyCells(pooledCells_); }

void RecycledScrollRect::ClearCells() {
  ClearShownCells();
  ClearPooledCells();
}

void RecycledScrollRect::DropDestroyedCellsNow() {
  // (Something was destroyed since both lists were last found whole: cells join them alive.)
  const std::uint64_t epoch = engine::detail::ComponentsEpoch();
  auto drop = [](GrowList<engine::Ref<RecycledCell>>& cells) {
    bool dropped = false;
    for (int i = 0; i < cells.size;) {
      if (cells[i]) {
        ++i;
        continue;
      }
      cells.RemoveAt(i);
      dropped = true;
    }
    return dropped;
  };
  if (drop(shownCells_)) {
    engine::Debug::LogWarning(scroll_rect_names::kCellDestroyed);
    rangeStale_ = true;
  }
  if (drop(pooledCells_)) engine::Debug::LogWarning(scroll_rect_names::kCellDestroyed);
  cellsWholeAt_ = epoch;
}

// ---------------------------------------------------------------------------------------------
// Scroll events.

void RecycledScrollRect::OnScrollRectValueChanged(Vector2 value) {
  float position = (Horizontal() ? value.x : 1 - value.y) * ScrollLength();
  scrollPosition_ =
      std::clamp(position, 0.0f, std::max(0.0f, CellPosition(cellSizes_.size - 1, CellEdge::Start)));
  scrolled(this, value, scrollPosition_);
  // (The velocity is read for a snap alone.)
  if (snapEnabled && !isSnapping_) {
    float v = AxisVelocity();
    engine::ScrollRect* sr = scrollRect_.get();
    if (sr && !sr->isDragging() && std::fabs(v) <= snapVelocityThreshold && v != 0) Snap();
  }
  UpdateShownRange();
}

void RecycledScrollRect::UpdateShownRange() {
  if (loop) {
    bool wrapped = false;
    if (scrollPosition_ < loopLowTrigger_) {
      Vector2 velocity = Velocity();
      SetScrollPosition(loopEndPosition_ - (loopLowTrigger_ - scrollPosition_) + spacing);
      SetVelocity(velocity);
      wrapped = true;
    } else if (scrollPosition_ > loopHighTrigger_) {
      Vector2 velocity = Velocity();
      SetScrollPosition(loopStartPosition_ + (scrollPosition_ - loopHighTrigger_) - spacing);
      SetVelocity(velocity);
      wrapped = true;
    }
    engine::ScrollRect* sr = scrollRect_.get();
    if (wrapped && drag_ && sr && sr->isDragging()) {
      // The drag goes on from the wrapped place.
      Vector2 velocity = Velocity();
      sr->OnBeginDrag(*drag_);
      SetVelocity(velocity);
    }
  }
  int first = 0, last = 0;
  ComputeShownRange(first, last);
  if (first != firstShownIndex_ || last != lastShownIndex_) RebuildShownCells(first, last);
}

}  // namespace shell
