/*
 * Runs the avatar picker from the C entry points to the saved file. OpenAvatarCamera and
 * OpenAvatarAlbum create a controller, which the Live() map owns, and either present the system
 * picker or release the controller when the source is unavailable. The picker's callbacks save the
 * edited image or, on a cancel, nothing, and end in Release(), which has the map entry erased
 * later. A controller therefore stays alive between calls without its caller holding it.
 */
#include "src/ios/unity_avtar.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "host/engine/core/engine.h"
#include "host/engine/core/file_util.h"
#include "host/engine/core/log.h"
#include "src/framework/names.h"
#include "src/ios/names.h"

namespace shell {

namespace {
// Keyed by the raw pointer so that a controller can find and erase its own entry; erasing it
// destroys the controller.
std::map<UnityAvtar*, std::unique_ptr<UnityAvtar>>& Live() {
  static std::map<UnityAvtar*, std::unique_ptr<UnityAvtar>> live;
  return live;
}
std::string Text(const char* s) { return s ? std::string(s) : std::string(); }
}  // namespace

UnityAvtar::~UnityAvtar() = default;

int UnityAvtar::liveCount() { return static_cast<int>(Live().size()); }

void UnityAvtar::OpenTarget(phoneos::ImagePickerSourceType sourceType) {
  picker_ = std::make_unique<phoneos::UIImagePickerController>();
  picker_->delegate = this;
  picker_->allowsEditing = true;
  picker_->sourceType = sourceType;
  presentViewController(picker_.get(), true);
}

void UnityAvtar::imagePickerControllerDidFinishPickingMedia(phoneos::UIImagePickerController& picker,
                                                            const phoneos::PickedMedia& info) {
  picker.dismissViewControllerAnimated(true);
  // Without an edited image nothing is saved and no message is sent, yet the controller is still
  // released.
  if (info.editedImage) SaveFileToDoc(*info.editedImage, GetSavePath());
  Release();
}

void UnityAvtar::imagePickerControllerDidCancel(phoneos::UIImagePickerController& picker) {
  picker.dismissViewControllerAnimated(true);
  Release();
}

phoneos::UIImage UnityAvtar::compressImage(const phoneos::UIImage& image, int targetWidth) {
  if (image.empty() || targetWidth <= 0) return {};
  // Keeps the aspect ratio: 1000 by 500 at width 256 gives height 128. A very flat image could
  // round to 0, so 1 is the minimum.
  int height = std::max(1, static_cast<int>(std::lround(double(image.height()) * targetWidth / image.width())));
  phoneos::BitmapContext context(targetWidth, height);
  context.DrawImage(image, 0, 0, targetWidth, height);
  return context.image();
}

bool UnityAvtar::SaveFileToDoc(const phoneos::UIImage& image, const std::string& path) {
  phoneos::UIImage scaled = compressImage(image, ios_names::kAvatarWidth);
  std::optional<std::string> data = phoneos::UIImageJPEGRepresentation(scaled, ios_names::kAvatarJpegQuality);
  if (!data) data = phoneos::UIImagePNGRepresentation(scaled);
  if (!data) {
    engine::Debug::LogWarning("avatar picker: the image could not be encoded");
    return false;
  }
  if (!engine::files::WriteFileAtomic(path, *data)) {
    engine::Debug::LogError("avatar picker: cannot write " + path);
    return false;
  }
  // Posts GetSavePath() rather than the path argument; the picker callback passes that same path.
  engine::Engine::PostMessageToObject(names::kHostObject, ios_names::kAvatarMessage, GetSavePath());
  return true;
}

std::string UnityAvtar::GetSavePath() const { return engine::files::JoinPath(persist, file_name); }

void UnityAvtar::Release() {
  view()->removeFromSuperview();
  // The picker is still on the call stack: the controller goes away on the next frame.
  UnityAvtar* self = this;
  engine::Engine::Post([self] { Live().erase(self); });
}

}  // namespace shell

extern "C" {

shell::UnityAvtar* CreateAvatarPicker(const char* folder, const char* fileName) {
  auto controller = std::make_unique<shell::UnityAvtar>();
  controller->file_name = shell::Text(fileName);
  controller->persist = shell::Text(folder);
  shell::UnityAvtar* raw = controller.get();
  // The map takes ownership here, so raw was taken first; controller is null after the move.
  shell::Live()[raw] = std::move(controller);
  phoneos::UnityGetGLView()->addSubview(raw->view());
  return raw;
}

void OpenAvatarCamera(const char* folder, const char* fileName) {
  shell::UnityAvtar* controller = CreateAvatarPicker(folder, fileName);
  if (phoneos::UIImagePickerController::isSourceTypeAvailable(phoneos::ImagePickerSourceType::Camera))
    controller->OpenTarget(phoneos::ImagePickerSourceType::Camera);
  else
    controller->Release();
}

void OpenAvatarAlbum(const char* folder, const char* fileName) {
  shell::UnityAvtar* controller = CreateAvatarPicker(folder, fileName);
  if (phoneos::UIImagePickerController::isSourceTypeAvailable(phoneos::ImagePickerSourceType::PhotoLibrary))
    controller->OpenTarget(phoneos::ImagePickerSourceType::PhotoLibrary);
  else
    controller->Release();
}

}
