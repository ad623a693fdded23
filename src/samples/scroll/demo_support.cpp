/*
 * Implements a drag handle that resizes its own rectangle and a label that shows a smoothed frame
 * rate; the click relay needs only its registration and destructor here. The handle's drag events
 * set a flag, turn the pointer position into a size and run the optional actions, while its Update
 * picks the cursor from that flag and the pointer position. The label gathers frame times in
 * Update and turns them into text when the GUI is drawn.
 */
#include "src/samples/scroll/demo_support.h"

#include <cstdio>

#include "host/engine/core/time.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/imgui/gui.h"
#include "host/engine/platform/input.h"
#include "host/engine/platform/screen.h"
#include "src/samples/scroll/names.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(DemoResizeHandle, "DemoResizeHandle", engine::MonoBehaviour) {
  t.Field("EventCamera", &DemoResizeHandle::EventCamera)
      .Field("GripWidth", &DemoResizeHandle::GripWidth)
      .Field("CursorTexture", &DemoResizeHandle::CursorTexture)
      .Field("CursorHotspot", &DemoResizeHandle::CursorHotspot)
      .Field("IsVertical", &DemoResizeHandle::IsVertical);
}
ENGINE_REGISTER_COMPONENT(DemoFpsLabel, "DemoFpsLabel", engine::MonoBehaviour) {}
ENGINE_REGISTER_COMPONENT(DemoClickRelay, "DemoClickRelay", engine::MonoBehaviour) {}

DemoResizeHandle::~DemoResizeHandle() = default;

engine::RectTransform* DemoResizeHandle::Rect() {
  // Looked up on first use and again if the cached reference has become null.
  if (!rect_) rect_ = GetComponent<engine::RectTransform>();
  return rect_.get();
}

void DemoResizeHandle::SetCursor(engine::Texture2D* texture, engine::CursorMode mode, engine::Vector2 hotspot) {
  if (!engine::Input::mousePresent()) return;
  engine::Cursor::SetCursor(texture, hotspot, mode);
}

void DemoResizeHandle::ShowResizeCursor() { SetCursor(CursorTexture.get(), engine::CursorMode::Auto, CursorHotspot); }

void DemoResizeHandle::ShowDefaultCursor() { SetCursor(nullptr, engine::CursorMode::Auto, engine::Vector2()); }

void DemoResizeHandle::Update() {
  // Without a texture the handle leaves the system cursor alone, even the default one.
  if (!CursorTexture) return;
  // The pointer may leave the grip during a drag, so the resize cursor is kept without testing the
  // position.
  if (IsDragging) {
    ShowResizeCursor();
    return;
  }
  engine::RectTransform* rect = Rect();
  engine::Vector3 mouse = engine::Input::mousePosition();
  engine::Vector2 local;
  if (!rect || !engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
                   rect, engine::Vector2(mouse.x, mouse.y), EventCamera.get(), local)) {
    ShowDefaultCursor();
    return;
  }
  engine::Rect r = rect->rect();
  // Distance inward from the far edge, with local x growing to the right of the origin and y
  // falling below it. A width of 300 and x = 295 give 5, inside a grip of 10; x = 305 gives -5,
  // outside the rectangle.
  float d = IsVertical ? r.height + local.y : r.width - local.x;
  if (d >= 0 && d <= GripWidth)
    ShowResizeCursor();
  else
    ShowDefaultCursor();
}

void DemoResizeHandle::OnBeginDrag(engine::PointerEventData&) {
  // Set before the action runs, so the action already sees the drag as active.
  IsDragging = true;
  if (BeginDragAction) BeginDragAction();
}

void DemoResizeHandle::OnDrag(engine::PointerEventData& eventData) { DragTo(eventData.position); }

void DemoResizeHandle::DragTo(engine::Vector2 screenPoint) {
  engine::RectTransform* rect = Rect();
  engine::Vector2 local;
  if (rect && engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, screenPoint, EventCamera.get(),
                                                                               local)) {
    // The pointer's distance from the origin becomes the new size: y = -240 gives a height of 240.
    // A pointer on or behind the origin keeps the old size, so it never becomes zero or negative.
    if (IsVertical && local.y < 0)
      rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, -local.y);
    else if (!IsVertical && local.x > 0)
      rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, local.x);
  }
  // Runs on every drag step, even when the size did not change.
  if (DragAction) DragAction();
}

void DemoResizeHandle::OnEndDrag(engine::PointerEventData&) {
  IsDragging = false;
  if (EndDragAction) EndDragAction();
}

DemoFpsLabel::~DemoFpsLabel() = default;
DemoClickRelay::~DemoClickRelay() = default;

void DemoFpsLabel::Start() {
  LabelStyle = engine::GUIStyle();
  LabelStyle.alignment = engine::TextAnchor::UpperLeft;
  LabelStyle.normal.background = nullptr;
  LabelStyle.fontSize = 25;
  LabelStyle.normal.textColor = engine::Color(0, 1, 0, 1);
}

// Each frame moves the average a tenth of the way to the new time. From 0, frames of 0.02 give
// 0.002 and then 0.0038, so the displayed rate starts high and settles near 50.
void DemoFpsLabel::Update() { Advance(engine::Time::deltaTime()); }

engine::Rect DemoFpsLabel::LabelRect(int screenWidth, int screenHeight) {
  // The height is 2 percent of the screen in whole pixels, as the integer division comes before
  // the cast: 1080 gives 21.
  return engine::Rect(0, 0, static_cast<float>(screenWidth), static_cast<float>(screenHeight * 2 / 100));
}

std::string DemoFpsLabel::Text() const {
  char buf[64];
  // The rate is the reciprocal of the smoothed time in seconds; snprintf cuts text that would not
  // fit the buffer.
  std::snprintf(buf, sizeof buf, demo_names::kFpsFormat, 1.0 / static_cast<double>(SmoothedFrameTime));
  return buf;
}

void DemoFpsLabel::OnGUI() {
  engine::GUI::Label(LabelRect(engine::Screen::width(), engine::Screen::height()), engine::GUIContent(Text()),
                     LabelStyle);
}

}  // namespace shell
