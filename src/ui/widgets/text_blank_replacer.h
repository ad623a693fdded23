#pragma once
// TextBlankReplacer: whenever the vertices of the Text on its object are marked dirty, replaces
// every blank of the text by the replacement text (a no-break space), in one pass: the text it
// wrote itself is not looked at again, so a replacement that holds a blank does not loop.

#include <string>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/object.h"
#include "src/ui/widgets/script_widget_names.h"

namespace engine {
class Text;
}

namespace shell {

class TextBlankReplacer : public engine::MonoBehaviour {
 public:
  ~TextBlankReplacer() override;

  engine::Ref<engine::Text> text;
  // The text every blank becomes.
  std::string replacement = script_widgets::kBlankReplacement;

  void Start() override;
  void OnVerticesDirty();

 private:
  int callback_ = 0;
  bool writing_ = false;
  bool wrote_ = false;
  std::string written_;
};

}  // namespace shell
