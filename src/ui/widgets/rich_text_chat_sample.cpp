/*
 * Builds a sample chat from a text asset and from typed input. Start launches a coroutine that
 * splits the asset into lines, puts a random sprite tag into each and adds it as a bubble; Send
 * adds the input field's text the same way, but escaped and without a tag. AddMessage takes a
 * bubble from the side's stack, or makes one from its prefab, and the bubble's sizer then sets the
 * text and fits the rects. The length of messages decides which side Send uses.
 */
#include "src/ui/widgets/rich_text_chat_sample.h"

#include "host/engine/core/transform.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/core/utf8.h"
#include "host/engine/math/random.h"
#include "host/engine/ui/font.h"
#include "src/ui/widgets/inline_rich_text.h"
#include "src/ui/widgets/rich_text_names.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(RichTextImageSizer, "RichTextImageSizer", engine::MonoBehaviour) {
  t.Field("text", &RichTextImageSizer::text)
      .Field("first", &RichTextImageSizer::first)
      .Field("second", &RichTextImageSizer::second);
}

ENGINE_REGISTER_COMPONENT(RichTextChatSample, "RichTextChatSample", engine::MonoBehaviour) {
  t.Field("content", &RichTextChatSample::content)
      .Field("firstBubble", &RichTextChatSample::firstBubble)
      .Field("secondBubble", &RichTextChatSample::secondBubble)
      .Field("scrollView", &RichTextChatSample::scrollView)
      .Field("follower", &RichTextChatSample::follower)
      .Field("bubbleParent", &RichTextChatSample::bubbleParent)
      .Field("inputField", &RichTextChatSample::inputField)
      .Method("Send", &RichTextChatSample::Send);
}

namespace {
// Byte offset of character `at`, characters counted as the text generator reads them (the end
// for at >= the count).
std::size_t ByteOffset(std::string_view s, int at) {
  // Stepping by whole characters keeps an insertion from splitting a multi-byte sequence. For
  // "aéb" and at 2 the result is 3, because the é takes two bytes.
  std::size_t i = 0;
  for (int seen = 0; i < s.size() && seen < at; ++seen) engine::utf8::Next(s, i);
  return i;
}
}  // namespace

void RichTextImageSizer::SetText(const std::string& value) {
  engine::Text* t = text.get();
  if (!t) return;
  t->setText(value);
  // Measured after setText, since the preferred size depends on the new text. The 5 units are
  // added to the whole width and height, not to each side.
  const engine::Vector2 size(t->preferredWidth() + 5.0f, t->preferredHeight() + 5.0f);
  if (engine::RectTransform* r = first.get()) r->setSizeDelta(size);
  if (engine::RectTransform* r = second.get()) r->setSizeDelta(size);
}

std::string RichTextImageSizer::GetText() const { return text ? text->text() : std::string(); }

std::string RichTextChatSample::WithSpriteTag(const std::string& line, int at, int number) {
  // For the line "hello", at 2 and number 7, the result is "he[#7]llo".
  std::string out = line;
  out.insert(ByteOffset(line, at),
             std::string(richtext::kSampleSpritePrefix) + std::to_string(number) + richtext::kLinkSuffix);
  return out;
}

void RichTextChatSample::Start() { StartCoroutine(FillRoutine()); }

engine::Routine RichTextChatSample::FillRoutine() {
  if (engine::ScrollRect* view = scrollView.get())
    view->onValueChanged().AddListener([self = engine::Ref<RichTextChatSample>(this)](engine::Vector2 p) {
      if (RichTextChatSample* s = self.get()) s->FollowContent(p);
    });
  co_await engine::WaitForEndOfFrame{};
  if (!content) co_return;
  const std::string all = content->text();
  std::size_t start = 0;
  // The bound includes the size so that an empty last line still counts: "a\n" gives two messages,
  // the second made of a sprite tag alone, and an empty asset gives one.
  for (int i = 0; start <= all.size(); ++i) {
    std::size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    const std::string line = all.substr(start, end - start);
    // Counted in characters, not bytes, because WithSpriteTag expects a character position.
    const int at = engine::Random::Range(0, engine::Utf8Length(line));
    const int number = engine::Random::Range(0, richtext::kSampleSpriteCount);
    const std::string message = WithSpriteTag(line, at, number);
    messages.push_back(message);
    AddMessage(message, i % 2 == 0);
    if (end == all.size()) break;
    start = end + 1;
  }
}

void RichTextChatSample::Send() {
  engine::InputField* field = inputField.get();
  if (!field) return;
  const std::string typed = field->text();
  if (typed.empty()) return;
  // The side is read before the push, so the count equals the new message's index and the
  // alternation of FillRoutine carries on: after three sample lines the next bubble goes to the
  // second side. The list keeps the text as typed, and only the bubble gets the escaped form.
  AddMessage(InlineRichText::EscapeTags(typed), messages.size() % 2 == 0);
  messages.push_back(typed);
}

void RichTextChatSample::AddMessage(const std::string& text, bool firstSide) {
  engine::GameObject* bubble = TakeBubble(firstSide);
  if (!bubble) return;
  if (auto* sizer = bubble->GetComponent<RichTextImageSizer>()) sizer->SetText(text);
}

engine::GameObject* RichTextChatSample::TakeBubble(bool firstSide) {
  auto& stack = firstSide ? firstStack : secondStack;
  engine::GameObject* bubble = nullptr;
  // A stacked bubble may have been destroyed since it was returned, so empty references are thrown
  // away until a live one turns up or the stack runs out.
  while (!bubble && !stack.empty()) {
    bubble = stack.back().get();
    stack.pop_back();
  }
  if (!bubble) {
    engine::GameObject* prefab = (firstSide ? firstBubble : secondBubble).get();
    if (!prefab) return nullptr;
    bubble = engine::GameObject::Instantiate(prefab, bubbleParent.get(), true);
  }
  bubble->SetActive(true);
  return bubble;
}

// Pass the side the bubble was taken for: it selects the stack, and a bubble put on the wrong one
// would later be handed out for the other side.
void RichTextChatSample::ReturnBubble(engine::GameObject* bubble, bool firstSide) {
  if (engine::IsNull(bubble)) return;
  bubble->SetActive(false);
  (firstSide ? firstStack : secondStack).push_back(bubble);
}

// The event's position is not used; the follower copies the content's anchored position so that
// the two move in step.
void RichTextChatSample::FollowContent(engine::Vector2) {
  engine::ScrollRect* view = scrollView.get();
  engine::RectTransform* f = follower.get();
  if (!view || !f || !view->content()) return;
  f->setAnchoredPosition(view->content()->anchoredPosition());
}

}  // namespace shell
