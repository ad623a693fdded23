#include "host/engine/ui/layout.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <typeinfo>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/game_object.h"
#include "host/engine/ui/image.h"
#include "host/engine/ui/interface_cast.h"
#include "host/engine/ui/layout_element.h"
#include "host/engine/ui/layout_roles.h"
#include "host/engine/ui/scroll_rect.h"
#include "host/engine/ui/ui_behaviour.h"

namespace engine {

namespace {

// The active roles of one object, in component order, as they are when asked (a layout pass asks
// for them several times per rect: most objects have a few, kept without an allocation).
template <class I>
class ActiveList {
 public:
  void Add(I* i) {
    if (n_ < kInline)
      inline_[n_++] = i;
    else
      more_.push_back(i);
  }
  bool empty() const { return n_ == 0; }
  template <class F>
  void ForEach(F&& f) const {
    for (int k = 0; k < n_; ++k) f(inline_[k]);
    for (I* i : more_) f(i);
  }

 private:
  static constexpr int kInline = 8;
  I* inline_[kInline];
  int n_ = 0;
  std::vector<I*> more_;
};

ActiveList<ILayoutElement> ActiveElements(GameObject* go) {
  ActiveList<ILayoutElement> out;
  if (!go) return out;
  for (const auto& r : detail::LayoutRolesOf(go).elements)
    if (r.Active()) out.Add(r.role);
  return out;
}

// Where an object has a single role of a kind (as most have), calls fn on it if it is in force
// and says so, without taking a list of the active ones first; false for none or several.
template <class Roles, class I>
inline bool CalledTheOne(const Roles& roles, void (I::*fn)()) {
  if (roles.size() != 1) return false;
  const auto& r = roles.front();
  if (r.Active()) (r.role->*fn)();
  return true;
}

// ForEachActiveElement for an object with several elements.
void ForEachOfActiveElements(GameObject* go, void (ILayoutElement::*fn)()) {
  ActiveElements(go).ForEach([fn](ILayoutElement* e) { (e->*fn)(); });
}

// Calls fn on each active element of the object, the active ones taken before the first call
// (as ActiveElements takes them; an object with one element, as most have, needs no list). For
// an object whose roles have something to call children first (see LayoutRoles::NothingToCall).
inline void ForEachActiveElement(GameObject* go, const detail::LayoutRoles& roles, void (ILayoutElement::*fn)()) {
  if (CalledTheOne(roles.elements, fn)) return;
  ForEachOfActiveElements(go, fn);
}

bool HasGroup(RectTransform* rt) {
  if (!rt || !rt->gameObject()) return false;
  for (const auto& r : detail::LayoutRolesOf(rt->gameObject()).groups)
    if (r.Active()) return true;
  return false;
}

bool HasController(RectTransform* rt) {
  if (!rt->gameObject()) return false;
  for (const auto& r : detail::LayoutRolesOf(rt->gameObject()).controllers)
    if (r.Active()) return true;
  return false;
}

class RebuildElement;
void Finished(RebuildElement* e);

// One queued rebuild of a layout root.
class RebuildElement : public ICanvasElement {
 public:
  void Reset(RectTransform* root) {
    root_ = root;
    key_ = root;
  }
  void Rebuild(CanvasUpdate executing) override {
    if (executing == CanvasUpdate::Layout && root_) LayoutRebuilder::ForceRebuildLayoutImmediate(root_.get());
  }
  Transform* elementTransform() const override { return root_.get(); }
  void LayoutComplete() override { Finished(this); }
  bool IsElementDestroyed() const override { return !root_; }
  RectTransform* key() const { return key_; }

 private:
  Ref<RectTransform> root_;
  RectTransform* key_ = nullptr;
};

// The queued rebuilds (a few roots at a time), and finished elements kept for the next ones: a
// pass queues roots frame after frame.
struct RebuildQueue {
  std::vector<std::unique_ptr<RebuildElement>> pending;
  std::vector<std::unique_ptr<RebuildElement>> spare;
  // The components' epoch when every queued root was last found alive (roots are queued alive, and
  // every destruction advances the epoch: while it reads the same, no queued root was destroyed).
  std::uint64_t aliveAt = 0;

  RebuildElement* Find(RectTransform* key) const {
    for (const auto& e : pending)
      if (e->key() == key) return e.get();
    return nullptr;
  }
  // Moves the element from the queue to the spares (it is then queued no more).
  void Park(size_t i) {
    pending[i]->Reset(nullptr);
    spare.push_back(std::move(pending[i]));
    pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
  }
};

RebuildQueue& Queue() {
  static RebuildQueue queue;
  return queue;
}

void Finished(RebuildElement* e) {
  RebuildQueue& q = Queue();
  for (size_t i = 0; i < q.pending.size(); ++i)
    if (q.pending[i].get() == e) {
      q.Park(i);
      return;
    }
}

// Every rect of the subtree that is active in the hierarchy, parents before their children or
// children before their parents: children first, fn is an input step (ForEachActiveElement),
// parents first a controller step (ForEachController). The children are walked by index as
// they are at each step (a callback that re-parents or destroys rects changes what is walked
// next, never what is read).
//
// Whether a walked rect still lives after a callback: every destruction advances the components'
// epoch, so while the epoch reads the same nothing was destroyed (the common case, told without
// holding a reference); else the rect lives while its instance id still finds it.
class StillAlive {
 public:
  explicit StillAlive(RectTransform* rt)
      : rt_(rt), id_(rt->instanceID()), epoch_(detail::ComponentsEpoch()), dead_(rt->destroyed()) {}
  bool operator()() {
    if (dead_) return false;
    const std::uint64_t now = detail::ComponentsEpoch();
    if (now == epoch_) return true;
    if (Object::FindObjectFromInstanceID(id_) != rt_) return false;
    epoch_ = now;
    return true;
  }

 private:
  RectTransform* rt_;
  int id_;
  std::uint64_t epoch_;
  bool dead_;
};

// fn(go, roles) on an object whose step has something to call (LayoutRoles::NothingToCall, read
// here alone: the steps take it as read).
template <bool childrenFirst, class F>
inline void CallStep(GameObject* go, F& fn) {
  const detail::LayoutRoles& roles = detail::LayoutRolesOf(go);
  if (!roles.NothingToCall(childrenFirst)) fn(go, roles);
}

template <bool childrenFirst, class F>
void ForEachElement(RectTransform* rt, F& fn) {
  if (!rt || !rt->gameObject() || !rt->gameObject()->activeInHierarchy()) return;
  GameObject* go = rt->gameObject();
  // A rect without children, children first: its own call is all there is.
  if (childrenFirst && rt->childCount() == 0) {
    CallStep<childrenFirst>(go, fn);
    return;
  }
  StillAlive alive(rt);
  if (!childrenFirst) {
    CallStep<childrenFirst>(go, fn);
    if (!alive()) return;
  }
  // Children found to have nothing to call, as they are now, are not walked again (the passes of
  // one rebuild walk the same children four times); else, walking them, whether they have is
  // found out, for both kinds of pass, while the walk calls nothing below.
  const std::uint64_t arrangement = Transform::ArrangementEpoch();
  {
    const detail::LayoutRoles& roles = detail::LayoutRolesOf(go);
    if (roles.idleChildrenKnown && roles.idleChildrenAt == arrangement && roles.idleChildren[childrenFirst]) {
      if (childrenFirst) CallStep<childrenFirst>(go, fn);
      return;
    }
  }
  const std::uint64_t components = detail::ComponentsEpoch();
  // Whether a child was called, every child walked is without children, and every active one
  // has nothing to call in the other kind of pass.
  bool called = false, leaves = true, idleOther = true;
  for (int i = 0; i < rt->childCount(); ++i) {
    if (auto* c = AsRectTransform(rt->children()[static_cast<size_t>(i)])) {
      if (c->childCount() == 0) {
        // A child without children (most children are such, as the cells a group places): its
        // own call is all there is, and only where its step has something to call (asked
        // before whether it is active: most have nothing).
        // (Nothing called, nothing to check after.)
        GameObject* cgo = c->gameObject();
        if (!cgo) continue;
        const detail::LayoutRoles& roles = detail::LayoutRolesOf(cgo);
        const bool idle = roles.NothingToCall(childrenFirst);
        if (idle && roles.NothingToCall(!childrenFirst)) continue;
        if (!cgo->activeInHierarchy()) continue;
        if (idle) {
          idleOther = false;
          continue;
        }
        called = true;
        fn(cgo, roles);
      } else {
        leaves = false;
        // A child that is not active in the hierarchy (such as a pool of rects put aside) is
        // passed over as the walk into it would be, at once: nothing below it is called.
        GameObject* cgo = c->gameObject();
        if (!cgo || !cgo->activeInHierarchy()) continue;
        ForEachElement<childrenFirst>(c, fn);
      }
    }
    if (!alive()) return;
  }
  if (!called && leaves && arrangement == Transform::ArrangementEpoch() && components == detail::ComponentsEpoch()) {
    const detail::LayoutRoles& roles = detail::LayoutRolesOf(go);
    roles.idleChildrenKnown = true;
    roles.idleChildrenAt = arrangement;
    roles.idleChildren[childrenFirst] = true;
    roles.idleChildren[!childrenFirst] = idleOther;
  }
  if (childrenFirst) CallStep<childrenFirst>(go, fn);
}

// ForEachController for an object with controllers.
void ForEachOfControllers(const std::vector<detail::LayoutRoles::Controller>& controllers,
                          void (ILayoutController::*fn)()) {
  ActiveList<ILayoutController> selfControllers, groups;
  for (const auto& r : controllers)
    if (r.Active()) (r.self ? selfControllers : groups).Add(r.role);
  selfControllers.ForEach([&](ILayoutController* c) { (c->*fn)(); });
  groups.ForEach([&](ILayoutController* c) { (c->*fn)(); });
}

// The controllers of one object: those that size their own rect first (a fitter), then those
// that place the children (groups), so a group lays out in its rect's fitted size. (Most rects
// of a rebuilt subtree, such as the children a group places, have none: for an object with
// some, see LayoutRoles::NothingToCall.)
inline void ForEachController(const detail::LayoutRoles& roles, void (ILayoutController::*fn)()) {
  const auto& controllers = roles.controllers;
  // One controller (a group, or a scroll rect): no order to keep.
  if (CalledTheOne(controllers, fn)) return;
  ForEachOfControllers(controllers, fn);
}

// The value of one property over a rect's layout elements: the highest priority's, the largest
// among equals; elements answering below 0 do not count.
float Pick(const ActiveList<ILayoutElement>& elements, float (ILayoutElement::*prop)() const, float fallback) {
  float result = fallback;
  int priority = std::numeric_limits<int>::min();
  elements.ForEach([&](ILayoutElement* e) {
    float v = (e->*prop)();
    if (v < 0) return;
    int p = e->layoutPriority();
    if (p > priority) {
      priority = p;
      result = v;
    } else if (p == priority && v > result) {
      result = v;
    }
  });
  return result;
}

float Get(RectTransform* rect, float (ILayoutElement::*prop)() const, float fallback) {
  if (!rect) return fallback;
  return Pick(ActiveElements(rect->gameObject()), prop, fallback);
}

// What an element answers along one axis, and its priority. The layout element component, the
// element every sized child carries, is read without the calls through the interface.
void ReadSizes(const ILayoutElement* e, int axis, float& min, float& preferred, float& flexible, int& priority) {
  if (&typeid(*e) == &typeid(LayoutElement)) {
    const auto* le = static_cast<const LayoutElement*>(e);
    min = axis == 0 ? le->LayoutElement::minWidth() : le->LayoutElement::minHeight();
    preferred = axis == 0 ? le->LayoutElement::preferredWidth() : le->LayoutElement::preferredHeight();
    flexible = axis == 0 ? le->LayoutElement::flexibleWidth() : le->LayoutElement::flexibleHeight();
    priority = le->LayoutElement::layoutPriority();
    return;
  }
  min = axis == 0 ? e->minWidth() : e->minHeight();
  preferred = axis == 0 ? e->preferredWidth() : e->preferredHeight();
  flexible = axis == 0 ? e->flexibleWidth() : e->flexibleHeight();
  priority = e->layoutPriority();
}

}  // namespace

namespace detail {

const LayoutRoles& RefreshLayoutRoles(GameObject* go) {
  const std::uint64_t epoch = ComponentsEpoch();
  auto* roles = static_cast<LayoutRoles*>(go->componentRecord());
  if (!roles) {
    auto made = std::make_unique<LayoutRoles>();
    roles = made.get();
    go->setComponentRecord(std::move(made));
  }
  roles->elements.clear();
  roles->controllers.clear();
  roles->ignorers.clear();
  roles->groups.clear();
  roles->uiBehaviours.clear();
  roles->inputsIdle = true;
  roles->idleChildrenKnown = false;
  go->ForEachComponent([&](Component* c) {
    if (auto* u = InterfaceCast<UIBehaviour>(c)) roles->uiBehaviours.push_back(u);
    Behaviour* b = InterfaceCast<Behaviour>(c);
    if (auto* e = InterfaceCast<ILayoutElement>(c)) {
      roles->elements.push_back({c, b, e});
      const std::type_info& type = typeid(*e);
      if (type != typeid(LayoutElement) && type != typeid(ScrollRect) && type != typeid(Image)) roles->inputsIdle = false;
    }
    if (auto* k = InterfaceCast<ILayoutController>(c)) {
      LayoutRoles::Controller r;
      r.component = c;
      r.behaviour = b;
      r.role = k;
      r.self = InterfaceCast<ILayoutSelfController>(c) != nullptr;
      roles->controllers.push_back(r);
    }
    if (auto* i = InterfaceCast<ILayoutIgnorer>(c)) roles->ignorers.push_back({c, b, i});
    if (auto* g = InterfaceCast<ILayoutGroup>(c)) roles->groups.push_back({c, b, g});
  });
  roles->epoch = epoch;
  return *roles;
}

}  // namespace detail

namespace {

// Drops the queued rebuilds of destroyed roots.
[[gnu::noinline]] void DropDestroyedRoots(RebuildQueue& q) {
  for (size_t i = 0; i < q.pending.size();) {
    if (q.pending[i]->IsElementDestroyed()) {
      CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(q.pending[i].get());
      q.Park(i);
    } else {
      ++i;
    }
  }
  q.aliveAt = detail::ComponentsEpoch();
}

// Queues a rebuild of the root (not queued yet).
[[gnu::noinline]] void Enqueue(RebuildQueue& q, RectTransform* root) {
  std::unique_ptr<RebuildElement> e;
  if (!q.spare.empty()) {
    e = std::move(q.spare.back());
    q.spare.pop_back();
  } else {
    e = std::make_unique<RebuildElement>();
  }
  e->Reset(root);
  // (A root destroyed already, as one under destruction, is dropped at the next marking.)
  if (root->destroyed()) q.aliveAt = 0;
  if (CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(e.get())) {
    q.pending.push_back(std::move(e));
  } else {
    e->Reset(nullptr);
    q.spare.push_back(std::move(e));
  }
}

}  // namespace

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
  if (!rect || rect->destroyed()) return;
  // The topmost rect of an unbroken chain of layout groups above the rect.
  RectTransform* root = rect;
  for (RectTransform* p = AsRectTransform(rect->parent()); p && HasGroup(p); p = AsRectTransform(p->parent())) root = p;
  // A rect that is its own root is rebuilt only when something on it lays out (a rect with no
  // layout controller in force, such as one under an inactive parent, queues nothing).
  if (root == rect && !HasController(rect)) return;
  // Queued rebuilds of destroyed roots are dropped (not while a layout pass runs: the pass still
  // holds its elements).
  RebuildQueue& q = Queue();
  if (q.aliveAt != detail::ComponentsEpoch() && !CanvasUpdateRegistry::IsRebuildingLayout()) DropDestroyedRoots(q);
  if (q.Find(root)) return;
  Enqueue(q, root);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) {
  if (!root) return;
  using Roles = detail::LayoutRoles;
  auto inputHorizontal = [](GameObject* go, const Roles& roles) {
    ForEachActiveElement(go, roles, &ILayoutElement::CalculateLayoutInputHorizontal);
  };
  auto layoutHorizontal = [](GameObject*, const Roles& roles) {
    ForEachController(roles, &ILayoutController::SetLayoutHorizontal);
  };
  auto inputVertical = [](GameObject* go, const Roles& roles) {
    ForEachActiveElement(go, roles, &ILayoutElement::CalculateLayoutInputVertical);
  };
  auto layoutVertical = [](GameObject*, const Roles& roles) {
    ForEachController(roles, &ILayoutController::SetLayoutVertical);
  };
  ForEachElement<true>(root, inputHorizontal);
  ForEachElement<false>(root, layoutHorizontal);
  ForEachElement<true>(root, inputVertical);
  ForEachElement<false>(root, layoutVertical);
}

float LayoutUtility::GetMinWidth(RectTransform* r) { return Get(r, &ILayoutElement::minWidth, 0); }
float LayoutUtility::GetPreferredWidth(RectTransform* r) {
  return std::max(GetMinWidth(r), Get(r, &ILayoutElement::preferredWidth, 0));
}
float LayoutUtility::GetFlexibleWidth(RectTransform* r) { return Get(r, &ILayoutElement::flexibleWidth, 0); }
float LayoutUtility::GetMinHeight(RectTransform* r) { return Get(r, &ILayoutElement::minHeight, 0); }
float LayoutUtility::GetPreferredHeight(RectTransform* r) {
  return std::max(GetMinHeight(r), Get(r, &ILayoutElement::preferredHeight, 0));
}
float LayoutUtility::GetFlexibleHeight(RectTransform* r) { return Get(r, &ILayoutElement::flexibleHeight, 0); }

void LayoutUtility::GetSizes(RectTransform* r, int axis, float& min, float& preferred, float& flexible) {
  min = preferred = flexible = 0;
  if (!r || !r->gameObject()) return;
  // The three picks of Pick in one reading of each element (its priority read once).
  struct Picked {
    float result = 0;
    int priority = std::numeric_limits<int>::min();
    void Offer(float v, int p) {
      if (v < 0) return;
      if (p > priority) {
        priority = p;
        result = v;
      } else if (p == priority && v > result) {
        result = v;
      }
    }
  } pickedMin, pickedPreferred, pickedFlexible;
  // The roles are read in place (what an element answers is a plain reading: it changes no
  // components, so the roles stay as they are while they are read).
  for (const auto& role : detail::LayoutRolesOf(r->gameObject()).elements) {
    if (!role.Active()) continue;
    float m, p, f;
    int priority;
    ReadSizes(role.role, axis, m, p, f, priority);
    if (m < 0 && p < 0 && f < 0) continue;
    pickedMin.Offer(m, priority);
    pickedPreferred.Offer(p, priority);
    pickedFlexible.Offer(f, priority);
  }
  min = pickedMin.result;
  preferred = std::max(min, pickedPreferred.result);
  flexible = pickedFlexible.result;
}

}  // namespace engine
