#pragma once
// Fixed texts of the recycled scroll rect and the nested scroll rect: component type names, the
// names of the objects the list creates and the lines it logs.

namespace shell::scroll_rect_names {

// Registered component type names.
inline constexpr const char* kRecycledScrollRectType = "RecycledScrollRect";
inline constexpr const char* kRecycledCellType = "RecycledCell";
inline constexpr const char* kEmptyRecycledCellType = "EmptyRecycledCell";
inline constexpr const char* kNestedScrollRectType = "NestedScrollRect";

// Objects made by the list's set-up.
inline constexpr const char* kContentName = "Content";
inline constexpr const char* kFirstPadderName = "First Padder";
inline constexpr const char* kLastPadderName = "Last Padder";
inline constexpr const char* kPoolContainerName = "Recycled Cells";

// Errors and warnings.
inline constexpr const char* kNoScrollRect = "RecycledScrollRect: no ScrollRect on the list's object";
inline constexpr const char* kNoCell =
    "RecycledScrollRect: the data source gave no cell for data index ";  // followed by the index
inline constexpr const char* kCellDestroyed =
    "RecycledScrollRect: a cell was destroyed outside the list; it is dropped";
inline constexpr const char* kNoPrefab = "RecycledScrollRect: GetCell needs a cell prefab";
inline constexpr const char* kNotADataSource =
    "RecycledScrollRect.DataSource: the object does not implement IRecycledScrollDataSource";

}  // namespace shell::scroll_rect_names
