#pragma once
// Base of every engine object (game objects, components, assets) and the weak handle Ref<T>.
//
// Engine objects are owned by the engine: a GameObject owns its components and (through its
// transform) its children; the engine owns root game objects. Everyone else holds Ref<T>, a weak
// handle that compares equal to nullptr once the object is destroyed. Raw pointers handed out by
// the engine stay valid until the end of the frame in which the object was destroyed (memory is
// reclaimed only when no engine callback is running), so code that keeps objects across frames
// must keep Ref<T>.
//
// Objects are created and used on the main thread only (see Engine); the id table is locked so
// that assets may be constructed on worker threads.

#include <atomic>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

namespace engine {

class Object;

// A cast to an engine type that the object is not of.
class InvalidCastError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Use of a destroyed (or never set) object through a handle.
class MissingReferenceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace detail {
// Shared between an object and the handles to it; `object` is cleared when the object dies.
struct ObjectSlot {
  Object* object = nullptr;
};
std::string DemangledName(const std::type_info& type);
// Moves on whenever any object's set of components changes (a component is added, or any object
// is destroyed): what a higher layer works out from an object's components holds while it stays.
inline std::atomic<std::uint64_t> componentsEpoch{1};
inline std::uint64_t ComponentsEpoch() { return componentsEpoch.load(std::memory_order_relaxed); }
inline void AdvanceComponentsEpoch() { componentsEpoch.fetch_add(1, std::memory_order_relaxed); }
}  // namespace detail

class Object {
 public:
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Unique per process; never 0, never reused.
  int GetInstanceID() const { return instanceID_; }
  int instanceID() const { return instanceID_; }

  const std::string& name() const { return name_; }
  virtual void setName(std::string name) { name_ = std::move(name); }

  // Set once the object is gone; a destroyed object equals null through Ref<T>.
  bool destroyed() const { return destroyed_; }
  // Destroy() was called and the object dies at the end of the frame (or after its delay).
  bool destroyPending() const { return destroyPending_; }
  // Alive: not destroyed.
  explicit operator bool() const { return !destroyed_; }

  // The registered type name when the dynamic type is registered (TypeRegistry), otherwise the
  // C++ class name without namespace.
  std::string typeName() const;
  // "name (TypeName)".
  std::string ToString() const;

  const std::shared_ptr<detail::ObjectSlot>& slot() const { return slot_; }

  // Deferred destruction (end of frame; after `delay` seconds of scaled time when > 0).
  // Game objects take their children and components with them; a component may be destroyed
  // alone (except a Transform). Null or already destroyed objects are ignored; templates are
  // refused (error log). Other assets may be destroyed.
  static void Destroy(Object* object, float delay = 0.0f);
  // Destroys at once. Templates (prefab roots) and other assets need allowDestroyingAssets.
  static void DestroyImmediate(Object* object, bool allowDestroyingAssets = false);
  // Moves the object's root game object into the set that survives scene loads.
  static void DontDestroyOnLoad(Object* object);
  // Live object by instance id, or null.
  static Object* FindObjectFromInstanceID(int instanceID);

 protected:
  Object();
  explicit Object(std::string name);

  // Marks the object destroyed: Refs read null from now on and the id no longer resolves.
  void MarkDestroyed();
  // DestroyImmediate of an object that is neither a game object nor a component (an asset).
  // The default marks it destroyed; owners that keep assets override it to release them.
  virtual void DestroyAsset();
  // Whether this object is an asset for DestroyImmediate's allowDestroyingAssets rule.
  virtual bool isAsset() const { return true; }

 private:
  friend class GameObject;
  friend class Component;
  friend struct ObjectAccess;

  int instanceID_;
  std::string name_;
  bool destroyed_ = false;
  bool destroyPending_ = false;
  bool dying_ = false;  // destruction under way (callbacks running)
  std::shared_ptr<detail::ObjectSlot> slot_;
};

// Checked cast between engine types: null stays null, a wrong type throws InvalidCastError.
template <class T>
T* CheckedCast(Object* object) {
  if (!object) return nullptr;
  if (T* t = dynamic_cast<T*>(object)) return t;
  throw InvalidCastError("Specified cast is not valid: " + object->typeName() + " is not " +
                         detail::DemangledName(typeid(T)));
}

// Weak handle to an engine object. Equals nullptr when empty or when the object is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : ptr_(object) {
    if (object && !static_cast<const Object*>(object)->destroyed())
      slot_ = static_cast<const Object*>(object)->slot();
    else
      ptr_ = nullptr;
  }
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  // The object, or null when empty or destroyed.
  T* get() const { return (slot_ && slot_->object) ? ptr_ : nullptr; }
  // Throws MissingReferenceError when the object is gone.
  T* operator->() const {
    T* p = get();
    if (!p) throw MissingReferenceError("The object of type " + detail::DemangledName(typeid(T)) +
                                        " has been destroyed or was never assigned");
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  operator T*() const { return get(); }

  void reset() {
    slot_.reset();
    ptr_ = nullptr;
  }

  // dynamic_cast: null when the object is not a U.
  template <class U>
  Ref<U> As() const {
    return Ref<U>(dynamic_cast<U*>(get()));
  }
  // Checked cast: throws InvalidCastError when the live object is not a U.
  template <class U>
  Ref<U> Cast() const {
    return Ref<U>(CheckedCast<U>(get()));
  }

  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  std::shared_ptr<detail::ObjectSlot> slot_;
  T* ptr_ = nullptr;
};

// True when the pointer is null or the object destroyed (the engine's "== null").
inline bool IsNull(const Object* object) { return !object || object->destroyed(); }

}  // namespace engine
