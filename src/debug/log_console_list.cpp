// LogConsole: the virtualised log list, the detail view and the sample strip (page 1 below the
// toolbar).
#include <algorithm>
#include <cmath>

#include "host/engine/core/log.h"
#include "host/engine/core/utf8.h"
#include "host/engine/imgui/gui.h"
#include "host/engine/imgui/gui_layout.h"
#include "host/engine/platform/screen.h"
#include "src/debug/log_console.h"
#include "src/debug/names.h"

namespace shell {

using engine::GUI;
using engine::GUIContent;
using engine::GUILayout;
using engine::GUIStyle;
using engine::Rect;
using engine::Vector2;

namespace {

float ScreenW() { return static_cast<float>(engine::Screen::width()); }
float ScreenH() { return static_cast<float>(engine::Screen::height()); }

// The filler rows: groups without a look of their own, named so that they show in the GUI's
// draw records.
const GUIStyle& FillerStyle() {
  // Built on the first call and kept, so the returned reference stays valid between passes.
  static const GUIStyle style(debug::kFillerStyle);
  return style;
}

}  // namespace

// Returns a view into the message, valid only as long as the message's text. "ab\ncd" gives "ab",
// and a width of 300.7 allows at most 301 characters. A width that is 0, negative or not finite
// still allows one.
std::string_view RowPreview(std::string_view message, float width) {
  // Every drawn glyph is at least one pixel wide, so a row `width` pixels wide shows no more
  // characters than that: the rest of the line and the lines after it are never measured.
  const std::size_t limit = width > 0 && std::isfinite(width) ? static_cast<std::size_t>(width) + 1 : 1;
  std::size_t at = 0;
  for (std::size_t chars = 0; at < message.size() && chars < limit; ++chars) {
    if (message[at] == '\n' || message[at] == '\r') break;
    // Steps over a whole character, so the cut never falls inside a multi-byte sequence and the
    // limit counts characters, not bytes.
    engine::utf8::Next(message, at);
  }
  return message.substr(0, at);
}

// Every type other than Warning and Log shares the error icon.
const GUIContent& LogConsole::TypeIcon(int logType) const {
  if (logType == static_cast<int>(engine::LogType::Warning)) return warningIcon;
  if (logType == static_cast<int>(engine::LogType::Log)) return logIcon;
  return errorIcon;
}

// Gives null when the index is negative or past the end; the drawing code then shows empty texts.
// The pointer refers into samples, so use it within the pass and don't keep it.
const LogConsole::FrameSample* LogConsole::SampleOf(const Entry& e) const {
  if (e.sampleIndex < 0 || static_cast<std::size_t>(e.sampleIndex) >= samples.size()) return nullptr;
  return &samples[static_cast<std::size_t>(e.sampleIndex)];
}

// Draws only the rows in view and stands in for the rest with two fillers. With 100 entries, 32
// pixel rows, first row 20 and 15 visible, the fillers are 640 and 2080 pixels high and the rows
// 480, together the 3200 of the full list.
void LogConsole::DrawLogList() {
  float w = ScreenW(), h = ScreenH(), s = size.x;
  GUILayout::BeginArea(listRect, backStyle);
  GUI::setSkin(&listSkin);
  Vector2 d = GetDragDelta();
  // Pointer positions count y from the bottom of the screen and GUI rects from the top, so y is
  // flipped before the test: on a screen 1080 high, a press at 1000 lies 80 below the top.
  DragScroll(d.y, listRect.Contains({pressPosition.x, h - pressPosition.y}), logScroll.y, listDragY, false);
  logScroll = GUILayout::BeginScrollView(logScroll);

  int n = static_cast<int>(shownEntries.size());
  // The list may have become shorter since firstVisibleRow was set, so it is held within 0 and n.
  int f = std::clamp(firstVisibleRow, 0, n);
  // Near the end of the list fewer rows remain than fit; taking the smaller number keeps the
  // trailing filler from going negative.
  int visible = std::min(VisibleRows(), n - f);
  // Rows above and below the visible ones are one filler each, so that the content keeps the
  // height (and the scroll position) of the whole list.
  int before = static_cast<int>(s * static_cast<float>(f));
  bool leadingFiller = before >= 1;
  if (leadingFiller) {
    GUILayout::BeginHorizontal(FillerStyle(), {GUILayout::Height(static_cast<float>(before))});
    GUILayout::Label(GUIContent(debug::kLeadingFiller));
    GUILayout::EndHorizontal();
  }
  int end = std::clamp(f + visible, 0, n);
  // i walks the entries and j counts the rows drawn. An entry hidden by its type switch advances i
  // alone, so the row number, and with it the even and odd striping, has no gaps.
  for (int i = f, j = 0; i < n && f + j < end; ++i) {
    Entry& e = *shownEntries[static_cast<std::size_t>(i)];
    if (!PassesTypeSwitch(e.logType)) continue;
    if (j >= visible) break;
    DrawRow(e, i, f + j, visible, n, leadingFiller);
    ++j;
  }
  int after = static_cast<int>(s * static_cast<float>(n - visible - f));
  if (after > 0) {
    GUILayout::BeginHorizontal(FillerStyle(), {GUILayout::Height(static_cast<float>(after))});
    GUILayout::Label(GUIContent(debug::kCountPrefix));
    GUILayout::EndHorizontal();
  }
  GUILayout::EndScrollView();
  GUILayout::EndArea();
  // Set before the lower part is drawn, because DrawSampleStrip and DrawDetail both place their
  // status bar in it.
  bottomRect = Rect(0, h - s, w, s);

  if (showSampleStrip) DrawSampleStrip();
  else DrawDetail();
}

// Lays the row's text out through GUILayout but places the count and statistics blocks by explicit
// rects, measured from the right edge. i gives their vertical place in the scrolled content,
// rowNumber the striping.
void LogConsole::DrawRow(Entry& e, int i, int rowNumber, int visible, int n, bool fillerDrawn) {
  float w = ScreenW(), s = size.x;
  bool selected = &e == selectedEntry;
  const GUIStyle& rowStyle = selected ? selectedRowStyle : (rowNumber % 2 == 0 ? evenRowStyle : oddRowStyle);

  // The repeat count at the right edge (left of the scroll bar when it shows).
  measureContent.text = std::to_string(e.repeatCount);
  // Without collapsing the block has no width, so the statistics start right at the edge.
  float countWidth = collapse ? buttonStyle.CalcSize(measureContent).x + 3 : 0;
  Rect count(w - countWidth, s * static_cast<float>(i), countWidth, s);
  if (fillerDrawn) count.y += 8;
  // 2 * s is the width BuildStyles gives the vertical scroll bar of listSkin; the two must change
  // together.
  if (visible < n) count.x -= 2 * s;

  // Statistics blocks, laid out from the count block leftwards.
  struct Block {
    bool on;
    const GUIContent* icon;
    std::string measured, shown;
    Rect iconRect, textRect;
  };
  const FrameSample* sample = SampleOf(e);
  std::string memory = sample ? FormatNumber(debug::kNumberFormat1, sample->memoryMb) : std::string();
  Block frameRate{showFrameRate, &frameRateIcon, sample ? std::string(sample->frameRateText) : std::string(), {}, {}, {}};
  Block mem{showMemory, &memoryIcon, memory, memory + debug::kMegabyteSuffix, {}, {}};
  Block scene{showScene, &sceneIcon, sample ? sample->GetSceneName() : std::string(), {}, {}, {}};
  Block time{showTime, &timeIcon, sample ? FormatNumber(debug::kNumberFormat1, sample->sampleTime) : std::string(), {}, {}, {}};
  frameRate.shown = frameRate.measured;
  scene.shown = scene.measured;
  time.shown = time.measured;
  Rect r = count;
  // Each block takes its place to the left of the one before. With r.x at 936, rows of 32 and a
  // text 50 wide, the icon goes to 854 and the text to 886, and the next block ends at 854.
  for (Block* b : {&frameRate, &mem, &scene, &time}) {
    if (!b->on) continue;
    float t = rowStyle.CalcSize(GUIContent(b->measured)).x;
    b->iconRect = Rect(r.x - t - s, r.y, s, r.height);
    b->textRect = Rect(b->iconRect.x + s, r.y, t, r.height);
    r = b->iconRect;
  }

  GUILayout::BeginHorizontal(rowStyle);
  // One line, clipped to what the row can show: the row costs the same whatever the message's
  // length (the detail view shows all of it).
  GUIContent message{std::string(RowPreview(e.message, w))};
  if (selected) {
    GUILayout::Box(TypeIcon(e.logType), labelStyle, {GUILayout::Width(s), GUILayout::Height(s)});
    GUILayout::Label(message, selectedRowTextStyle);
  } else {
    // Both buttons are called before their results are combined. Joining the calls with || would
    // skip the second after a click on the first, and the number of controls would differ between
    // passes.
    bool byIcon = GUILayout::Button(TypeIcon(e.logType), labelStyle, {GUILayout::Width(s), GUILayout::Height(s)});
    bool byText = GUILayout::Button(message, rowTextStyle);
    if (byIcon || byText) {
      Entry* picked = &e;
      // The selection changes after the pass, so this row keeps one look while it is drawn. Work
      // queued earlier, such as clearing the list, may have dropped the entry by then; the search
      // compares addresses only and never reads through the pointer.
      AfterPass([this, picked] {
        if (std::find(shownEntries.begin(), shownEntries.end(), picked) != shownEntries.end()) selectedEntry = picked;
      });
    }
  }
  for (Block* b : {&time, &scene, &mem, &frameRate}) {
    if (!b->on) continue;
    GUI::Box(b->iconRect, *b->icon, rowStyle);
    GUI::Label(b->textRect, GUIContent(b->shown), rowStyle);
  }
  if (collapse) GUI::Label(count, GUIContent(measureContent.text), buttonStyle);
  GUILayout::EndHorizontal();
}

// A null sample keeps every icon and leaves its text empty, so the bar has the same shape for all
// entries.
void LogConsole::DrawStatBar(const FrameSample* sample, const char* timeFormat, bool trailingSpace) {
  float s = size.x;
  auto icon = [&](const GUIContent& c) { GUILayout::Box(c, labelStyle, {GUILayout::Width(s), GUILayout::Height(s)}); };
  auto text = [&](std::string t) { GUILayout::Label(GUIContent(std::move(t)), labelStyle); };
  GUILayout::BeginHorizontal();
  icon(timeIcon);
  text(sample ? FormatNumber(timeFormat, sample->sampleTime) : std::string());
  GUILayout::Space(s);
  icon(sceneIcon);
  text(sample ? sample->GetSceneName() : std::string());
  GUILayout::Space(s);
  icon(memoryIcon);
  text(sample ? FormatNumber(debug::kNumberFormat1, sample->memoryMb) : std::string());
  GUILayout::Space(s);
  icon(frameRateIcon);
  text(sample ? std::string(sample->frameRateText) : std::string());
  if (trailingSpace) GUILayout::Space(s);
  GUILayout::FlexibleSpace();
  GUILayout::EndHorizontal();
}

void LogConsole::DrawDetail() {
  float h = ScreenH(), s = size.x;
  // With nothing selected both areas are still drawn, empty, so that the background fills the
  // lower part.
  if (!selectedEntry) {
    GUILayout::BeginArea(lowerRect, backStyle);
    GUILayout::EndArea();
    GUILayout::BeginArea(bottomRect, backStyle);
    GUILayout::EndArea();
    return;
  }
  Vector2 d = GetDragDelta();
  DragScroll(d.y, lowerRect.Contains({pressPosition.x, h - pressPosition.y}), detailScroll.y, detailDragY, false);
  GUILayout::BeginArea(lowerRect, backStyle);
  detailScroll = GUILayout::BeginScrollView(detailScroll);
  const Entry& e = *selectedEntry;
  const FrameSample* sample = SampleOf(e);
  // This runs on every pass while the entry is selected. Remembering the entry, before the report
  // is made, limits it to one report instead of one per pass.
  if (!sample && unreadableSampleReported_ != &e) {
    unreadableSampleReported_ = &e;
    engine::Debug::LogException(debug::kSampleUnreadable + std::to_string(e.sampleIndex));
  }
  GUILayout::BeginHorizontal();
  GUILayout::Label(GUIContent(std::string(e.message)), detailStyle);
  GUILayout::EndHorizontal();
  GUILayout::Space(0.25f * s);
  GUILayout::BeginHorizontal();
  GUILayout::Label(GUIContent(std::string(e.stackTrace)), detailStyle);
  GUILayout::EndHorizontal();
  GUILayout::Space(s);
  GUILayout::EndScrollView();
  GUILayout::EndArea();

  GUILayout::BeginArea(bottomRect, backStyle);
  DrawStatBar(sample, debug::kNumberFormat1, false);
  GUILayout::EndArea();
}

// Scrolls and picks first, then lets the scroll view settle the first sample, and only then
// gathers the extremes of the samples in view, which the labels at the end show.
void LogConsole::DrawSampleStrip() {
  float w = ScreenW(), h = ScreenH(), s = size.x;
  int count = static_cast<int>(samples.size());
  stripRect = lowerRect;
  // One row taller than lowerRect, so the strip reaches the bottom of the screen; the bar for a
  // picked sample is drawn later over its last row.
  stripRect.height = 0.25f * h;
  GUI::setSkin(&stripSkin);

  Vector2 d = GetDragDelta();
  if (stripRect.Contains({pressPosition.x, h - pressPosition.y})) {
    // Only the movement since the last pass counts, and it is subtracted, so dragging left moves
    // on to later samples.
    if (d.x != 0) stripScroll.x = std::max(0.0f, stripScroll.x - (d.x - stripDragX));
    // The pick follows the strip while the last press lies in it.
    if (pressPosition != Vector2(0, 0) && stripStep > 0)
      pickedSample = stripFirstSample + static_cast<int>(pressPosition.x / stripStep);
  }
  // Updated even when the press lies outside the strip; after a release the drag is 0, so the next
  // one starts from 0.
  stripDragX = d.x;

  GUILayout::BeginArea(stripRect, backStyle);
  stripScroll = GUILayout::BeginScrollView(stripScroll);
  // The scroll view's own range, so that every pass of a frame (its layout pass too) sees the
  // same first sample.
  stripScroll.x = std::clamp(stripScroll.x, 0.0f, std::max(0.0f, stripStep * static_cast<float>(count) - w));
  // At a scroll of 400 and a step of 4 the first sample is 100. The test on stripStep avoids a
  // division by zero.
  stripFirstSample = stripStep > 0 ? std::max(0, static_cast<int>(stripScroll.x / stripStep)) : 0;
  // Keep up with new samples while the strip is scrolled to its end.
  if (stripScroll.x >= stripStep * static_cast<float>(count) - w) stripScroll.x += stripStep;
  // The label's width is what gives the scroll view its range: 1000 samples at a step of 4 make
  // 4000 pixels.
  GUILayout::Label(GUIContent(debug::kCountPrefix), {GUILayout::Width(stripStep * static_cast<float>(count))});
  GUILayout::EndScrollView();
  GUILayout::EndArea();

  // Each extreme starts at the opposite end so that the samples in view replace it. With none in
  // view, these starting values are what the labels show.
  stripMaxFrameRate = 0;
  stripMinFrameRate = 100000;
  stripMaxMemory = 0;
  stripMinMemory = 100000;
  // Ends at the right edge or at the last sample, whichever comes first: 1000 pixels at a step of
  // 4 hold 250 samples.
  for (int i = 0; stripStep > 0 && w / stripStep > static_cast<float>(i) && stripFirstSample + i < count; ++i) {
    const FrameSample& smp = samples[static_cast<std::size_t>(stripFirstSample + i)];
    stripMaxFrameRate = std::max(stripMaxFrameRate, smp.frameRate);
    stripMinFrameRate = std::min(stripMinFrameRate, smp.frameRate);
    stripMaxMemory = std::max(stripMaxMemory, smp.memoryMb);
    stripMinMemory = std::min(stripMinMemory, smp.memoryMb);
  }

  // A press beyond the last sample can pick an index that does not exist; no bar is drawn for it.
  if (pickedSample >= 0 && pickedSample < count) {
    GUILayout::BeginArea(bottomRect, backStyle);
    DrawStatBar(&samples[static_cast<std::size_t>(pickedSample)], debug::kNumberFormat2, true);
    GUILayout::EndArea();
  }

  auto range = [&](Rect area, float memory, float frameRate) {
    GUILayout::BeginArea(area);
    GUILayout::BeginHorizontal();
    GUILayout::Box(memoryIcon, labelStyle, {GUILayout::Width(s), GUILayout::Height(s)});
    GUILayout::Label(GUIContent(FormatNumber(debug::kNumberFormat1, memory)), labelStyle);
    GUILayout::Box(frameRateIcon, labelStyle, {GUILayout::Width(s), GUILayout::Height(s)});
    GUILayout::Label(GUIContent(FormatNumber(debug::kNumberFormat1, frameRate)), labelStyle);
    GUILayout::FlexibleSpace();
    GUILayout::EndHorizontal();
    GUILayout::EndArea();
  };
  stripMaxRect = Rect(lowerRect.x, lowerRect.y, lowerRect.width, s);
  range(stripMaxRect, stripMaxMemory, stripMaxFrameRate);
  stripMinRect = Rect(lowerRect.x, lowerRect.y + lowerRect.height - s, lowerRect.width, s);
  range(stripMinRect, stripMinMemory, stripMinFrameRate);
}

}  // namespace shell
