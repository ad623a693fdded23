/*
 * Exposes the rich text class and its link event to Lua under one module. Free functions in an
 * unnamed namespace adapt accessors that return references or take string views to the signatures
 * the bindings use. No markup is parsed here: each call goes straight to the bound object or to
 * its static escape function.
 */
#include "host/engine/ui/ui_lua.h"
#include "host/engine/ui/unity_event_lua.h"
#include "host/luakit/luakit.h"
#include "src/ui/widgets/inline_rich_text.h"
#include "src/ui/widgets/rich_text_doc.h"
#include "src/ui/widgets/rich_text_lua.h"

namespace shell {

namespace {
// Returns a copy, so a script keeps the string it read even after a later parse rewrites the
// text's own buffer.
std::string DisplayText(const InlineRichText& t) { return t.displayText(); }
RichTextLinkEvent& LinkEvent(InlineRichText& t) { return t.onLinkClick(); }
// Assigns into the event the text owns instead of replacing the object, so the pointer that
// linkClickEvent() gave out still points to the event that clicks raise.
void SetLinkEvent(InlineRichText& t, const RichTextLinkEvent& e) { t.onLinkClick() = e; }
float PreferredWidth(const InlineRichText& t) { return t.preferredWidth(); }
float PreferredHeight(const InlineRichText& t) { return t.preferredHeight(); }
std::string EscapeTags(const std::string& typed) { return InlineRichText::EscapeTags(typed); }
}  // namespace

// The event class is bound ahead of the property that hands out its instances. displayText gets a
// getter and no setter because it is derived from the raw text.
void BindRichTextLua(lua_State* L, const char* moduleName) {
  luakit::Module m(L, moduleName);
  engine::lua::BindUnityEvent<RichTextLinkEvent>(m, "RichTextLinkEvent");
  m.Class<InlineRichText, engine::Text>(
       "InlineRichText", {"A text with inline sprites from sprite sheets and clickable links, written as markup in `text`.", {},
                          richtext::kMarkupExample, richtext::kMarkupDoc})
      .Property<&DisplayText>("displayText", "What is drawn: the text with its tags turned into sprite quads and link styling.")
      .Property<&PreferredWidth>("preferredWidth", "The width the display text needs (clamped to the current width unless it overflows).")
      .Property<&PreferredHeight>("preferredHeight", "The height the display text needs (clamped to the current height unless it overflows).")
      .Property<&LinkEvent, &SetLinkEvent>("onLinkClick", "The event raised with (argument, id) when a link of the text is clicked.")
      .Method<&InlineRichText::OnPointerClick>("OnPointerClick", {"Handles a click: raises onLinkClick for the first link whose box holds the point.",
                                                                  {"eventData: the pointer event (its position is read)"}})
      .Static<&EscapeTags>("EscapeTags", {"Text a player typed, made safe to show as it was typed: no `[` in it can start a tag.",
                                          {"typed: the text", "-> the text with U+2060 (word joiner) after every `[`"}});
}

}  // namespace shell
