/*
 * Lays out automatic GUI controls in two steps: the Layout pass builds a tree of entries from the
 * calls, SolveLayout sizes it, and later passes walk the same tree with cursors to hand out the
 * stored rects. Controls are matched by call order and kind alone, so OnGUI has to make the same
 * calls in each pass. The tree, the stack of open groups and the cursors live in the shared State
 * returned by S(). ResetLayout must run before a pass and FinishPass after it, with SolveLayout
 * between the Layout pass and the pass that reads its rects.
 */
#include "host/engine/imgui/gui_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "host/engine/core/log.h"
#include "host/engine/imgui/gui_state.h"
#include "host/engine/platform/screen.h"

namespace engine {
namespace gui_detail {
namespace {

using Kind = LayoutEntry::Kind;

// Options apply in list order on top of the natural size, so a later one wins. The range stays
// ordered: from a natural 50..50, MinWidth 80 gives 80..80 and MaxWidth 30 gives 30..30. Height
// options fall through to default, as ApplyHeightOptions handles them.
void ApplyWidthOptions(LayoutEntry& e) {
  for (const auto& o : e.options) {
    switch (o.type) {
      case GUILayoutOption::Type::FixedWidth: e.minW = e.maxW = o.value; e.stretchW = false; break;
      case GUILayoutOption::Type::MinWidth: e.minW = o.value; e.maxW = std::max(e.maxW, o.value); break;
      case GUILayoutOption::Type::MaxWidth: e.maxW = o.value; e.minW = std::min(e.minW, o.value); break;
      case GUILayoutOption::Type::StretchWidth: e.stretchW = o.value != 0; break;
      default: break;
    }
  }
}

void ApplyHeightOptions(LayoutEntry& e) {
  for (const auto& o : e.options) {
    switch (o.type) {
      case GUILayoutOption::Type::FixedHeight: e.minH = e.maxH = o.value; e.stretchH = false; break;
      case GUILayoutOption::Type::MinHeight: e.minH = o.value; e.maxH = std::max(e.maxH, o.value); break;
      case GUILayoutOption::Type::MaxHeight: e.maxH = o.value; e.minH = std::min(e.minH, o.value); break;
      case GUILayoutOption::Type::StretchHeight: e.stretchH = o.value != 0; break;
      default: break;
    }
  }
}

bool HasOption(const LayoutEntry& e, GUILayoutOption::Type t) {
  return std::any_of(e.options.begin(), e.options.end(), [t](const auto& o) { return o.type == t; });
}

// Margins along the main axis: the outer ones plus the larger of each neighbouring pair.
float MainMargins(const LayoutEntry& g, bool vertical) {
  // Two children in a row with left/right margins 4/6 and 10/2 give 4 + max(10, 6) + 2 = 16. An
  // empty group gives 0.
  float sum = 0;
  const auto& c = g.children;
  for (size_t i = 0; i < c.size(); ++i) {
    float lead = static_cast<float>(vertical ? c[i]->margin.top : c[i]->margin.left);
    float trail = static_cast<float>(vertical ? c[i]->margin.bottom : c[i]->margin.right);
    float prev = i == 0 ? 0.0f : static_cast<float>(vertical ? c[i - 1]->margin.bottom : c[i - 1]->margin.right);
    sum += i == 0 ? lead : std::max(lead, prev);
    if (i + 1 == c.size()) sum += trail;
  }
  return sum;
}

// Splits `inner` among children with min/max/stretch along one axis.
std::vector<float> Distribute(const LayoutEntry& g, float inner, bool vertical) {
  // Runs in three stages: everyone gets the minimum, then spare room grows children towards their
  // maximum, then what is left goes to the stretching ones.
  const auto& c = g.children;
  std::vector<float> size(c.size());
  float sumMin = 0, growable = 0;
  int stretch = 0;
  for (size_t i = 0; i < c.size(); ++i) {
    float mn = vertical ? c[i]->minH : c[i]->minW, mx = vertical ? c[i]->maxH : c[i]->maxW;
    size[i] = mn;
    sumMin += mn;
    growable += std::max(0.0f, mx - mn);
    if (vertical ? c[i]->stretchH : c[i]->stretchW) ++stretch;
  }
  float extra = inner - sumMin;
  // With too little room the children keep their minimum sizes and overflow the group.
  if (extra <= 0) return size;
  if (growable > 0) {
    // Each child grows by the same fraction of its own range. For ranges 10..50 and 20..40 with
    // inner 60, extra is 30 and growable 60, so k is 0.5 and both become 30. The cap at 1 stops
    // growth at the maximum.
    float k = std::min(1.0f, extra / growable);
    for (size_t i = 0; i < c.size(); ++i) {
      float mn = vertical ? c[i]->minH : c[i]->minW, mx = vertical ? c[i]->maxH : c[i]->maxW;
      float add = std::max(0.0f, mx - mn) * k;
      size[i] += add;
      extra -= add;
    }
  }
  if (extra > 0 && stretch > 0) {
    // Stretching ignores the maximum: with inner 120 in the example above the children reach 50
    // and 40, and the last 30 are split equally among those that stretch.
    float each = extra / stretch;
    for (size_t i = 0; i < c.size(); ++i)
      if (vertical ? c[i]->stretchH : c[i]->stretchW) size[i] += each;
  }
  return size;
}

void CalcWidth(LayoutEntry& e);
void SetHorizontal(LayoutEntry& e, float x, float w);
void CalcHeight(LayoutEntry& e);
void SetVertical(LayoutEntry& e, float y, float h);

// Works bottom-up, since a group's range is built from its children's: the widest child for a
// vertical group, the sum for a horizontal one. Controls and spaces already carry their widths.
void CalcWidth(LayoutEntry& e) {
  if (e.kind == Kind::Group) {
    float mn = 0, mx = 0;
    for (auto& c : e.children) CalcWidth(*c);
    if (e.vertical) {
      for (auto& c : e.children) {
        mn = std::max(mn, c->minW + c->margin.horizontal());
        mx = std::max(mx, c->maxW + c->margin.horizontal());
      }
    } else {
      for (auto& c : e.children) {
        mn += c->minW;
        mx += c->maxW;
      }
      float m = MainMargins(e, false);
      mn += m;
      mx += m;
    }
    e.minW = mn + e.padding.horizontal();
    e.maxW = mx + e.padding.horizontal();
    ApplyWidthOptions(e);
  } else if (e.kind == Kind::ScrollView) {
    LayoutEntry& content = *e.children[0];
    CalcWidth(content);
    // Only a forced vertical bar can be counted here, because whether an optional one is needed
    // depends on heights not yet known. The content's minimum is left out of minW so that the view
    // can be narrower than its content and scroll.
    float v = e.alwaysV ? e.vbar : 0;
    e.minW = v;
    e.maxW = content.maxW + v;
    e.stretchW = true;
    ApplyWidthOptions(e);
  }
}

// Works top-down, fixing the final x and width of an entry before those of its children. It needs
// the ranges from CalcWidth.
void SetHorizontal(LayoutEntry& e, float x, float w) {
  e.rect.x = x;
  e.rect.width = w;
  if (e.kind == Kind::Group) {
    float inner = w - e.padding.horizontal();
    if (e.vertical) {
      for (auto& c : e.children) {
        float avail = inner - c->margin.horizontal();
        // A non-stretching child takes the available width within its range: with 190 available, a
        // 40..100 child gets 100. The inner max keeps the upper bound at or above the lower one,
        // which std::clamp requires.
        float cw = c->stretchW ? std::max(avail, c->minW) : std::clamp(avail, c->minW, std::max(c->minW, c->maxW));
        // A stretching child normally passes its natural maximum, so that maximum limits it only
        // when the caller asked for MaxWidth explicitly.
        if (c->stretchW && HasOption(*c, GUILayoutOption::Type::MaxWidth)) cw = std::max(c->minW, std::min(cw, c->maxW));
        SetHorizontal(*c, x + e.padding.left + c->margin.left, cw);
      }
    } else {
      std::vector<float> widths = Distribute(e, inner - MainMargins(e, false), false);
      float cursor = x + e.padding.left;
      for (size_t i = 0; i < e.children.size(); ++i) {
        auto& c = e.children[i];
        // Gaps must follow the same larger-of-two rule as MainMargins, or the children would not
        // fill the space Distribute was given.
        cursor += i == 0 ? c->margin.left : std::max<float>(c->margin.left, e.children[i - 1]->margin.right);
        SetHorizontal(*c, cursor, widths[i]);
        cursor += widths[i];
      }
    }
  } else if (e.kind == Kind::ScrollView) {
    LayoutEntry& content = *e.children[0];
    float viewW = w - (e.alwaysV ? e.vbar : 0);
    // The content starts at 0 because its rects are relative to the scrolled view, not to the
    // group around it. It fills the view unless its minimum is wider.
    SetHorizontal(content, 0, std::max(content.minW, viewW));
  }
}

void CalcHeight(LayoutEntry& e) {
  if (e.kind == Kind::Control && e.wrap) {
    // A wrapped text's height depends on its final width, so SetHorizontal must already have set
    // rect.width.
    float h = e.style.CalcHeight(e.content, e.rect.width);
    e.minH = e.maxH = h;
    ApplyHeightOptions(e);
  } else if (e.kind == Kind::Group) {
    float mn = 0, mx = 0;
    for (auto& c : e.children) CalcHeight(*c);
    if (!e.vertical) {
      for (auto& c : e.children) {
        mn = std::max(mn, c->minH + c->margin.vertical());
        mx = std::max(mx, c->maxH + c->margin.vertical());
      }
    } else {
      for (auto& c : e.children) {
        mn += c->minH;
        mx += c->maxH;
      }
      float m = MainMargins(e, true);
      mn += m;
      mx += m;
    }
    e.minH = mn + e.padding.vertical();
    e.maxH = mx + e.padding.vertical();
    ApplyHeightOptions(e);
  } else if (e.kind == Kind::ScrollView) {
    LayoutEntry& content = *e.children[0];
    CalcHeight(content);
    // SetHorizontal made the content wider than the view only if its minimum did not fit, which is
    // when a horizontal bar is needed. The 0.001 keeps rounding errors from showing one.
    e.showH = e.alwaysH || content.rect.width > e.rect.width - (e.alwaysV ? e.vbar : 0) + 0.001f;
    float h = e.showH ? e.hbar : 0;
    e.minH = h;
    // The minimum is just the bar, so a view in a tight group may shrink and scroll, while its
    // maximum shows the whole content.
    e.maxH = content.maxH + h;
    e.stretchH = true;
    ApplyHeightOptions(e);
  }
}

// Mirrors SetHorizontal for y and height, with the scroll view's bar decision added because it can
// change widths again.
void SetVertical(LayoutEntry& e, float y, float h) {
  e.rect.y = y;
  e.rect.height = h;
  if (e.kind == Kind::Group) {
    float inner = h - e.padding.vertical();
    if (!e.vertical) {
      for (auto& c : e.children) {
        float avail = inner - c->margin.vertical();
        float ch = c->stretchH ? std::max(avail, c->minH) : std::clamp(avail, c->minH, std::max(c->minH, c->maxH));
        if (c->stretchH && HasOption(*c, GUILayoutOption::Type::MaxHeight)) ch = std::max(c->minH, std::min(ch, c->maxH));
        SetVertical(*c, y + e.padding.top + c->margin.top, ch);
      }
    } else {
      std::vector<float> heights = Distribute(e, inner - MainMargins(e, true), true);
      float cursor = y + e.padding.top;
      for (size_t i = 0; i < e.children.size(); ++i) {
        auto& c = e.children[i];
        cursor += i == 0 ? c->margin.top : std::max<float>(c->margin.top, e.children[i - 1]->margin.bottom);
        SetVertical(*c, cursor, heights[i]);
        cursor += heights[i];
      }
    }
  } else if (e.kind == Kind::ScrollView) {
    LayoutEntry& content = *e.children[0];
    float viewH = h - (e.showH ? e.hbar : 0);
    // This can be decided only now, when both the content's minimum height and the height given to
    // the view are known.
    e.showV = e.alwaysV || content.minH > viewH + 0.001f;
    if (e.showV && !e.alwaysV && e.vbar > 0) {
      // Narrower with the vertical bar: lay the content out again.
      SetHorizontal(content, 0, std::max(content.minW, e.rect.width - e.vbar));
      // Wrapped texts may get taller at the smaller width, so heights are measured again. The
      // smaller width may also call for the horizontal bar, which in turn lowers viewH. A forced
      // vertical bar skips this, as its width was already taken off.
      CalcHeight(content);
      e.showH = e.alwaysH || content.rect.width > e.rect.width - e.vbar + 0.001f;
      viewH = h - (e.showH ? e.hbar : 0);
    }
    SetVertical(content, 0, std::max(content.minH, viewH));
  }
}

// The order matters: heights of wrapped texts need final widths, so both width steps finish before
// the height steps start.
void Solve(LayoutEntry& root, Rect rect) {
  CalcWidth(root);
  SetHorizontal(root, rect.x, rect.width);
  CalcHeight(root);
  SetVertical(root, rect.y, rect.height);
}

std::unique_ptr<LayoutEntry> NewGroup(bool vertical) {
  auto g = std::make_unique<LayoutEntry>();
  g->kind = Kind::Group;
  g->vertical = vertical;
  // Groups fill the width they are offered, but take no share of leftover height unless an option
  // says so.
  g->stretchW = true;
  return g;
}

// The root of a pass's free-standing GUILayout calls: the whole screen.
LayoutEntry& ImplicitRoot() {
  State& s = S();
  if (!s.implicitRoot) s.implicitRoot = NewGroup(true);
  return *s.implicitRoot;
}

LayoutEntry& Current() {
  State& s = S();
  // The implicit root goes on the stack lazily and stays at the bottom, which is why the End
  // functions refuse to pop the last entry.
  if (s.groups.empty()) s.groups.push_back(&ImplicitRoot());
  return *s.groups.back();
}

// Stands in for an entry the Layout pass did not make, so callers always get a valid pointer.
// State owns it until the next ResetLayout, and a scroll view gets its one content child because
// callers read children[0].
LayoutEntry* Dummy(Kind kind) {
  State& s = S();
  auto d = std::make_unique<LayoutEntry>();
  d->kind = kind;
  if (kind == Kind::ScrollView) d->children.push_back(NewGroup(true));
  s.dummies.push_back(std::move(d));
  return s.dummies.back().get();
}

void Mismatch();
// After a group's calls in a later pass: every entry of the Layout pass was used.
void CheckDone(const LayoutEntry* g) {
  // Catches a pass that made too few calls; Take catches extra calls and calls of another kind.
  if (!layoutPass() && !S().broken && g && g->cursor != g->children.size()) Mismatch();
}

void Mismatch() {
  State& s = S();
  // The flag limits the error to one message per pass and makes Take give out dummies until
  // ResetLayout clears it.
  if (!s.broken)
    Debug::LogError("GUILayout: the controls of this pass differ from those of the Layout pass (they must be the same)");
  s.broken = true;
}

// Layout pass: appends an entry to the current group. Other passes: takes the next one.
LayoutEntry* Take(std::unique_ptr<LayoutEntry> made) {
  State& s = S();
  LayoutEntry& g = Current();
  if (layoutPass()) {
    // Entries are held by unique_ptr, so pointers on the group stack stay valid when this vector
    // grows.
    g.children.push_back(std::move(made));
    return g.children.back().get();
  }
  if (s.broken) return Dummy(made->kind);
  // Only position and kind are compared. A label whose text changed since the Layout pass still
  // gets the old entry and its rect.
  if (g.cursor >= g.children.size() || g.children[g.cursor]->kind != made->kind) {
    Mismatch();
    return Dummy(made->kind);
  }
  return g.children[g.cursor++].get();
}

std::unique_ptr<LayoutEntry> ControlEntry(const GUIContent& content, const GUIStyle& style, GUILayoutOptions options) {
  auto e = std::make_unique<LayoutEntry>();
  e->kind = Kind::Control;
  e->options.assign(options.begin(), options.end());
  e->margin = style.margin;
  Vector2 size = style.CalcSize(content);
  style.CalcMinMaxWidth(content, e->minW, e->maxW);
  e->minH = e->maxH = size.y;
  // A fixed size in the style switches stretching off, though a stretch option applied below can
  // turn it on again.
  e->stretchW = style.fixedWidth > 0 ? false : style.stretchWidth;
  e->stretchH = style.fixedHeight > 0 ? false : style.stretchHeight;
  if (style.wordWrap && style.fixedHeight <= 0 && !HasOption(*e, GUILayoutOption::Type::FixedHeight)) {
    // The style and content are copied because CalcHeight measures them later, after the caller's
    // references may be gone. With a fixed height there is nothing to measure.
    e->wrap = true;
    e->style = style;
    e->content = content;
  }
  ApplyWidthOptions(*e);
  ApplyHeightOptions(*e);
  return e;
}

// An entry is built in every pass, but outside the Layout pass only its kind is used and the rect
// comes from the stored one.
Rect ControlRect(const GUIContent& content, const GUIStyle& style, GUILayoutOptions options) {
  if (!S().inPass) {
    Debug::LogError("GUILayout functions can only be called from OnGUI");
    return Rect(0, 0, 0, 0);
  }
  LayoutEntry* e = Take(ControlEntry(content, style, options));
  // Sizes are not known until SolveLayout, so the Layout pass returns a placeholder rect.
  if (layoutPass()) return Rect(0, 0, 1, 1);
  S().lastRect = e->rect;
  return e->rect;
}

void BeginGroupEntry(bool vertical, const GUIStyle* style, GUILayoutOptions options) {
  auto g = NewGroup(vertical);
  g->options.assign(options.begin(), options.end());
  if (style) {
    g->padding = style->padding;
    g->margin = style->margin;
  }
  LayoutEntry* e = Take(std::move(g));
  if (!layoutPass()) {
    // The same group is walked again in each later pass, so its cursor has to start over.
    e->cursor = 0;
    // Recorded before the children, which places the group's background ahead of them in drawing
    // order.
    if (style) Record("Group", ToScreen(e->rect), GUIContent(), *style);
  }
  S().groups.push_back(e);
}

void EndGroupEntry(const char* what) {
  State& s = S();
  // The bottom entry is the implicit root and is never popped. A scroll view's content is itself a
  // Group, so the kind test does not tell it from an ordinary group.
  if (s.groups.size() <= 1 || s.groups.back()->kind != Kind::Group) {
    Debug::LogError(std::string("GUILayout: ") + what + " without its Begin");
    return;
  }
  LayoutEntry* e = s.groups.back();
  CheckDone(e);
  s.groups.pop_back();
  s.lastRect = layoutPass() ? Rect(0, 0, 1, 1) : e->rect;
}

}  // namespace

// Starts a pass. The Layout pass throws the old tree away, while other passes keep it and rewind
// it. The stack is emptied first because it holds raw pointers into that tree.
void ResetLayout() {
  State& s = S();
  s.groups.clear();
  s.dummies.clear();
  s.broken = false;
  s.lastRect = Rect(0, 0, 1, 1);
  s.areaCursor = 0;
  if (layoutPass()) {
    s.implicitRoot.reset();
    s.areas.clear();
  } else {
    if (s.implicitRoot) s.implicitRoot->cursor = 0;
  }
}

void FinishPass() {
  State& s = S();
  if (!layoutPass() && s.implicitRoot) CheckDone(s.implicitRoot.get());
  // Each area checks its own children when it ends; this finds whole areas that were laid out but
  // not opened in this pass.
  if (!layoutPass() && !s.broken && s.areaCursor != s.areas.size()) Mismatch();
}

void SolveLayout() {
  State& s = S();
  if (s.implicitRoot) Solve(*s.implicitRoot, Rect(0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())));
  // Areas are solved separately from the implicit root, each inside the rect it was opened with.
  // Solve takes that rect by value, so writing to the entry does not disturb it.
  for (auto& a : s.areas) Solve(*a, a->rect);
  s.groups.clear();
}

// Opens an independent layout tree. It is kept in State's area list and matched by opening order,
// so it takes no room in the group that was current.
void BeginLayoutRoot(Rect localRect, const RectOffset& padding) {
  State& s = S();
  LayoutEntry* root = nullptr;
  if (layoutPass()) {
    auto g = NewGroup(true);
    g->padding = padding;
    g->rect = localRect;
    g->options = {{GUILayoutOption::Type::FixedWidth, localRect.width}, {GUILayoutOption::Type::FixedHeight, localRect.height}};
    s.areas.push_back(std::move(g));
    root = s.areas.back().get();
  } else if (s.areaCursor < s.areas.size()) {
    root = s.areas[s.areaCursor++].get();
    root->cursor = 0;
  } else {
    Mismatch();
    root = Dummy(Kind::Group);
  }
  // Keeps the implicit root beneath the area, so that EndLayoutRoot finds at least two entries.
  if (s.groups.empty()) s.groups.push_back(&ImplicitRoot());
  s.groups.push_back(root);
}

void EndLayoutRoot() {
  State& s = S();
  if (s.groups.size() <= 1) {
    Debug::LogError("GUILayout: EndArea without BeginArea");
    return;
  }
  CheckDone(s.groups.back());
  s.groups.pop_back();
}

}  // namespace gui_detail

using namespace gui_detail;

// --- areas and groups ---

void GUILayout::BeginArea(Rect screenRect) { BeginArea(screenRect, GUIStyle::none()); }
void GUILayout::BeginArea(Rect screenRect, const GUIStyle& style) {
  if (&style != &GUIStyle::none()) Record("Area", ToScreen(screenRect), GUIContent(), style);
  // The clip makes the area's corner the origin, so its layout root starts at 0,0. EndArea undoes
  // both in reverse order.
  PushClip(screenRect, {0, 0});
  BeginLayoutRoot(Rect(0, 0, screenRect.width, screenRect.height), style.padding);
}
void GUILayout::EndArea() {
  EndLayoutRoot();
  PopClip();
}

void GUILayout::BeginHorizontal(GUILayoutOptions options) { BeginGroupEntry(false, nullptr, options); }
void GUILayout::BeginHorizontal(const GUIStyle& style, GUILayoutOptions options) { BeginGroupEntry(false, &style, options); }
void GUILayout::EndHorizontal() { EndGroupEntry("EndHorizontal"); }
void GUILayout::BeginVertical(GUILayoutOptions options) { BeginGroupEntry(true, nullptr, options); }
void GUILayout::BeginVertical(const GUIStyle& style, GUILayoutOptions options) { BeginGroupEntry(true, &style, options); }
void GUILayout::EndVertical() { EndGroupEntry("EndVertical"); }

namespace {
Vector2 ScrollViewImpl(Vector2 scroll, bool alwaysH, bool alwaysV, const GUIStyle& h, const GUIStyle& v,
                       GUILayoutOptions options) {
  auto made = std::make_unique<LayoutEntry>();
  made->kind = LayoutEntry::Kind::ScrollView;
  made->options.assign(options.begin(), options.end());
  made->alwaysH = alwaysH;
  made->alwaysV = alwaysV;
  made->hbar = std::max(0.0f, h.fixedHeight);
  made->vbar = std::max(0.0f, v.fixedWidth);
  made->stretchW = made->stretchH = true;
  // The solver and both Begin and End rely on a scroll view having exactly this one vertical group
  // as its child.
  made->children.push_back(NewGroup(true));
  LayoutEntry* e = Take(std::move(made));
  LayoutEntry* content = e->children[0].get();
  Vector2 out = scroll;
  if (layoutPass()) {
    // An empty clip is pushed only so that EndScrollView can pop one in the Layout pass too. The
    // scroll position comes back unchanged there.
    PushClip(Rect(0, 0, 0, 0), {0, 0});
  } else {
    content->cursor = 0;
    Rect view(0, 0, content->rect.width, content->rect.height);
    // The solver has already decided which bars are needed, so its results are passed as the
    // always-show flags and the drawn bars match the space left for them.
    out = GUI::BeginScrollView(e->rect, scroll, view, e->showH, e->showV, h, v);
  }
  // Calls that follow go into the content group, not into the scroll view entry itself.
  S().groups.push_back(content);
  return out;
}
}  // namespace

Vector2 GUILayout::BeginScrollView(Vector2 scrollPosition, GUILayoutOptions options) {
  return ScrollViewImpl(scrollPosition, false, false, GUI::skin()->horizontalScrollbar, GUI::skin()->verticalScrollbar,
                        options);
}
Vector2 GUILayout::BeginScrollView(Vector2 scrollPosition, bool alwaysH, bool alwaysV, GUILayoutOptions options) {
  return ScrollViewImpl(scrollPosition, alwaysH, alwaysV, GUI::skin()->horizontalScrollbar,
                        GUI::skin()->verticalScrollbar, options);
}
Vector2 GUILayout::BeginScrollView(Vector2 scrollPosition, const GUIStyle& h, const GUIStyle& v,
                                   GUILayoutOptions options) {
  return ScrollViewImpl(scrollPosition, false, false, h, v, options);
}

void GUILayout::EndScrollView() {
  State& s = S();
  if (s.groups.size() <= 1) {
    Debug::LogError("GUILayout: EndScrollView without BeginScrollView");
    return;
  }
  CheckDone(s.groups.back());
  s.groups.pop_back();
  PopClip();
  // The scroll view's own rect is the last rect now.
  LayoutEntry& parent = Current();
  // The stack held the content group, so the view's own entry is found as the one the parent's
  // cursor has just passed.
  if (!layoutPass() && parent.cursor > 0 && parent.cursor <= parent.children.size())
    s.lastRect = parent.children[parent.cursor - 1]->rect;
}

// --- controls ---

void GUILayout::Label(const GUIContent& c, GUILayoutOptions o) { Label(c, GUI::skin()->label, o); }
void GUILayout::Label(const GUIContent& c, const GUIStyle& s, GUILayoutOptions o) { GUI::Label(ControlRect(c, s, o), c, s); }
void GUILayout::Box(const GUIContent& c, GUILayoutOptions o) { Box(c, GUI::skin()->box, o); }
void GUILayout::Box(const GUIContent& c, const GUIStyle& s, GUILayoutOptions o) { GUI::Box(ControlRect(c, s, o), c, s); }
bool GUILayout::Button(const GUIContent& c, GUILayoutOptions o) { return Button(c, GUI::skin()->button, o); }
bool GUILayout::Button(const GUIContent& c, const GUIStyle& s, GUILayoutOptions o) {
  return GUI::Button(ControlRect(c, s, o), c, s);
}
bool GUILayout::Toggle(bool v, const GUIContent& c, GUILayoutOptions o) { return Toggle(v, c, GUI::skin()->toggle, o); }
bool GUILayout::Toggle(bool v, const GUIContent& c, const GUIStyle& s, GUILayoutOptions o) {
  return GUI::Toggle(ControlRect(c, s, o), v, c, s);
}
std::string GUILayout::TextField(const std::string& t, GUILayoutOptions o) { return TextField(t, -1, GUI::skin()->textField, o); }
std::string GUILayout::TextField(const std::string& t, const GUIStyle& s, GUILayoutOptions o) { return TextField(t, -1, s, o); }
std::string GUILayout::TextField(const std::string& t, int maxLength, const GUIStyle& s, GUILayoutOptions o) {
  return GUI::TextField(ControlRect(GUIContent(t), s, o), t, maxLength, s);
}
float GUILayout::HorizontalSlider(float v, float l, float r, GUILayoutOptions o) {
  return HorizontalSlider(v, l, r, GUI::skin()->horizontalSlider, GUI::skin()->horizontalSliderThumb, o);
}
float GUILayout::HorizontalSlider(float v, float l, float r, const GUIStyle& slider, const GUIStyle& thumb,
                                  GUILayoutOptions o) {
  GUIStyle sized = slider;
  // A slider without a fixed height gets room for its thumb. Only the copy used for layout
  // changes; drawing gets the caller's style.
  if (sized.fixedHeight <= 0 && thumb.fixedHeight > 0) sized.fixedHeight = thumb.fixedHeight;
  return GUI::HorizontalSlider(ControlRect(GUIContent(), sized, o), v, l, r, slider, thumb);
}

void GUILayout::Space(float pixels) {
  if (!S().inPass) return;
  // Space runs along the current group's main axis: it is height in a vertical group and width in
  // a horizontal one.
  bool vertical = Current().vertical;
  auto e = std::make_unique<LayoutEntry>();
  e->kind = LayoutEntry::Kind::Space;
  if (vertical) e->minH = e->maxH = pixels;
  else e->minW = e->maxW = pixels;
  Take(std::move(e));
}

// Takes an equal share of the leftover room with other stretching children. In a 300 wide row
// without margins, one on each side of a fixed 100 wide button gets 100 and centres it.
void GUILayout::FlexibleSpace() {
  if (!S().inPass) return;
  bool vertical = Current().vertical;
  auto e = std::make_unique<LayoutEntry>();
  e->kind = LayoutEntry::Kind::Flexible;
  if (vertical) e->stretchH = true;
  else e->stretchW = true;
  Take(std::move(e));
}

// During the Layout pass this is the 1 by 1 placeholder, as no rect has been computed yet.
Rect GUILayoutUtility::GetLastRect() { return S().lastRect; }
Rect GUILayoutUtility::GetRect(const GUIContent& content, const GUIStyle& style, GUILayoutOptions options) {
  return ControlRect(content, style, options);
}
Rect GUILayoutUtility::GetRect(float width, float height, GUILayoutOptions options) {
  // Works on a copy, so the shared empty style keeps its own sizes. Positive sizes also stop
  // ControlEntry from taking over the style's stretching.
  GUIStyle s = GUIStyle::none();
  s.fixedWidth = width;
  s.fixedHeight = height;
  return ControlRect(GUIContent(), s, options);
}

}  // namespace engine
