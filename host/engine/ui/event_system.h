#pragma once
// The event system: pointer and selection events for UI objects.
//
// Every frame, in the engine's input phase (after the injected input was applied), the current
// EventSystem sends UpdateSelected to the selected object, then turns touches (or, without
// touches, the mouse when present) into pointer events: each pointer is raycast against the
// enabled raycasters; the topmost hit (sorting layer, then sorting order, then canvas draw order,
// then hierarchy draw order) is the current target. Handlers are found on the target or the
// nearest object up its parents that has an active handler component for the event (every
// handler component on that object is called). Press: down (and potential drag); release: up,
// then click when released over the pressed object; moving past the drag threshold starts a
// drag (begin drag, drag..., end drag to the drag target; drop on the object under the pointer),
// and a drag cancels the click. Presses on the same object within 0.3 s (unscaled time) count
// up clickCount. Handler exceptions are logged and delivery goes on.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/engine/core/game_object.h"
#include "host/engine/core/object.h"
#include "host/engine/core/transform.h"
#include "host/engine/math/vector2.h"
#include "host/engine/math/vector3.h"
#include "host/engine/ui/ui_behaviour.h"

namespace engine {

class Camera;
class BaseRaycaster;
class EventSystem;

struct RaycastResult {
  Ref<GameObject> gameObject;
  BaseRaycaster* module = nullptr;
  float distance = 0;
  float index = 0;
  int depth = 0;
  int sortingLayer = 0;  // layer value
  int sortingOrder = 0;
  Vector3 worldPosition;
  Vector3 worldNormal;
  Vector2 screenPosition;
  int displayIndex = 0;

  bool isValid() const { return module != nullptr && gameObject.get() != nullptr; }
  void Clear() { *this = RaycastResult{}; }
};

class BaseEventData {
 public:
  explicit BaseEventData(EventSystem* eventSystem = nullptr) : eventSystem_(eventSystem) {}
  virtual ~BaseEventData() = default;
  bool used() const { return used_; }
  void Use() { used_ = true; }
  void Reset() { used_ = false; }
  GameObject* selectedObject() const;
  void setSelectedObject(GameObject* go);
  EventSystem* eventSystem() const { return eventSystem_; }

 private:
  EventSystem* eventSystem_;
  bool used_ = false;
};

enum class MoveDirection { Left = 0, Up = 1, Right = 2, Down = 3, None = 4 };

class AxisEventData : public BaseEventData {
 public:
  using BaseEventData::BaseEventData;
  Vector2 moveVector;
  MoveDirection moveDir = MoveDirection::None;
};

class PointerEventData : public BaseEventData {
 public:
  enum class InputButton { Left = 0, Right = 1, Middle = 2 };
  enum class FramePressState { Pressed = 0, Released = 1, PressedAndReleased = 2, NotChanged = 3 };

  using BaseEventData::BaseEventData;

  Ref<GameObject> pointerEnter;
  Ref<GameObject> lastPress;
  Ref<GameObject> rawPointerPress;
  Ref<GameObject> pointerDrag;
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  std::vector<Ref<GameObject>> hovered;
  bool eligibleForClick = false;
  int pointerId = -1;
  Vector2 position;
  Vector2 delta;
  Vector2 pressPosition;
  float clickTime = 0;
  int clickCount = 0;
  Vector2 scrollDelta;
  bool useDragThreshold = true;
  bool dragging = false;
  InputButton button = InputButton::Left;
  Camera* enterEventCamera() const { return nullptr; }
  Camera* pressEventCamera() const { return nullptr; }
  // The raycasts of this event's pointer (all hits, topmost first).
  std::vector<RaycastResult> raycasts;

  GameObject* pointerPress() const { return pointerPress_.get(); }
  // Setting the press remembers the previous one as lastPress.
  void setPointerPress(GameObject* go) {
    if (pointerPress_.get() == go) return;
    lastPress = pointerPress_;
    pointerPress_ = go;
  }
  bool IsPointerMoving() const { return delta.sqrMagnitude() > 0.0f; }
  bool IsScrolling() const { return scrollDelta.sqrMagnitude() > 0.0f; }

 private:
  Ref<GameObject> pointerPress_;
};

// --- handler interfaces ---
class IEventSystemHandler {
 public:
  virtual ~IEventSystemHandler() = default;
};
class IPointerEnterHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
class IPointerExitHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
class IPointerDownHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
class IInitializePotentialDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
class IBeginDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
class IDropHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnDrop(PointerEventData& eventData) = 0;
};
class IScrollHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnScroll(PointerEventData& eventData) = 0;
};
class IUpdateSelectedHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnUpdateSelected(BaseEventData& eventData) = 0;
};
class ISelectHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnSelect(BaseEventData& eventData) = 0;
};
class IDeselectHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnDeselect(BaseEventData& eventData) = 0;
};
class IMoveHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnMove(AxisEventData& eventData) = 0;
};
class ISubmitHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnSubmit(BaseEventData& eventData) = 0;
};
class ICancelHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnCancel(BaseEventData& eventData) = 0;
};

// Sending events to objects.
struct ExecuteEvents {
  template <class I>
  using Function = std::function<void(I* handler, BaseEventData& data)>;

  // Calls the function on every active handler component of type I on the object; true when
  // there was at least one. Handler exceptions are logged.
  template <class I>
  static bool Execute(GameObject* target, BaseEventData& data, const Function<I>& fn);
  // Execute on the first object from root up its parents that has a handler; that object.
  template <class I>
  static GameObject* ExecuteHierarchy(GameObject* root, BaseEventData& data, const Function<I>& fn);
  template <class I>
  static bool CanHandleEvent(GameObject* go);
  // The first object from root up its parents with an active I handler, or null.
  template <class I>
  static GameObject* GetEventHandler(GameObject* root);

  // The engine's functions for each event.
  static void pointerEnterHandler(IPointerEnterHandler* h, BaseEventData& d) { h->OnPointerEnter(Pointer(d)); }
  static void pointerExitHandler(IPointerExitHandler* h, BaseEventData& d) { h->OnPointerExit(Pointer(d)); }
  static void pointerDownHandler(IPointerDownHandler* h, BaseEventData& d) { h->OnPointerDown(Pointer(d)); }
  static void pointerUpHandler(IPointerUpHandler* h, BaseEventData& d) { h->OnPointerUp(Pointer(d)); }
  static void pointerClickHandler(IPointerClickHandler* h, BaseEventData& d) { h->OnPointerClick(Pointer(d)); }
  static void initializePotentialDrag(IInitializePotentialDragHandler* h, BaseEventData& d) {
    h->OnInitializePotentialDrag(Pointer(d));
  }
  static void beginDragHandler(IBeginDragHandler* h, BaseEventData& d) { h->OnBeginDrag(Pointer(d)); }
  static void dragHandler(IDragHandler* h, BaseEventData& d) { h->OnDrag(Pointer(d)); }
  static void endDragHandler(IEndDragHandler* h, BaseEventData& d) { h->OnEndDrag(Pointer(d)); }
  static void dropHandler(IDropHandler* h, BaseEventData& d) { h->OnDrop(Pointer(d)); }
  static void scrollHandler(IScrollHandler* h, BaseEventData& d) { h->OnScroll(Pointer(d)); }
  static void updateSelectedHandler(IUpdateSelectedHandler* h, BaseEventData& d) { h->OnUpdateSelected(d); }
  static void selectHandler(ISelectHandler* h, BaseEventData& d) { h->OnSelect(d); }
  static void deselectHandler(IDeselectHandler* h, BaseEventData& d) { h->OnDeselect(d); }
  static void moveHandler(IMoveHandler* h, BaseEventData& d) { h->OnMove(static_cast<AxisEventData&>(d)); }
  static void submitHandler(ISubmitHandler* h, BaseEventData& d) { h->OnSubmit(d); }
  static void cancelHandler(ICancelHandler* h, BaseEventData& d) { h->OnCancel(d); }

 private:
  static PointerEventData& Pointer(BaseEventData& d) { return static_cast<PointerEventData&>(d); }
  static void LogHandlerException(const std::exception& e);
  static bool ShouldSend(Component* c);
};

// Finds UI objects under a screen point.
class BaseRaycaster : public UIBehaviour {
 public:
  virtual void Raycast(PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) = 0;
  virtual Camera* eventCamera() const { return nullptr; }
  virtual int sortOrderPriority() const { return 0; }
  virtual int renderOrderPriority() const { return 0; }
  BaseRaycaster* rootRaycaster() const;

  // Enabled raycasters, in the order they were enabled.
  static std::vector<BaseRaycaster*> all();

  void OnEnable() override;
  void OnDisable() override;

 protected:
  BaseRaycaster() = default;
  ~BaseRaycaster() override;
};

// Hits the raycast-target graphics of the canvas on its object.
class GraphicRaycaster : public BaseRaycaster {
 public:
  enum class BlockingObjects { None = 0, TwoD = 1, ThreeD = 2, All = 3 };
  void Raycast(PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) override;
  int sortOrderPriority() const override;
  int renderOrderPriority() const override;
  bool ignoreReversedGraphics() const { return ignoreReversedGraphics_; }
  void setIgnoreReversedGraphics(bool v) { ignoreReversedGraphics_ = v; }
  BlockingObjects blockingObjects() const { return blocking_; }
  void setBlockingObjects(BlockingObjects b) { blocking_ = b; }

 private:
  bool ignoreReversedGraphics_ = true;
  BlockingObjects blocking_ = BlockingObjects::None;
};

// Placeholders of the engine's input modules: the EventSystem does their work itself; they
// keep their settings so that scenes can carry them.
class BaseInputModule : public UIBehaviour {
 protected:
  BaseInputModule() = default;
};
class StandaloneInputModule : public BaseInputModule {
 public:
  std::string horizontalAxis = "Horizontal";
  std::string verticalAxis = "Vertical";
  std::string submitButton = "Submit";
  std::string cancelButton = "Cancel";
  float inputActionsPerSecond = 10;
  float repeatDelay = 0.5f;
  bool forceModuleActive = false;
};
class TouchInputModule : public BaseInputModule {};

class EventSystem : public UIBehaviour {
 public:
  ~EventSystem() override;

  // The first enabled event system, or null.
  static EventSystem* current();
  static void setCurrent(EventSystem* es);

  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  GameObject* firstSelectedGameObject() const { return firstSelected_.get(); }
  void setFirstSelectedGameObject(GameObject* go) { firstSelected_ = go; }
  // Deselect to the old object, select to the new; a call from inside a select/deselect
  // handler is refused with an error log.
  void SetSelectedGameObject(GameObject* go);
  void SetSelectedGameObject(GameObject* go, BaseEventData& data);
  bool alreadySelecting() const { return selecting_; }

  int pixelDragThreshold() const { return dragThreshold_; }
  void setPixelDragThreshold(int v) { dragThreshold_ = v < 0 ? 0 : v; }
  bool sendNavigationEvents() const { return sendNavigation_; }
  void setSendNavigationEvents(bool v) { sendNavigation_ = v; }

  // Every hit of every enabled raycaster, topmost first.
  void RaycastAll(PointerEventData& eventData, std::vector<RaycastResult>& results);
  // Whether the pointer (-1 the mouse; a finger id for touches) is over a UI object now.
  bool IsPointerOverGameObject(int pointerId = -1) const;

  // Processes one frame of input (the engine's input phase calls this on the current one).
  void Process();

  // Pointer data for a pointer id (null when the pointer is unknown).
  PointerEventData* GetPointerData(int pointerId) const;

  static constexpr float kDoubleClickTime = 0.3f;

  void OnEnable() override;
  void OnDisable() override;

 private:
  PointerEventData& PointerData(int id, bool* created);
  void ProcessPress(PointerEventData& data, bool pressed, bool released, bool isTouch);
  void ProcessMove(PointerEventData& data);
  void ProcessDrag(PointerEventData& data);
  void HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnter);
  void DeselectIfSelectionChanged(GameObject* currentOverGo, BaseEventData& data);
  void RaycastInto(PointerEventData& data);
  void ProcessMouseButton(int button, int pointerId, Vector2 position, Vector2 delta, bool left);

  Ref<GameObject> selected_;
  Ref<GameObject> firstSelected_;
  bool selecting_ = false;
  int dragThreshold_ = 10;
  bool sendNavigation_ = true;
  std::vector<std::unique_ptr<PointerEventData>> pointers_;
  Vector2 lastMousePosition_;
  bool haveMouse_ = false;
};

// --- template implementations ---

template <class I>
bool ExecuteEvents::Execute(GameObject* target, BaseEventData& data, const Function<I>& fn) {
  if (!target || target->destroyed()) return false;
  std::vector<Ref<Component>> handlers;
  for (Component* c : target->components())
    if (dynamic_cast<I*>(c) && ShouldSend(c)) handlers.emplace_back(c);
  for (auto& r : handlers) {
    Component* c = r.get();
    if (!c) continue;
    try {
      fn(dynamic_cast<I*>(c), data);
    } catch (const std::exception& e) {
      LogHandlerException(e);
    }
  }
  return !handlers.empty();
}

template <class I>
bool ExecuteEvents::CanHandleEvent(GameObject* go) {
  if (!go || go->destroyed()) return false;
  for (Component* c : go->components())
    if (dynamic_cast<I*>(c) && ShouldSend(c)) return true;
  return false;
}

template <class I>
GameObject* ExecuteEvents::GetEventHandler(GameObject* root) {
  for (Transform* t = root ? root->transform() : nullptr; t; t = t->parent())
    if (CanHandleEvent<I>(t->gameObject())) return t->gameObject();
  return nullptr;
}

template <class I>
GameObject* ExecuteEvents::ExecuteHierarchy(GameObject* root, BaseEventData& data, const Function<I>& fn) {
  GameObject* target = GetEventHandler<I>(root);
  if (!target) return nullptr;
  Execute<I>(target, data, fn);
  return target;
}

}  // namespace engine
