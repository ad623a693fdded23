/*
 * Creates game objects, attaches components, switches them on and off, finds them and destroys
 * them. The World's owned map holds the objects and its root lists hold those without a parent.
 * AddComponent enters behaviours into the update lists and wakes them through Activate, while
 * RefreshActive carries a change of state down the tree. Destruction runs the callbacks first,
 * then marks the objects and moves ownership to the graveyard, which FlushGraveyard empties later.
 * Since callbacks may change the hierarchy, targets are held by weak references and state is
 * tested again after calls.
 */
#include "host/engine/core/game_object.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <typeinfo>

#include "host/engine/core/log.h"
#include "host/engine/core/transform.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/core/world.h"

namespace engine {

// ------------------------------------------------------------------------------------- layers

namespace {
struct LayerTable {
  std::mutex mutex;
  std::array<std::string, 32> names{"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
};
LayerTable& Layers() {
  static LayerTable t;
  return t;
}
}  // namespace

int LayerMask::NameToLayer(std::string_view layerName) {
  auto& t = Layers();
  std::lock_guard<std::mutex> lock(t.mutex);
  // Unnamed slots hold empty strings (6 to 31 start that way), so without this test an empty name
  // would match one of them.
  if (layerName.empty()) return -1;
  for (int i = 0; i < 32; ++i)
    if (t.names[i] == layerName) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= 32) return {};
  auto& t = Layers();
  std::lock_guard<std::mutex> lock(t.mutex);
  return t.names[layer];
}

// Unknown names add no bit. "Water" and "UI", in the initial table at 4 and 5, give 16 | 32 = 48.
// NameToLayer takes the lock for each name, so it must not be held here.
int LayerMask::GetMask(std::initializer_list<std::string_view> layerNames) {
  int mask = 0;
  for (auto n : layerNames) {
    int l = NameToLayer(n);
    if (l >= 0) mask |= 1 << l;
  }
  return mask;
}

void LayerMask::SetLayerName(int layer, std::string name) {
  if (layer < 0 || layer >= 32) {
    Debug::LogError("Layer index out of range: " + std::to_string(layer));
    return;
  }
  auto& t = Layers();
  std::lock_guard<std::mutex> lock(t.mutex);
  t.names[layer] = std::move(name);
}

// ------------------------------------------------------------------------------- game objects

GameObject::GameObject(std::string name, bool isTemplate) : Object(std::move(name)), template_(isTemplate) {
  // The transform is the first component from the start, and AddComponent relies on finding it in
  // slot 0 when it replaces it.
  auto t = std::make_unique<Transform>();
  transform_ = t.get();
  ObjectAccess::SetOwner(t.get(), this);
  t->Object::setName(this->name());
  components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

GameObject* ObjectAccess::NewGameObject(std::string name, bool isTemplate) {
  auto& w = detail::GetWorld();
  auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name), isTemplate));
  GameObject* go = owned.get();
  // The raw pointer is the key under which DestroyGameObjectNow later finds the ownership and
  // moves it out.
  w.owned.emplace(go, std::move(owned));
  if (isTemplate) {
    // Templates belong to no scene and stay inactive. Their separate root list keeps them out of
    // ActiveSceneObjects and so out of the searches.
    go->scene_ = kNoScene;
    w.templateRoots.push_back(go);
  } else {
    go->scene_ = w.activeScene;
    w.roots.push_back(go);
    // Set directly: the new object has no parent and no behaviours yet, so there is nothing for
    // RefreshActive to do.
    go->activeInHierarchy_ = true;
  }
  return go;
}

GameObject* GameObject::Create(std::string name) { return ObjectAccess::NewGameObject(std::move(name), false); }

GameObject* GameObject::Create(std::string name, std::initializer_list<std::string_view> componentTypes) {
  GameObject* go = Create(std::move(name));
  // A type that cannot be added is logged and skipped; the object is returned with the others.
  for (auto t : componentTypes) go->AddComponent(t);
  return go;
}

GameObject* GameObject::CreateTemplate(std::string name) { return ObjectAccess::NewGameObject(std::move(name), true); }

void GameObject::setTag(std::string tag) { tag_ = std::move(tag); }

void GameObject::setLayer(int layer) {
  if (layer < 0 || layer >= 32) {
    Debug::LogError("A game object can only be in one layer. The layer needs to be in the range [0...31]");
    return;
  }
  layer_ = layer;
}

// Only the root's scene_ is consulted, so moving an object under another parent changes its answer
// without touching its own field.
int GameObject::scene() const {
  if (template_) return kNoScene;
  const GameObject* root = this;
  while (const GameObject* p = detail::ParentOf(root)) root = p;
  return root->scene_;
}

void GameObject::SetActive(bool value) {
  if (destroyed()) return;
  if (activeSelf_ == value) return;
  // This is only the object's own wish. Under an inactive parent the effective state stays false,
  // and RefreshActive returns without any callback.
  activeSelf_ = value;
  detail::RefreshActive(this);
}

// Sets up owner, name and the cached behaviour_ pointer, but neither enters the component into the
// World's lists nor wakes it. AddComponent does both afterwards.
Component* GameObject::Attach(std::unique_ptr<Component> component) {
  Component* c = component.get();
  ObjectAccess::SetOwner(c, this);
  c->behaviour_ = dynamic_cast<MonoBehaviour*>(c);
  c->Object::setName(name());
  components_.push_back(std::move(component));
  detail::AdvanceComponentsEpoch();
  return c;
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
  if (!component) return nullptr;
  // dying_ covers the time in which destroy callbacks run and destroyed() is not yet true.
  if (destroyed() || dying_) {
    Debug::LogError("AddComponent on a destroyed game object");
    return nullptr;
  }
  if (auto* t = dynamic_cast<Transform*>(component.get())) {
    // A transform type replaces the current transform, keeping hierarchy and placement.
    Transform* old = transform_;
    // Compares the exact types. For the same type the passed component is dropped and the existing
    // transform is returned, so the caller must use the result, not its own pointer.
    if (typeid(*old) == typeid(*t)) {
      Debug::LogWarning("The game object " + name() + " already has a " + t->typeName());
      return old;
    }
    ObjectAccess::SetOwner(t, this);
    t->Object::setName(name());
    ObjectAccess::CopyPlacement(t, *old);
    Transform* parent = ObjectAccess::Parent(old);
    ObjectAccess::Parent(t) = parent;
    if (parent) {
      auto& siblings = ObjectAccess::Children(parent);
      // Replaced in place, so the object keeps its position among its siblings.
      std::replace(siblings.begin(), siblings.end(), old, t);
    }
    ObjectAccess::Children(t) = std::move(ObjectAccess::Children(old));
    ObjectAccess::Children(old).clear();
    // The child list has moved to the new transform, so each child must point back to it;
    // otherwise ParentOf would go through the retired one.
    for (Transform* child : ObjectAccess::Children(t)) ObjectAccess::Parent(child) = t;
    ObjectAccess::Parent(old) = nullptr;
    ObjectAccess::NoteHierarchyChange();
    transform_ = t;
    // The new transform takes over slot 0. The old one goes to the graveyard instead of being
    // freed, because callers may still hold a pointer to it.
    std::unique_ptr<Component> oldOwned = std::move(components_[0]);
    components_[0] = std::move(component);
    ObjectAccess::MarkDestroyed(oldOwned.get());
    detail::GetWorld().graveyard.push_back(std::move(oldOwned));
    return t;
  }
  Component* c = Attach(std::move(component));
  if (MonoBehaviour* m = c->behaviour_) {
    const TypeInfo* info = TypeRegistry::Instance().TypeOf(*m);
    // A type missing from the registry gets kEveryFrameMessage, as nothing is known about which
    // frame methods it has.
    LifecycleAccess::FrameMessages(m) = info ? info->frameMessages : std::uint8_t{detail::kEveryFrameMessage};
    // Behaviours on templates stay out of these lists, so RunStarts and RunUpdates do not reach
    // them.
    if (!template_) {
      auto& w = detail::GetWorld();
      w.behaviours.push_back(m);
      w.ForEachTakerList(LifecycleAccess::FrameMessages(m), [m](auto& list) { list.push_back(m); });
    }
    // Comes last because Awake and OnEnable run inside this call, and the component must already
    // be registered if they look it up or destroy it.
    if (activeInHierarchy_) LifecycleAccess::Activate(m);
  }
  return c;
}

Component* GameObject::AddComponent(std::string_view typeName) {
  const TypeInfo* info = TypeRegistry::Instance().Find(typeName);
  if (!info) {
    Debug::LogError("AddComponent: unknown component type " + Quoted(typeName) + " on " + Quoted(name()));
    return nullptr;
  }
  if (!info->create) {
    Debug::LogError("AddComponent: the type \"" + std::string(typeName) + "\" " +
                    (info->createObject ? "is not a component" : "cannot be created (abstract)"));
    return nullptr;
  }
  return AddComponent(info->create());
}

// Asking for a base type also finds a derived one through IsA, and the first match in component
// order wins. A component whose own type is not registered cannot match.
Component* GameObject::GetComponent(std::string_view typeName) const {
  const TypeInfo* want = TypeRegistry::Instance().Find(typeName);
  if (!want) return nullptr;
  for (const auto& c : components_) {
    if (c->destroyed()) continue;
    const TypeInfo* t = TypeRegistry::Instance().TypeOf(*c);
    if (t && t->IsA(want)) return c.get();
  }
  return nullptr;
}

std::vector<Component*> GameObject::components() const {
  std::vector<Component*> out;
  for (const auto& c : components_)
    if (!c->destroyed()) out.push_back(c.get());
  return out;
}

// A destroyed object ignores the message silently. An inactive one counts as having no receiver,
// which logs an error under RequireReceiver.
void GameObject::SendMessage(std::string_view methodName, const std::any& value, SendMessageOptions options) {
  if (destroyed()) return;
  bool received = false;
  if (activeInHierarchy_) {
    std::vector<Ref<MonoBehaviour>> targets;
    for (const auto& c : components_)
      if (auto* m = dynamic_cast<MonoBehaviour*>(c.get()); m && !m->destroyed()) targets.emplace_back(m);
    for (auto& ref : targets) {
      MonoBehaviour* m = ref.get();
      if (!m) continue;
      const MessageHandler* h = m->FindMessageHandler(methodName);
      if (!h) continue;
      // Set before the call, so a handler that throws still counts as a receiver.
      received = true;
      MessageHandler handler = *h;  // the table may change inside the call
      detail::SafeCall(methodName, m, [&] { handler(*m, value); });
    }
  }
  if (!received && options == SendMessageOptions::RequireReceiver)
    Debug::LogError("SendMessage " + Quoted(methodName) + " has no receiver! (" + Quoted(name()) + ")");
}

void GameObject::setName(std::string name) {
  Object::setName(std::move(name));
  // Components carry a copy of the object's name, so each must be renamed along with it.
  for (auto& c : components_) c->Object::setName(this->name());
}

// ---------------------------------------------------------------------------------- finding

namespace detail {

const std::vector<std::unique_ptr<Component>>& ComponentsOf(const GameObject* go) {
  return ObjectAccess::Components(const_cast<GameObject*>(go));
}

// Returns a new list, so callers can change the hierarchy while going through it.
std::vector<GameObject*> ChildrenOf(const GameObject* go) {
  std::vector<GameObject*> out;
  Transform* t = go->transform();
  if (!t) return out;
  out.reserve(t->children().size());
  for (Transform* c : t->children()) out.push_back(c->gameObject());
  return out;
}

GameObject* ParentOf(const GameObject* go) {
  Transform* t = go->transform();
  return (t && t->parent()) ? t->parent()->gameObject() : nullptr;
}

// An inactive object cuts off its whole subtree. Parents come before their children, and this
// order decides which of several matches Find returns.
static void CollectActive(GameObject* go, std::vector<GameObject*>& out) {
  if (go->destroyed() || !go->activeInHierarchy()) return;
  out.push_back(go);
  for (Transform* c : go->transform()->children()) CollectActive(c->gameObject(), out);
}

std::vector<GameObject*> ActiveSceneObjects() {
  std::vector<GameObject*> out;
  for (GameObject* root : GetWorld().roots) CollectActive(root, out);
  return out;
}

}  // namespace detail

GameObject* GameObject::Find(std::string_view nameOrPath) {
  if (nameOrPath.empty()) return nullptr;
  bool anchored = nameOrPath.front() == '/';
  if (anchored) nameOrPath.remove_prefix(1);
  auto slash = nameOrPath.find('/');
  // "/Canvas/Panel/Title" is anchored, with first "Canvas" and rest "Panel/Title". Without a
  // slash, find gives npos and substr takes the whole text.
  std::string_view first = nameOrPath.substr(0, slash);
  std::string_view rest = slash == std::string_view::npos ? std::string_view() : nameOrPath.substr(slash + 1);
  auto candidates = detail::ActiveSceneObjects();
  for (GameObject* go : candidates) {
    if (anchored && detail::ParentOf(go)) continue;
    if (go->name() != first) continue;
    if (rest.empty()) return go;
    // If the rest of the path is missing below this object, the search goes on with the next one
    // of the same name. The target's own state is tested because only the starting object is known
    // to be active.
    Transform* t = go->transform()->Find(rest);
    if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
  }
  return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  for (GameObject* go : detail::ActiveSceneObjects())
    if (go->tag_ == tag) return go;
  return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  for (GameObject* go : detail::ActiveSceneObjects())
    if (go->tag_ == tag) out.push_back(go);
  return out;
}

// ------------------------------------------------------------------------- activation, destroy

void LifecycleAccess::Activate(MonoBehaviour* m) {
  // Awake runs once, at the first activation on an active object, even for a disabled component.
  // OnEnable follows only if the component is enabled.
  GameObject* go = m->gameObject();
  if (!go || m->destroyed() || !go->activeInHierarchy()) return;
  if (!m->awoken_) {
    // Set before the call, so an activation triggered from inside Awake does not run Awake a
    // second time.
    m->awoken_ = true;
    detail::SafeCall("Awake", m, [&] { m->Awake(); });
  }
  // Awake may have destroyed the component or switched its object off, in which case OnEnable must
  // not follow.
  if (m->destroyed() || ObjectAccess::Dying(m) || !go->activeInHierarchy()) return;
  if (m->enabled() && !m->enabledActive_) {
    m->enabledActive_ = true;
    // Tells RunStarts that there is work; without it the walk is skipped and Start would not be
    // called.
    if (!m->started_) detail::GetWorld().startsDue = true;
    detail::SafeCall("OnEnable", m, [&] { m->OnEnable(); });
  }
}

// enabledActive_ pairs each OnDisable with an earlier OnEnable, so the destroy paths can call this
// on a behaviour that is already off.
void LifecycleAccess::Deactivate(MonoBehaviour* m) {
  if (!m->enabledActive_) return;
  m->enabledActive_ = false;
  detail::SafeCall("OnDisable", m, [&] { m->OnDisable(); });
}

namespace detail {

namespace {
// What dynamic_cast<MonoBehaviour*> answers, kept on the component as it was attached.
MonoBehaviour* AsMonoBehaviour(const Component* c) { return c ? ObjectAccess::BehaviourOf(c) : nullptr; }
}  // namespace

void RefreshActive(GameObject* go) {
  if (go->destroyed()) return;
  GameObject* parent = ParentOf(go);
  // An object with activeSelf set under an inactive parent comes out false. If the result equals
  // the stored state, the subtree needs no visit either, as its input has not changed.
  bool now = !go->isTemplate() && go->activeSelf() && (!parent || parent->activeInHierarchy());
  if (now == go->activeInHierarchy()) return;
  ObjectAccess::SetActiveInHierarchy(go, now);
  ObjectAccess::NoteArrangementChange();
  // The behaviours as they are now (most objects have one or two, kept without an allocation).
  constexpr size_t kInline = 4;
  MonoBehaviour* found[kInline];
  std::vector<Ref<MonoBehaviour>> moreTargets;
  size_t count = 0;
  for (auto& c : ObjectAccess::Components(go))
    if (MonoBehaviour* m = AsMonoBehaviour(c.get())) {
      if (count < kInline) {
        found[count] = m;
      } else {
        if (count == kInline) moreTargets.reserve(kInline * 2);
        moreTargets.emplace_back(m);
      }
      ++count;
    }
  if (count > 0) {
    // Held weakly while callbacks run: one of them may destroy another behaviour.
    Ref<MonoBehaviour> inlineTargets[kInline];
    for (size_t k = 0; k < count && k < kInline; ++k) inlineTargets[k] = Ref<MonoBehaviour>(found[k]);
    for (size_t k = 0; k < count; ++k) {
      // With six behaviours, k of 0 to 3 reads the inline array, and k of 4 and 5 reads entries 0
      // and 1 of the vector.
      MonoBehaviour* m = (k < kInline ? inlineTargets[k] : moreTargets[k - kInline]).get();
      if (!m) continue;
      if (now) {
        if (!go->activeInHierarchy()) break;  // deactivated again by a callback
        LifecycleAccess::Activate(m);
      } else {
        LifecycleAccess::Deactivate(m);
        StopCoroutinesOf(m);
      }
    }
  }
  // A callback may have flipped the state again. The nested call has then dealt with the children
  // already, and going on would apply the outdated state to them.
  if (go->destroyed() || go->activeInHierarchy() != now) return;
  Transform* t = go->transform();
  if (!t || ObjectAccess::Children(t).empty()) return;
  std::vector<Ref<GameObject>> children;
  children.reserve(ObjectAccess::Children(t).size());
  for (Transform* c : ObjectAccess::Children(t)) children.emplace_back(c->gameObject());
  // A child that a callback moved elsewhere is left out, since its state no longer depends on this
  // object.
  for (auto& c : children)
    if (GameObject* child = c.get(); child && ParentOf(child) == go) RefreshActive(child);
}

void RemoveBehaviour(MonoBehaviour* m) {
  auto& w = GetWorld();
  auto drop = [&](std::vector<MonoBehaviour*>& list) {
    auto it = std::find(list.begin(), list.end(), m);
    if (it == list.end()) return false;
    // Erasing during a walk would shift the next entry into the current index and it would be
    // missed. The null is passed over instead and swept by Compact.
    if (w.iterating > 0) {
      *it = nullptr;
      w.needsCompact = true;
    } else {
      list.erase(it);
    }
    return true;
  };
  // Not being in the main list means a template's behaviour or one already removed, so a second
  // call does nothing. The message bits used next must be the same as when it was added, or
  // entries would stay behind in the other lists.
  if (!drop(w.behaviours)) return;
  w.ForEachTakerList(LifecycleAccess::FrameMessages(m), drop);
}

void AddRoot(GameObject* go) {
  auto& w = GetWorld();
  auto& list = go->isTemplate() ? w.templateRoots : w.roots;
  // The search prevents duplicates, which would make root walks visit the object twice.
  if (std::find(list.begin(), list.end(), go) == list.end()) list.push_back(go);
}

void RemoveRoot(GameObject* go) {
  auto& w = GetWorld();
  auto& list = go->isTemplate() ? w.templateRoots : w.roots;
  list.erase(std::remove(list.begin(), list.end(), go), list.end());
}

static void RunDestroyCallbacks(GameObject* go) {
  std::vector<Ref<Component>> comps;
  for (auto& c : ObjectAccess::Components(go)) comps.emplace_back(c.get());
  // Two passes: every behaviour of this object is disabled before the first OnDestroy runs, so
  // none sees a sibling still enabled that is about to go.
  for (auto& ref : comps)
    if (auto* m = dynamic_cast<MonoBehaviour*>(ref.get())) {
      LifecycleAccess::Deactivate(m);
      StopCoroutinesOf(m);
      CancelInvokesOf(m);
    }
  // A behaviour that never had Awake gets no OnDestroy.
  for (auto& ref : comps)
    if (auto* m = dynamic_cast<MonoBehaviour*>(ref.get()); m && LifecycleAccess::Awoken(m))
      SafeCall("OnDestroy", m, [&] { m->OnDestroy(); });
  // Children are read after the object's own callbacks, so one that was detached in OnDestroy is
  // not taken down with it.
  std::vector<Ref<GameObject>> children;
  for (GameObject* c : ChildrenOf(go)) children.emplace_back(c);
  for (auto& c : children)
    if (GameObject* child = c.get(); child && !ObjectAccess::Dying(child)) {
      // Marked before its callbacks, so a destroy call on the child from inside them returns at
      // once.
      ObjectAccess::SetDying(child);
      RunDestroyCallbacks(child);
    }
}

static void MarkTree(GameObject* go, std::vector<GameObject*>& all) {
  all.push_back(go);
  for (GameObject* c : ChildrenOf(go)) MarkTree(c, all);
}

void DestroyGameObjectNow(GameObject* go) {
  if (go->destroyed() || ObjectAccess::Dying(go)) return;
  ObjectAccess::SetDying(go);
  // Runs while the tree is still attached, so callbacks can reach the parent and siblings.
  RunDestroyCallbacks(go);
  // A callback may have destroyed an ancestor. That call passes over this dying object's callbacks
  // but marks it with the rest of the tree, so nothing is left to do here.
  if (go->destroyed()) return;
  // Detach from the parent or the root list.
  Transform* t = go->transform();
  if (Transform* p = t->parent()) {
    auto& siblings = ObjectAccess::Children(p);
    siblings.erase(std::remove(siblings.begin(), siblings.end(), t), siblings.end());
    ObjectAccess::Parent(t) = nullptr;
    ObjectAccess::NoteHierarchyChange();
    if (!p->destroyed() && !ObjectAccess::Dying(p)) ObjectAccess::ChildrenChanged(p);
  } else {
    RemoveRoot(go);
  }
  std::vector<GameObject*> all;
  // Collected only now, so objects that the callbacks added below this one are included.
  MarkTree(go, all);
  auto& w = GetWorld();
  for (GameObject* g : all) {
    for (auto& c : ObjectAccess::Components(g)) {
      if (auto* m = dynamic_cast<MonoBehaviour*>(c.get())) {
        // Repeated although RunDestroyCallbacks did the same, because OnDestroy may have started
        // new coroutines or invokes.
        StopCoroutinesOf(m);
        CancelInvokesOf(m);
        RemoveBehaviour(m);
      }
      ObjectAccess::MarkDestroyed(c.get());
    }
    ObjectAccess::SetActiveInHierarchy(g, false);
    ObjectAccess::MarkDestroyed(g);
  }
  // A separate pass, so the whole tree is marked before any ownership moves. The objects stay in
  // memory until FlushGraveyard, which keeps raw pointers in running loops readable.
  for (GameObject* g : all) {
    auto it = w.owned.find(g);
    if (it != w.owned.end()) {
      w.graveyard.push_back(std::move(it->second));
      w.owned.erase(it);
    }
  }
}

void DestroyComponentNow(Component* c) {
  GameObject* go = c->gameObject();
  if (!go) {
    // Without an owner there is no component list to leave and no callback to run.
    ObjectAccess::MarkDestroyed(c);
    return;
  }
  if (dynamic_cast<Transform*>(c) && c == go->transform()) {
    Debug::LogError("Can't destroy Transform component of '" + go->name() +
                    "'. If you want to destroy the game object, please call 'Destroy' on the game object instead.");
    return;
  }
  // Set first, because Activate refuses a dying component and so cannot enable it again during the
  // callbacks.
  ObjectAccess::SetDying(c);
  if (auto* m = dynamic_cast<MonoBehaviour*>(c)) {
    LifecycleAccess::Deactivate(m);
    StopCoroutinesOf(m);
    CancelInvokesOf(m);
    if (LifecycleAccess::Awoken(m)) SafeCall("OnDestroy", m, [&] { m->OnDestroy(); });
    StopCoroutinesOf(m);
    CancelInvokesOf(m);
    RemoveBehaviour(m);
  }
  // OnDestroy may itself have destroyed the component or its object, and the ownership has then
  // already moved.
  if (c->destroyed()) return;
  auto& comps = ObjectAccess::Components(go);
  for (auto it = comps.begin(); it != comps.end(); ++it) {
    if (it->get() == c) {
      ObjectAccess::MarkDestroyed(c);
      // Ownership moves out before the erase, so the erase drops an empty pointer and the
      // component lives on until the flush.
      GetWorld().graveyard.push_back(std::move(*it));
      comps.erase(it);
      return;
    }
  }
  ObjectAccess::MarkDestroyed(c);
}

void FlushGraveyard() {
  auto& w = GetWorld();
  while (!w.graveyard.empty()) {
    // Destructors may add to the graveyard. Moving the list out first keeps it from changing while
    // it is being cleared, and the loop goes on until no new entries appear.
    auto dead = std::move(w.graveyard);
    w.graveyard.clear();
    dead.clear();
  }
}

}  // namespace detail

}  // namespace engine
