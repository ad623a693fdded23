/*
 * Logs link clicks from a text component on the same object, in two variants that differ in the
 * text type and in what its event passes. Awake looks the component up, OnEnable subscribes and
 * keeps the listener id, and OnDisable uses that id to unsubscribe.
 */
#include "src/ui/widgets/rich_text_link_logger.h"

#include "host/engine/core/log.h"
#include "host/engine/core/type_registry.h"
#include "src/ui/widgets/rich_text_names.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(RichTextLinkLogger, "RichTextLinkLogger", engine::MonoBehaviour) {}
ENGINE_REGISTER_COMPONENT(LinkClickLogger, "LinkClickLogger", engine::MonoBehaviour) {}

namespace {
// Throws, so the caller never goes on to use the empty text reference.
[[noreturn]] void NoText(const engine::Object& self, const char* type) {
  throw engine::MissingReferenceError(self.ToString() + " has no " + type + " to listen to");
}
}  // namespace

void RichTextLinkLogger::Awake() { text = GetComponent<InlineRichText>(); }

void RichTextLinkLogger::OnEnable() {
  if (!text) NoText(*this, "InlineRichText");
  // The listener captures this directly, so it relies on OnDisable removing it before the logger
  // goes away.
  listener_ = text->onLinkClick().AddListener([this](const std::string& a, int id) { OnLinkClicked(a, id); });
}

void RichTextLinkLogger::OnDisable() {
  // The text may be gone before the logger is disabled; then there is nothing to unsubscribe from,
  // and the id is reset either way.
  if (InlineRichText* t = text.get()) t->onLinkClick().RemoveListener(listener_);
  listener_ = 0;
}

void RichTextLinkLogger::OnLinkClicked(const std::string& argument, int id) {
  // Argument "rules" with id 7 is logged as "rich text link clicked: rules id 7".
  engine::Debug::Log(std::string(richtext::kLinkLogPrefix) + argument + richtext::kLinkLogIdText + std::to_string(id));
}

void LinkClickLogger::Awake() { text = GetComponent<kits::TextPic>(); }

void LinkClickLogger::OnEnable() {
  if (!text) NoText(*this, "TextPic");
  listener_ = text->onHrefClick().AddListener([this](const std::string& href) { OnHrefClicked(href); });
}

void LinkClickLogger::OnDisable() {
  if (kits::TextPic* t = text.get()) t->onHrefClick().RemoveListener(listener_);
  listener_ = 0;
}

void LinkClickLogger::OnHrefClicked(const std::string& href) {
  engine::Debug::Log(std::string(richtext::kHrefLogPrefix) + href);
}

}  // namespace shell
