#include <optional>

#include "host/kits/kits_lua.h"
#include "host/luakit/luakit.h"
#include "src/ui/widgets/flow_layout_builder.h"
#include "src/ui/widgets/widgets_lua.h"

namespace shell {

namespace {
using B = FlowLayoutBuilder;
void AddObject(B& b, engine::GameObject* go) { b.AddRect(go); }
void AddRectT(B& b, engine::RectTransform* rt) { b.AddRect(rt); }
void AddText2(B& b, const std::string& text, int size) { b.AddText(text, size); }
void AddText3(B& b, const std::string& text, engine::Color c, int size) { b.AddText(text, c, size); }
void AddText4(B& b, const std::string& text, engine::Color c, int size, bool underline) {
  b.AddText(text, c, size, underline);
}
void AddText5(B& b, const std::string& text, engine::Color c, int size, bool underline, luakit::LuaFunctionRef fn) {
  b.AddText(text, c, size, underline, fn.valid() ? LuaSlot::Of(std::move(fn)) : nullptr);
}
void Rebuild(B& b, std::optional<bool> alignRight) { b.Rebuild(alignRight.value_or(false)); }
float WidthLimit(const B& b) { return b.widthLimit; }
}  // namespace

void BindFlowLayoutLua(lua_State* L, const char* moduleName) {
  luakit::Module m(L, moduleName);
  kits::lua::AddComponentShortcuts(m.Class<B, engine::MonoBehaviour>("FlowLayoutBuilder"))
      .Static<&B::Create>("Create")
      .Static<&B::LoadTextPrefab>("LoadTextPrefab")
      .Method<&AddObject, &AddRectT>("AddRect")
      .Method<&AddText2, &AddText3, &AddText4, &AddText5>("AddText")
      .Method<&B::GetMaxWidth>("GetMaxWidth")
      .Method<&Rebuild>("Rebuild")
      .Property<&B::Container>("Container")
      .ReadOnly<&WidthLimit>("widthLimit")
      .Property<&B::wrap>("wrap")
      .Property<&B::maxItemCount>("maxItemCount")
      .Property<&B::widestRow>("widestRow")
      .Property<&B::note>("note");
}

}  // namespace shell
