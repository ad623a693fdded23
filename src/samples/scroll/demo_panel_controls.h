#pragma once
// What the demo panels share besides their counting rules: finding a control by its object name,
// reading a number input, wiring a click, going back to the menu, the record count of the scene's
// data source and the item callback of a list that shows one DemoDataSource record per row.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/engine/core/game_object.h"
#include "host/engine/core/object.h"
#include "host/engine/ui/selectable.h"
#include "src/samples/scroll/demo_data_source.h"
#include "src/ui/scroll/recycled_list_item.h"
#include "src/ui/scroll/recycled_list_view.h"

namespace shell::demo_panel {

// The component T of the scene's active object of that name; none when either is missing.
template <class T>
T* FindControl(std::string_view objectName) {
  engine::GameObject* go = engine::GameObject::Find(objectName);
  return go ? go->GetComponent<T>() : nullptr;
}
inline engine::Button* FindButton(std::string_view objectName) { return FindControl<engine::Button>(objectName); }
inline engine::InputField* FindInput(std::string_view objectName) {
  return FindControl<engine::InputField>(objectName);
}

// The input's whole text as a decimal 32-bit integer; none without an input or when it does not
// parse.
std::optional<int> ReadInt(const engine::InputField* input);

// Adds a click listener (nothing for a missing button).
void OnClick(engine::Button* button, std::function<void()> action);
// A click action that calls the panel's handler while the panel lives (nothing once it is gone).
template <class Panel>
std::function<void()> Call(Panel* panel, void (Panel::*handler)()) {
  return [self = engine::Ref<Panel>(panel), handler] {
    if (Panel* p = self.get()) (p->*handler)();
  };
}
// Adds one click listener that runs `action` on the panel while it lives.
template <class Panel>
void OnClick(engine::Button* button, Panel* panel, void (Panel::*action)()) {
  OnClick(button, Call(panel, action));
}
// A button whose click runs the action with the input's number, and does nothing when the input
// does not parse.
void OnClickWithNumber(engine::Button* button, engine::InputField* input, std::function<void(int)> action);

// Loads the menu scene in single mode (in a later frame: the clicked button goes with its scene).
void BackToMenu();
// The back button: its click opens the menu scene.
void OnClickBack(engine::Button* button);

// The record count of the scene's DemoDataSource (0 without one).
int RecordCount();

// An item of the pool `prefabName` for record i with its script of type Script: Init once per
// pooled object (guarded by the prepared flag), then SetItemData(record, i). None for an index
// outside the records or a missing record.
template <class Script>
RecycledListItem* RecordRow(RecycledListView* view, int i, std::string_view prefabName) {
  DemoDataSource* source = DemoDataSource::Instance();
  if (!view || !source || i < 0 || i >= source->Count()) return nullptr;
  DemoItemRecord* record = source->GetItemByIndex(i);
  if (!record) return nullptr;
  RecycledListItem* item = view->NewItemByPrefab(std::string(prefabName));
  if (!item) return nullptr;
  Script* script = item->GetComponent<Script>();
  if (!item->IsPrepared()) {
    item->SetIsPrepared(true);
    if (script) script->Init();
  }
  if (script) script->SetItemData(*record, i);
  return item;
}

}  // namespace shell::demo_panel
