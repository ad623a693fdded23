#pragma once
// Lua exports of the rich text: InlineRichText (text, displayText, preferred sizes, the
// link-click event onLinkClick, OnPointerClick; the Text class's members and tween shortcuts by
// inheritance) and its event type RichTextLinkEvent, under the shell's module. The engine's UI
// exports must be bound first.

#include "host/luakit/lua_api.h"

namespace shell {

void BindRichTextLua(lua_State* L, const char* moduleName);

}  // namespace shell
