/*
 * Scrolls two lists over the same 100 records to one index, each with its own cell sizes, curve,
 * time and loop rule. The panel is the data source of both lists and tells them apart by the
 * pointer a list passes in. A click on the jump button runs Jump, which parses the input text,
 * reads the sliders and the toggle, and starts one scroll per list. The two curves are read and
 * written as integers through CurveField.
 */
#include "src/ui/scroll/samples/scroll_list_sample03.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "host/engine/core/log.h"
#include "host/engine/core/type_registry.h"
#include "src/ui/scroll/samples/sample_helpers.h"
#include "src/ui/scroll/samples/sample_names.h"

namespace shell {

namespace {

using json = nlohmann::json;

// Registers a curve member with its own reader and writer. The lambdas keep name as a bare
// pointer, so pass a string literal or other text that outlives the registration.
void CurveField(engine::TypeBuilder<ScrollListSample03>& t, const char* name, EaseCurve ScrollListSample03::*member) {
  t.Field(
      name,
      [member, name](ScrollListSample03& self, const json& j, const engine::SerializeContext&) {
        // The type is tested first because get would throw the JSON library's own error on a
        // string, not the FieldError that names the field.
        if (!j.is_number_integer() || j.get<int>() < 0 || j.get<int>() >= kEaseCurveCount)
          throw engine::FieldError(name, "expected a curve from 0 to 32");
        self.*member = static_cast<EaseCurve>(j.get<int>());
      },
      [member](const ScrollListSample03& self, const engine::SerializeContext&) {
        return json(static_cast<int>(self.*member));
      });
}

// The whole text as a decimal int32 (an optional sign, digits, nothing else).
bool ParseIndex(const std::string& text, int& out) {
  if (text.empty()) return false;
  size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
  // A lone sign has no digits and is refused.
  if (i == text.size()) return false;
  // strtoll skips leading spaces and stops at the first character it cannot use, so "12a" would
  // read as 12; this loop refuses such text beforehand.
  for (size_t k = i; k < text.size(); ++k)
    if (text[k] < '0' || text[k] > '9') return false;
  // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE has to be
  // removed first. The int limits then catch values that fit only the wider type: 2147483647
  // passes, 2147483648 does not. On failure out keeps its value.
  errno = 0;
  long long v = std::strtoll(text.c_str(), nullptr, 10);
  if (errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace

ENGINE_REGISTER_COMPONENT(ScrollListSampleCell03, "ScrollListSampleCell03", RecycledCell) {
  t.Field("label", &ScrollListSampleCell03::label);
}

ENGINE_REGISTER_COMPONENT(ScrollListSample03, "ScrollListSample03", engine::MonoBehaviour) {
  t.Field("firstList", &ScrollListSample03::firstList)
      .Field("secondList", &ScrollListSample03::secondList)
      .Field("indexInput", &ScrollListSample03::indexInput)
      .Field("spacingToggle", &ScrollListSample03::spacingToggle)
      .Field("viewportOffsetSlider", &ScrollListSample03::viewportOffsetSlider)
      .Field("cellOffsetSlider", &ScrollListSample03::cellOffsetSlider)
      .Field("jumpButton", &ScrollListSample03::jumpButton)
      .Field("cellPrefab", &ScrollListSample03::cellPrefab)
      .Field("firstTime", &ScrollListSample03::firstTime)
      .Field("secondTime", &ScrollListSample03::secondTime);
  CurveField(t, "firstCurve", &ScrollListSample03::firstCurve);
  CurveField(t, "secondCurve", &ScrollListSample03::secondCurve);
}

ScrollListSampleCell03::~ScrollListSampleCell03() = default;
void ScrollListSampleCell03::SetRecord(const SampleTextItem& record) { samples::SetText(label.get(), record.text); }

ScrollListSample03::~ScrollListSample03() = default;

void ScrollListSample03::Start() {
  if (RecycledScrollRect* s = firstList.get()) s->SetDataSource(this);
  if (RecycledScrollRect* s = secondList.get()) s->SetDataSource(this);
  records_.Clear();
  for (int i = 0; i < 100; ++i)
    records_.Add(std::make_shared<SampleTextItem>(SampleTextItem{sample_names::kRecordText + std::to_string(i)}));
  // Both lists got their data source while records_ was still empty, so each is refilled from
  // index 0 now.
  if (RecycledScrollRect* s = firstList.get()) s->Refill(0);
  if (RecycledScrollRect* s = secondList.get()) s->Refill(0);
  samples::OnClick(jumpButton.get(), [this] { Jump(); });
}

void ScrollListSample03::Jump() {
  int index = 0;
  // A missing input field is treated like text that does not parse: a warning and no scroll.
  if (!indexInput || !ParseIndex(indexInput->text(), index)) {
    engine::Debug::LogWarning(sample_names::kNotANumber);
    return;
  }
  // Controls that are not set count as offset 0 and, for the toggle, as spacing off.
  const float viewportOffset = viewportOffsetSlider ? viewportOffsetSlider->value() : 0.0f;
  const float cellOffset = cellOffsetSlider ? cellOffsetSlider->value() : 0.0f;
  const bool withSpacing = spacingToggle && spacingToggle->isOn();
  if (RecycledScrollRect* s = firstList.get())
    s->ScrollToIndex(index, viewportOffset, cellOffset, withSpacing, firstCurve, firstTime, {},
                     RecycledScrollRect::LoopTargetRule::Forward);
  if (RecycledScrollRect* s = secondList.get())
    s->ScrollToIndex(index, viewportOffset, cellOffset, withSpacing, secondCurve, secondTime, {},
                     RecycledScrollRect::LoopTargetRule::Nearest);
}

int ScrollListSample03::GetCellCount(RecycledScrollRect*) { return records_.size; }

float ScrollListSample03::GetCellSize(RecycledScrollRect* s, int dataIndex) {
  // The second list has one fixed size, while the first alternates: index 4 is 30 long and index 7
  // is 100. A position in the first list is therefore not index times size; its first four cells
  // take 30 + 100 + 30 + 100 = 260 before any spacing.
  if (s == secondList.get()) return 200;
  return dataIndex % 2 != 0 ? 100.0f : 30.0f;
}

// Serves both lists with the same prefab; the cell is obtained from the list that asks. dataIndex
// must lie below the count given by GetCellCount, as the record is dereferenced directly.
RecycledCell* ScrollListSample03::CellForIndex(RecycledScrollRect* s, int dataIndex, int) {
  auto* cell = static_cast<ScrollListSampleCell03*>(s->GetCell(samples::CellOf<ScrollListSampleCell03>(cellPrefab)));
  if (!cell) return nullptr;
  cell->gameObject()->setName(sample_names::kCellPrefix + std::to_string(dataIndex));
  cell->SetRecord(*records_[dataIndex]);
  return cell;
}

}  // namespace shell
