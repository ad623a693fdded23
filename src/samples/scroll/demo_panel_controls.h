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
#include "src/samples/scroll/demo_count_controls.h"
#include "src/samples/scroll/demo_data_source.h"
#include "src/samples/scroll/names.h"
#include "src/ui/scroll/recycled_grid_view.h"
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

// The record i of the scene's DemoDataSource; none without one or outside the records.
DemoItemRecord* RecordAt(int i);

// The list's item callback for a panel: the panel's OnGetItemByIndex(view, index) while the panel
// lives, none once it is gone.
template <class Panel>
std::function<RecycledListItem*(RecycledListView*, int)> ListItems(Panel* panel) {
  return [self = engine::Ref<Panel>(panel)](RecycledListView* view, int index) -> RecycledListItem* {
    Panel* p = self.get();
    return p ? p->OnGetItemByIndex(view, index) : nullptr;
  };
}
// The grid's item callback for a panel, the same way (OnGetItemByIndex(view, index, row, column)).
template <class Panel>
std::function<RecycledGridItem*(RecycledGridView*, int, int, int)> GridItems(Panel* panel) {
  return [self = engine::Ref<Panel>(panel)](RecycledGridView* view, int index, int row,
                                            int column) -> RecycledGridItem* {
    Panel* p = self.get();
    return p ? p->OnGetItemByIndex(view, index, row, column) : nullptr;
  };
}

// Finds the standard count controls by their object names.
void FindCountControls(DemoCountControls& controls);

// Finds the standard count controls and wires the buttons to the panel's OnJumpClicked,
// OnAddClicked, OnSetCountClicked and OnBackClicked.
template <class Panel>
void WireCountControls(Panel* panel) {
  FindCountControls(*panel);
  OnClick(panel->JumpButton.get(), panel, &Panel::OnJumpClicked);
  OnClick(panel->AddButton.get(), panel, &Panel::OnAddClicked);
  OnClick(panel->SetCountButton.get(), panel, &Panel::OnSetCountClicked);
  OnClick(panel->BackButton.get(), panel, &Panel::OnBackClicked);
}

// An item of the pool `prefabName` and its script of type Script (none when the item has no such
// script): Init runs once per pooled object, guarded by the prepared flag. No item when the pool
// gives none.
template <class Script>
RecycledListItem* PreparedRow(RecycledListView* view, std::string_view prefabName, Script*& script) {
  script = nullptr;
  RecycledListItem* item = view->NewItemByPrefab(std::string(prefabName));
  if (!item) return nullptr;
  script = item->GetComponent<Script>();
  if (!item->IsPrepared()) {
    item->SetIsPrepared(true);
    if (script) script->Init();
  }
  return item;
}

// An item of the pool `prefabName` for record i with its script of type Script: Init once per
// pooled object (guarded by the prepared flag), then SetItemData(record, i). None for an index
// outside the records or a missing record.
template <class Script>
RecycledListItem* RecordRow(RecycledListView* view, int i, std::string_view prefabName) {
  DemoDataSource* source = DemoDataSource::Instance();
  if (!view || !source || i < 0 || i >= source->Count()) return nullptr;
  DemoItemRecord* record = source->GetItemByIndex(i);
  if (!record) return nullptr;
  Script* script = nullptr;
  RecycledListItem* item = PreparedRow(view, prefabName, script);
  if (script) script->SetItemData(*record, i);
  return item;
}

// A grid item of the pool `prefabName` for record `index` with its script of type Script: Init
// once per pooled object (guarded by InitDone), then SetItemData(record, index, row, column). None
// for a missing record.
template <class Script>
RecycledGridItem* RecordCell(RecycledGridView* view, int index, int row, int column, std::string_view prefabName) {
  DemoItemRecord* record = RecordAt(index);
  if (!record || !view) return nullptr;
  RecycledGridItem* item = view->NewItemFromPool(std::string(prefabName));
  if (!item) return nullptr;
  auto* script = item->GetComponent<Script>();
  if (!item->InitDone) {
    item->InitDone = true;
    if (script) script->Init();
  }
  if (script) script->SetItemData(*record, index, row, column);
  return item;
}

// Shows record k in a cell of a row of records: activates and fills the cell; false (the cell is
// left for the caller to hide) when there is no such record.
template <class Cell>
bool ShowRecordCell(Cell* cell, int k) {
  DemoItemRecord* record = RecordAt(k);
  if (!record) return false;
  cell->gameObject()->SetActive(true);
  cell->SetItemData(*record, k);
  return true;
}

}  // namespace shell::demo_panel
