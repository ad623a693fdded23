/*
 * Answers a recycled list's questions about its cells by calling Lua functions. Init stores the
 * functions and the count, Start registers the adapter with the list, and from then on the list
 * asks for the count, sizes and cells. Failures while answering the list are caught and logged per
 * cell, so they do not unwind into its layout; misuse by a calling script, such as a missing list,
 * is thrown instead. Indices are shifted by one on the way to Lua and back.
 */
#include "src/ui/widgets/lua_list_adapter.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/engine/core/game_object.h"
#include "host/engine/core/log.h"
#include "host/engine/core/type_registry.h"
#include "host/luakit/lua_error.h"
#include "host/luakit/stack.h"
#include "src/ui/scroll/recycled_cell.h"
#include "src/ui/scroll/recycled_scroll_rect.h"
#include "src/ui/widgets/script_widget_names.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(LuaListAdapter, script_widgets::kLuaListAdapterType, engine::MonoBehaviour) {
  t.Field("scrollList", &LuaListAdapter::scrollList);
}

namespace {

// `index` is already 1-based here. The message ends by saying the cell was skipped, which is why a
// failing fill function, whose cell is kept, builds its own message.
void LogCellError(const char* function, int index, const std::string& reason) {
  engine::Debug::LogError(std::string(script_widgets::kAdapterErrorPrefix) + function + script_widgets::kAdapterErrorAt +
                          std::to_string(index) + ": " + reason + script_widgets::kAdapterCellSkipped);
}

// The largest int is returned unchanged because adding 1 to it would overflow, which is undefined
// for signed integers.
int LuaIndex(int index) {
  return index == std::numeric_limits<int>::max() ? index : index + 1;
}

}  // namespace

// The adapter registers itself only here, so the list has to be assigned before Start runs.
void LuaListAdapter::Start() {
  if (RecycledScrollRect* list = scrollList.get()) list->SetDataSource(this);
}

void LuaListAdapter::Init(luakit::LuaFunctionRef fill, luakit::LuaFunctionRef prefab, luakit::LuaFunctionRef size,
                          int cellCount) {
  // Both checks come before the first assignment, so a rejected call leaves the earlier functions
  // and count in place. An empty fill function passes, and so does a count of 0.
  if (!prefab.valid() || !size.valid()) throw std::invalid_argument(script_widgets::kAdapterFunctionsMissing);
  if (cellCount < 0) throw std::invalid_argument(script_widgets::kAdapterNegativeCount);
  fillFunction = std::move(fill);
  prefabFunction = std::move(prefab);
  sizeFunction = std::move(size);
  count = cellCount;
}

RecycledScrollRect& LuaListAdapter::RequireList() const {
  RecycledScrollRect* list = scrollList.get();
  if (!list) throw std::logic_error(script_widgets::kAdapterListMissing);
  return *list;
}

void LuaListAdapter::Refill() { RequireList().Refill(0); }

void LuaListAdapter::Clear() { RequireList().ClearCells(); }

void LuaListAdapter::ScrollTo(int index) {
  RecycledScrollRect& list = RequireList();
  // Script index 1 becomes data index 0. The immediate curve and zero duration make it a jump,
  // with nothing to call on completion.
  list.ScrollToIndex(index - 1, /*viewportOffset=*/0, /*cellOffset=*/0, /*withSpacing=*/true, EaseCurve::Immediate,
                     /*duration=*/0, /*completion=*/{}, RecycledScrollRect::LoopTargetRule::Nearest);
}

int LuaListAdapter::GetCount(RecycledScrollRect*) const { return count; }

float LuaListAdapter::GetCellSize(RecycledScrollRect*, int index) {
  const int at = LuaIndex(index);
  try {
    // Thrown inside the try so that a missing function takes the same path as a failing one:
    // logged, size 0.
    if (!sizeFunction.valid()) throw std::logic_error("no size function is set");
    std::vector<luakit::LuaValue> results = sizeFunction.CallV({luakit::LuaValue(at)});
    // Only the first result counts. The type is tested before conversion, so a string such as "80"
    // is refused.
    if (results.empty() || (results[0].type() != luakit::LuaValue::Type::Number &&
                            results[0].type() != luakit::LuaValue::Type::Int64)) {
      LogCellError(script_widgets::kSizeFunctionName, at, script_widgets::kAdapterNotANumber);
      return 0;
    }
    const double size = results[0].asNumber();
    // NaN would pass the negative test below, and neither NaN nor infinity can be converted to
    // int.
    if (!std::isfinite(size)) {
      LogCellError(script_widgets::kSizeFunctionName, at, script_widgets::kAdapterNotANumber);
      return 0;
    }
    // Tested before the fraction is cut, so -0.5 is reported instead of turning into 0. A size of
    // 79.9 gives 79.
    if (size < 0) {
      LogCellError(script_widgets::kSizeFunctionName, at, script_widgets::kAdapterNegativeSize);
      return 0;
    }
    // An integer size: a fraction is cut off, as the integer conversion of the result does.
    return static_cast<float>(static_cast<int>(std::trunc(std::fmin(size, std::numeric_limits<int>::max()))));
  } catch (const std::exception& e) {
    LogCellError(script_widgets::kSizeFunctionName, at, e.what());
    return 0;
  }
}

// Works in stages: ask Lua for the prefab, check it, get a cell from the list, then fill it. Every
// prefab check precedes GetCell, so a bad answer takes no cell from the list.
RecycledCell* LuaListAdapter::OnCell(RecycledScrollRect* list, int index) {
  const int at = LuaIndex(index);
  if (!list) {
    LogCellError(script_widgets::kPrefabFunctionName, at, script_widgets::kAdapterNoList);
    return nullptr;
  }
  engine::GameObject* prefab = nullptr;
  try {
    if (!prefabFunction.valid()) throw std::logic_error("no prefab function is set");
    prefab = prefabFunction.Call<engine::GameObject*>(at);
  } catch (const std::exception& e) {
    LogCellError(script_widgets::kPrefabFunctionName, at, e.what());
    return nullptr;
  }
  if (!prefab) {
    LogCellError(script_widgets::kPrefabFunctionName, at, script_widgets::kAdapterNotAGameObject);
    return nullptr;
  }
  RecycledCell* prefabCell = prefab->GetComponent<RecycledCell>();
  if (!prefabCell) {
    LogCellError(script_widgets::kPrefabFunctionName, at, script_widgets::kAdapterNoCell);
    return nullptr;
  }
  RecycledCell* cell = list->GetCell(prefabCell);
  if (!cell) {
    LogCellError(script_widgets::kPrefabFunctionName, at, script_widgets::kAdapterNoCellFromList);
    return nullptr;
  }
  // Fill gets one argument, an array: for data index 0 that is {1, cell object}. Its own try keeps
  // an error here from losing the cell.
  if (fillFunction.valid()) {
    try {
      fillFunction.Call<void>(
          std::vector<luakit::LuaValue>{luakit::LuaValue(at), luakit::LuaValue::From(cell->gameObject())});
    } catch (const std::exception& e) {
      // The cell exists and is shown; only its content may be incomplete.
      engine::Debug::LogError(std::string(script_widgets::kAdapterErrorPrefix) + script_widgets::kFillFunctionName +
                              script_widgets::kAdapterErrorAt + std::to_string(at) + ": " + e.what());
    }
  }
  return cell;
}

}  // namespace shell
