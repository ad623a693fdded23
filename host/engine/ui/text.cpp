/*
 * Draws a string as UI quads and reports its preferred size to layout. A setter that sees a new
 * value stores it and calls Changed(), which drops the cached mesh layout and marks vertices and
 * layout dirty; OnPopulateMesh later rebuilds the quads from generator_. Preferred sizes go
 * through the separate layoutGenerator_, so measuring leaves the mesh cache alone. listenedFont_
 * and fontListener_ belong together and record the one font registration, which setFont, OnEnable,
 * OnDisable and the destructor keep in step.
 */
#include "host/engine/ui/text.h"

#include <cmath>

#include "host/engine/core/log.h"
#include "host/engine/ui/canvas.h"
#include "host/engine/ui/rect_transform.h"

namespace engine {

Text::Text() : font_(Font::GetDefault()) {}

// The registered callback captures this, so it must be removed before the object goes away.
Text::~Text() {
  if (listenedFont_) listenedFont_->RemoveTextureRebuiltListener(fontListener_);
}

void Text::Changed() {
  generator_.Invalidate();
  SetVerticesDirty();
  SetLayoutDirty();
}

void Text::setText(std::string_view value) {
  if (value == text_) return;
  text_ = std::string(value);
  Changed();
}

void Text::setFont(Font* f) {
  if (f == font_.get()) return;
  // The old registration is dropped before font_ changes. A new one is made only while the text is
  // active; otherwise OnEnable makes it later.
  if (listenedFont_) listenedFont_->RemoveTextureRebuiltListener(fontListener_);
  listenedFont_ = nullptr;
  font_ = f;
  if (font_ && isActiveAndEnabled()) {
    listenedFont_ = font_;
    fontListener_ = font_->AddTextureRebuiltListener([this](Font*) { FontTextureChanged(); });
  }
  Changed();
}

void Text::setFontSize(int v) {
  if (v == fontSize_) return;
  fontSize_ = v < 0 ? 0 : v;
  Changed();
}
void Text::setFontStyle(FontStyle s) {
  if (s == fontStyle_) return;
  fontStyle_ = s;
  Changed();
}
void Text::setAlignment(TextAnchor a) {
  if (a == alignment_) return;
  alignment_ = a;
  Changed();
}
void Text::setSupportRichText(bool v) {
  if (v == richText_) return;
  richText_ = v;
  Changed();
}
void Text::setAlignByGeometry(bool v) {
  if (v == alignByGeometry_) return;
  alignByGeometry_ = v;
  Changed();
}
void Text::setHorizontalOverflow(HorizontalWrapMode m) {
  if (m == horizontalOverflow_) return;
  horizontalOverflow_ = m;
  Changed();
}
void Text::setVerticalOverflow(VerticalWrapMode m) {
  if (m == verticalOverflow_) return;
  verticalOverflow_ = m;
  Changed();
}
void Text::setLineSpacing(float v) {
  // Tested before the equality check because a NaN equals nothing, itself included, and would
  // dirty the text on each call.
  if (!std::isfinite(v)) {
    Debug::LogError("Text line spacing must be finite (ignored)");
    return;
  }
  if (v == lineSpacing_) return;
  lineSpacing_ = v;
  Changed();
}
void Text::setResizeTextForBestFit(bool v) {
  if (v == bestFit_) return;
  bestFit_ = v;
  Changed();
}
void Text::setResizeTextMinSize(int v) {
  if (v == minSize_) return;
  minSize_ = v;
  Changed();
}
void Text::setResizeTextMaxSize(int v) {
  if (v == maxSize_) return;
  maxSize_ = v;
  Changed();
}

float Text::pixelsPerUnit() const {
  Canvas* c = canvas();
  if (!c) return 1.0f;
  float s = c->scaleFactor();
  // Callers divide by this result, so a zero, negative or non-finite scale falls back to 1.
  return (std::isfinite(s) && s > 0) ? s : 1.0f;
}

Vector2 Text::GetTextAnchorPivot(TextAnchor anchor) {
  // Columns come from the remainder and rows from the quotient: LowerCenter is 7, so x = 1 * 0.5 =
  // 0.5 and y = 1 - 2 * 0.5 = 0.
  int a = static_cast<int>(anchor);
  if (a < 0 || a > 8) a = 0;
  float x = (a % 3) * 0.5f;
  float y = 1.0f - (a / 3) * 0.5f;
  return Vector2(x, y);
}

TextGenerationSettings Text::GetGenerationSettings(Vector2 extents) const {
  TextGenerationSettings s;
  s.generationExtents = extents;
  s.font = font_.get();
  s.fontSize = fontSize_;
  s.fontStyle = fontStyle_;
  s.color = color_;
  s.lineSpacing = lineSpacing_;
  s.richText = richText_;
  s.scaleFactor = pixelsPerUnit();
  s.textAnchor = alignment_;
  s.alignByGeometry = alignByGeometry_;
  s.resizeTextForBestFit = bestFit_;
  s.resizeTextMinSize = minSize_;
  s.resizeTextMaxSize = maxSize_;
  s.updateBounds = false;
  s.verticalOverflow = verticalOverflow_;
  s.horizontalOverflow = horizontalOverflow_;
  s.generateOutOfBounds = false;
  s.pivot = rectTransform() ? rectTransform()->pivot() : Vector2(0.5f, 0.5f);
  return s;
}

Texture2D* Text::mainTexture() const { return Graphic::mainTexture(); }

float Text::preferredWidth() const {
  TextGenerationSettings s = GetGenerationSettings(Vector2());
  return layoutGenerator_.GetPreferredWidth(text(), s) / pixelsPerUnit();
}

float Text::preferredHeight() const {
  // Height depends on wrapping at the current rect width, so the width has to be settled before
  // this is asked.
  float w = rectTransform() ? rectTransform()->rect().width : 0.0f;
  TextGenerationSettings s = GetGenerationSettings(Vector2(w, 0));
  return layoutGenerator_.GetPreferredHeight(text(), s) / pixelsPerUnit();
}

void Text::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  if (!font_) return;
  // A font rebuild reported while the quads are being made would otherwise invalidate generator_
  // and dirty the text in mid-build.
  disableFontTextureRebuiltCallback_ = true;
  AddGlyphQuads(vh, text());
  disableFontTextureRebuiltCallback_ = false;
}

TextGenerator& Text::AddGlyphQuads(VertexHelper& vh, const std::string& shown) {
  Vector2 extents = rectTransform() ? rectTransform()->rect().size() : Vector2();
  TextGenerationSettings s = GetGenerationSettings(extents);
  generator_.PopulateWithErrors(shown, s);
  const auto& verts = generator_.verts();
  float unitsPerPixel = 1.0f / pixelsPerUnit();
  UIVertex quad[4];
  for (size_t i = 0; i + 3 < verts.size(); i += 4) {
    for (int k = 0; k < 4; ++k) {
      quad[k] = verts[i + static_cast<size_t>(k)];
      // The generator works in pixels: at a scale of 2, pixel 30 becomes unit 15.
      quad[k].position = quad[k].position * unitsPerPixel;
    }
    vh.AddUIVertexQuad(quad);
  }
  return generator_;
}

void Text::FontTextureChanged() {
  if (disableFontTextureRebuiltCallback_) return;
  // Done even for an inactive text: the text and settings may be unchanged, and Populate would
  // then return the stale layout.
  generator_.Invalidate();
  if (!IsActive()) return;
  if (CanvasUpdateRegistry::IsRebuildingGraphics() || CanvasUpdateRegistry::IsRebuildingLayout()) UpdateGeometry();
  else SetAllDirty();
}

void Text::OnEnable() {
  generator_.Invalidate();
  // setFont may already have registered with this font; the comparison prevents a second
  // registration.
  if (font_ && listenedFont_.get() != font_.get()) {
    listenedFont_ = font_;
    fontListener_ = font_->AddTextureRebuiltListener([this](Font*) { FontTextureChanged(); });
  }
  MaskableGraphic::OnEnable();
}

void Text::OnDisable() {
  if (listenedFont_) listenedFont_->RemoveTextureRebuiltListener(fontListener_);
  listenedFont_ = nullptr;
  MaskableGraphic::OnDisable();
}

}  // namespace engine
