#include "host/engine/ui/ui_lua.h"
#include "host/engine/ui/unity_event_lua.h"
#include "host/luakit/luakit.h"
#include "src/ui/widgets/inline_rich_text.h"
#include "src/ui/widgets/rich_text_lua.h"

namespace shell {

namespace {
std::string DisplayText(const InlineRichText& t) { return t.displayText(); }
RichTextLinkEvent& LinkEvent(InlineRichText& t) { return t.onLinkClick(); }
void SetLinkEvent(InlineRichText& t, const RichTextLinkEvent& e) { t.onLinkClick() = e; }
float PreferredWidth(const InlineRichText& t) { return t.preferredWidth(); }
float PreferredHeight(const InlineRichText& t) { return t.preferredHeight(); }
std::string EscapeTags(const std::string& typed) { return InlineRichText::EscapeTags(typed); }
}  // namespace

void BindRichTextLua(lua_State* L, const char* moduleName) {
  luakit::Module m(L, moduleName);
  engine::lua::BindUnityEvent<RichTextLinkEvent>(m, "RichTextLinkEvent");
  m.Class<InlineRichText, engine::Text>("InlineRichText")
      .Property<&DisplayText>("displayText")
      .Property<&PreferredWidth>("preferredWidth")
      .Property<&PreferredHeight>("preferredHeight")
      .Property<&LinkEvent, &SetLinkEvent>("onLinkClick")
      .Method<&InlineRichText::OnPointerClick>("OnPointerClick")
      .Static<&EscapeTags>("EscapeTags");
}

}  // namespace shell
