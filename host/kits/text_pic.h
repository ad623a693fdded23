#pragma once
// The UI-extension kit's text with pictures and links. Its text may hold links,
//   "see <a href=rules>the rules</a> or <a href='shop'>the shop</a>"
// (the value bare, or in single or double quotes). The text shows without the link markup (the
// rest of the markup goes to the text generator as usual, so <quad .../> tags reserve room for
// pictures), and a pointer click inside a link's boxes (one per line the link covers, from the
// generator's character quads) raises onHrefClick with the link's value: the first link in the
// text whose box holds the point. An opening link tag without its closing tag, or a link with
// an empty value, is plain text. `text` reads and writes the text with its markup.

#include <string>
#include <string_view>
#include <vector>

#include "host/engine/math/rect.h"
#include "host/engine/ui/event_system.h"
#include "host/engine/ui/text.h"
#include "host/engine/ui/unity_event.h"

namespace kits {

class TextPic : public engine::Text, public engine::IPointerClickHandler {
 public:
  using HrefClickEvent = engine::UnityEvent<const std::string&>;

  struct HrefInfo {
    std::string href;
    // Characters (UTF-8 code points) of the shown text that the link covers: [start, end).
    int start = 0, end = 0;
    // In the rect transform's local space, from the last mesh build.
    std::vector<engine::Rect> boxes;
  };

  std::string text() const override { return raw_; }
  void setText(std::string_view value) override;

  HrefClickEvent& onHrefClick() { return onHrefClick_; }
  // The links of the text; their boxes are filled when the mesh is built.
  const std::vector<HrefInfo>& hrefs() const { return hrefs_; }
  // The text as shown (the link markup removed).
  const std::string& shownText() const { return text_; }

  void OnPointerClick(engine::PointerEventData& eventData) override;

  float preferredWidth() const override;
  float preferredHeight() const override;

 protected:
  void OnPopulateMesh(engine::VertexHelper& vh) override;

 private:
  std::string raw_;
  std::vector<HrefInfo> hrefs_;
  HrefClickEvent onHrefClick_;
};

}  // namespace kits
