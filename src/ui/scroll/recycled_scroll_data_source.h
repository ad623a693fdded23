#pragma once
// IRecycledScrollDataSource: what a RecycledScrollRect asks of its data.
//
// GetCellCount is asked very often (at every read of the list's cell count, once per step while
// the sizes are collected), so it must be cheap and must not change between Refill calls.
// GetCellSize gives the cell's length along the scroll axis in the content's units, without
// spacing. CellForIndex gives the cell to show, normally taken with RecycledScrollRect::GetCell
// (prefab) and filled from the data of dataIndex; cellIndex is its place in the laid-out sequence
// (in a looping list, one of the three copies).

namespace shell {

class RecycledCell;
class RecycledScrollRect;

class IRecycledScrollDataSource {
 public:
  virtual ~IRecycledScrollDataSource() = default;
  virtual int GetCellCount(RecycledScrollRect* scroller) = 0;
  virtual float GetCellSize(RecycledScrollRect* scroller, int dataIndex) = 0;
  virtual RecycledCell* CellForIndex(RecycledScrollRect* scroller, int dataIndex, int cellIndex) = 0;
};

// The name the widget layer's list adapter knows the interface by.
using IRecycledDataSource = IRecycledScrollDataSource;

}  // namespace shell
