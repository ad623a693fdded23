#pragma once
// The update view on the boot view object: registered with the hub for the six update message
// names, it puts the update panel under the UI root and keeps the panel's label and slider in
// step with its message and progress. Its ReceiveMessage is the base view's (it does nothing),
// so in the shell no message changes the panel; OnProgressMessage and OnFinalMessage are the
// entry points for a routing that wants it.

#include <string>
#include <vector>

#include "host/engine/core/object.h"
#include "src/boot/update_progress_info.h"
#include "src/framework/framework_behaviour.h"
#include "src/framework/names.h"

namespace engine {
class Text;
class Slider;
class Transform;
}  // namespace engine

namespace shell {

namespace boot {
// The six update message names, in the order of ListMessages (also exported to Lua); the hub's
// names, which the scripts read too.
inline constexpr const char* kUpdateBeginMessage = names::kUpdateBeginMessage;
inline constexpr const char* kUpdateProgressMessage = names::kUpdateProgressMessage;
inline constexpr const char* kUpdateListMessage = names::kUpdateListMessage;
inline constexpr const char* kUpdateSpeedMessage = names::kUpdateSpeedMessage;
inline constexpr const char* kUpdateDoneMessage = names::kUpdateDoneMessage;
// The sixth is the message of a failed download (LaunchManager::SendUpdateMessage).
inline constexpr const char* kUpdatePanelPath = "ui/update/UpdatePanel";
inline constexpr const char* kUpdateLabelChild = "Label";
inline constexpr const char* kUpdateSliderChild = "Slider";
inline constexpr const char* kUpdateFillChild = "Fill";
}  // namespace boot

class UpdateMessageView : public ViewBehaviour {
 public:
  static std::vector<std::string> ListMessages();

  void Awake() override;
  void Start() override { LoadPanel(); }
  void Update() override { Refresh(); }

  void LoadPanel();
  void OnPanelLoaded(const std::vector<engine::Object*>& assets);
  void Refresh();
  void OnProgressMessage(const UpdateProgressInfo& info);
  void OnFinalMessage(const UpdateProgressInfo& info);

  const std::string& Message() const { return message_; }
  void setMessage(std::string m) { message_ = std::move(m); }
  float Progress() const { return progress_; }
  void setProgress(float p) { progress_ = p; }
  bool finished() const { return finished_; }
  engine::Text* textLabel() const { return textLabel_.get(); }
  engine::Slider* progressBar() const { return progressBar_.get(); }

  struct PanelLoadedClosure {
    std::string prefabPath;
    engine::Ref<engine::Transform> uiRoot;
    engine::Ref<UpdateMessageView> view;
    void operator()(const std::vector<engine::Object*>& assets) const;
  };

 private:
  engine::Ref<engine::Text> textLabel_;
  engine::Ref<engine::Slider> progressBar_;
  std::string message_;
  bool finished_ = false;
  float progress_ = 0;
  engine::Ref<engine::Transform> uiRoot_;
};

}  // namespace shell
