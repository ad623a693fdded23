#pragma once
// Fixed texts of the line connector, the scene behaviours, the flow layout, the tree menu, the
// option group and the date picker (object names, paths, table keys, log texts).

namespace shell::widgets {

// Line connector: segment objects are named kSegmentPrefix + id.
inline constexpr const char* kSegmentPrefix = "Segment_";
inline constexpr const char* kNoSegment = "LineSegmentDrawer.AddLine: the panel host gave no segment object";

// Camera control axes.
inline constexpr const char* kZoomAxis = "Mouse ScrollWheel";
inline constexpr const char* kLookAxisX = "Mouse X";
inline constexpr const char* kLookAxisY = "Mouse Y";
inline constexpr const char* kPanAxisX = "Horizontal";
inline constexpr const char* kPanAxisY = "Vertical";

// Effect behaviours.
inline constexpr const char* kSwapShaderName = "UI/Default";
inline constexpr const char* kNoLight = "LightFadeOut: no Light on ";
inline constexpr const char* kRotatorSpeedTooltip = "Rotate axises by degrees per second";
inline constexpr const char* kLightSecondsTooltip = "Seconds to dim the light";

// Flow layout.
inline constexpr const char* kTextPrefabPath = "ui/widgets/FlowText";
inline constexpr const char* kUnderlineSample = "_";
inline constexpr const char* kUnderlineChar = "_";
inline constexpr const char* kNoRectTransform = "FlowLayoutBuilder.AddRect: the object has no RectTransform: ";
inline constexpr const char* kFlowBuilderName = "FlowLayout";
inline constexpr const char* kFlowDefaultNote = "flow";
inline constexpr const char* kWaitingForTextPrefab = "FlowLayoutBuilder.Rebuild: waiting for the text prefab to load: ";

// Tree menu: node table keys, the clone name and the item's child paths.
inline constexpr const char* kNodeTextKey = "text";
inline constexpr const char* kNodeParentKey = "parentId";
inline constexpr const char* kNodeIdKey = "id";
inline constexpr const char* kNodeExtraKey = "extra";
inline constexpr const char* kNodeFlagKey = "flag";
inline constexpr const char* kTreeItemName = "TreeItem";
inline constexpr const char* kTreeArrowPath = "Arrow";
inline constexpr const char* kTreeBackgroundPath = "Background";
inline constexpr const char* kTreeLabelPath = "Label";
inline constexpr const char* kUnknownTreeId = "LuaTreeMenu.GetRootId: no item has the id ";

// Date picker.
inline constexpr const char* kYearPrefix = "Year_";
inline constexpr const char* kMonthPrefix = "Month_";
inline constexpr const char* kDayPrefix = "Day_";
inline constexpr const char* kSuffixFirst = "st";
inline constexpr const char* kSuffixSecond = "nd";
inline constexpr const char* kSuffixThird = "rd";
inline constexpr const char* kSuffixOther = "th";
inline constexpr const char* kBadDateInput = "DatePickerPanel.SetDate: not a whole number, ignored: ";
inline constexpr const char* kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                                "July",    "August",   "September", "October", "November", "December"};

}  // namespace shell::widgets
