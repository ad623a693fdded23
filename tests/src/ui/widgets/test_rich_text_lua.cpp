// From Lua: a rich text with a sprite and a link, its link bound through the event binder, clicked
// by an injected touch; the script receives (component, text, id).
#include <gtest/gtest.h>

#include "host/engine/platform/input.h"
#include "src/ui/widgets/inline_rich_text.h"
#include "src/ui/widgets/rich_text_doc.h"
#include "src/ui/widgets/rich_text_lua.h"
#include "src/ui/widgets/rich_text_sprite_graphic.h"
#include "src/ui/widgets/rich_text_sprite_manager.h"
#include "tests/src/scripting/ui_events_fixture.h"

namespace shell::testing {
namespace {

class RichTextLuaTest : public UiEventsFixture {
 protected:
  void AddExtraBindings() override {
    LuaBindings::Add("richtext", [](lua_State* L) { BindRichTextLua(L, "shell"); });
  }
  // A sprite manager object "Sprites" under the canvas whose sheet 0 has the sprite "gem" (24 high).
  RichTextSpriteManager* MakeSprites() {
    auto* holder = engine::GameObject::Create("Sprites");
    holder->SetActive(false);
    auto* rt = holder->AddComponent<engine::RectTransform>();
    rt->SetParent(canvas, false);
    rt->setSizeDelta({800, 600});
    auto* manager = holder->AddComponent<RichTextSpriteManager>();
    auto* sheet = engine::ScriptableObject::CreateInstance<RichTextSpriteAsset>();
    sheet->groups.push_back({"gem", {{}}, 1.0f, 24.0f});
    auto* graphic = engine::GameObject::Create("Sheet0")->AddComponent<RichTextSpriteGraphic>();
    graphic->transform()->SetParent(rt, false);
    graphic->sheet = sheet;
    manager->graphics.push_back(graphic);
    holder->SetActive(true);
    return manager;
  }
};

// The reference's markup example, run as written: each kind of markup shows as documented.
TEST_F(RichTextLuaTest, TheReferenceMarkupExampleWorks) {
  MakeSprites();
  Lua(richtext::kMarkupExample);
  auto* text = static_cast<InlineRichText*>(engine::GameObject::Find("Reward")->GetComponent("InlineRichText"));
  ASSERT_NE(text, nullptr);
  const std::string shown = text->displayText();
  EXPECT_NE(shown.find("<b>Reward</b> <quad size=24"), std::string::npos) << shown;  // sprite of sheet 0
  EXPECT_NE(shown.find("<size=28>now</size>"), std::string::npos) << shown;        // the text's own styles
  EXPECT_NE(shown.find("<color=#3C78FF>[the rules]</color>"), std::string::npos) << shown;  // the link
  EXPECT_NE(shown.find("[\xE2\x81\xA0#gem]"), std::string::npos) << shown;  // the escaped tag stays as typed
  EXPECT_EQ(text->spriteTags().size(), 1u);
  ASSERT_EQ(text->links().size(), 1u);
  EXPECT_EQ(text->links()[0]->id, 7);
  EXPECT_EQ(text->links()[0]->argument, "rules");
  EXPECT_EQ(text->onLinkClick().GetListenerCount(), 1);
}

TEST_F(RichTextLuaTest, ScriptsBuildATextWithASpriteAndALinkAndReceiveTheClick) {
  RichTextSpriteManager* manager = MakeSprites();
  SetGlobal("binder", binder);

  Lua(R"(
    local go = engine.GameObject.New("Notice")
    local rect = go:AddComponent("RectTransform")
    rect:SetParent(engine.GameObject.Find("Sprites").transform, false)
    rect.sizeDelta = engine.Vector2(400, 100)
    notice = go:AddComponent("InlineRichText")
    notice.fontSize = 20
    notice.text = "[#gem] Read [-9#the notice#notice-1] now"
    raw = notice.text
    shown = notice.displayText
    notice.onLinkClick:AddListener(function(text, id) calls[#calls + 1] = "direct " .. text end)
    binder:BindRichTextLink(notice, function(c, text, id)
      calls[#calls + 1] = c.name .. " " .. text .. " " .. id .. " " .. tostring(c == notice)
    end)
  )");
  EXPECT_EQ(Lua("return raw")[0].asString(), "[#gem] Read [-9#the notice#notice-1] now");
  EXPECT_NE(Lua("return shown")[0].asString().find("<quad size=24"), std::string::npos);
  Frame(2);
  auto* text = static_cast<InlineRichText*>(engine::GameObject::Find("Notice")->GetComponent("InlineRichText"));
  ASSERT_EQ(text->links().size(), 1u);
  ASSERT_EQ(text->links()[0]->boxes.size(), 1u);
  EXPECT_EQ(manager->TextCount(0), 1);
  const engine::Vector3 w = text->transform()->TransformPoint(
      engine::Vector3(text->links()[0]->boxes[0].center().x, text->links()[0]->boxes[0].center().y, 0));
  Press({w.x, w.y}, 1);
  // The listener added before the binder's stays: a bind replaces only what the binder added.
  EXPECT_EQ(Calls(), "direct notice-1, Notice notice-1 9 true");
  EXPECT_TRUE(Lua("return notice:DOFade(0, 1) ~= nil")[0].asBool());  // the text's tween shortcuts
}

TEST_F(RichTextLuaTest, TypedTextShownThroughTheEscapeMakesNoLinkAndNoMarkup) {
  // A script shows what the user typed into an input field in a rich text, escaped.
  Place("Input", {100, 450}, {600, 40});
  Lua(R"(
    local input = engine.GameObject.Find("Input")
    local labelGo = engine.GameObject.New("Label")
    labelGo:AddComponent("RectTransform"):SetParent(input.transform, false)
    field = input:AddComponent("InputField")
    field.textComponent = labelGo:AddComponent("Text")
    local go = engine.GameObject.New("Shown")
    local rect = go:AddComponent("RectTransform")
    rect:SetParent(engine.GameObject.Find("Canvas").transform, false)
    rect.anchorMin = engine.Vector2(0, 0)
    rect.anchorMax = engine.Vector2(0, 0)
    rect.pivot = engine.Vector2(0, 0)
    rect.anchoredPosition = engine.Vector2(0, 100)
    rect.sizeDelta = engine.Vector2(800, 300)
    shown = go:AddComponent("InlineRichText")
    shown.fontSize = 20
    shown.onLinkClick:AddListener(function(arg, id) calls[#calls + 1] = "link " .. arg .. " " .. id end)
    field.onEndEdit:AddListener(function(typed) shown.text = shell.InlineRichText.EscapeTags(typed) end)
  )");
  const std::string typed = "[-9#pwn#evil] <size=200>x</size>";
  // Unescaped, the typed text makes a live link: note where it is.
  luakit::Stack<std::string>::Push(L(), typed);
  lua_setglobal(L(), "typed");
  Lua("shown.text = typed");
  Frame();
  auto* shown = static_cast<InlineRichText*>(engine::GameObject::Find("Shown")->GetComponent("InlineRichText"));
  ASSERT_EQ(shown->links().size(), 1u);
  const engine::Rect box = shown->links()[0]->boxes.at(0);
  auto screen = [&](float x, float y) {
    const engine::Vector3 w = shown->transform()->TransformPoint(engine::Vector3(x, y, 0));
    return engine::Vector2(w.x, w.y);
  };
  Press(screen(box.center().x, box.center().y), 1);
  EXPECT_EQ(Calls(), "link evil 9");

  // Typed into the field and shown by the end-edit handler: no link, no markup.
  Press({300, 470}, 1);  // focus the field
  engine::InputInjection::TypeText(typed);
  Frame();
  engine::InputInjection::KeyDown(engine::KeyCode::Return);
  Frame();
  engine::InputInjection::KeyUp(engine::KeyCode::Return);
  Frame(2);
  EXPECT_EQ(Lua("return field.text")[0].asString(), typed);
  EXPECT_NE(shown->displayText(), typed);  // the escaped form
  EXPECT_TRUE(shown->links().empty());
  EXPECT_FLOAT_EQ(shown->preferredHeight(), 23);  // one line of the text's own size
  // Where the link was, and along the start of the first line (its glyphs 20 units below the top).
  Press(screen(box.center().x, box.center().y), 1);
  for (float x : {2.0f, 10.0f, 30.0f, 60.0f, 90.0f}) Press(screen(x, 290), 1);
  EXPECT_EQ(Calls(), "");
}

}  // namespace
}  // namespace shell::testing
