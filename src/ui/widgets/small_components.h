#pragma once
// Small scene behaviours that share no state:
//   SpinBehaviour          spins its transform about the world's vertical axis at 100 degrees per
//                          second (from the world Euler angles it had at start)
//   SortingOrderCache      keeps its renderer and the renderer's sorting order at start
//   RectTransformSnapshot  copies its rect transform's values and the screen size at start (an
//                          inspection aid: nothing reads them)
//   TipRotator             shows a random tip of its list every interval, forever (not at all
//                          without tips)
//   ComponentCache         keeps its object's skeleton animation and mesh renderer
//   EmptyComponent, EmptyComponent2   markers

#include <string>
#include <vector>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/coroutine.h"
#include "host/engine/core/object.h"
#include "host/engine/math/rect.h"
#include "host/engine/math/vector2.h"
#include "host/engine/math/vector3.h"

namespace engine {
class MeshRenderer;
class RectTransform;
class Renderer;
class Text;
}  // namespace engine

namespace kits {
class SkeletonAnimation;
}

namespace shell {

class SpinBehaviour : public engine::MonoBehaviour {
 public:
  engine::Vector3 angles;

  void Start() override;
  void Update() override;
};

class SortingOrderCache : public engine::MonoBehaviour {
 public:
  int sortingOrder = 0;
  engine::Ref<engine::Renderer> renderer;

  void Awake() override;
  void Start() override;
};

class RectTransformSnapshot : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::RectTransform> rectTransform;
  engine::Vector2 offsetMin, offsetMax, anchorMin, anchorMax;
  engine::Vector3 localPosition, worldPosition;
  engine::Vector2 pivot, sizeDelta;
  engine::Rect rect;
  engine::Vector2 screenSize;

  void Awake() override;
  void Start() override;
};

class TipRotator : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Text> label;
  std::vector<std::string> tips;
  float interval = 0;

  void Start() override;

 private:
  engine::Routine Rotate();
};

class ComponentCache : public engine::MonoBehaviour {
 public:
  engine::Ref<kits::SkeletonAnimation> skeleton;
  engine::Ref<engine::MeshRenderer> meshRenderer;

  void Awake() override;
};

class EmptyComponent : public engine::MonoBehaviour {};
class EmptyComponent2 : public engine::MonoBehaviour {};

}  // namespace shell
