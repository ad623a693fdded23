#pragma once
// LineSegmentDrawer: straight UI line segments between pairs of points in the drawer's local
// space. Each segment is an instance of one prefab (a RectTransform with an Image) taken from
// the panel host's per-prefab pool, stretched between the points (shortened by the end gap at
// each end and by the part inside the end extents around the first point), rotated to their
// direction and kept under an id that is never reused.

#include <map>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/object.h"
#include "host/engine/math/vector2.h"
#include "host/engine/math/vector3.h"
#include "host/engine/ui/rect_transform.h"

namespace shell {

class PanelHost;

class LineSegmentDrawer : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::GameObject> segmentPrefab;
  float thickness = 5.0f;
  float endGap = 5.0f;
  engine::Vector2 endExtents{0, 0};

  void Awake() override;

  // The id of the new segment; -1 (with an error log) when the pool gives no object (no prefab,
  // no panel host). A segment shorter than both gaps is drawn with length 0.
  int AddLine(engine::Vector3 a, engine::Vector3 b);
  void Clear();
  void Remove(int id);
  engine::RectTransform* GetSegment(int id) const;
  // Throws engine::MissingComponentError when the segment has no Image.
  void SetFill(int id, float amount);

  int nextId() const { return nextId_; }
  int segmentCount() const { return static_cast<int>(segments_.size()); }

 private:
  int nextId_ = 0;
  engine::Ref<PanelHost> panelHost_;
  std::map<int, engine::Ref<engine::GameObject>> segments_;
};

}  // namespace shell
