#pragma once
// Text: a graphic that draws a string with the built-in font model. The mesh holds the text
// generator's vertices (four per character, markup included), divided by pixelsPerUnit.
// As a layout element it reports its preferred size from the layout generator.

#include <string>
#include <string_view>

#include "host/engine/ui/font.h"
#include "host/engine/ui/graphic.h"
#include "host/engine/ui/layout.h"
#include "host/engine/ui/text_generator.h"

namespace engine {

class Text : public MaskableGraphic, public ILayoutElement {
 public:
  Text();
  ~Text() override;

  virtual std::string text() const { return text_; }
  virtual void setText(std::string_view value);

  Font* font() const { return font_.get(); }
  void setFont(Font* f);
  int fontSize() const { return fontSize_; }
  void setFontSize(int v);
  FontStyle fontStyle() const { return fontStyle_; }
  void setFontStyle(FontStyle s);
  TextAnchor alignment() const { return alignment_; }
  void setAlignment(TextAnchor a);
  bool supportRichText() const { return richText_; }
  void setSupportRichText(bool v);
  bool alignByGeometry() const { return alignByGeometry_; }
  void setAlignByGeometry(bool v);
  HorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
  void setHorizontalOverflow(HorizontalWrapMode m);
  VerticalWrapMode verticalOverflow() const { return verticalOverflow_; }
  void setVerticalOverflow(VerticalWrapMode m);
  float lineSpacing() const { return lineSpacing_; }
  void setLineSpacing(float v);
  bool resizeTextForBestFit() const { return bestFit_; }
  void setResizeTextForBestFit(bool v);
  int resizeTextMinSize() const { return minSize_; }
  void setResizeTextMinSize(int v);
  int resizeTextMaxSize() const { return maxSize_; }
  void setResizeTextMaxSize(int v);

  // The canvas scale factor (1 without a canvas).
  float pixelsPerUnit() const;

  // The generators are caches: usable from const members (preferred sizes) too.
  TextGenerator& cachedTextGenerator() const { return generator_; }
  TextGenerator& cachedTextGeneratorForLayout() const { return layoutGenerator_; }
  TextGenerationSettings GetGenerationSettings(Vector2 extents) const;
  static Vector2 GetTextAnchorPivot(TextAnchor anchor);

  Texture2D* mainTexture() const override;

  // ILayoutElement
  void CalculateLayoutInputHorizontal() override {}
  void CalculateLayoutInputVertical() override {}
  float minWidth() const override { return 0; }
  float preferredWidth() const override;
  float flexibleWidth() const override { return -1; }
  float minHeight() const override { return 0; }
  float preferredHeight() const override;
  float flexibleHeight() const override { return -1; }
  int layoutPriority() const override { return 0; }

  // Called when the font's texture was rebuilt (ignored while suppressed).
  void FontTextureChanged();

  void OnEnable() override;
  void OnDisable() override;

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;
  // Lays `shown` out in the rect (the generation settings of this text) and adds a quad per glyph
  // in rect units; returns the generator holding the layout (lines, characters).
  TextGenerator& AddGlyphQuads(VertexHelper& vh, const std::string& shown);
  // While set, font texture rebuilds do not dirty the text (set around mesh edits).
  bool disableFontTextureRebuiltCallback_ = false;
  std::string text_;

 private:
  void Changed();
  Ref<Font> font_;
  int fontSize_ = 14;
  FontStyle fontStyle_ = FontStyle::Normal;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  bool richText_ = true;
  bool alignByGeometry_ = false;
  HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;
  float lineSpacing_ = 1.0f;
  bool bestFit_ = false;
  int minSize_ = 10;
  int maxSize_ = 40;
  mutable TextGenerator generator_;
  mutable TextGenerator layoutGenerator_;
  Ref<Font> listenedFont_;
  int fontListener_ = 0;
};

}  // namespace engine
