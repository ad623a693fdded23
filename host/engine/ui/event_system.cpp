/*
 * Turns each frame's touch or mouse input into events on UI objects. A hook in the input phase
 * calls Process on the current event system, which updates the selected object and then, for each
 * pointer, raycasts, handles press and release, and moves and drags. RaycastAll merges the hits of
 * the enabled raycasters into one sorted list whose first entry becomes the pointer's target.
 * Per-pointer data survives between frames, because hover, click counts and drags depend on
 * earlier frames. The enabled raycasters and event systems sit in shared lists that OnEnable,
 * OnDisable and the destructors keep up to date.
 */
#include "host/engine/ui/event_system.h"

#include <algorithm>

#include "host/engine/core/engine.h"
#include "host/engine/core/log.h"
#include "host/engine/core/time.h"
#include "host/engine/platform/input.h"
#include "host/engine/platform/screen.h"
#include "host/engine/ui/canvas.h"
#include "host/engine/ui/graphic.h"
#include "host/engine/ui/rect_transform.h"

namespace engine {

namespace {
// Holds non-owning pointers in enable order. Being local to a function, the list is built on first
// use, whatever order other statics are initialised in.
std::vector<BaseRaycaster*>& Raycasters() {
  static std::vector<BaseRaycaster*> list;
  return list;
}
std::vector<EventSystem*>& Systems() {
  static std::vector<EventSystem*> list;
  return list;
}
// Returned by reference so that setCurrent and the destructor can assign it.
EventSystem*& Forced() {
  static EventSystem* forced = nullptr;
  return forced;
}

// Runs on every OnEnable, but the static flag lets only the first call add the hook. The hook
// looks up the current system each frame instead of capturing one, so it stays valid when systems
// come and go.
void InstallEventHook() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  Engine::AddPhaseHook(Phase::Input, [] {
    if (EventSystem* es = EventSystem::current()) es->Process();
  }, 0);
}

using F = ExecuteEvents;

// Finds the nearest object that is a or b itself or an ancestor of both, since the outer loop
// climbs from a. Null means no shared parent, or that one side is null.
GameObject* FindCommonRoot(GameObject* a, GameObject* b) {
  if (!a || !b) return nullptr;
  for (Transform* t1 = a->transform(); t1; t1 = t1->parent())
    for (Transform* t2 = b->transform(); t2; t2 = t2->parent())
      if (t1 == t2) return t1->gameObject();
  return nullptr;
}

// Returns true when l lies above r. Higher priorities, layers, orders and depths win, then the
// smaller distance, then the hit appended earlier.
bool Compare(const RaycastResult& l, const RaycastResult& r) {
  // Priorities differ only between raycasters, and both modules are dereferenced here, so a
  // raycaster has to set module on its results.
  if (l.module != r.module) {
    if (l.module->sortOrderPriority() != r.module->sortOrderPriority())
      return l.module->sortOrderPriority() > r.module->sortOrderPriority();
    if (l.module->renderOrderPriority() != r.module->renderOrderPriority())
      return l.module->renderOrderPriority() > r.module->renderOrderPriority();
  }
  if (l.sortingLayer != r.sortingLayer) return l.sortingLayer > r.sortingLayer;
  if (l.sortingOrder != r.sortingOrder) return l.sortingOrder > r.sortingOrder;
  // Depth counts only between hits that share a root raycaster; otherwise the decision falls
  // through to distance and index.
  if (l.depth != r.depth && l.module && r.module && l.module->rootRaycaster() == r.module->rootRaycaster())
    return l.depth > r.depth;
  if (l.distance != r.distance) return l.distance < r.distance;
  return l.index < r.index;
}
}  // namespace

// --- BaseEventData ---

GameObject* BaseEventData::selectedObject() const {
  return eventSystem_ ? eventSystem_->currentSelectedGameObject() : nullptr;
}
// Passes this event on as the data of the select and deselect events, so those handlers see the
// same object and its used flag.
void BaseEventData::setSelectedObject(GameObject* go) {
  if (eventSystem_) eventSystem_->SetSelectedGameObject(go, *this);
}

// --- ExecuteEvents ---

void ExecuteEvents::LogHandlerException(const std::exception& e) { Debug::LogException(e); }

// Behaviours must be active and enabled themselves; for other components it is enough that their
// object is active in the hierarchy.
bool ExecuteEvents::ShouldSend(Component* c) {
  if (!c || c->destroyed()) return false;
  if (auto* b = dynamic_cast<Behaviour*>(c)) return b->isActiveAndEnabled();
  return c->gameObject() && c->gameObject()->activeInHierarchy();
}

// --- raycasters ---

BaseRaycaster::~BaseRaycaster() {
  // Repeats the removal of OnDisable, so no dangling pointer is left in the list if the object
  // dies while still registered.
  auto& l = Raycasters();
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
}
void BaseRaycaster::OnEnable() {
  auto& l = Raycasters();
  if (std::find(l.begin(), l.end(), this) == l.end()) l.push_back(this);
}
void BaseRaycaster::OnDisable() {
  auto& l = Raycasters();
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
}
// Returns a copy, so a caller can loop over it while raycasters are enabled or disabled.
std::vector<BaseRaycaster*> BaseRaycaster::all() { return Raycasters(); }

// Climbs to the top without stopping at the first match, so the outermost enabled raycaster wins.
// With no enabled one above, the result is this raycaster.
BaseRaycaster* BaseRaycaster::rootRaycaster() const {
  BaseRaycaster* root = const_cast<BaseRaycaster*>(this);
  for (Transform* t = transform() ? transform()->parent() : nullptr; t; t = t->parent())
    for (BaseRaycaster* r : t->gameObject()->GetComponents<BaseRaycaster>())
      if (r->isActiveAndEnabled()) root = r;
  return root;
}

// Only overlay canvases take part with their sorting order; other render modes rank as 0, so an
// overlay with order 5 beats them and one with order -1 does not.
int GraphicRaycaster::sortOrderPriority() const {
  Canvas* c = GetComponent<Canvas>();
  if (c && c->renderMode() == RenderMode::ScreenSpaceOverlay) return c->sortingOrder();
  return 0;
}
int GraphicRaycaster::renderOrderPriority() const {
  Canvas* c = GetComponent<Canvas>();
  if (c && c->renderMode() == RenderMode::ScreenSpaceOverlay) return c->rootCanvas()->renderOrder();
  return 0;
}

void GraphicRaycaster::Raycast(PointerEventData& data, std::vector<RaycastResult>& out) {
  Canvas* canvas = GetComponent<Canvas>();
  if (!canvas || !canvas->isActiveAndEnabled()) return;
  // A point off the screen (edges included in it) hits nothing, even where a graphic reaches
  // past the edge.
  const Vector2 p = data.position;
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  // The test is written as a negated range check so that a NaN coordinate is rejected too.
  if (!(p.x >= 0 && p.x <= w && p.y >= 0 && p.y <= h)) return;
  struct Hit {
    Graphic* g;
    int depth;
  };
  std::vector<Hit> hits;
  for (Graphic* g : Graphic::GraphicsForCanvas(canvas)) {
    if (!g->raycastTarget()) continue;
    int depth = g->depth();
    // Graphics with a negative depth are left out of hit testing.
    if (depth < 0) continue;
    if (!RectTransformUtility::RectangleContainsScreenPoint(g->rectTransform(), data.position, nullptr)) continue;
    // The rectangle check comes first; the graphic's own Raycast can then still refuse the point.
    if (!g->Raycast(data.position, nullptr)) continue;
    hits.push_back({g, depth});
  }
  // Highest depth first; the stable sort keeps equal depths in the order the canvas listed them.
  std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.depth > b.depth; });
  for (auto& h : hits) {
    if (ignoreReversedGraphics_) {
      // A graphic facing away from the screen is not hit.
      Vector3 forward = h.g->transform()->rotation() * Vector3(0, 0, 1);
      // The dot product is the z part of the rotated forward axis: a 60 degree turn about Y leaves
      // 0.5 and still hits, a 180 degree turn gives -1 and is skipped.
      if (Vector3::Dot(Vector3(0, 0, 1), forward) <= 0) continue;
    }
    RaycastResult r;
    r.gameObject = h.g->gameObject();
    r.module = this;
    r.distance = 0;
    r.screenPosition = data.position;
    // Counts across raycasters, because RaycastAll passes them all the same list: with three hits
    // already present, the next gets index 3.
    r.index = static_cast<float>(out.size());
    r.depth = h.depth;
    r.sortingLayer = canvas->cachedSortingLayerValue();
    r.sortingOrder = canvas->sortingOrder();
    r.worldPosition = Vector3(data.position.x, data.position.y, 0);
    r.worldNormal = Vector3(0, 0, -1);
    out.push_back(r);
  }
}

// --- EventSystem ---

EventSystem::~EventSystem() {
  auto& l = Systems();
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
  // Without this, current() would go on to read a destroyed system.
  if (Forced() == this) Forced() = nullptr;
}

// The system set by setCurrent wins only while it is active and enabled. Until then the first
// usable one in enable order is returned, and the forced one takes over again once re-enabled.
EventSystem* EventSystem::current() {
  if (Forced() && !Forced()->destroyed() && Forced()->isActiveAndEnabled()) return Forced();
  for (EventSystem* es : Systems())
    if (!es->destroyed() && es->isActiveAndEnabled()) return es;
  return nullptr;
}
void EventSystem::setCurrent(EventSystem* es) { Forced() = es; }

void EventSystem::OnEnable() {
  InstallEventHook();
  auto& l = Systems();
  if (std::find(l.begin(), l.end(), this) == l.end()) l.push_back(this);
}
void EventSystem::OnDisable() {
  auto& l = Systems();
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
  // Pointers end: exits to the hovered objects.
  for (auto& p : pointers_) HandlePointerExitAndEnter(*p, nullptr);
  // Click counts and press state go with the data; PointerData builds new entries after the system
  // is enabled again.
  pointers_.clear();
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
  BaseEventData data(this);
  SetSelectedGameObject(go, data);
}

// Selecting the object that is already selected sends nothing. The deselect handler still sees the
// old selection, because selected_ changes between the two events. Execute catches std::exception
// from handlers, so such a failure does not leave selecting_ set.
void EventSystem::SetSelectedGameObject(GameObject* go, BaseEventData& data) {
  if (selecting_) {
    Debug::LogError("Attempting to select " + (go ? go->name() : std::string("null")) + " while already selecting an object.");
    return;
  }
  selecting_ = true;
  if (go != selected_.get()) {
    F::Execute<IDeselectHandler>(selected_.get(), data, F::deselectHandler);
    selected_ = go;
    F::Execute<ISelectHandler>(go, data, F::selectHandler);
  }
  selecting_ = false;
}

void EventSystem::RaycastAll(PointerEventData& data, std::vector<RaycastResult>& results) {
  results.clear();
  for (BaseRaycaster* r : Raycasters()) {
    if (!r || r->destroyed() || !r->isActiveAndEnabled()) continue;
    // One failing raycaster does not stop the others, and hits it had already appended stay in the
    // list.
    try {
      r->Raycast(data, results);
    } catch (const std::exception& e) {
      Debug::LogException(e.what());
    }
  }
  std::stable_sort(results.begin(), results.end(), Compare);
}

// Reads the hover state left by the last processed frame. It is false for an unknown pointer and
// for a finger that has lifted.
bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  PointerEventData* d = GetPointerData(pointerId);
  return d && d->pointerEnter.get() != nullptr;
}

PointerEventData* EventSystem::GetPointerData(int id) const {
  for (auto& p : pointers_)
    if (p->pointerId == id) return p.get();
  return nullptr;
}

PointerEventData& EventSystem::PointerData(int id, bool* created) {
  *created = false;
  if (PointerEventData* d = GetPointerData(id)) return *d;
  // Each entry is allocated on its own, so references handed out earlier stay valid when the
  // vector grows.
  pointers_.push_back(std::make_unique<PointerEventData>(this));
  pointers_.back()->pointerId = id;
  *created = true;
  return *pointers_.back();
}

void EventSystem::RaycastInto(PointerEventData& data) {
  RaycastAll(data, data.raycasts);
  data.pointerCurrentRaycast = data.raycasts.empty() ? RaycastResult{} : data.raycasts.front();
}

// Compares the nearest select handler, not the hit itself, so pressing a label inside the selected
// button keeps the selection. It only clears; selecting the pressed object is left to handlers.
void EventSystem::DeselectIfSelectionChanged(GameObject* currentOverGo, BaseEventData& data) {
  GameObject* selectHandler = F::GetEventHandler<ISelectHandler>(currentOverGo);
  if (selectHandler != selected_.get()) SetSelectedGameObject(nullptr, data);
}

// Moves the hover from pointerEnter to newEnter, sending events only for the part of the hierarchy
// that changes. With A > B > C and A > B > D, going from C to D exits C and enters D, while B and
// A stay hovered. Going from C to its parent B exits C and enters nothing.
void EventSystem::HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnter) {
  if (!newEnter || !data.pointerEnter) {
    // Works on a copy, since an exit handler could change data.hovered during the loop.
    auto hovered = data.hovered;
    for (auto& h : hovered) F::Execute<IPointerExitHandler>(h.get(), data, F::pointerExitHandler);
    data.hovered.clear();
    if (!newEnter) {
      data.pointerEnter = nullptr;
      return;
    }
  }
  if (data.pointerEnter.get() == newEnter && newEnter) return;
  GameObject* common = FindCommonRoot(data.pointerEnter.get(), newEnter);
  if (GameObject* old = data.pointerEnter.get()) {
    for (Transform* t = old->transform(); t; t = t->parent()) {
      if (common && t->gameObject() == common) break;
      GameObject* go = t->gameObject();
      F::Execute<IPointerExitHandler>(go, data, F::pointerExitHandler);
      data.hovered.erase(std::remove_if(data.hovered.begin(), data.hovered.end(),
                                        [go](const Ref<GameObject>& r) { return r.get() == go || !r; }),
                         data.hovered.end());
    }
  }
  data.pointerEnter = newEnter;
  if (newEnter) {
    for (Transform* t = newEnter->transform(); t; t = t->parent()) {
      if (t->gameObject() == common) break;
      F::Execute<IPointerEnterHandler>(t->gameObject(), data, F::pointerEnterHandler);
      data.hovered.emplace_back(t->gameObject());
    }
  }
}

// A press and a release can arrive in the same frame; the press part then runs first, so down, up
// and click all go out in one call.
void EventSystem::ProcessPress(PointerEventData& data, bool pressed, bool released, bool isTouch) {
  GameObject* currentOverGo = data.pointerCurrentRaycast.gameObject.get();
  if (pressed) {
    data.eligibleForClick = true;
    data.delta = Vector2();
    data.dragging = false;
    // Set before the potential-drag event below, so its handler can turn the threshold off for
    // this press.
    data.useDragThreshold = true;
    data.pressPosition = data.position;
    data.pointerPressRaycast = data.pointerCurrentRaycast;
    DeselectIfSelectionChanged(currentOverGo, data);
    if (data.pointerEnter.get() != currentOverGo) {
      HandlePointerExitAndEnter(data, currentOverGo);
      data.pointerEnter = currentOverGo;
    }
    GameObject* newPressed = F::ExecuteHierarchy<IPointerDownHandler>(currentOverGo, data, F::pointerDownHandler);
    // An object with only a click handler still becomes the pressed object, so that the release
    // can find it.
    if (!newPressed) newPressed = F::GetEventHandler<IPointerClickHandler>(currentOverGo);
    float time = Time::unscaledTime();
    // Measures from press to press: presses on one object at 1.0, 1.2 and 1.6 s count 1, 2, 1, as
    // the last gap of 0.4 s is over the limit. This has to precede setPointerPress, which can
    // overwrite lastPress.
    if (newPressed && newPressed == data.lastPress.get()) {
      float diff = time - data.clickTime;
      data.clickCount = diff < kDoubleClickTime ? data.clickCount + 1 : 1;
    } else {
      data.clickCount = 1;
    }
    data.setPointerPress(newPressed);
    data.rawPointerPress = currentOverGo;
    data.clickTime = time;
    data.pointerDrag = F::GetEventHandler<IDragHandler>(currentOverGo);
    if (data.pointerDrag) F::Execute<IInitializePotentialDragHandler>(data.pointerDrag.get(), data, F::initializePotentialDrag);
  }
  if (released) {
    F::Execute<IPointerUpHandler>(data.pointerPress(), data, F::pointerUpHandler);
    GameObject* upHandler = F::GetEventHandler<IPointerClickHandler>(currentOverGo);
    // A click needs the release target to resolve to the pressed object. An object that took the
    // press through a down handler but has no click handler gets no click.
    if (data.pointerPress() && data.pointerPress() == upHandler && data.eligibleForClick) {
      F::Execute<IPointerClickHandler>(data.pointerPress(), data, F::pointerClickHandler);
    } else if (data.pointerDrag && data.dragging) {
      // Sent before end drag, while dragging and pointerDrag are still set, so the drop handler
      // can read what was dropped.
      F::ExecuteHierarchy<IDropHandler>(currentOverGo, data, F::dropHandler);
    }
    data.eligibleForClick = false;
    // The press is remembered (as lastPress) for click counting.
    GameObject* pressedGo = data.pointerPress();
    data.setPointerPress(nullptr);
    if (pressedGo) data.lastPress = pressedGo;
    data.rawPointerPress = nullptr;
    if (data.pointerDrag && data.dragging) F::Execute<IEndDragHandler>(data.pointerDrag.get(), data, F::endDragHandler);
    data.dragging = false;
    data.pointerDrag = nullptr;
    // A lifted finger hovers over nothing, and Process skips ProcessMove for it, so the hover
    // state is emptied here.
    if (isTouch) {
      F::ExecuteHierarchy<IPointerExitHandler>(data.pointerEnter.get(), data, F::pointerExitHandler);
      data.pointerEnter = nullptr;
      data.hovered.clear();
    } else if (currentOverGo != data.pointerEnter.get()) {
      // Going through null exits every hovered object, shared parents included, before the new
      // target and its parents are entered.
      HandlePointerExitAndEnter(data, nullptr);
      HandlePointerExitAndEnter(data, currentOverGo);
    }
  }
}

void EventSystem::ProcessMove(PointerEventData& data) {
  HandlePointerExitAndEnter(data, data.pointerCurrentRaycast.gameObject.get());
}

// Runs after ProcessPress, which zeroes delta on a press, so a drag starts in a later frame at the
// earliest.
void EventSystem::ProcessDrag(PointerEventData& data) {
  if (!data.IsPointerMoving() || !data.pointerDrag) return;
  if (!data.dragging) {
    float threshold = static_cast<float>(dragThreshold_);
    // Compares squares to avoid a root. With the default threshold of 10, a move of (6, 8) gives
    // 100 and starts the drag, while (6, 7) gives 85 and does not.
    bool start = !data.useDragThreshold || (data.pressPosition - data.position).sqrMagnitude() >= threshold * threshold;
    if (start) {
      F::Execute<IBeginDragHandler>(data.pointerDrag.get(), data, F::beginDragHandler);
      data.dragging = true;
    }
  }
  // Checked again because the begin handler may have cleared pointerDrag. The first drag event
  // follows begin drag in the same call.
  if (data.dragging && data.pointerDrag) {
    // When another object takes the drag, the pressed one gets its up event now and loses its
    // click. If both are the same object, the press stays and a click can still follow.
    if (data.pointerPress() != data.pointerDrag.get()) {
      F::Execute<IPointerUpHandler>(data.pointerPress(), data, F::pointerUpHandler);
      data.eligibleForClick = false;
      data.setPointerPress(nullptr);
      data.rawPointerPress = nullptr;
    }
    F::Execute<IDragHandler>(data.pointerDrag.get(), data, F::dragHandler);
  }
}

// Each button has its own pointer data, so presses, drags and click counts do not mix. Only the
// left pointer runs the move and scroll steps, so one scroll is not sent three times.
void EventSystem::ProcessMouseButton(int button, int pointerId, Vector2 position, Vector2 delta, bool left) {
  bool created = false;
  PointerEventData& data = PointerData(pointerId, &created);
  // Clears the used flag, as this data object is reused every frame.
  data.Reset();
  data.position = position;
  data.delta = created ? Vector2() : delta;
  data.scrollDelta = Input::mouseScrollDelta();
  data.button = static_cast<PointerEventData::InputButton>(button);
  RaycastInto(data);
  bool pressed = Input::GetMouseButtonDown(button);
  bool released = Input::GetMouseButtonUp(button);
  ProcessPress(data, pressed, released, false);
  if (left) ProcessMove(data);
  // On a release, ProcessPress has already cleared pointerDrag, so movement in that frame sends no
  // drag event.
  if (Input::GetMouseButton(button) || pressed || released) ProcessDrag(data);
  if (left && data.IsScrolling()) {
    GameObject* target = F::GetEventHandler<IScrollHandler>(data.pointerCurrentRaycast.gameObject.get());
    F::ExecuteHierarchy<IScrollHandler>(target, data, F::scrollHandler);
  }
}

void EventSystem::Process() {
  if (!isActiveAndEnabled()) return;
  bool used = false;
  // The update event goes first so that its handler can mark the event as used and keep submit and
  // cancel from being sent this frame. It may also change the selection, hence the second check of
  // selected_.
  if (selected_) {
    BaseEventData d(this);
    F::Execute<IUpdateSelectedHandler>(selected_.get(), d, F::updateSelectedHandler);
    used = d.used();
  }
  if (selected_ && sendNavigation_ && !used) {
    BaseEventData d(this);
    if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter) || Input::GetButtonDown("Submit"))
      F::Execute<ISubmitHandler>(selected_.get(), d, F::submitHandler);
    if (Input::GetKeyDown(KeyCode::Escape) || Input::GetButtonDown("Cancel"))
      F::Execute<ICancelHandler>(selected_.get(), d, F::cancelHandler);
  }
  int touches = Input::touchCount();
  if (touches > 0) {
    for (int i = 0; i < touches; ++i) {
      Touch t = Input::GetTouch(i);
      bool created = false;
      PointerEventData& data = PointerData(t.fingerId, &created);
      data.Reset();
      bool pressed = t.phase == TouchPhase::Began;
      bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
      // Data outlives its finger, so a reused id still holds the old position. Finger 0 lifted at
      // (50, 50) and put down at (300, 50) would otherwise report a move of (250, 0).
      if (created || pressed) {
        data.position = t.position;
        data.delta = Vector2();
      } else {
        data.delta = t.position - data.position;
        data.position = t.position;
      }
      data.button = PointerEventData::InputButton::Left;
      RaycastInto(data);
      ProcessPress(data, pressed, released, true);
      if (!released) {
        ProcessMove(data);
        ProcessDrag(data);
      } else {
        // The finger is gone; its data stays only for click counting (lastPress, clickTime).
      }
    }
    // While there are touches, the mouse is not processed.
    return;
  }
  if (!Input::mousePresent()) return;
  Vector3 m = Input::mousePosition();
  Vector2 pos(m.x, m.y);
  // The first mouse frame has no earlier position, so its delta is zero instead of a jump from the
  // origin.
  Vector2 delta = haveMouse_ ? pos - lastMousePosition_ : Vector2();
  lastMousePosition_ = pos;
  haveMouse_ = true;
  // The negative ids are fixed per button; -1, the left button, is the default that
  // IsPointerOverGameObject asks for.
  ProcessMouseButton(0, -1, pos, delta, true);
  ProcessMouseButton(1, -2, pos, delta, false);
  ProcessMouseButton(2, -3, pos, delta, false);
}

}  // namespace engine
