/*
 * Decodes, encodes and scales RGBA images, and plays the part of the system image picker. When a
 * picker appears it queues its own completion on the engine, which later loads the chosen file and
 * tells the delegate of either a picked image or a cancellation. Source availability, the chosen
 * file, the presentation count and the forced encoder failures are process-wide, so they carry
 * over from one picker to the next until changed; ResetSimulation restores all but the encoder
 * failures.
 */
#include "host/phoneos/image_picker.h"

#include <algorithm>
#include <cmath>

#include "host/engine/assets/image_codec.h"
#include "host/engine/core/engine.h"
#include "host/engine/core/file_util.h"
#include "host/engine/core/log.h"
#include "host/engine/core/settings.h"

namespace phoneos {

namespace {
struct EncodingFaults {
  bool jpeg = false, png = false;
};
EncodingFaults& Faults() {
  static EncodingFaults f;
  return f;
}
struct PickerSimulation {
  bool camera = true, library = true, saved = true;
  // Three states: outer empty falls back to the setting, outer set with an inner nullopt cancels
  // whatever the setting says, and an inner path is loaded. SetPickedImageFile always fills the
  // outer level, so only ResetSimulation brings the setting back into play.
  std::optional<std::optional<std::string>> file;  // outer: set by a test
  int presented = 0;
};
PickerSimulation& Sim() {
  static PickerSimulation s;
  return s;
}
}  // namespace

UIImage::UIImage(int width, int height, std::vector<std::uint8_t> rgba)
    : width_(width), height_(height), rgba_(std::move(rgba)) {
  // A buffer that does not match the size makes the image empty instead of throwing: 2 x 2 needs
  // exactly 16 bytes. Readers can therefore index the pixels by width and height without checking
  // again.
  if (width_ < 0 || height_ < 0 || rgba_.size() != static_cast<size_t>(width_) * height_ * 4) {
    width_ = height_ = 0;
    rgba_.clear();
  }
}

std::optional<UIImage> UIImage::FromData(const std::string& bytes) {
  auto decoded = engine::image_codec::Decode(bytes);
  if (!decoded) return std::nullopt;
  return UIImage(decoded->width, decoded->height, std::move(decoded->rgba));
}

std::optional<UIImage> UIImage::FromFile(const std::string& path) {
  std::string bytes;
  if (!engine::files::ReadFile(path, bytes)) return std::nullopt;
  return FromData(bytes);
}

std::optional<std::string> UIImageJPEGRepresentation(const UIImage& image, float quality) {
  if (Faults().jpeg || image.empty()) return std::nullopt;
  // Maps 0..1 to whole percent after clamping: 0.75 gives 75 and 1.5 gives 100. The encoder gets
  // at least 1, so quality 0 is passed as 1.
  int q = static_cast<int>(std::lround(std::clamp(quality, 0.0f, 1.0f) * 100.0f));
  std::string data = engine::image_codec::EncodeJPG(image.width(), image.height(), image.rgba(), std::max(q, 1));
  if (data.empty()) return std::nullopt;
  return data;
}

std::optional<std::string> UIImagePNGRepresentation(const UIImage& image) {
  if (Faults().png || image.empty()) return std::nullopt;
  std::string data = engine::image_codec::EncodePNG(image.width(), image.height(), image.rgba(), 4);
  if (data.empty()) return std::nullopt;
  return data;
}

void SetImageEncodingFails(bool jpegFails, bool pngFails) { Faults() = {jpegFails, pngFails}; }

// Negative sizes become 0, and the pixels start as transparent black.
BitmapContext::BitmapContext(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      rgba_(static_cast<size_t>(width_) * height_ * 4, 0) {}

void BitmapContext::DrawImage(const UIImage& image, int x, int y, int width, int height) {
  if (image.empty() || width <= 0 || height <= 0) return;
  const auto& src = image.rgba();
  // Box sampling of the source area under each target pixel (nearest when enlarging).
  for (int ty = std::max(0, y); ty < std::min(height_, y + height); ++ty) {
    // The source rows under this target row. Shrinking 4 rows to 2, row 0 spans 0.0 to 2.0 and
    // averages rows 0 and 1; enlarging 2 rows to 4, row 1 spans 0.5 to 1.0 and takes row 0 alone.
    // A partly covered row counts in full. Columns work the same way.
    double sy0 = double(ty - y) * image.height() / height, sy1 = double(ty - y + 1) * image.height() / height;
    int y0 = std::clamp(int(sy0), 0, image.height() - 1), y1 = std::clamp(int(std::ceil(sy1)) - 1, y0, image.height() - 1);
    // Only the part of the rectangle inside the context is visited, while the scale still comes
    // from the full rectangle, so an overhanging image is cropped and not squeezed.
    for (int tx = std::max(0, x); tx < std::min(width_, x + width); ++tx) {
      double sx0 = double(tx - x) * image.width() / width, sx1 = double(tx - x + 1) * image.width() / width;
      int x0 = std::clamp(int(sx0), 0, image.width() - 1), x1 = std::clamp(int(std::ceil(sx1)) - 1, x0, image.width() - 1);
      unsigned sum[4] = {0, 0, 0, 0};
      // Ends up at least 1, since y1 and x1 are clamped to no less than y0 and x0, so the division
      // below cannot be by zero.
      unsigned n = 0;
      for (int sy = y0; sy <= y1; ++sy)
        for (int sx = x0; sx <= x1; ++sx, ++n)
          for (int c = 0; c < 4; ++c) sum[c] += src[(static_cast<size_t>(sy) * image.width() + sx) * 4 + c];
      // Adding n / 2 rounds to nearest: a sum of 10 over 4 samples gives 3. The result replaces
      // the old pixel, alpha included, without blending.
      for (int c = 0; c < 4; ++c)
        rgba_[(static_cast<size_t>(ty) * width_ + tx) * 4 + c] = static_cast<std::uint8_t>((sum[c] + n / 2) / n);
    }
  }
}

UIImage BitmapContext::image() const { return UIImage(width_, height_, rgba_); }

bool UIImagePickerController::isSourceTypeAvailable(ImagePickerSourceType source) {
  switch (source) {
    case ImagePickerSourceType::Camera: return Sim().camera;
    case ImagePickerSourceType::PhotoLibrary: return Sim().library;
    case ImagePickerSourceType::SavedPhotosAlbum: return Sim().saved;
  }
  return false;
}

void UIImagePickerController::SetSourceTypeAvailable(ImagePickerSourceType source, bool available) {
  switch (source) {
    case ImagePickerSourceType::Camera: Sim().camera = available; break;
    case ImagePickerSourceType::PhotoLibrary: Sim().library = available; break;
    case ImagePickerSourceType::SavedPhotosAlbum: Sim().saved = available; break;
  }
}

void UIImagePickerController::SetPickedImageFile(std::optional<std::string> path) { Sim().file = std::move(path); }
int UIImagePickerController::presentedCount() { return Sim().presented; }
void UIImagePickerController::ResetSimulation() { Sim() = PickerSimulation{}; }

// Tells a completion still waiting in the engine's queue that its picker is gone.
UIImagePickerController::~UIImagePickerController() { *alive_ = false; }

void UIImagePickerController::viewDidAppear(bool) {
  ++Sim().presented;
  std::weak_ptr<bool> alive = alive_;
  // Finishing later lets the presentation complete before the delegate is called. The raw this is
  // used only after the flag shows the picker still exists.
  engine::Engine::Post([this, alive] {
    if (auto a = alive.lock(); a && *a) Finish();
  });
}

void UIImagePickerController::Finish() {
  std::optional<std::string> file;
  if (Sim().file)
    file = *Sim().file;
  else if (auto setting = engine::Settings::Find("phoneos.imagePicker.file"); setting && !setting->empty())
    file = *setting;
  std::optional<UIImage> image;
  // An empty path counts as no choice and cancels without a warning; a file that cannot be read or
  // decoded warns first and then cancels too.
  if (file && !file->empty()) {
    image = UIImage::FromFile(*file);
    if (!image) engine::Debug::LogWarning("image picker: cannot read the image " + *file);
  }
  if (!delegate) return;
  if (!image) {
    delegate->imagePickerControllerDidCancel(*this);
    return;
  }
  PickedMedia media;
  media.originalImage = image;
  // Without editing the edited image stays unset, so a delegate has to fall back to the original.
  if (allowsEditing) media.editedImage = image;
  delegate->imagePickerControllerDidFinishPickingMedia(*this, media);
}

}  // namespace phoneos
