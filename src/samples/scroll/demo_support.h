#pragma once
// Small behaviours of the demo scenes: DemoResizeHandle resizes its rectangle by dragging (and
// shows a resize cursor near the far edge where a mouse is present), DemoFpsLabel draws the frame
// rate in the top-left corner, DemoClickRelay forwards three object events to its handlers.

#include <functional>
#include <string>

#include "host/engine/assets/texture2d.h"
#include "host/engine/core/behaviour.h"
#include "host/engine/core/object.h"
#include "host/engine/imgui/gui_style.h"
#include "host/engine/math/vector2.h"
#include "host/engine/media/camera.h"
#include "host/engine/media/cursor.h"
#include "host/engine/ui/event_system.h"
#include "host/engine/ui/rect_transform.h"

namespace shell {

class DemoResizeHandle : public engine::MonoBehaviour,
                         public engine::IBeginDragHandler,
                         public engine::IDragHandler,
                         public engine::IEndDragHandler {
 public:
  using Action = std::function<void()>;
  ~DemoResizeHandle() override;

  bool IsDragging = false;
  engine::Ref<engine::Camera> EventCamera;
  float GripWidth = 10.0f;
  engine::Ref<engine::Texture2D> CursorTexture;
  engine::Vector2 CursorHotspot{16.0f, 16.0f};
  bool IsVertical = false;
  Action BeginDragAction;
  Action DragAction;
  Action EndDragAction;

  void Update() override;
  void OnBeginDrag(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;

  void ShowResizeCursor();
  void ShowDefaultCursor();
  // Changes the system cursor only where a mouse is present.
  static void SetCursor(engine::Texture2D* texture, engine::CursorMode mode, engine::Vector2 hotspot);

  // Applies a drag step at a screen point (the work of OnDrag).
  void DragTo(engine::Vector2 screenPoint);

 private:
  engine::RectTransform* Rect();
  engine::Ref<engine::RectTransform> rect_;
};

class DemoFpsLabel : public engine::MonoBehaviour {
 public:
  ~DemoFpsLabel() override;

  float SmoothedFrameTime = 0;
  engine::GUIStyle LabelStyle;

  void Start() override;
  void Update() override;
  void OnGUI() override;

  // One smoothing step with a frame time.
  void Advance(float frameTime) { SmoothedFrameTime += (frameTime - SmoothedFrameTime) * 0.1f; }
  // The label's rectangle on a screen of the given size.
  static engine::Rect LabelRect(int screenWidth, int screenHeight);
  std::string Text() const;
};

class DemoClickRelay : public engine::MonoBehaviour {
 public:
  using Handler = std::function<void(engine::Object*)>;
  ~DemoClickRelay() override;

  Handler First;
  Handler Second;
  Handler Third;

  void OnFirst(engine::Object* o) {
    if (First) First(o);
  }
  void OnSecond(engine::Object* o) {
    if (Second) Second(o);
  }
  void OnThird(engine::Object* o) {
    if (Third) Third(o);
  }
};

}  // namespace shell
