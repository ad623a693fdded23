/*
 * Base behaviour of a drawable UI element: setters mark vertices or material dirty and queue the
 * graphic with CanvasUpdateRegistry, and Rebuild does the work later, at the PreRender step.
 * Geometry comes from OnPopulateMesh, passes through the mesh modifiers on the same object and
 * ends in mesh_. A list of enabled graphics, shared by all instances, is kept by OnEnable,
 * OnDisable and the destructor and read by GraphicsForCanvas. Canvas, depth and raycast answers
 * are worked out from the transform tree on each call.
 */
#include "host/engine/ui/graphic.h"

#include <algorithm>
#include <exception>
#include <functional>

#include "host/engine/assets/texture2d.h"
#include "host/engine/core/log.h"
#include "host/engine/ui/canvas.h"
#include "host/engine/ui/layout.h"
#include "host/engine/ui/material.h"
#include "host/engine/ui/rect_transform.h"

namespace engine {

namespace {
// The list holds plain pointers and owns nothing, so a graphic has to leave it before its memory
// goes.
std::vector<Graphic*>& Enabled() {
  static std::vector<Graphic*> list;
  return list;
}
}  // namespace

Graphic::Graphic() = default;

// Repeats the unregistering of OnDisable, so the list keeps no dangling pointer even if OnDisable
// did not run first.
Graphic::~Graphic() {
  CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
  auto& l = Enabled();
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

void Graphic::setColor(Color c) {
  // Alpha is compared on its own, so a change of alpha alone still queues a rebuild whatever
  // Color's == tolerates.
  if (c == color_ && c.a == color_.a) {
    color_ = c;
    return;
  }
  color_ = c;
  SetVerticesDirty();
}

Material* Graphic::defaultMaterial() const { return Material::defaultUIMaterial(); }
Material* Graphic::material() const {
  return material_ ? material_.get() : defaultMaterial();
}
void Graphic::setMaterial(Material* m) {
  // Compares with the graphic's own material, not the default in effect: null on a graphic that
  // has none is a no-op, while null on one that has a material returns it to the default.
  if (m == material_.get()) return;
  material_ = m;
  SetMaterialDirty();
}
Texture2D* Graphic::mainTexture() const {
  Material* m = material();
  if (m && m->mainTexture()) return m->mainTexture();
  return Texture2D::whiteTexture();
}

// The nearest enabled canvas wins, starting with the graphic's own object; disabled canvases are
// passed over.
Canvas* Graphic::canvas() const {
  for (Transform* t = transform(); t; t = t->parent())
    for (Canvas* c : t->gameObject()->GetComponents<Canvas>())
      if (c->isActiveAndEnabled()) return c;
  return nullptr;
}

// Depth is the graphic's position in a parent-first walk of the active graphics below the sorting
// canvas. A panel with a label inside, followed by an icon, gives 0, 1 and 2. The result is -1
// without a canvas or when the walk does not reach the graphic.
int Graphic::depth() const {
  Canvas* c = canvas();
  if (!c) return -1;
  const Canvas* sorting = c->sortingCanvas();
  int index = 0, found = -1;
  std::function<void(Transform*)> walk = [&](Transform* t) {
    if (found >= 0 || !t->gameObject()->activeInHierarchy()) return;
    // The starting canvas is exempt, since it may override sorting itself and would otherwise end
    // the walk at once.
    if (t != sorting->transform()) {
      // A nested canvas with its own sorting draws separately.
      for (Canvas* nc : t->gameObject()->GetComponents<Canvas>())
        if (nc->isActiveAndEnabled() && nc->overrideSorting()) return;
    }
    for (Graphic* g : t->gameObject()->GetComponents<Graphic>()) {
      if (!g->isActiveAndEnabled()) continue;
      if (g == this) {
        found = index;
        return;
      }
      ++index;
    }
    for (Transform* child : t->children()) walk(child);
  };
  walk(sorting->transform());
  return found;
}

// One counter numbers the callbacks of every list, but Remove searches only the list it is given.
int Graphic::Add(Callbacks& list, std::function<void()> cb) {
  list.emplace_back(++nextCallback_, std::move(cb));
  return nextCallback_;
}
void Graphic::Remove(Callbacks& list, int id) {
  list.erase(std::remove_if(list.begin(), list.end(), [id](auto& p) { return p.first == id; }), list.end());
}
void Graphic::Fire(const Callbacks& list) {
  // The copy lets a callback register or remove callbacks while the round is running.
  auto copy = list;
  for (auto& [id, fn] : copy) fn();
}

void Graphic::SetAllDirty() {
  SetLayoutDirty();
  SetVerticesDirty();
  SetMaterialDirty();
}

void Graphic::SetLayoutDirty() {
  if (!IsActive()) return;
  LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
  Fire(layoutCallbacks_);
}

void Graphic::SetVerticesDirty() {
  // A change made while inactive sets no flag; SetAllDirty in OnEnable makes up for it.
  if (!IsActive()) return;
  vertsDirty_ = true;
  CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(this);
  Fire(vertsCallbacks_);
}

void Graphic::SetMaterialDirty() {
  if (!IsActive()) return;
  materialDirty_ = true;
  CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(this);
  Fire(materialCallbacks_);
}

void Graphic::Rebuild(CanvasUpdate update) {
  if (update != CanvasUpdate::PreRender || !IsActive()) return;
  if (vertsDirty_) {
    UpdateGeometry();
    vertsDirty_ = false;
  }
  if (materialDirty_) {
    UpdateMaterial();
    materialDirty_ = false;
  }
}

void Graphic::UpdateGeometry() {
  VertexHelper vh;
  if (rectTransform()) {
    Rect r = rectTransform()->rect();
    // A negative width or height skips the graphic's own geometry, but the modifiers still run and
    // the mesh is still refilled.
    if (r.width >= 0 && r.height >= 0) OnPopulateMesh(vh);
  }
  // Modifiers run in component order, each working on the output of the one before, so reordering
  // components can change the mesh.
  for (Component* c : gameObject()->components())
    if (auto* m = dynamic_cast<IMeshModifier*>(c)) {
      auto* b = dynamic_cast<Behaviour*>(c);
      if (!b || b->isActiveAndEnabled()) m->ModifyMesh(vh);
    }
  vh.FillMesh(mesh_);
  ++meshBuildCount_;
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  Rect r = GetPixelAdjustedRect();
  Color32 c(color_);
  vh.AddVert(Vector3(r.xMin(), r.yMin(), 0), c, Vector2(0, 0));
  vh.AddVert(Vector3(r.xMin(), r.yMax(), 0), c, Vector2(0, 1));
  vh.AddVert(Vector3(r.xMax(), r.yMax(), 0), c, Vector2(1, 1));
  vh.AddVert(Vector3(r.xMax(), r.yMin(), 0), c, Vector2(1, 0));
  // Both triangles share the diagonal from vertex 0 to vertex 2 and wind the same way.
  vh.AddTriangle(0, 1, 2);
  vh.AddTriangle(2, 3, 0);
}

Rect Graphic::GetPixelAdjustedRect() const {
  RectTransform* rt = rectTransform();
  return rt ? rt->rect() : Rect();
}

bool Graphic::Raycast(Vector2 sp, const Camera* eventCamera) const {
  if (!isActiveAndEnabled()) return false;
  bool ignoreParentGroups = false;
  for (Transform* t = transform(); t; t = t->parent()) {
    bool continueTraversal = true;
    for (Component* c : t->gameObject()->components()) {
      if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->isActiveAndEnabled()) continue;
      if (auto* group = dynamic_cast<CanvasGroup*>(c)) {
        // Once a group ignores its parents, groups met later in the walk are skipped, yet raycast
        // filters still get their say. That group's own blocksRaycasts has been checked by then.
        if (ignoreParentGroups) continue;
        if (!group->blocksRaycasts()) return false;
        if (group->ignoreParentGroups()) ignoreParentGroups = true;
        continue;
      }
      // Only sets a flag, so the remaining components on the canvas's own object are still checked
      // before the walk stops.
      if (dynamic_cast<Canvas*>(c) && static_cast<Canvas*>(c)->overrideSorting()) continueTraversal = false;
      if (auto* filter = dynamic_cast<ICanvasRaycastFilter*>(c))
        if (!filter->IsRaycastLocationValid(sp, eventCamera)) return false;
    }
    // Filters and groups above a canvas with its own sorting do not apply (as in the engine).
    if (!continueTraversal) break;
  }
  return true;
}

// The unnamed parameters are ignored, so the target applies at once. Only rendererColor_ changes;
// color_ and the vertices stay as they are.
void Graphic::CrossFadeColor(Color target, float, bool, bool useAlpha, bool useRGB) {
  Color c = rendererColor_;
  if (useRGB) {
    c.r = target.r;
    c.g = target.g;
    c.b = target.b;
  }
  if (useAlpha) c.a = target.a;
  rendererColor_ = c;
}

void Graphic::CrossFadeAlpha(float alpha, float, bool) { rendererColor_.a = alpha; }

// The result is in order of enabling, not of depth, and graphics whose nearest canvas is a nested
// one are left out.
std::vector<Graphic*> Graphic::GraphicsForCanvas(const Canvas* canvas) {
  std::vector<Graphic*> out;
  for (Graphic* g : Enabled())
    if (!g->destroyed() && g->isActiveAndEnabled() && g->canvas() == canvas) out.push_back(g);
  return out;
}

void Graphic::OnEnable() {
  auto& l = Enabled();
  if (std::find(l.begin(), l.end(), this) == l.end()) l.push_back(this);
  SetAllDirty();
}

void Graphic::OnDisable() {
  auto& l = Enabled();
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
  CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
  // Calls the rebuilder directly because SetLayoutDirty returns early for an inactive graphic.
  if (rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void Graphic::OnRectTransformDimensionsChange() {
  if (!IsActive()) return;
  // During a layout rebuild the new size comes from the layout pass itself, so only the vertices
  // are marked; marking layout too would queue another pass.
  if (CanvasUpdateRegistry::IsRebuildingLayout()) {
    SetVerticesDirty();
  } else {
    SetVerticesDirty();
    SetLayoutDirty();
  }
}

}  // namespace engine
