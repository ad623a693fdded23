#pragma once
// The avatar picker: a view controller over the engine's root view that presents the system
// image picker (camera or photo library, with the editing step), saves the edited image 256
// pixels wide as JPEG (quality 0.5; PNG when JPEG encoding fails) at persist/file_name and
// then tells the host object the saved path with the native message "avatar_message". The
// message is sent only when the file was written. After a pick or a cancel the controller's
// view leaves the root view and the controller is released.

#include <optional>
#include <string>

#include "host/phoneos/image_picker.h"
#include "host/phoneos/view.h"

namespace shell {

class UnityAvtar : public phoneos::UIViewController, public phoneos::ImagePickerDelegate {
 public:
  std::string persist;
  std::string file_name;

  void OpenTarget(phoneos::ImagePickerSourceType sourceType);
  void imagePickerControllerDidFinishPickingMedia(phoneos::UIImagePickerController& picker,
                                                  const phoneos::PickedMedia& info) override;
  void imagePickerControllerDidCancel(phoneos::UIImagePickerController& picker) override;
  static phoneos::UIImage compressImage(const phoneos::UIImage& image, int targetWidth);
  // Scales, encodes, writes atomically; true (and the message sent) only when the file was written.
  bool SaveFileToDoc(const phoneos::UIImage& image, const std::string& path);
  std::string GetSavePath() const;

  // Controllers alive now (tests).
  static int liveCount();

  // Takes the view off the root view and releases the controller on the next frame.
  void Release();

  ~UnityAvtar() override;

 private:
  std::unique_ptr<phoneos::UIImagePickerController> picker_;
};

}  // namespace shell

extern "C" {
// Texts are zero-terminated UTF-8; null counts as the empty text.
void OpenAvatarCamera(const char* folder, const char* fileName);
void OpenAvatarAlbum(const char* folder, const char* fileName);
// The new controller (owned by the native layer until its pick or cancel is over).
shell::UnityAvtar* CreateAvatarPicker(const char* folder, const char* fileName);
}
