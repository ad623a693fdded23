/*
 * Draws lines by stretching and rotating pooled UI objects, and keeps each one in a map under a
 * rising id. Adding a line takes an object from the panel host and stores it; the other calls find
 * it again by id. Removal hands objects back to the host, or destroys them when there is no host.
 */
#include "src/ui/widgets/line_segment_drawer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "host/engine/core/log.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/ui/image.h"
#include "src/assets/panel_host.h"
#include "src/framework/names.h"
#include "src/scripting/lua_services.h"
#include "src/ui/widgets/widget_names.h"
#include "src/util/geometry_util.h"

namespace shell {

// Only the four settings are registered; the id counter, the host and the live segments are
// run-time state.
ENGINE_REGISTER_COMPONENT(LineSegmentDrawer, "LineSegmentDrawer", engine::MonoBehaviour) {
  t.Field("segmentPrefab", &LineSegmentDrawer::segmentPrefab)
      .Field("thickness", &LineSegmentDrawer::thickness)
      .Field("endGap", &LineSegmentDrawer::endGap)
      .Field("endExtents", &LineSegmentDrawer::endExtents);
}

void LineSegmentDrawer::Awake() { panelHost_ = LuaServices::Get<PanelHost>(names::kPanelHostKey); }

int LineSegmentDrawer::AddLine(engine::Vector3 a, engine::Vector3 b) {
  // A drawer that woke before the hub had its panel host looks again.
  if (!panelHost_) panelHost_ = LuaServices::Get<PanelHost>(names::kPanelHostKey);
  PanelHost* host = panelHost_.get();
  engine::GameObject* segment = host ? host->GetPooledChild(transform(), segmentPrefab.get(), true) : nullptr;
  // This return comes before the id counter moves, so a failed call uses up no id and leaves the
  // map as it was.
  if (!segment) {
    engine::Debug::LogError(widgets::kNoSegment);
    return -1;
  }
  auto* rect = dynamic_cast<engine::RectTransform*>(segment->transform());
  // The distance is a whole number. With 50 and an endGap of 5 the length is 50 - 10 = 40; with 8
  // it would be -2 and becomes 0.
  const int d = GeometryUtil::DistanceOutsideRect(endExtents.x, endExtents.y, {a.x, a.y}, {b.x, b.y});
  // Points closer than the two gaps (or inside the end extents) give an empty segment rather
  // than a negative size.
  const float length = std::max(0.0f, static_cast<float>(d) - 2.0f * endGap);
  if (rect) rect->setSizeDelta({length, thickness});
  segment->transform()->setLocalPosition((a + b) / 2.0f);
  // Radians to degrees: from (0, 0) to (0, 10) atan2 gives about 1.5708, so the angle is 90. Two
  // equal points give 0.
  const float degrees = std::atan2(b.y - a.y, b.x - a.x) * 57.295776f;
  segment->transform()->setLocalEulerAngles({0, 0, degrees});
  const int id = nextId_++;
  segments_[id] = segment;
  segment->setName(widgets::kSegmentPrefix + std::to_string(id));
  return id;
}

// nextId_ is not reset, so an id from before the call stays unknown instead of naming a newer
// segment.
void LineSegmentDrawer::Clear() {
  PanelHost* host = panelHost_.get();
  for (auto& [id, segment] : segments_) {
    if (host) host->RecycleChild(segment.get());
    else if (segment) engine::Object::Destroy(segment.get());
  }
  segments_.clear();
}

void LineSegmentDrawer::Remove(int id) {
  auto it = segments_.find(id);
  if (it == segments_.end()) return;
  if (PanelHost* host = panelHost_.get()) host->RecycleChild(it->second.get());
  else if (it->second) engine::Object::Destroy(it->second.get());
  segments_.erase(it);
}

engine::RectTransform* LineSegmentDrawer::GetSegment(int id) const {
  auto it = segments_.find(id);
  // An entry can outlive its object, so a known id whose object is gone also gives null.
  if (it == segments_.end() || !it->second) return nullptr;
  return dynamic_cast<engine::RectTransform*>(it->second->transform());
}

void LineSegmentDrawer::SetFill(int id, float amount) {
  auto it = segments_.find(id);
  // An unknown id is ignored, while a known id without a usable Image raises below.
  if (it == segments_.end()) return;
  engine::GameObject* segment = it->second.get();
  engine::Image* image = segment ? segment->GetComponent<engine::Image>() : nullptr;
  if (!image) throw engine::MissingReferenceError("LineSegmentDrawer.SetFill: segment " + std::to_string(id) + " has no Image");
  image->setFillAmount(amount);
}

}  // namespace shell
