#pragma once
// Images and the system image picker. The picker's sources (camera 1, photo library 0) are
// available as set (both by default); a presented picker finishes on the next engine frame with
// the image read from a file, chosen by the test (SetPickedImageFile) or by the setting
// "phoneos.imagePicker.file"; with no file chosen (or one that does not decode) the user
// cancels. With editing allowed the edited image is the picked one (no crop happens here).
// Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/phoneos/view.h"

namespace phoneos {

// An image: 8-bit RGBA pixels, rows bottom to top.
class UIImage {
 public:
  UIImage() = default;
  UIImage(int width, int height, std::vector<std::uint8_t> rgba);
  // Decodes a PNG or JPEG file; nullopt when it cannot be read or decoded.
  static std::optional<UIImage> FromFile(const std::string& path);
  static std::optional<UIImage> FromData(const std::string& bytes);
  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<std::uint8_t>& rgba() const { return rgba_; }
  bool empty() const { return width_ <= 0 || height_ <= 0; }

 private:
  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> rgba_;
};

// JPEG data at quality 0..1 and PNG data; nullopt when encoding fails.
std::optional<std::string> UIImageJPEGRepresentation(const UIImage& image, float quality);
std::optional<std::string> UIImagePNGRepresentation(const UIImage& image);
// Makes the encoders fail (tests of the fallbacks).
void SetImageEncodingFails(bool jpegFails, bool pngFails);

// A bitmap drawing context (the image context of the graphics stack, at scale 1).
class BitmapContext {
 public:
  BitmapContext(int width, int height);
  // Draws the image scaled into the rectangle (x, y from the bottom-left corner).
  void DrawImage(const UIImage& image, int x, int y, int width, int height);
  UIImage image() const;

 private:
  int width_, height_;
  std::vector<std::uint8_t> rgba_;
};

enum class ImagePickerSourceType : int { PhotoLibrary = 0, Camera = 1, SavedPhotosAlbum = 2 };

struct PickedMedia {
  std::optional<UIImage> originalImage;
  std::optional<UIImage> editedImage;
};

class UIImagePickerController;

class ImagePickerDelegate {
 public:
  virtual ~ImagePickerDelegate() = default;
  virtual void imagePickerControllerDidFinishPickingMedia(UIImagePickerController& picker,
                                                          const PickedMedia& info) = 0;
  virtual void imagePickerControllerDidCancel(UIImagePickerController& picker) = 0;
};

class UIImagePickerController : public UIViewController {
 public:
  static bool isSourceTypeAvailable(ImagePickerSourceType source);
  static void SetSourceTypeAvailable(ImagePickerSourceType source, bool available);
  // The file the next presented picker returns; empty: the user cancels. Overrides the setting.
  static void SetPickedImageFile(std::optional<std::string> path);
  // Pickers presented so far (tests).
  static int presentedCount();
  static void ResetSimulation();

  ImagePickerDelegate* delegate = nullptr;
  bool allowsEditing = false;
  ImagePickerSourceType sourceType = ImagePickerSourceType::PhotoLibrary;

  ~UIImagePickerController() override;

 protected:
  void viewDidAppear(bool animated) override;

 private:
  void Finish();
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace phoneos
