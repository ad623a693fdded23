#pragma once
// What the demo panels share besides their counting rules: finding a control by its object name,
// reading a number input, wiring a click, going back to the menu, and the item callback of a list
// that shows one DemoDataSource record per row.

#include <functional>
#include <optional>
#include <string_view>

#include "host/engine/core/object.h"
#include "host/engine/ui/selectable.h"
#include "src/samples/scroll/demo_data_source.h"
#include "src/ui/scroll/recycled_list_item.h"
#include "src/ui/scroll/recycled_list_view.h"

namespace shell::demo_panel {

// The Button / InputField on the active scene object of that name; none when there is none.
engine::Button* FindButton(std::string_view objectName);
engine::InputField* FindInput(std::string_view objectName);

// Adds a click listener (nothing for a missing button).
void OnClick(engine::Button* button, std::function<void()> action);

// A click action that calls the panel's handler while the panel lives.
template <class T>
std::function<void()> Call(T* panel, void (T::*handler)()) {
  return [self = engine::Ref<T>(panel), handler] {
    if (T* p = self.get()) (p->*handler)();
  };
}

// The input's text as a 32-bit integer; none for a missing input or a text that does not parse.
std::optional<int> ReadInt(const engine::Ref<engine::InputField>& input);

// Loads the menu scene in single mode (in a later frame: the clicked button goes with its scene).
void BackToMenu();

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
