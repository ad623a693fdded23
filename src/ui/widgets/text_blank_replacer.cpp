/*
 * Listens for dirty vertices on the object's Text and writes the text back with its blanks
 * replaced. Start registers the callback and the destructor removes it; two guards stop the
 * component from reacting to its own writing.
 */
#include "src/ui/widgets/text_blank_replacer.h"

#include "host/engine/core/type_registry.h"
#include "host/engine/ui/text.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(TextBlankReplacer, script_widgets::kTextBlankReplacerType, engine::MonoBehaviour) {}

TextBlankReplacer::~TextBlankReplacer() {
  if (engine::Text* t = text.get()) t->UnregisterDirtyVerticesCallback(callback_);
}

void TextBlankReplacer::Start() {
  engine::Text* t = GetComponent<engine::Text>();
  text = t;
  if (!t) return;
  engine::Ref<TextBlankReplacer> self(this);
  callback_ = t->RegisterDirtyVerticesCallback([self] {
    if (TextBlankReplacer* r = self.get()) r->OnVerticesDirty();
  });
}

void TextBlankReplacer::OnVerticesDirty() {
  engine::Text* t = text.get();
  if (!t || writing_) return;
  const std::string current = t->text();
  if (wrote_ && current == written_) return;
  if (current.find(script_widgets::kBlank) == std::string::npos) return;
  std::string out;
  out.reserve(current.size() + replacement.size());
  // Working byte by byte is sound for UTF-8, since a blank's byte never occurs inside a longer
  // character.
  for (char c : current) {
    if (c == script_widgets::kBlank)
      out += replacement;
    else
      out += c;
  }
  written_ = out;
  wrote_ = true;
  // Setting the text can mark the vertices dirty and call back at once; this flag stops that
  // nested call, while written_ covers later ones.
  writing_ = true;
  t->setText(out);
  writing_ = false;
}

}  // namespace shell
