// The chat sample and the link loggers in a scene made in code.
#include <gtest/gtest.h>

#include "host/engine/assets/text_asset.h"
#include "host/engine/math/random.h"
#include "host/engine/ui/scroll_rect.h"
#include "host/engine/ui/selectable.h"
#include "host/kits/text_pic.h"
#include "src/ui/widgets/rich_text_chat_sample.h"
#include "src/ui/widgets/rich_text_link_logger.h"
#include "src/ui/widgets/rich_text_names.h"
#include "tests/src/ui/widgets/rich_text_fixture.h"

namespace shell::testing {
namespace {

// Runs the chat sample and two link loggers in a live scene and checks what they store, show and
// log. The chat test builds two bubble templates, wakes the sample once its fields are set, then
// follows text from the asset and from Send into the cloned bubbles. The logger test raises click
// events by hand and compares the captured log lines. The fixture supplies the manager, the text
// helper, the frame stepping and the collected lines and errors.
class RichTextSamplesTest : public RichTextFixture {
 protected:
  engine::GameObject* Bubble(const std::string& name) {
    auto* root = engine::GameObject::CreateTemplate(name);
    auto* rt = root->AddComponent<engine::RectTransform>();
    rt->setSizeDelta({300, 40});
    auto* label = engine::GameObject::CreateTemplate("Label");
    auto* lrt = label->AddComponent<engine::RectTransform>();
    lrt->SetParent(rt, false);
    lrt->setSizeDelta({300, 200});
    auto* text = label->AddComponent<InlineRichText>();
    // The sizer refers to parts of its own template, and the tests later reach a clone's text
    // through that clone's sizer.
    auto* sizer = root->AddComponent<RichTextImageSizer>();
    sizer->text = text;
    sizer->first = rt;
    sizer->second = lrt;
    return root;
  }
};

TEST_F(RichTextSamplesTest, ChatSampleAlternatesSidesAndSendsEscapedText) {
  // A fixed seed makes the random sprite numbers and positions repeat from run to run, while the
  // checks below accept any value in range.
  engine::Random::InitState(7);
  auto* go = engine::GameObject::Create("Chat");
  // The object stays inactive while its fields are filled, so the sample wakes with its content,
  // bubbles, parent and input field in place.
  go->SetActive(false);
  go->AddComponent<engine::RectTransform>()->SetParent(manager->transform(), false);
  auto* sample = go->AddComponent<RichTextChatSample>();
  // The second of the four lines is empty and must still give a message. The multi-byte characters
  // would expose a tag inserted in the middle of one.
  sample->content = engine::TextAsset::Create("lines", "héllo wörld\n\n日本語のテキスト\nplain");
  sample->firstBubble = Bubble("Left");
  sample->secondBubble = Bubble("Right");
  sample->bubbleParent = go->transform();
  auto* field = engine::GameObject::Create("Input")->AddComponent<engine::InputField>();
  sample->inputField = field;
  go->SetActive(true);
  Frame(2);

  ASSERT_EQ(sample->messages.size(), 4u);
  const std::string lines[] = {"héllo wörld", "", "日本語のテキスト", "plain"};
  for (std::size_t i = 0; i < 4; ++i) {
    const std::string& m = sample->messages[i];
    const std::size_t at = m.find(richtext::kSampleSpritePrefix);
    ASSERT_NE(at, std::string::npos) << m;
    const std::size_t close = m.find(richtext::kLinkSuffix, at);
    // The digits start two bytes after the tag and end before its suffix. With at = 3 and close =
    // 7 they are bytes 5 and 6, read as substr(5, 2).
    const int number = std::stoi(m.substr(at + 2, close - at - 2));
    EXPECT_GE(number, 0);
    EXPECT_LT(number, richtext::kSampleSpriteCount);
    EXPECT_EQ(m.substr(0, at) + m.substr(close + 1), lines[i]) << m;  // one tag, on a character boundary
    // For the empty line the tag is the whole message, so there is no character it could stand
    // before.
    if (!lines[i].empty()) {
      EXPECT_LT(at, lines[i].size()) << "inserted before some character";
    }
  }
  auto bubbles = go->GetComponentsInChildren<RichTextImageSizer>();
  ASSERT_EQ(bubbles.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i)
    EXPECT_EQ(bubbles[i]->gameObject()->name(), i % 2 == 0 ? "Left(Clone)" : "Right(Clone)");
  // A bubble is 5 units larger than its text's preferred size both ways.
  auto* text = static_cast<InlineRichText*>(bubbles[3]->text.get());
  auto* box = static_cast<engine::RectTransform*>(bubbles[3]->transform());
  EXPECT_FLOAT_EQ(box->sizeDelta().x, text->preferredWidth() + 5);

  sample->Send();  // empty input: nothing
  EXPECT_EQ(sample->messages.size(), 4u);
  // The typed text has the form of a link tag, yet it must arrive as plain characters: no link is
  // made, and stripping the tags gives the input back.
  field->setText("[-1#claim#gift] ok");
  sample->Send();
  ASSERT_EQ(sample->messages.size(), 5u);
  bubbles = go->GetComponentsInChildren<RichTextImageSizer>();
  ASSERT_EQ(bubbles.size(), 5u);
  EXPECT_EQ(bubbles[4]->gameObject()->name(), "Left(Clone)");  // the fifth message: first side
  auto* sent = static_cast<InlineRichText*>(bubbles[4]->text.get());
  EXPECT_TRUE(sent->links().empty());
  EXPECT_EQ(InlineRichText::StripTags(sent->displayText()), "[-1#claim#gift] ok");
  // The engine's markup in typed text changes nothing either: one line of the text's own size.
  field->setText("<size=200>big</size><quad size=300 width=4 />");
  sample->Send();
  bubbles = go->GetComponentsInChildren<RichTextImageSizer>();
  ASSERT_EQ(bubbles.size(), 6u);
  auto* marked = static_cast<InlineRichText*>(bubbles[5]->text.get());
  // Overflow both ways rules out wrapping, so the preferred height is one line height unless the
  // typed size or quad markup took effect.
  marked->setHorizontalOverflow(engine::HorizontalWrapMode::Overflow);
  marked->setVerticalOverflow(engine::VerticalWrapMode::Overflow);
  EXPECT_FLOAT_EQ(marked->preferredHeight(), engine::Font::LineHeight(marked->fontSize()));
  EXPECT_TRUE(errors.empty());

  // True stands for the first side, which bubble 4 belongs to, so the next take from that side
  // must hand back the same object.
  sample->ReturnBubble(bubbles[4]->gameObject(), true);
  EXPECT_FALSE(bubbles[4]->gameObject()->activeSelf());
  EXPECT_EQ(sample->TakeBubble(true), bubbles[4]->gameObject());
}

TEST_F(RichTextSamplesTest, LinkLoggersLogWhileEnabled) {
  InlineRichText* text = MakeText("Notice", {0, 0}, {400, 100});
  auto* logger = text->gameObject()->AddComponent<RichTextLinkLogger>();
  text->onLinkClick().Invoke("rules", 3);
  // The click made while disabled must leave no line. The one after enabling must leave exactly
  // one, which would fail if enabling added a second listener.
  logger->setEnabled(false);
  text->onLinkClick().Invoke("quiet", 4);
  logger->setEnabled(true);
  text->onLinkClick().Invoke("again", 5);

  auto* picRect = engine::GameObject::Create("Pic")->AddComponent<engine::RectTransform>();
  auto* pic = picRect->gameObject()->AddComponent<kits::TextPic>();
  picRect->gameObject()->AddComponent<LinkClickLogger>();
  // This event carries just a name, so its log line has no id part.
  pic->onHrefClick().Invoke("shop");
  const std::string p = richtext::kLinkLogPrefix, id = richtext::kLinkLogIdText;
  EXPECT_EQ(lines, (std::vector<std::string>{p + "rules" + id + "3", p + "again" + id + "5",
                                             std::string(richtext::kHrefLogPrefix) + "shop"}));

  // On an object without its text, enabling fails and the logger does nothing else.
  engine::GameObject::Create("Bare")->AddComponent<RichTextLinkLogger>();
  EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
}  // namespace shell::testing
