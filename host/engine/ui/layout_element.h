#pragma once
// LayoutElement: overrides the sizes the object reports to layout groups (values below 0 are
// unset and leave the other elements' values in force), at layout priority 1; ignoreLayout
// takes the object out of its parent's layout. Every change marks the layout for rebuild.

#include <cstdint>

#include "host/engine/ui/layout.h"
#include "host/engine/ui/ui_behaviour.h"

namespace engine {

class LayoutElement : public UIBehaviour, public ILayoutElement, public ILayoutIgnorer {
 public:
  bool ignoreLayout() const override { return ignoreLayout_; }
  void setIgnoreLayout(bool v) { Set(ignoreLayout_, v); }

  float minWidth() const override { return minWidth_; }
  void setMinWidth(float v) { Set(minWidth_, v); }
  float minHeight() const override { return minHeight_; }
  void setMinHeight(float v) { Set(minHeight_, v); }
  float preferredWidth() const override { return preferredWidth_; }
  void setPreferredWidth(float v) { Set(preferredWidth_, v); }
  float preferredHeight() const override { return preferredHeight_; }
  void setPreferredHeight(float v) { Set(preferredHeight_, v); }
  float flexibleWidth() const override { return flexibleWidth_; }
  void setFlexibleWidth(float v) { Set(flexibleWidth_, v); }
  float flexibleHeight() const override { return flexibleHeight_; }
  void setFlexibleHeight(float v) { Set(flexibleHeight_, v); }
  int layoutPriority() const override { return layoutPriority_; }
  void setLayoutPriority(int v) { Set(layoutPriority_, v); }

  void CalculateLayoutInputHorizontal() override {}
  void CalculateLayoutInputVertical() override {}

  void OnEnable() override { SetDirty(); }
  void OnDisable() override { SetDirty(); }
  void OnTransformParentChanged() override { SetDirty(); }

  // Advances at every change of any layout element's values (each goes through SetDirty): while
  // it reads the same, every layout element holds the values it held.
  static std::uint64_t AnswersEpoch() { return answersEpoch_; }

 protected:
  void SetDirty();

 private:
  template <class T>
  void Set(T& current, T value) {
    if (current == value) return;
    current = value;
    SetDirty();
  }
  bool ignoreLayout_ = false;
  float minWidth_ = -1, minHeight_ = -1;
  float preferredWidth_ = -1, preferredHeight_ = -1;
  float flexibleWidth_ = -1, flexibleHeight_ = -1;
  int layoutPriority_ = 1;
  static inline std::uint64_t answersEpoch_ = 0;
};

}  // namespace engine
