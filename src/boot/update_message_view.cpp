/*
 * Loads the update panel and shows a message and a progress value on it. Start requests the prefab
 * from the bundle store; the callback reuses or creates the panel under the UI root and keeps
 * references to its label and slider. Update then copies the stored message and progress to them
 * every frame, until the final message sets a flag that stops this.
 */
#include "src/boot/update_message_view.h"

#include "host/engine/core/game_object.h"
#include "host/engine/core/log.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/ui/rect_transform.h"
#include "host/engine/ui/selectable.h"
#include "host/engine/ui/text.h"
#include "src/assets/bundle_store.h"
#include "src/assets/names.h"
#include "src/boot/names.h"
#include "src/framework/names.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(UpdateMessageView, "UpdateMessageView", engine::MonoBehaviour) {}

std::vector<std::string> UpdateMessageView::ListMessages() {
  return {boot::kUpdateBeginMessage, boot::kUpdateProgressMessage, boot::kUpdateListMessage,
          boot::kUpdateSpeedMessage, boot::kUpdateDoneMessage,     boot::kUpdateMessage};
}

void UpdateMessageView::Awake() {
  // Dropping earlier registrations first keeps a repeated Awake from adding a second one for the
  // same names.
  UnsubscribeMessages(this, ListMessages());
  SubscribeMessages(this, ListMessages());
}

void UpdateMessageView::LoadPanel() {
  // The closure holds a reference to the view, not a raw pointer, because the load may finish
  // after the view is gone.
  PanelLoadedClosure closure{boot::kUpdatePanelPath, {}, engine::Ref<UpdateMessageView>(this)};
  engine::GameObject* root = engine::GameObject::FindWithTag(assets::kUiRootTag);
  if (!root) {
    engine::Debug::LogException(std::string("UpdateMessageView: no object tagged ") + assets::kUiRootTag);
    return;
  }
  closure.uiRoot = engine::Ref<engine::Transform>(root->transform());
  uiRoot_ = closure.uiRoot;
  BundleStore* store = bundleStore();
  if (!store) {
    engine::Debug::LogError("UpdateMessageView: no bundle store");
    return;
  }
  store->RequestPrefab(closure.prefabPath, closure);
}

void UpdateMessageView::PanelLoadedClosure::operator()(const std::vector<engine::Object*>& assets) const {
  // A view destroyed in the meantime yields null here, and the loaded assets are ignored.
  if (UpdateMessageView* v = view.get()) {
    v->uiRoot_ = uiRoot;
    v->OnPanelLoaded(assets);
  }
}

void UpdateMessageView::OnPanelLoaded(const std::vector<engine::Object*>& assets) {
  if (assets.empty()) return;
  // An asset of another type gives null, which matters only if no panel exists yet.
  auto* prefab = dynamic_cast<engine::GameObject*>(assets.front());
  engine::Transform* root = uiRoot_.get();
  const std::string path = boot::kUpdatePanelPath;
  const std::size_t slash = path.rfind('/');
  // The part after the last slash names the panel: ui/update/UpdatePanel gives UpdatePanel. A path
  // whose only slash is the leading one is kept whole.
  const std::string name = (slash == std::string::npos || slash == 0) ? path : path.substr(slash + 1);
  engine::GameObject* panel = nullptr;
  if (root)
    for (engine::Transform* child : root->children())
      if (child->gameObject()->name() == name) {
        panel = child->gameObject();
        break;
      }
  if (!panel) {
    if (!prefab) return;
    panel = engine::GameObject::Instantiate(prefab);
  }
  if (engine::Transform* label = panel->transform()->Find(boot::kUpdateLabelChild))
    textLabel_ = engine::Ref<engine::Text>(label->gameObject()->GetComponent<engine::Text>());
  // This is the name the search above looks for, so a later load reuses this panel and makes no
  // second one.
  panel->setName(name);
  panel->setLayer(engine::LayerMask::NameToLayer(assets::kUiLayerName));
  auto* rect = dynamic_cast<engine::RectTransform*>(panel->transform());
  if (!rect) return;
  if (root) rect->SetParent(root, true);
  // Scale, offsets and local position are relative to the parent, so they are set after the parent
  // has changed.
  rect->setLocalScale({1, 1, 1});
  rect->setOffsetMin({0, 0});
  rect->setOffsetMax({0, 0});
  rect->setLocalPosition({0, 0, 0});
  engine::Transform* sliderChild = panel->transform()->Find(boot::kUpdateSliderChild);
  if (!sliderChild) return;
  progressBar_ = engine::Ref<engine::Slider>(sliderChild->gameObject()->GetComponent<engine::Slider>());
  engine::Transform* fill = sliderChild->Find(boot::kUpdateFillChild);
  auto* sliderRect = dynamic_cast<engine::RectTransform*>(sliderChild);
  // The fill child may be missing; the cast of a null pointer is null, and the resize below is
  // skipped.
  auto* fillRect = dynamic_cast<engine::RectTransform*>(fill);
  // The fill takes the slider's current width and keeps its own height.
  if (sliderRect && fillRect) fillRect->setSizeDelta({sliderRect->rect().width, fillRect->sizeDelta().y});
}

void UpdateMessageView::Refresh() {
  if (finished_) return;
  // Label and slider are checked separately, since a panel may have one without the other, or may
  // not be loaded yet.
  if (engine::Text* t = textLabel_.get()) t->setText(message_);
  if (engine::Slider* s = progressBar_.get()) s->setValue(progress_);
}

void UpdateMessageView::OnProgressMessage(const UpdateProgressInfo& info) {
  message_ = info.Text;
  progress_ = info.Progress;
}

void UpdateMessageView::OnFinalMessage(const UpdateProgressInfo& info) {
  // From here on Refresh returns early, so the last text and value are written to the panel
  // directly below.
  finished_ = true;
  message_ = info.Text;
  progress_ = info.Progress;
  if (engine::Text* t = textLabel_.get()) t->setText(message_);
  if (engine::Slider* s = progressBar_.get()) s->setValue(progress_);
}

}  // namespace shell
