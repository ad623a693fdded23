/*
 * Downloads the pictures of a list while their cells are shown. Start builds the items and listens
 * to cellShownChanged; that event, not CellForIndex, starts a load for a shown cell and puts a
 * hidden one back to its placeholder. Each cell keeps one load and one texture and sprite pair at
 * a time. Both ways of changing its content stop the load first and then release the pair, so an
 * earlier download cannot overwrite what the cell shows next.
 */
#include "src/ui/scroll/samples/scroll_list_sample08.h"

#include "host/engine/assets/texture2d.h"
#include "host/engine/core/log.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/math/rect.h"
#include "host/engine/web/www.h"
#include "src/ui/scroll/samples/sample_helpers.h"
#include "src/ui/scroll/samples/sample_names.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(ScrollListSampleCell12, "ScrollListSampleCell12", RecycledCell) {
  t.Field("image", &ScrollListSampleCell12::image).Field("placeholder", &ScrollListSampleCell12::placeholder);
}
ENGINE_REGISTER_COMPONENT(ScrollListSample08, "ScrollListSample08", engine::MonoBehaviour) {
  t.Field("scroller", &ScrollListSample08::scroller)
      .Field("cellPrefab", &ScrollListSample08::cellPrefab)
      .Field("urlFormat", &ScrollListSample08::urlFormat);
}

ScrollListSampleCell12::~ScrollListSampleCell12() = default;

void ScrollListSampleCell12::StopLoad() {
  if (load_.running()) StopCoroutine(load_);
  load_ = engine::Coroutine();
}

// The image is taken off the sprite before the sprite is destroyed, and the sprite goes before the
// texture it is cut from. An image that shows some other sprite is left alone.
void ScrollListSampleCell12::ReleaseImage() {
  if (engine::Image* i = image.get(); i && sprite_ && i->sprite() == sprite_.get()) i->setSprite(placeholder.get());
  if (engine::Sprite* s = sprite_.get()) engine::Object::DestroyImmediate(s, true);
  if (engine::Texture2D* t = texture_.get()) engine::Object::DestroyImmediate(t, true);
  sprite_ = nullptr;
  texture_ = nullptr;
}

void ScrollListSampleCell12::ShowPlaceholder() {
  StopLoad();
  ReleaseImage();
  url_.clear();
  if (engine::Image* i = image.get()) i->setSprite(placeholder.get());
}

void ScrollListSampleCell12::LoadImage(const SampleImageItem& item) {
  StopLoad();
  ReleaseImage();
  url_ = item.url;
  if (engine::Image* i = image.get()) i->setSprite(placeholder.get());
  load_ = StartCoroutine(Load(item));
}

// The item is taken by value: the coroutine outlives the call that starts it, and a reference
// could dangle after the co_await.
engine::Routine ScrollListSampleCell12::Load(SampleImageItem item) {
  engine::WWW www(item.url);
  co_await www;
  // A download can succeed and still hold no picture, so both are tested. On failure the
  // placeholder set by LoadImage stays.
  if (!www.error().empty() || !www.texture()) {
    engine::Debug::LogWarning(sample_names::kImageFailed + item.url + ": " +
                              (www.error().empty() ? std::string("not an image") : www.error()));
    co_return;
  }
  // Texture and sprite go into the fields so that ReleaseImage can destroy them later.
  texture_ = www.texture();
  // The area comes from the item's size, 200 by 200 here, and not from the downloaded texture.
  sprite_ = engine::Sprite::Create(www.texture(), engine::Rect(0, 0, item.size.x, item.size.y), engine::Vector2(0, 0),
                                   item.size.x);
  if (engine::Image* i = image.get()) i->setSprite(sprite_.get());
}

ScrollListSample08::ScrollListSample08() : urlFormat(sample_names::kImageUrlFormat) {}
ScrollListSample08::~ScrollListSample08() = default;

void ScrollListSample08::Start() {
  RecycledScrollRect* s = scroller.get();
  if (s) {
    s->SetDataSource(this);
    // Keeps a single handler on the event, so that one change does not start two loads.
    s->cellShownChanged.RemoveAllListeners();
    s->cellShownChanged.AddListener([this](RecycledCell* cell) { OnCellVisibilityChanged(cell); });
  }
  items_.Clear();
  for (int i = 0; i < 13; ++i) {
    std::string url = urlFormat;
    // Replaces the first {0} and skips its three characters: a{0}b with i = 4 becomes a4b. A
    // format without it gives all 13 items the same address.
    if (auto at = url.find("{0}"); at != std::string::npos) {
      std::string filled = url.substr(0, at);
      filled += std::to_string(i);
      filled.append(url, at + 3);
      url = std::move(filled);
    }
    items_.Add(std::make_shared<SampleImageItem>(SampleImageItem{engine::Vector2(200, 200), url}));
  }
  if (s) s->Refill(0);
}

void ScrollListSample08::OnCellVisibilityChanged(RecycledCell* cell) {
  // Null and cells of another class end here.
  auto* c = dynamic_cast<ScrollListSampleCell12*>(cell);
  if (!c) return;
  // An index outside the items gets the placeholder instead of reading past the list.
  if (c->isShown && c->dataIndex >= 0 && c->dataIndex < items_.size)
    c->LoadImage(*items_[c->dataIndex]);
  else
    c->ShowPlaceholder();
}

int ScrollListSample08::GetCellCount(RecycledScrollRect*) { return items_.size; }
float ScrollListSample08::GetCellSize(RecycledScrollRect*, int) { return 260; }

RecycledCell* ScrollListSample08::CellForIndex(RecycledScrollRect* s, int dataIndex, int) {
  auto* cell = static_cast<ScrollListSampleCell12*>(s->GetCell(samples::CellOf<ScrollListSampleCell12>(cellPrefab)));
  if (!cell) return nullptr;
  cell->gameObject()->setName(sample_names::kCellPrefix + std::to_string(dataIndex));
  return cell;
}

}  // namespace shell
