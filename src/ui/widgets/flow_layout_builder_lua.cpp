/*
 * Exposes the flow layout builder to Lua scripts. A script creates a builder, adds objects and
 * text runs, and then calls Rebuild, which does the placing; the add calls alone only fill the
 * list. The small free functions give each C++ overload and default argument a fixed signature
 * that the binding can list, and several of them can stand under one Lua name. They forward to the
 * builder and keep no state of their own.
 */
#include <optional>

#include "host/kits/kits_lua.h"
#include "host/luakit/luakit.h"
#include "src/ui/widgets/flow_layout_builder.h"
#include "src/ui/widgets/widgets_lua.h"

namespace shell {

namespace {
using B = FlowLayoutBuilder;
// A null object is passed on as it is; AddRect logs it and adds nothing.
void AddObject(B& b, engine::GameObject* go) { b.AddRect(go); }
void AddRectT(B& b, engine::RectTransform* rt) { b.AddRect(rt); }
// A run added with text and size alone is white, without underline or click function.
void AddText2(B& b, const std::string& text, int size) { b.AddText(text, size); }
void AddText3(B& b, const std::string& text, engine::Color c, int size) { b.AddText(text, c, size); }
void AddText4(B& b, const std::string& text, engine::Color c, int size, bool underline) {
  b.AddText(text, c, size, underline);
}
// When the function reference is not valid, the run gets a null slot and its segments get no
// button. A valid one is moved into a slot, which the item keeps and the buttons of all its
// segments then use.
void AddText5(B& b, const std::string& text, engine::Color c, int size, bool underline, luakit::LuaFunctionRef fn) {
  b.AddText(text, c, size, underline, fn.valid() ? LuaSlot::Of(std::move(fn)) : nullptr);
}
// A missing or nil argument means left. True has an effect only when the layout ends up with a
// single row.
void Rebuild(B& b, std::optional<bool> alignRight) { b.Rebuild(alignRight.value_or(false)); }
// Read through a function so that the binding can offer the limit as read-only: Awake measures it,
// and scripts cannot set it through this property.
float WidthLimit(const B& b) { return b.widthLimit; }
}  // namespace

void BindFlowLayoutLua(lua_State* L, const char* moduleName) {
  luakit::Module m(L, moduleName);
  kits::lua::AddComponentShortcuts(m.Class<B, engine::MonoBehaviour>(
                                       "FlowLayoutBuilder",
                                       {"Lays UI objects and runs of text out left to right in rows that wrap, like words in a paragraph; text can be underlined and clickable.",
                                        {},
                                        "local flow = shell.FlowLayoutBuilder.Create(300)\n"
                                        "flow.transform:SetParent(canvas.transform, false)\n"
                                        "flow:AddText(\"Read the \", 20)\n"
                                        "flow:AddText(\"rules\", engine.Color(0, 0, 1, 1), 20, true, function() openRules() end)\n"
                                        "flow:AddRect(iconObject)\n"
                                        "flow:Rebuild()"}))
      .Static<&B::Create>("Create", {"Makes a new root object with a wrapping builder.", {"width: the row width in pixels", "-> the builder"}})
      .Static<&B::LoadTextPrefab>("LoadTextPrefab", "Asks the bundle store for the shared text prefab the text runs use (nothing without a store).")
      .Method<&AddObject, &AddRectT>("AddRect", {"Adds a UI object as the next item.", {"object: a GameObject with a RectTransform", "|", "rect: its RectTransform"}})
      .Method<&AddText2, &AddText3, &AddText4, &AddText5>(
          "AddText", {"Adds a run of text, cut into per-row segments at the next Rebuild.",
                      {"text: the text", "fontSize: in points", "|", "text: the text", "color: its colour", "fontSize: in points", "|",
                       "text: the text", "color: its colour", "fontSize: in points", "underline: draw an underline", "|",
                       "text: the text", "color: its colour", "fontSize: in points", "underline: draw an underline",
                       "onClick?: called with no arguments when a segment of the run is clicked"}})
      .Method<&B::GetMaxWidth>("GetMaxWidth", {"The width of the widest row of the last layout.", {"-> pixels"}})
      .Method<&Rebuild>("Rebuild", {"Places the rows and sets the container's height to theirs (waits for the text prefab when it has not loaded).",
                                    {"alignRight?: align the rows to the right (nil: left)"}})
      .Property<&B::Container>("Container", "The rect the items are placed in.")
      .ReadOnly<&WidthLimit>("widthLimit", "The row width: the rect's width when the builder woke.")
      .Property<&B::wrap>("wrap", "Whether rows wrap at the width limit (true).")
      .Property<&B::maxItemCount>("maxItemCount", "The most items kept; the oldest are destroyed at the next Rebuild (0: no limit).")
      .Property<&B::widestRow>("widestRow", "The width of the widest row of the last layout.")
      .Property<&B::note>("note", "A label for the script's own use (\"flow\").");
}

}  // namespace shell
