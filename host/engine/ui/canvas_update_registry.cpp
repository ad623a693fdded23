/*
 * Collects UI elements that need a rebuild in two pending lists and works them off in
 * PerformUpdate. An update runs the hooks, then takes the layout list through its stages from the
 * shallowest transforms down, then the graphic list through its own. The state sits in one shared
 * Registry, whose two flags mark the pass under way and turn away nested updates. Registering an
 * element also installs the frame hook.
 */
#include "host/engine/ui/canvas_update_registry.h"

#include <algorithm>
#include <exception>

#include "host/engine/core/engine.h"
#include "host/engine/core/log.h"
#include "host/engine/core/transform.h"

namespace engine {

namespace {
struct Registry {
  std::vector<ICanvasElement*> layout;
  std::vector<ICanvasElement*> graphic;
  bool rebuildingLayout = false;
  bool rebuildingGraphics = false;
  bool installed = false;
  std::vector<std::pair<int, std::function<void()>>> preHooks;
  int nextHook = 0;
  // The lists of the pass under way, kept with their room from pass to pass.
  std::vector<ICanvasElement*> layoutPass, graphicPass;
  std::vector<std::pair<int, ICanvasElement*>> byDepth;
};
Registry& R() {
  static Registry r;
  return r;
}

// Returns false for null and for an element already pending, so registering twice still gives one
// rebuild.
bool Add(std::vector<ICanvasElement*>& list, ICanvasElement* e) {
  if (!e) return false;
  if (std::find(list.begin(), list.end(), e) != list.end()) return false;
  list.push_back(e);
  return true;
}

int Depth(Transform* t) {
  int d = 0;
  for (; t; t = t->parent()) ++d;
  return d;
}

// A standard exception is logged here so that one failing element does not stop the others.
void Run(ICanvasElement* e, CanvasUpdate stage) {
  try {
    e->Rebuild(stage);
  } catch (const std::exception& ex) {
    Debug::LogException(ex.what());
  }
}
}  // namespace

bool CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(ICanvasElement* e) {
  Install();
  return Add(R().layout, e);
}
bool CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(ICanvasElement* e) {
  Install();
  return Add(R().graphic, e);
}
// Entries are nulled in place, not erased; PerformUpdate drops or skips the nulls. The element can
// be registered again afterwards.
void CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(ICanvasElement* e) {
  auto& r = R();
  std::replace(r.layout.begin(), r.layout.end(), e, static_cast<ICanvasElement*>(nullptr));
  std::replace(r.graphic.begin(), r.graphic.end(), e, static_cast<ICanvasElement*>(nullptr));
}
bool CanvasUpdateRegistry::IsRebuildingLayout() { return R().rebuildingLayout; }
bool CanvasUpdateRegistry::IsRebuildingGraphics() { return R().rebuildingGraphics; }

int CanvasUpdateRegistry::AddPreUpdateHook(std::function<void()> hook) {
  auto& r = R();
  r.preHooks.emplace_back(++r.nextHook, std::move(hook));
  return r.nextHook;
}

void CanvasUpdateRegistry::PerformUpdate() {
  auto& r = R();
  if (r.rebuildingLayout || r.rebuildingGraphics) return;  // re-entrant call from a rebuild
  // The copy lets a hook add further hooks, which then run from the next update on. Elements that
  // hooks register for layout still join this pass, as its list is taken afterwards.
  auto hooks = r.preHooks;
  for (auto& [id, fn] : hooks) {
    try {
      fn();
    } catch (const std::exception& ex) {
      Debug::LogException(ex.what());
    }
  }

  r.rebuildingLayout = true;
  std::vector<ICanvasElement*>& layout = r.layoutPass;
  layout.clear();
  // Leaves the pending list empty, so registrations made during the pass wait for the next update
  // and cannot disturb the loops below.
  layout.swap(r.layout);
  layout.erase(std::remove_if(layout.begin(), layout.end(),
                              [](ICanvasElement* e) { return !e || e->IsElementDestroyed(); }),
               layout.end());
  // Parents before children, in the order of registration among equals (a stable sort by depth,
  // each depth found once).
  auto& byDepth = r.byDepth;
  byDepth.clear();
  for (ICanvasElement* e : layout) byDepth.emplace_back(Depth(e->elementTransform()), e);
  auto shallower = [](const auto& a, const auto& b) { return a.first < b.first; };
  // An insertion sort for short lists; the strict comparison keeps equals in order, so depths 2,
  // 1, 2 become 1, 2, 2 with the first 2 still ahead.
  if (byDepth.size() <= 32) {
    for (size_t i = 1; i < byDepth.size(); ++i)
      for (size_t j = i; j > 0 && shallower(byDepth[j], byDepth[j - 1]); --j) std::swap(byDepth[j], byDepth[j - 1]);
  } else {
    std::stable_sort(byDepth.begin(), byDepth.end(), shallower);
  }
  for (size_t i = 0; i < byDepth.size(); ++i) layout[i] = byDepth[i].second;
  // Elements unregistered during the pass are skipped.
  auto alive = [&](ICanvasElement* e) {
    return e && !e->IsElementDestroyed();
  };
  for (int stage = 0; stage <= static_cast<int>(CanvasUpdate::PostLayout); ++stage)
    for (ICanvasElement* e : layout)
      if (alive(e)) Run(e, static_cast<CanvasUpdate>(stage));
  for (ICanvasElement* e : layout)
    if (alive(e)) e->LayoutComplete();
  r.rebuildingLayout = false;

  r.rebuildingGraphics = true;
  std::vector<ICanvasElement*>& graphic = r.graphicPass;
  graphic.clear();
  // Taken only after layout has finished, so graphics registered by layout rebuilds are handled in
  // this same update.
  graphic.swap(r.graphic);
  for (int stage = static_cast<int>(CanvasUpdate::PreRender); stage < static_cast<int>(CanvasUpdate::MaxUpdateValue);
       ++stage)
    for (ICanvasElement* e : graphic)
      if (alive(e)) Run(e, static_cast<CanvasUpdate>(stage));
  for (ICanvasElement* e : graphic)
    if (alive(e)) e->GraphicUpdateComplete();
  r.rebuildingGraphics = false;
}

void CanvasUpdateRegistry::Install() {
  auto& r = R();
  if (r.installed) return;
  r.installed = true;
  Engine::AddPhaseHook(Phase::AfterLateUpdate, [] { PerformUpdate(); }, 0);
}

}  // namespace engine
