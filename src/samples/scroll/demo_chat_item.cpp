/*
 * Fills one chat row from a message. The picture or the text is shown and measured first, then the
 * bubble and the row take their size from that measurement, and the speaker's record supplies the
 * icon. Rows are reused for other messages, so each fill switches one content object on and the
 * other off instead of relying on what the last message left. Unset references are skipped.
 */
#include "src/samples/scroll/demo_chat_item.h"

#include <algorithm>

#include "host/engine/core/type_registry.h"
#include "host/engine/ui/content_size_fitter.h"
#include "host/engine/ui/rect_transform.h"
#include "src/samples/scroll/demo_items.h"
#include "src/samples/scroll/demo_sprite_table.h"
#include "src/samples/scroll/names.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(DemoItem13, "DemoItem13", engine::MonoBehaviour) {
  t.Field("MessageText", &DemoItem13::MessageText)
      .Field("Picture", &DemoItem13::Picture)
      .Field("SpeakerIcon", &DemoItem13::SpeakerIcon)
      .Field("Bubble", &DemoItem13::Bubble)
      .Field("BubbleTail", &DemoItem13::BubbleTail)
      .Field("IndexText", &DemoItem13::IndexText);
}

DemoItem13::~DemoItem13() = default;

namespace {
engine::Sprite* SpriteNamed(const std::string& name) {
  DemoSpriteTable* table = DemoSpriteTable::Instance();
  return table ? table->GetSprite(name) : nullptr;
}
engine::RectTransform* RectOf(engine::Component* c) { return c ? c->GetComponent<engine::RectTransform>() : nullptr; }
}  // namespace

void DemoItem13::SetItemData(const DemoChatMessage& message, int index) {
  if (IndexText) IndexText->setText(std::to_string(index));
  ItemIndex = index;
  DemoChatDataSource* source = DemoChatDataSource::Instance();
  const DemoChatPerson* speaker = source ? source->GetPerson(message.SpeakerId) : nullptr;

  engine::Vector2 content;
  if (message.Kind != 0) {
    if (Picture) Picture->gameObject()->SetActive(true);
    if (MessageText) MessageText->gameObject()->SetActive(false);
    if (Picture) {
      Picture->setSprite(SpriteNamed(message.PictureName));
      // The native size has to be set before the rect is read, because the bubble is sized from
      // that rect.
      Picture->SetNativeSize();
      if (auto* r = RectOf(Picture.get())) content = r->rect().size();
    }
  } else {
    if (Picture) Picture->gameObject()->SetActive(false);
    if (MessageText) {
      MessageText->gameObject()->SetActive(true);
      MessageText->setText(message.Text);
      // The fitter is run by hand so that the rect read below already fits the new text. Width
      // goes first, since the height of wrapped text depends on it.
      if (auto* fitter = MessageText->GetComponent<engine::ContentSizeFitter>()) {
        fitter->SetLayoutHorizontal();
        fitter->SetLayoutVertical();
      }
      if (auto* r = RectOf(MessageText.get())) content = r->rect().size();
    }
  }
  // The content is already in place here. Without a data source or a matching person, the icon,
  // colours and sizes stay as they were.
  if (!speaker) return;

  if (SpeakerIcon) SpeakerIcon->setSprite(SpriteNamed(speaker->IconName));
  engine::Vector2 bubble(content.x + demo_names::kBubbleMargin, content.y + demo_names::kBubbleMargin);
  if (auto* r = RectOf(Bubble.get())) {
    r->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, bubble.x);
    r->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, bubble.y);
  }
  engine::Color colour = speaker->Id == 0 ? engine::Color(demo_colors::kBubbleSpeaker0)
                                          : engine::Color(demo_colors::kBubbleOther);
  if (Bubble) Bubble->setColor(colour);
  if (BubbleTail) BubbleTail->setColor(colour);
  // A bubble 60 high gives a row of 75, one 120 high gives a row of 120.
  if (auto* own = GetComponent<engine::RectTransform>())
    own->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical,
                                   std::max(demo_names::kChatRowMinHeight, bubble.y));
}

}  // namespace shell
