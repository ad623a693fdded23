// The button, toggle and text binders: the key a button's name gives (a table), a bound button
// reporting its key to the fixed Lua function (not while disabled; a failing function is
// reported), a name without the suffix, the toggle's target shown while it is off (also at later
// changes while the binder is enabled), and the blanks of a text replaced in one pass.
#include <gtest/gtest.h>

#include <string>

#include "host/engine/core/log.h"
#include "host/engine/ui/selectable.h"
#include "host/engine/ui/text.h"
#include "src/ui/scroll/recycled_scroll_rect_lua.h"
#include "src/ui/widgets/button_auto_binder.h"
#include "src/ui/widgets/script_components_lua.h"
#include "src/ui/widgets/script_widget_names.h"
#include "src/ui/widgets/text_blank_replacer.h"
#include "src/ui/widgets/toggle_active_binder.h"
#include "tests/src/scripting/ui_events_fixture.h"

namespace shell::testing {
namespace {

TEST(ButtonAutoBinderKey, IsTheNameWithEverySuffixReplaced) {
  struct Case {
    const char* name;
    const char* key;
  };
  const Case cases[] = {
      {"Login_btn", "Login"},      {"Shop_btn_btn", "Shop"}, {"a_btnb_btn", "ab"},
      {"_btn", ""},                {"Login", ""},            {"Login_btn ", ""},
      {"Login_BTN", ""},           {"x_btn_y", ""},  // the suffix must end the name
  };
  for (const Case& c : cases) EXPECT_EQ(ButtonAutoBinder::KeyOf(c.name), c.key) << c.name;
}

class BindersTest : public UiEventsFixture {
 protected:
  void AddExtraBindings() override {
    LuaBindings::Add("scrollrect", [](lua_State* L) { BindRecycledScrollRectLua(L, "shell"); });
    LuaBindings::Add("scriptwidgets", [](lua_State* L) { BindScriptComponentsLua(L, "shell"); });
  }
  void SetUp() override {
    UiEventsFixture::SetUp();
    logId_ = engine::Logger::Instance().AddMainThreadCallback([this](std::string_view m, std::string_view, engine::LogType t) {
      if (t == engine::LogType::Warning || t == engine::LogType::Error || t == engine::LogType::Exception)
        logs.emplace_back(m);
    });
    // The looked-up function stays the same; it hands the click to `onClick`, which tests replace.
    Lua(std::string(script_widgets::kButtonLuaModule) + " = { " + script_widgets::kButtonLuaFunction +
        " = function(key, n) return onClick(key, n) end }\n"
        "function onClick(key, n) calls[#calls + 1] = type(key) .. ' ' .. key .. ' ' .. n .. ' ' .. tostring(n == 1) end");
  }
  void TearDown() override {
    engine::Logger::Instance().RemoveMainThreadCallback(logId_);
    UiEventsFixture::TearDown();
  }
  std::vector<std::string> logs;

 private:
  int logId_ = 0;
};

TEST_F(BindersTest, AButtonNamedWithTheSuffixReportsItsKeyUnlessDisabled) {
  engine::RectTransform* rect = Place("Start_btn_btn", {100, 100}, {200, 80});
  auto* binder = rect->gameObject()->AddComponent<ButtonAutoBinder>();
  Frame();
  auto* button = rect->gameObject()->GetComponent<engine::Button>();
  ASSERT_NE(button, nullptr);  // added by the binder
  EXPECT_EQ(binder->button.get(), button);
  Press(Centre(*rect), 1);
  EXPECT_EQ(Calls(), "string Start 1 true");

  SetGlobal("binder", binder);
  Lua("binder:SetEnabled(false)");
  Press(Centre(*rect), 1);
  EXPECT_EQ(Calls(), "");
  Lua("binder:SetEnabled(true)");
  rect->gameObject()->setName("Renamed_btn");  // the key was taken at start
  button->onClick().Invoke();
  EXPECT_EQ(Calls(), "string Start 1 true");
  EXPECT_TRUE(logs.empty());

  // A failing Lua function is reported; the button goes on working.
  Lua("onClick = function(key) error('no handler for ' .. key) end");
  button->onClick().Invoke();
  Frame();  // the log reaches its main-thread listeners in the frame
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_NE(logs[0].find("no handler for Start"), std::string::npos) << logs[0];
  Lua("onClick = function(key, n) calls[#calls + 1] = key end");
  button->onClick().Invoke();
  EXPECT_EQ(Calls(), "Start");
}

TEST_F(BindersTest, ANameWithoutTheSuffixWarnsOnceAndBindsNothing) {
  engine::RectTransform* rect = Place("Start", {100, 100}, {200, 80});
  auto* existing = rect->gameObject()->AddComponent<engine::Button>();
  rect->gameObject()->AddComponent<ButtonAutoBinder>();
  Frame(2);
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_NE(logs[0].find("Start"), std::string::npos);
  existing->onClick().Invoke();
  EXPECT_EQ(Calls(), "");
}

TEST_F(BindersTest, TheToggleShowsItsTargetWhileOffAndStopsWhenTheBinderIsDisabled) {
  for (bool on : {true, false}) {
    engine::GameObject* target = engine::GameObject::Create("Target");
    engine::GameObject* go = engine::GameObject::Create("Toggle");
    go->SetActive(false);
    go->AddComponent<engine::RectTransform>();
    auto* toggle = go->AddComponent<engine::Toggle>();
    toggle->SetIsOnWithoutNotify(on);
    auto* binder = go->AddComponent<ToggleActiveBinder>();
    binder->target = target;
    go->SetActive(true);
    Frame();
    EXPECT_EQ(target->activeSelf(), !on) << on;
    toggle->setIsOn(!on);
    EXPECT_EQ(target->activeSelf(), on) << on;
    binder->setEnabled(false);
    toggle->setIsOn(on);
    EXPECT_EQ(target->activeSelf(), on) << on;  // unwired
    binder->setEnabled(true);                   // wired again, state applied
    EXPECT_EQ(target->activeSelf(), !on) << on;
  }
}

TEST_F(BindersTest, TheBlanksOfATextAreReplacedAtTheNextVertexUpdateInOnePass) {
  auto* text = Place("Label", {0, 0}, {300, 40})->gameObject()->AddComponent<engine::Text>();
  auto* replacer = text->gameObject()->AddComponent<TextBlankReplacer>();
  Frame();
  text->setText("two words");
  EXPECT_EQ(text->text(), std::string("two") + script_widgets::kBlankReplacement + "words");
  text->setText("joined");
  EXPECT_EQ(text->text(), "joined");

  // A replacement that itself holds a blank is applied once, not again and again.
  replacer->replacement = " + ";
  text->setText("a b");
  EXPECT_EQ(text->text(), "a + b");
  text->SetVerticesDirty();
  EXPECT_EQ(text->text(), "a + b");
  text->setText("c d");
  EXPECT_EQ(text->text(), "c + d");
}

}  // namespace
}  // namespace shell::testing
