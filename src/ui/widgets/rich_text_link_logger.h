#pragma once
// Two link loggers for scenes: RichTextLinkLogger writes one plain log line per link click of the
// InlineRichText on its object (argument and id), LinkClickLogger the same for the UI-extension
// kit's TextPic (its link value). Each subscribes while enabled; on an object without its text
// component, enabling fails with an error and the logger does nothing else.

#include <string>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/object.h"
#include "host/engine/ui/unity_event.h"
#include "host/kits/text_pic.h"
#include "src/ui/widgets/inline_rich_text.h"

namespace shell {

class RichTextLinkLogger : public engine::MonoBehaviour {
 public:
  engine::Ref<InlineRichText> text;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnLinkClicked(const std::string& argument, int id);

 private:
  engine::ListenerId listener_ = 0;
};

class LinkClickLogger : public engine::MonoBehaviour {
 public:
  engine::Ref<kits::TextPic> text;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnHrefClicked(const std::string& href);

 private:
  engine::ListenerId listener_ = 0;
};

}  // namespace shell
