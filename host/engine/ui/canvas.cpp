/*
 * Keeps screen-space root canvases fitted to the screen, resolves whose sorting and scale a nested
 * canvas uses, and combines canvas groups up the hierarchy. Enabled canvases sit in one shared
 * list that a hook walks at the start of a UI update: the scaler turns the screen size into a
 * scale, hands it to its canvas, and the canvas derives its rect from it. Sorting layers live in a
 * second shared table, which canvases refer to by id.
 */
#include "host/engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "host/engine/core/log.h"
#include "host/engine/math/mathf.h"
#include "host/engine/platform/screen.h"
#include "host/engine/ui/canvas_update_registry.h"
#include "host/engine/ui/rect_transform.h"

namespace engine {

// --- sorting layers ---

namespace {
std::vector<SortingLayer>& Layers() {
  static std::vector<SortingLayer> layers{{0, "Default", 0}};
  return layers;
}
int& NextLayerId() {
  static int next = 1;
  return next;
}

// Raw pointers, not owned: OnEnable adds a canvas, OnDisable and the destructor remove it. The
// order is that of enabling, so re-enabling moves a canvas to the end.
std::vector<Canvas*>& Canvases() {
  static std::vector<Canvas*> list;
  return list;
}

// Runs for every Canvas constructed; the static flag keeps it to one hook in the registry.
void InstallCanvasHook() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  CanvasUpdateRegistry::AddPreUpdateHook([] {
    // Works on a copy, because enabling or disabling a canvas inside the loop changes the shared
    // list.
    auto list = Canvases();
    for (Canvas* c : list)
      if (c && !c->destroyed() && c->isRootCanvas()) {
        // The scaler goes first so that the rect uses the new scale; running it here picks up a
        // changed screen size.
        if (auto* s = c->GetComponent<CanvasScaler>(); s && s->isActiveAndEnabled()) s->Handle();
        c->UpdateRootRect();
      }
  });
  CanvasUpdateRegistry::Install();
}
}  // namespace

std::vector<SortingLayer> SortingLayer::layers() { return Layers(); }

int SortingLayer::Define(std::string name) {
  for (auto& l : Layers())
    if (l.name == name) return l.id;
  int id = NextLayerId()++;
  // The size is read before the insertion, so the value is the layer's position: the first layer
  // after Default gets id 1 and value 1.
  Layers().push_back({id, std::move(name), static_cast<int>(Layers().size())});
  return id;
}
int SortingLayer::NameToID(std::string_view name) {
  for (auto& l : Layers())
    if (l.name == name) return l.id;
  return 0;
}
std::string SortingLayer::IDToName(int id) {
  for (auto& l : Layers())
    if (l.id == id) return l.name;
  return "";
}
bool SortingLayer::IsValid(int id) {
  for (auto& l : Layers())
    if (l.id == id) return true;
  return false;
}
int SortingLayer::GetLayerValueFromID(int id) {
  for (auto& l : Layers())
    if (l.id == id) return l.value;
  return 0;
}
int SortingLayer::GetLayerValueFromName(std::string_view name) { return GetLayerValueFromID(NameToID(name)); }
void SortingLayer::ResetLayers() {
  Layers() = {{0, "Default", 0}};
  NextLayerId() = 1;
}

// --- Canvas ---

Canvas::Canvas() { InstallCanvasHook(); }

Canvas::~Canvas() {
  auto& l = Canvases();
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

void Canvas::setRenderMode(RenderMode m) {
  renderMode_ = m;
  UpdateRootRect();
}

// Starts at the parent transform, so canvases on the same object do not count. Disabled ones are
// passed over, so a canvas below them can be a root.
Canvas* Canvas::parentCanvas() const {
  if (!transform()) return nullptr;
  for (Transform* t = transform()->parent(); t; t = t->parent())
    for (Canvas* c : t->gameObject()->GetComponents<Canvas>())
      if (c->isActiveAndEnabled()) return c;
  return nullptr;
}

bool Canvas::isRootCanvas() const { return parentCanvas() == nullptr; }

Canvas* Canvas::rootCanvas() const {
  const Canvas* c = this;
  while (Canvas* p = c->parentCanvas()) c = p;
  return const_cast<Canvas*>(c);
}

// Climbs until a canvas overrides sorting or has no enabled canvas above it. The getters read
// through this but the setters write the canvas's own fields, so a value set on a nested canvas
// shows only once it overrides or becomes a root.
const Canvas* Canvas::sortingCanvas() const {
  const Canvas* c = this;
  while (!c->overrideSorting_) {
    Canvas* p = c->parentCanvas();
    if (!p) break;
    c = p;
  }
  return c;
}

void Canvas::setOverrideSorting(bool v) {
  overrideSorting_ = v;
  HierarchyChanged();
}
int Canvas::sortingOrder() const { return sortingCanvas()->sortingOrder_; }
void Canvas::setSortingOrder(int v) { sortingOrder_ = v; }
int Canvas::sortingLayerID() const { return sortingCanvas()->sortingLayerID_; }
void Canvas::setSortingLayerID(int id) { sortingLayerID_ = SortingLayer::IsValid(id) ? id : 0; }
std::string Canvas::sortingLayerName() const { return SortingLayer::IDToName(sortingLayerID()); }
void Canvas::setSortingLayerName(std::string_view name) { sortingLayerID_ = SortingLayer::NameToID(name); }

// The result is an index into the sorted enabled canvases that supply their own sorting. With
// (layer value, order) pairs (0, 5), (0, 2) and (1, 0) the results are 1, 0 and 2. Ties keep the
// order of enabling, and a canvas whose sorting canvas is not listed gets 0.
int Canvas::renderOrder() const {
  std::vector<const Canvas*> roots;
  for (Canvas* c : Canvases())
    if (c->isActiveAndEnabled() && c->sortingCanvas() == c) roots.push_back(c);
  std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
    if (a->cachedSortingLayerValue() != b->cachedSortingLayerValue())
      return a->cachedSortingLayerValue() < b->cachedSortingLayerValue();
    return a->sortingOrder_ < b->sortingOrder_;
  });
  const Canvas* mine = sortingCanvas();
  for (size_t i = 0; i < roots.size(); ++i)
    if (roots[i] == mine) return static_cast<int>(i);
  return 0;
}

float Canvas::scaleFactor() const {
  const Canvas* root = rootCanvas();
  return root->scaleFactor_;
}

void Canvas::setScaleFactor(float v) {
  // Refused because UpdateRootRect divides the screen size by this value.
  if (!std::isfinite(v) || v <= 0) {
    Debug::LogError("Canvas scale factor must be above 0 (ignored)");
    return;
  }
  scaleFactor_ = v;
  UpdateRootRect();
}

void Canvas::ForceUpdateCanvases() { CanvasUpdateRegistry::PerformUpdate(); }

std::vector<Canvas*> Canvas::allCanvases() {
  std::vector<Canvas*> out;
  for (Canvas* c : Canvases())
    if (!c->destroyed() && c->isActiveAndEnabled()) out.push_back(c);
  return out;
}

void Canvas::UpdateRootRect() {
  if (!isActiveAndEnabled() || !isRootCanvas() || renderMode_ == RenderMode::WorldSpace) return;
  RectTransform* rt = rectTransform();
  if (!rt) return;
  float s = scaleFactor_;
  Vector2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
  // Each property is compared before it is set, so a canvas that already fits writes nothing to
  // its transform.
  auto same2 = [](Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; };
  auto same3 = [](Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
  if (!same2(rt->anchorMin(), Vector2(0, 0))) rt->setAnchorMin(Vector2(0, 0));
  if (!same2(rt->anchorMax(), Vector2(0, 0))) rt->setAnchorMax(Vector2(0, 0));
  if (!same2(rt->pivot(), Vector2(0.5f, 0.5f))) rt->setPivot(Vector2(0.5f, 0.5f));
  // With both anchors at one point, sizeDelta is the size itself. A 1600x1200 screen at scale 2
  // gives an 800x600 rect, scaled by 2 and centred at (800, 600).
  if (!same2(rt->sizeDelta(), screen / s)) rt->setSizeDelta(screen / s);
  if (!same3(rt->localScale(), Vector3(s, s, s))) rt->setLocalScale(Vector3(s, s, s));
  Quaternion q = rt->localRotation();
  if (!(q.x == 0 && q.y == 0 && q.z == 0 && q.w == 1)) rt->setLocalRotation(Quaternion::identity());
  Vector3 centre(screen.x / 2, screen.y / 2, 0);
  if (!same3(rt->position(), centre)) rt->setPosition(centre);
}

void Canvas::OnEnable() {
  auto& l = Canvases();
  if (std::find(l.begin(), l.end(), this) == l.end()) l.push_back(this);
  if (auto* s = GetComponent<CanvasScaler>(); s && s->isActiveAndEnabled()) s->Handle();
  UpdateRootRect();
  HierarchyChanged();
}

void Canvas::OnDisable() {
  auto& l = Canvases();
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
  HierarchyChanged();
}

void Canvas::OnTransformParentChanged() { UpdateRootRect(); }

void Canvas::HierarchyChanged() {
  if (gameObject()) detail::NotifyUi(gameObject(), &UIBehaviour::OnCanvasHierarchyChanged, true);
}

// --- CanvasScaler ---

void CanvasScaler::setReferenceResolution(Vector2 v) {
  const float kMin = 0.00001f;
  if (!std::isfinite(v.x) || !std::isfinite(v.y)) {
    Debug::LogError("CanvasScaler reference resolution must be finite (ignored)");
    return;
  }
  // The floor keeps ComputeScale from dividing by zero; NaN is refused above because std::max
  // would let it through.
  referenceResolution_ = Vector2(std::max(v.x, kMin), std::max(v.y, kMin));
  Handle();
}

void CanvasScaler::setMatchWidthOrHeight(float v) {
  match_ = std::isfinite(v) ? Mathf::Clamp01(v) : 0.0f;
  Handle();
}

float CanvasScaler::ComputeScale(Vector2 screen) const {
  switch (mode_) {
    case ScaleMode::ConstantPixelSize: return scaleFactor_;
    case ScaleMode::ConstantPhysicalSize: {
      float dpi = Screen::dpi() > 0 ? Screen::dpi() : 96.0f;
      return dpi / 96.0f;
    }
    case ScaleMode::ScaleWithScreenSize: break;
  }
  Vector2 ref = referenceResolution_;
  switch (matchMode_) {
    case ScreenMatchMode::MatchWidthOrHeight: {
      // Blending logarithms makes doubling and halving cancel out. A 1600x600 screen with
      // reference 800x600 has logs 1 and 0, so a match of 0.5 gives 2^0.5, about 1.41, where
      // Expand gives 1 and Shrink 2.
      float logW = std::log2(screen.x / ref.x), logH = std::log2(screen.y / ref.y);
      return std::pow(2.0f, Mathf::Lerp(logW, logH, match_));
    }
    case ScreenMatchMode::Expand: return std::min(screen.x / ref.x, screen.y / ref.y);
    case ScreenMatchMode::Shrink: return std::max(screen.x / ref.x, screen.y / ref.y);
  }
  return 1.0f;
}

void CanvasScaler::Handle() {
  Canvas* canvas = GetComponent<Canvas>();
  if (!canvas || !isActiveAndEnabled() || !canvas->isRootCanvas()) return;
  if (canvas->renderMode() == RenderMode::WorldSpace) return;
  float s = ComputeScale(Vector2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())));
  // A screen side of 0 can give such a scale; setScaleFactor would refuse it and keep the old one.
  if (!std::isfinite(s) || s <= 0) s = 1.0f;
  canvas->setScaleFactor(s);
  canvas->setReferencePixelsPerUnit(referencePixelsPerUnit_);
}

void CanvasScaler::OnDisable() {
  if (Canvas* canvas = GetComponent<Canvas>()) canvas->setScaleFactor(1.0f);
}

// --- CanvasGroup ---

void CanvasGroup::setAlpha(float v) {
  alpha_ = std::isfinite(v) ? Mathf::Clamp01(v) : alpha_;
  Changed();
}
void CanvasGroup::setInteractable(bool v) {
  interactable_ = v;
  Changed();
}
void CanvasGroup::setBlocksRaycasts(bool v) {
  blocksRaycasts_ = v;
  Changed();
}
void CanvasGroup::setIgnoreParentGroups(bool v) {
  ignoreParentGroups_ = v;
  Changed();
}
void CanvasGroup::Changed() {
  if (gameObject()) detail::NotifyUi(gameObject(), &UIBehaviour::OnCanvasGroupChanged, true);
}

namespace {
// Visits the enabled groups on go, then on each ancestor, until f returns false.
// ignoreParentGroups stops the climb only after the whole object is visited, so other groups on
// that object still count. A null go visits nothing.
template <class F>
void WalkGroups(const GameObject* go, F&& f) {
  for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
    bool stop = false;
    for (CanvasGroup* g : t->gameObject()->GetComponents<CanvasGroup>()) {
      if (!g->isActiveAndEnabled()) continue;
      if (!f(g)) return;
      if (g->ignoreParentGroups()) stop = true;
    }
    if (stop) return;
  }
}
}  // namespace

bool CanvasGroup::AllowsRaycast(const GameObject* go) {
  bool ok = true;
  WalkGroups(go, [&](CanvasGroup* g) {
    if (!g->blocksRaycasts()) ok = false;
    return ok;
  });
  return ok;
}
bool CanvasGroup::AllowsInteraction(const GameObject* go) {
  bool ok = true;
  WalkGroups(go, [&](CanvasGroup* g) {
    if (!g->interactable()) ok = false;
    return ok;
  });
  return ok;
}
float CanvasGroup::EffectiveAlpha(const GameObject* go) {
  float a = 1.0f;
  WalkGroups(go, [&](CanvasGroup* g) {
    // Groups of 0.5 and 0.5 along the path give 0.25.
    a *= g->alpha();
    return true;
  });
  return a;
}

}  // namespace engine
