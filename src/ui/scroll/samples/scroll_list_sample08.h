#pragma once
// Sample 08: cells whose image is downloaded when they are shown. A shown cell starts the
// download of its item's image (a new load, or a hidden cell, stops the load under way, so a
// reused cell never shows an image of its former item); a hidden cell shows the placeholder, and
// so does a cell whose download fails (with a warning). A cell releases the image it made when
// it shows another one, so scrolling does not pile up textures.

#include <memory>
#include <string>

#include "host/engine/assets/sprite.h"
#include "host/engine/assets/texture2d.h"
#include "host/engine/core/behaviour.h"
#include "host/engine/core/coroutine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/object.h"
#include "host/engine/ui/image.h"
#include "src/ui/scroll/grow_list.h"
#include "src/ui/scroll/recycled_cell.h"
#include "src/ui/scroll/recycled_scroll_data_source.h"
#include "src/ui/scroll/recycled_scroll_rect.h"
#include "src/ui/scroll/samples/sample_records.h"

namespace shell {

class ScrollListSampleCell12 : public RecycledCell {
 public:
  ~ScrollListSampleCell12() override;
  engine::Ref<engine::Image> image;
  engine::Ref<engine::Sprite> placeholder;

  void ShowPlaceholder();
  void LoadImage(const SampleImageItem& item);
  // The address of the image shown or being loaded ("" with the placeholder).
  const std::string& url() const { return url_; }

 private:
  engine::Routine Load(SampleImageItem item);
  void StopLoad();
  void ReleaseImage();
  void OnDestroy() override { ReleaseImage(); }
  engine::Coroutine load_;
  engine::Ref<engine::Sprite> sprite_;
  engine::Ref<engine::Texture2D> texture_;
  std::string url_;
};

class ScrollListSample08 : public engine::MonoBehaviour, public IRecycledScrollDataSource {
 public:
  ~ScrollListSample08() override;
  engine::Ref<RecycledScrollRect> scroller;
  engine::Ref<engine::GameObject> cellPrefab;
  // "{0}" stands for the image number.
  std::string urlFormat;

  ScrollListSample08();
  void Start() override;
  int GetCellCount(RecycledScrollRect* scroller) override;
  float GetCellSize(RecycledScrollRect* scroller, int dataIndex) override;
  RecycledCell* CellForIndex(RecycledScrollRect* scroller, int dataIndex, int cellIndex) override;
  const GrowList<std::shared_ptr<SampleImageItem>>& items() const { return items_; }

 private:
  void OnCellVisibilityChanged(RecycledCell* cell);
  GrowList<std::shared_ptr<SampleImageItem>> items_;
};

}  // namespace shell
