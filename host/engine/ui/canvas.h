#pragma once
// Canvas, CanvasScaler, CanvasGroup and the sorting layers.
//
// A root canvas in screen space maps screen pixels to world units one to one: its rect is the
// screen divided by the scale factor, scaled by it and centred on the screen, so world (x, y) is
// the screen point (x, y). It is sized when it is enabled, when its scaler changes and at the
// start of every UI update. Nested canvases draw with their root's sorting unless
// overrideSorting is set. Graphics belong to their nearest enabled canvas.

#include <string>
#include <string_view>
#include <vector>

#include "host/engine/math/vector2.h"
#include "host/engine/ui/ui_behaviour.h"

namespace engine {

class Camera;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

struct SortingLayer {
  int id = 0;
  std::string name;
  int value = 0;  // drawing order of the layer (higher draws later)

  // Project setting: the layers in drawing order; "Default" (id 0) always exists.
  static std::vector<SortingLayer> layers();
  // Adds a layer at the end of the order (or returns the id of an existing one).
  static int Define(std::string name);
  static int NameToID(std::string_view name);  // 0 for unknown names
  static std::string IDToName(int id);         // "" for unknown ids
  static bool IsValid(int id);
  static int GetLayerValueFromID(int id);
  static int GetLayerValueFromName(std::string_view name);
  static void ResetLayers();  // back to "Default" only
};

class Canvas : public UIBehaviour {
 public:
  Canvas();
  ~Canvas() override;

  RenderMode renderMode() const { return renderMode_; }
  void setRenderMode(RenderMode m);
  bool isRootCanvas() const;
  // The top-most enabled canvas above (or this one).
  Canvas* rootCanvas() const;
  // The nearest enabled canvas above this one's object (not this one), or null.
  Canvas* parentCanvas() const;

  bool overrideSorting() const { return overrideSorting_; }
  void setOverrideSorting(bool v);
  // Own value when root or overriding, else the parent canvas's.
  int sortingOrder() const;
  void setSortingOrder(int v);
  int sortingLayerID() const;
  void setSortingLayerID(int id);
  std::string sortingLayerName() const;
  // Unknown names select the Default layer (as the engine does).
  void setSortingLayerName(std::string_view name);
  int cachedSortingLayerValue() const { return SortingLayer::GetLayerValueFromID(sortingLayerID()); }
  // Draw order among all root-level canvases (by layer value, then order).
  int renderOrder() const;
  // The canvas whose sorting this one uses (itself when root or overriding).
  const Canvas* sortingCanvas() const;

  float scaleFactor() const;
  void setScaleFactor(float v);
  float referencePixelsPerUnit() const { return referencePixelsPerUnit_; }
  void setReferencePixelsPerUnit(float v) { referencePixelsPerUnit_ = v > 0 ? v : referencePixelsPerUnit_; }
  bool pixelPerfect() const { return pixelPerfect_; }
  void setPixelPerfect(bool v) { pixelPerfect_ = v; }
  Camera* worldCamera() const { return worldCamera_; }
  void setWorldCamera(Camera* c) { worldCamera_ = c; }
  float planeDistance() const { return planeDistance_; }
  void setPlaneDistance(float d) { planeDistance_ = d; }
  int targetDisplay() const { return 0; }

  // Runs the layout and graphic rebuild now.
  static void ForceUpdateCanvases();
  // Enabled canvases, in creation order.
  static std::vector<Canvas*> allCanvases();

  // Sizes a root screen-space canvas to the screen (done automatically).
  void UpdateRootRect();

  void OnEnable() override;
  void OnDisable() override;
  void OnTransformParentChanged() override;

 private:
  void HierarchyChanged();

  RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
  bool overrideSorting_ = false;
  int sortingOrder_ = 0;
  int sortingLayerID_ = 0;
  float scaleFactor_ = 1.0f;
  float referencePixelsPerUnit_ = 100.0f;
  bool pixelPerfect_ = false;
  Camera* worldCamera_ = nullptr;
  float planeDistance_ = 100.0f;
};

class CanvasScaler : public UIBehaviour {
 public:
  enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
  enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

  ScaleMode uiScaleMode() const { return mode_; }
  void setUiScaleMode(ScaleMode m) { mode_ = m; Handle(); }
  float scaleFactor() const { return scaleFactor_; }
  void setScaleFactor(float v) { scaleFactor_ = v > 0.01f ? v : 0.01f; Handle(); }
  Vector2 referenceResolution() const { return referenceResolution_; }
  void setReferenceResolution(Vector2 v);
  ScreenMatchMode screenMatchMode() const { return matchMode_; }
  void setScreenMatchMode(ScreenMatchMode m) { matchMode_ = m; Handle(); }
  float matchWidthOrHeight() const { return match_; }
  void setMatchWidthOrHeight(float v);
  float referencePixelsPerUnit() const { return referencePixelsPerUnit_; }
  void setReferencePixelsPerUnit(float v) { referencePixelsPerUnit_ = v; Handle(); }

  // The scale the canvas gets for a screen of that size.
  float ComputeScale(Vector2 screenSize) const;
  // Applies the scale to the canvas on this object (root canvases only).
  void Handle();

  void OnEnable() override { Handle(); }
  void OnDisable() override;

 private:
  ScaleMode mode_ = ScaleMode::ConstantPixelSize;
  float scaleFactor_ = 1.0f;
  Vector2 referenceResolution_{800, 600};
  ScreenMatchMode matchMode_ = ScreenMatchMode::MatchWidthOrHeight;
  float match_ = 0.0f;
  float referencePixelsPerUnit_ = 100.0f;
};

class CanvasGroup : public UIBehaviour {
 public:
  float alpha() const { return alpha_; }
  void setAlpha(float v);
  bool interactable() const { return interactable_; }
  void setInteractable(bool v);
  bool blocksRaycasts() const { return blocksRaycasts_; }
  void setBlocksRaycasts(bool v);
  bool ignoreParentGroups() const { return ignoreParentGroups_; }
  void setIgnoreParentGroups(bool v);

  // The groups above (and on) the object, nearest first, up to one that ignores its parents.
  static bool AllowsRaycast(const GameObject* go);
  static bool AllowsInteraction(const GameObject* go);
  static float EffectiveAlpha(const GameObject* go);

  void OnEnable() override { Changed(); }
  void OnDisable() override { Changed(); }

 private:
  void Changed();
  float alpha_ = 1.0f;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

}  // namespace engine
