/*
 * Bundles what a control displays into one value; the implicit constructors let a plain string be
 * passed wherever a content is expected.
 */
#pragma once
// GUIContent: what a control shows: a text, an image and a tooltip.
#include <string>
#include "host/engine/assets/texture2d.h"

namespace engine {

struct GUIContent {
  std::string text;
  Texture2D* image = nullptr;
  std::string tooltip;

  GUIContent() = default;
  GUIContent(std::string text_) : text(std::move(text_)) {}
  // A null pointer becomes an empty text, because constructing a std::string from null is
  // undefined.
  GUIContent(const char* text_) : text(text_ ? text_ : "") {}
  explicit GUIContent(Texture2D* image_) : image(image_) {}
  GUIContent(std::string text_, Texture2D* image_) : text(std::move(text_)), image(image_) {}
  GUIContent(std::string text_, std::string tooltip_) : text(std::move(text_)), tooltip(std::move(tooltip_)) {}
  GUIContent(Texture2D* image_, std::string tooltip_) : image(image_), tooltip(std::move(tooltip_)) {}
  GUIContent(std::string text_, Texture2D* image_, std::string tooltip_)
      : text(std::move(text_)), image(image_), tooltip(std::move(tooltip_)) {}

  static const GUIContent& none() {
    // Built on first use and kept until program exit, so returned references stay valid.
    static const GUIContent empty;
    return empty;
  }
};

}  // namespace engine
