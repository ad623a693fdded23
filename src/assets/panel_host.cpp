/*
 * Opens UI panels from bundle prefabs and keeps instance pools for smaller UI objects. OpenPanel
 * queues a prefab request, and OnPrefab later finds or creates the panel, fits it to its parent,
 * sets sorting orders and then notifies Lua. Sorting orders under the UI root follow sibling
 * order, so changes there end in RenumberSortingOrders. The pools work in pairs: Take hands out
 * instances and remembers their prefab in instancePrefabs_, and RecycleChild uses that record to
 * put them back.
 */
#include "src/assets/panel_host.h"

#include <stdexcept>

#include "host/engine/core/log.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/media/audio_source.h"
#include "host/engine/platform/application.h"
#include "host/engine/platform/screen.h"
#include "host/engine/ui/rect_transform.h"
#include "src/assets/bundle_store.h"
#include "src/assets/names.h"
#include "src/assets/sorting_order_tracker.h"
#include "src/framework/app_util.h"
#include "src/framework/names.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(PanelHost, assets::kPanelHostType, engine::MonoBehaviour) {}

namespace {
// The part after the last '/': "ui/shop/Main" gives "Main", while "Main" and "/Main" come back
// unchanged.
std::string PanelName(const std::string& path) {
  auto slash = path.rfind('/');
  return (slash == std::string::npos || slash == 0) ? path : path.substr(slash + 1);
}
// Searches by tag only while the cached reference is empty, so a root that was missing or has gone
// is looked up again on the next call.
engine::Transform* FindTagged(engine::Ref<engine::Transform>& cache, const char* tag) {
  if (engine::Transform* t = cache.get()) return t;
  engine::GameObject* go = engine::GameObject::FindWithTag(tag);
  cache = go ? go->transform() : nullptr;
  return cache.get();
}
}  // namespace

engine::Transform* PanelHost::UiRoot() { return FindTagged(uiRoot_, assets::kUiRootTag); }
engine::Transform* PanelHost::SecondRoot() { return FindTagged(secondRoot_, assets::kSecondRootTag); }

// A null parent means the UI root. The answer arrives on a later frame, so the host and the parent
// are captured as references and checked again then; if the host is gone by that time, nothing
// happens.
void PanelHost::OpenPanel(const std::string& prefabPath, luakit::LuaFunctionRef luaCallback, bool reuse,
                          engine::Transform* parent) {
  const bool defaultParent = parent == nullptr;
  if (defaultParent) parent = UiRoot();
  BundleStore* store = bundleStore();
  if (!store) throw std::runtime_error("PanelHost: no bundle store for panel " + prefabPath);
  engine::Ref<PanelHost> self(this);
  engine::Ref<engine::Transform> parentRef(parent);
  store->RequestPrefab(prefabPath, [self, prefabPath, reuse, parentRef, defaultParent, luaCallback](
                                       const std::vector<engine::Object*>& assets) {
    if (PanelHost* host = self.get()) host->OnPrefab(assets, prefabPath, reuse, parentRef, defaultParent, luaCallback);
  });
}

// Each early return logs an error and skips both the Lua callback and the sound player's call.
void PanelHost::OnPrefab(const std::vector<engine::Object*>& assets, const std::string& path, bool reuse,
                         engine::Ref<engine::Transform> parentRef, bool defaultParent, luakit::LuaFunctionRef luaCallback) {
  if (assets.empty() || !assets[0]) {
    engine::Debug::LogError(path + assets::kMissingPrefab);
    return;
  }
  auto* prefab = dynamic_cast<engine::GameObject*>(assets[0]);
  if (!prefab) {
    engine::Debug::LogError(path + assets::kPrefabNotGameObject);
    return;
  }
  engine::Transform* parent = parentRef.get();
  // Only a request that named no parent falls back to the current UI root. If an explicitly given
  // parent has gone, the panel is not opened elsewhere.
  if (!parent && defaultParent) parent = UiRoot();
  if (!parent) {
    // Nothing is made without a place to put it.
    engine::Debug::LogError(std::string(assets::kMissingUiRoot) + assets::kUiRootTag + assets::kMissingUiRootEnd + path);
    return;
  }
  const std::string name = PanelName(path);
  engine::GameObject* panel = nullptr;
  // Reuse takes the first direct child bearing the panel's name, which works because every opened
  // panel is renamed to that name below.
  if (reuse)
    for (engine::Transform* child : parent->children())
      if (child->gameObject()->name() == name) {
        panel = child->gameObject();
        break;
      }
  if (!panel) {
    // Tested on the prefab so that a wrong one leaves no stray instance in the scene.
    if (!dynamic_cast<const engine::RectTransform*>(prefab->transform())) {
      engine::Debug::LogError(std::string(assets::kNotRectTransform) + path);
      return;
    }
    panel = engine::GameObject::Instantiate(prefab);
  }
  // Still needed for a reused child, which did not pass the prefab test.
  auto* rect = dynamic_cast<engine::RectTransform*>(panel->transform());
  if (!rect) {
    engine::Debug::LogError(std::string(assets::kNotRectTransform) + path);
    return;
  }
  panel->setName(name);
  panel->setLayer(engine::LayerMask::NameToLayer(assets::kUiLayerName));
  rect->SetParent(parent, true);
  rect->setLocalScale({1, 1, 1});
  // Anchors are fractions of the screen, so the safe area is divided by the screen size. On a 2000
  // x 1000 screen with a safe area at x 100, 1800 wide and full height, the anchors become (0.05,
  // 0) and (0.95, 1). A corner is moved only if both its coordinates lie near the screen's corner,
  // which leaves panels anchored elsewhere alone.
  if (engine::Application::platform() == engine::RuntimePlatform::Android) {
    const engine::Rect safe = engine::Screen::safeArea();
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    if (rect->anchorMin().x < 0.05f && rect->anchorMin().y < 0.05f) rect->setAnchorMin({safe.x / w, safe.y / h});
    if (rect->anchorMax().x > 0.95f && rect->anchorMax().y > 0.95f)
      rect->setAnchorMax({(safe.x + safe.width) / w, (safe.y + safe.height) / h});
  }
  rect->setOffsetMin({0, 0});
  rect->setOffsetMax({0, 0});
  rect->setLocalPosition({0, 0, 0});
  // A new child of the UI root shifts the numbering of its siblings, so all are renumbered; under
  // another parent the panel takes its order from that parent.
  if (parent == UiRoot())
    RenumberSortingOrders(parent);
  else
    SortingOrderTracker::ApplyParentOrder(rect);
  // Runs last, so the script sees the panel already placed and ordered.
  if (luaCallback.valid()) luaCallback.Call(panel);
  AppUtil::CallLuaFunction(names::kSoundPlayerKey, assets::kPanelOpenedFunction);
}

// The sibling move must come first, since renumbering reads the sibling order. Panels outside the
// first UI root are moved but not renumbered.
void PanelHost::BringToFront(engine::Transform* panel) {
  if (!panel) return;
  panel->SetAsLastSibling();
  if (panel->parent() && panel->parent() == UiRoot()) RenumberSortingOrders(panel->parent());
}

// Orders go up in steps of 100 from 0, so the third child gets 200 and the last sibling the
// highest.
void PanelHost::RenumberSortingOrders(engine::Transform* parent) {
  if (!parent) return;
  const auto children = parent->children();
  for (std::size_t i = 0; i < children.size(); ++i)
    SortingOrderTracker::Set(children[i]->gameObject(), static_cast<int>(i) * 100);
}

// Affects only the first direct child with that name; throws if there is no UI root or no such
// child.
void PanelHost::SetPanelActive(const std::string& path, bool active) {
  const std::string name = PanelName(path);
  engine::Transform* root = UiRoot();
  if (root)
    for (engine::Transform* child : root->children())
      if (child->gameObject()->name() == name) {
        child->gameObject()->SetActive(active);
        return;
      }
  throw std::runtime_error(std::string(assets::kNoPanelChild) + name);
}

void PanelHost::DestroyPanel(engine::Transform* panel) {
  if (!panel || !panel->parent()) return;
  engine::Object::Destroy(panel->gameObject());
}

// Shared by the three public variants. Ui demands a rect transform, and PlainNoOrder leaves the
// sorting order untouched. Returns null for a missing parent or prefab.
engine::GameObject* PanelHost::Take(engine::Transform* parent, engine::GameObject* prefab, bool usePool, TakeMode mode) {
  if (!parent || !prefab) return nullptr;
  if (mode == TakeMode::Ui && !dynamic_cast<const engine::RectTransform*>(prefab->transform())) {
    engine::Debug::LogError(std::string(assets::kNotRectTransform) + prefab->name());
    return nullptr;
  }
  engine::GameObject* object = nullptr;
  if (usePool) {
    auto it = pools_.find(prefab->GetInstanceID());
    if (it != pools_.end()) {
      auto& list = it->second.instances;
      // The most recently recycled instance is tried first; entries whose object no longer exists
      // are dropped on the way.
      while (!object && !list.empty()) {
        object = list.back().get();
        list.pop_back();
      }
      if (object) object->SetActive(true);
    }
  }
  if (!object) {
    object = engine::GameObject::Instantiate(prefab);
    // Recorded only for pooled use, so an object made with usePool false is destroyed by
    // RecycleChild instead of kept.
    if (usePool) instancePrefabs_[object->GetInstanceID()] = engine::Ref<engine::GameObject>(prefab);
  }
  engine::Transform* t = object->transform();
  t->SetParent(parent, false);
  t->setLocalScale({1, 1, 1});
  t->setLocalPosition({0, 0, 0});
  if (mode != TakeMode::PlainNoOrder) SortingOrderTracker::ApplyParentOrder(t);
  return object;
}

engine::GameObject* PanelHost::GetPooledChild(engine::Transform* parent, engine::GameObject* prefab, bool usePool) {
  return Take(parent, prefab, usePool, TakeMode::Ui);
}
engine::GameObject* PanelHost::GetPooledObject(engine::Transform* parent, engine::GameObject* prefab, bool usePool) {
  return Take(parent, prefab, usePool, TakeMode::Plain);
}
engine::GameObject* PanelHost::TakePooledObject(engine::Transform* parent, engine::GameObject* prefab) {
  return Take(parent, prefab, true, TakeMode::PlainNoOrder);
}

// Pools the object under the prefab it was made from, or destroys it when that prefab is unknown
// or gone.
void PanelHost::RecycleChild(engine::GameObject* child) {
  if (!child) return;
  auto known = instancePrefabs_.find(child->GetInstanceID());
  engine::GameObject* prefab = known == instancePrefabs_.end() ? nullptr : known->second.get();
  if (!prefab) {
    if (known != instancePrefabs_.end()) instancePrefabs_.erase(known);
    engine::Object::Destroy(child);
    return;
  }
  Pool& pool = pools_[prefab->GetInstanceID()];
  pool.prefab = prefab;
  // A second entry for the same object would let Take hand it to two callers.
  for (const auto& pooled : pool.instances)
    if (pooled.get() == child) return;  // already pooled
  pool.instances.emplace_back(child);
  // Detached so that destroying the old parent does not take the pooled object with it.
  child->transform()->SetParent(nullptr, true);
  child->SetActive(false);
}

void PanelHost::RecycleChildren(engine::GameObject* parent) {
  if (!parent) return;
  engine::Transform* t = parent->transform();
  // Works on a copy, because RecycleChild unparents objects during the walk. The final
  // DetachChildren also separates those that were passed to Destroy rather than pooled.
  const auto children = t->children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) RecycleChild((*it)->gameObject());
  t->DetachChildren();
}

// Instances still in use lose their prefab record too, so recycling them later destroys them.
void PanelHost::ClearPools() {
  pools_.clear();
  instancePrefabs_.clear();
}

// Includes entries whose object has gone but which Take has not yet dropped.
int PanelHost::PooledObjectCount() const {
  int n = 0;
  for (const auto& [id, pool] : pools_) n += static_cast<int>(pool.instances.size());
  return n;
}

void PanelHost::SetUiAudioPlaying(bool playing) {
  engine::Transform* root = UiRoot();
  auto* source = root ? root->gameObject()->GetComponent<engine::AudioSource>() : nullptr;
  if (!source) return;
  if (playing) {
    // A repeated call does not restart a sound that is already playing.
    if (!source->isPlaying()) source->Play();
  } else {
    source->Stop();
  }
}

// Zero or less only mutes: playback goes on and the stored volume stays. A positive volume unmutes
// and also starts a stopped source.
void PanelHost::SetUiAudioVolume(float volume) {
  engine::Transform* root = UiRoot();
  auto* source = root ? root->gameObject()->GetComponent<engine::AudioSource>() : nullptr;
  if (!source) return;
  if (volume > 0) {
    source->setMute(false);
    source->setVolume(volume);
    if (!source->isPlaying()) source->Play();
  } else {
    source->setMute(true);
  }
}

}  // namespace shell
