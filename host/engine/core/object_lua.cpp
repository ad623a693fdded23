// Lua exports of the object model: Object, GameObject, Component, Transform, Behaviour,
// MonoBehaviour. Components are looked up by registered type name from Lua.
#include "host/engine/core/behaviour.h"
#include "host/engine/core/component.h"
#include "host/engine/core/core_lua.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/transform.h"

namespace engine::lua {

namespace {
// These wrappers give the binding calls below a function with exactly the parameters a script
// passes. A reference as first parameter stands for the object the script calls on. Their return
// types are deduced, so each must be defined before RegisterObjects uses it.
auto Lx1(Object& o, std::string n) { o.setName(std::move(n)); }
// A default argument is not part of a function's type, so a pointer to Object::Destroy would
// always demand the delay. This form leaves it out and gets 0, which means the end of the frame.
auto Lx2(Object* o) { Object::Destroy(o); }
// The delay is in seconds of scaled time, and zero or less acts like the form without it.
auto Lx3(Object* o, float delay) { Object::Destroy(o, delay); }
// Leaves allowDestroyingAssets at false and offers the script no way to set it. A template or
// other asset therefore ends in the error log instead of being destroyed.
auto Lx4(Object* o) { Object::DestroyImmediate(o); }
// Paired with the named form below under one Lua function, New; here GameObject::Create chooses
// the name.
auto Lx5() { return GameObject::Create(); }
auto Lx6(std::string n) { return GameObject::Create(std::move(n)); }
// Takes the tag by value so that the string made from the Lua argument can be moved on instead of
// copied.
auto Lx7(GameObject& g, std::string t) { g.setTag(std::move(t)); }
// Sends an empty std::any, meaning no argument. DontRequireReceiver is fixed here, so a script can
// send a message that no component handles without causing an error.
auto Lx8(GameObject& g, std::string_view method) {
        g.SendMessage(method, std::any{}, SendMessageOptions::DontRequireReceiver);
      }
// The std::any holds a std::string, and any_cast matches the exact type. A C++ handler must
// therefore ask for std::string; asking for a string_view or a const char* would not match.
auto Lx9(GameObject& g, std::string_view method, std::string arg) {
                g.SendMessage(method, std::any(std::move(arg)), SendMessageOptions::DontRequireReceiver);
              }
// Leaves out worldPositionStays, so the C++ side decides how the clone is placed. The form with
// the flag is bound separately in RegisterObjects.
auto Lx10(const GameObject* o, Transform* parent) { return GameObject::Instantiate(o, parent); }
// Position and rotation without a parent; the form that adds the parent is bound directly through
// a cast.
auto Lx11(const GameObject* o, const Vector3& p, const Quaternion& r) { return GameObject::Instantiate(o, p, r); }
auto Lx12(Component& c, std::string t) { c.setTag(std::move(t)); }
// Asks the owning game object, so the result may be any component on it, including this one. The
// type is a registered name, as in GameObject's own GetComponent.
auto Lx13(const Component& c, std::string_view type) { return c.gameObject()->GetComponent(type); }
// Components offer only the form without an argument. A script that needs to pass a string calls
// SendMessage on the game object instead.
auto Lx14(const Component& c, std::string_view method) {
        c.SendMessage(method, std::any{}, SendMessageOptions::DontRequireReceiver);
      }
// Leaves worldPositionStays to its C++ default. A null parent moves the transform to the root.
auto Lx15(Transform& t, Transform* p) { t.SetParent(p); }
// Without a Space argument the move is measured in the transform's own space: on an object turned
// to face along world x, a move along local z travels along world x.
auto Lx16(Transform& t, Vector3 v) { t.Translate(v); }
auto Lx17(Transform& t, Vector3 e) { t.Rotate(e); }
// Takes as many arguments as the Rotate form with a Space. The two differ only in the type of the
// second one, a float angle here against a Space there.
auto Lx18(Transform& t, Vector3 axis, float angle) { t.Rotate(axis, angle); }
// Leaves out worldUp, so the C++ default decides which way stays up.
auto Lx19(Transform& t, Vector3 p) { t.LookAt(p); }
}  // namespace


// Registers the enums first, then the classes with each base ahead of those derived from it:
// Object, then GameObject and Component, then Behaviour, MonoBehaviour and Transform. The second
// template argument names the base, so Transform lists only its own members and leaves name or
// gameObject to Object and Component.
void RegisterObjects(lua_State* L) {
  luakit::Module m(L, kLuaNamespace);
  // The values a script passes as relativeTo to Translate and Rotate.
  m.Enum<Space>("Space", {{"World", Space::World}, {"Self", Space::Self}}, "The space a move or rotation is measured in: the world or the transform's own.");
  m.Enum<SendMessageOptions>("SendMessageOptions", {{"RequireReceiver", SendMessageOptions::RequireReceiver},
                                                    {"DontRequireReceiver", SendMessageOptions::DontRequireReceiver}}, "Whether SendMessage logs an error when no component handles the message.");

  // The help lists follow one pattern, which new entries should keep. A "|" separates the call
  // forms, in the same order as the functions in the template arguments, "->" introduces the
  // result, and a "?" after a parameter name marks one that may be nil. Destroy shows it: the part
  // before the bar describes Lx2, the part after it Lx3. Adding, removing or reordering a function
  // means changing its text in step.
  m.Class<Object>("Object", "The base of every engine object: game objects, components and assets.")
      .Property<&Object::name, &Lx1>("name", "The object's name; a game object's name is also its components'.")
      .Method<&Object::GetInstanceID>("GetInstanceID", {"The object's id, unique in the process and never reused.", {"-> a non-zero number"}})
      .Method<&Object::ToString>("ToString", {"The object as text.", {"-> \"name (TypeName)\""}})
      .Static<&Lx2, &Lx3>(
          "Destroy", {"Destroys a game object, component or asset at the end of the frame, or after a delay; nil and destroyed objects are ignored.", {"object?: what to destroy", "|", "object?: what to destroy", "delay: seconds before it goes"}})
      .Static<&Lx4>("DestroyImmediate", {"Destroys a game object or component at once; templates and other assets are refused.", {"object?: what to destroy"}})
      .Static<&Object::DontDestroyOnLoad>("DontDestroyOnLoad", {"Keeps the object's root game object alive across scene loads.", {"object: a game object or component"}})
      .Static<&Object::FindObjectFromInstanceID>("FindObjectFromInstanceID", {"A live object by its instance id.", {"instanceID: from GetInstanceID", "-> the object, or nil"}});

  // The casts pick one overload where a C++ name has several, since the bare name would be
  // ambiguous as a template argument. Instantiate has five forms: the original alone, with a
  // parent, with a parent and the placement flag, with position and rotation, and with those plus
  // a parent. Wrappers fill the second and fourth places, and the help text lists all five in this
  // order. activeSelf has no setter, so scripts change it through SetActive. FindWithTag and
  // FindGameObjectWithTag are two names for one function.
  m.Class<GameObject, Object>("GameObject", "An object in a scene, holding a Transform and other components.")
      .Static<&Lx5, &Lx6>(
          "New", {"A new active game object with a Transform at the root of the active scene.", {"-> the game object, named \"New Game Object\"", "|", "name: its name", "-> the game object"}})
      .Property<&GameObject::transform>("transform", "The game object's Transform.")
      .Property<&GameObject::activeSelf>("activeSelf", "Whether the game object itself is set active, whatever its parents.")
      .Property<&GameObject::activeInHierarchy>("activeInHierarchy", "Whether the game object and all its parents are active.")
      .Property<&GameObject::tag, &Lx7>("tag", "The tag the Find*WithTag functions look for.")
      .Property<&GameObject::layer, &GameObject::setLayer>("layer", "The layer number of the game object.")
      .Method<&GameObject::SetActive>("SetActive", {"Activates or deactivates the game object; components run OnEnable or OnDisable.", {"value: true to activate"}})
      .Method<&GameObject::CompareTag>("CompareTag", {"Whether the game object has a tag.", {"tag: the tag to compare", "-> true when equal"}})
      .Method<static_cast<Component* (GameObject::*)(std::string_view) const>(&GameObject::GetComponent)>(
          "GetComponent", {"The first component of a type, or of a type derived from it.", {"type: the registered type name", "-> the component, or nil"}})
      .Method<static_cast<Component* (GameObject::*)(std::string_view)>(&GameObject::AddComponent)>("AddComponent", {"Adds a component; its Awake (and OnEnable when active) runs before it returns.", {"type: the registered type name", "-> the component, or nil (logged) for an unknown or abstract type"}})
      .Method<&GameObject::components>("GetComponents", {"Every live component of the game object.", {"-> a list, the Transform first"}})
      .Method<&Lx8,
              &Lx9>("SendMessage", {"Calls the named handler on every MonoBehaviour of an active game object that has one; no receiver is no error.", {"method: the handler name", "|", "method: the handler name", "arg: a string passed to the handler"}})
      .Static<&GameObject::Find>("Find", {"An active game object by name or path.", {"name: a name, or a path \"a/b/c\" (a leading \"/\" starts at a root)", "-> the game object, or nil"}})
      .Static<&GameObject::FindWithTag>("FindWithTag", {"An active game object with a tag.", {"tag: the tag", "-> the game object, or nil"}})
      .Static<&GameObject::FindWithTag>("FindGameObjectWithTag", {"An active game object with a tag (the same as FindWithTag).", {"tag: the tag", "-> the game object, or nil"}})
      .Static<&GameObject::FindGameObjectsWithTag>("FindGameObjectsWithTag", {"Every active game object with a tag.", {"tag: the tag", "-> a list, empty when none"}})
      .Static<static_cast<GameObject* (*)(const GameObject*)>(&GameObject::Instantiate),
              &Lx10,
              static_cast<GameObject* (*)(const GameObject*, Transform*, bool)>(&GameObject::Instantiate),
              &Lx11,
              static_cast<GameObject* (*)(const GameObject*, const Vector3&, const Quaternion&, Transform*)>(
                  &GameObject::Instantiate)>("Instantiate", {"A deep copy of a game object or template named \"<name>(Clone)\", at the root of the active scene or under a parent; active clones ran Awake.", {"original: the game object to copy", "-> the clone", "|", "original: the game object to copy", "parent?: the clone's parent", "-> the clone", "|", "original: the game object to copy", "parent?: the clone's parent", "worldPositionStays: keep the original's world placement", "-> the clone", "|", "original: the game object to copy", "position: the world position", "rotation: the world rotation", "-> the clone", "|", "original: the game object to copy", "position: the world position", "rotation: the world rotation", "parent?: the clone's parent", "-> the clone"}});

  // tag is the game object's own, so writing it through one component changes what its siblings
  // read. gameObject and transform are bound without setters, because a component is not moved to
  // another object from here. There is no New either; scripts get components from AddComponent on
  // a game object.
  m.Class<Component, Object>("Component", "A part attached to a game object.")
      .Property<&Component::gameObject>("gameObject", "The game object the component is attached to.")
      .Property<&Component::transform>("transform", "The Transform of the component's game object.")
      .Property<&Component::tag, &Lx12>("tag", "The tag of the component's game object.")
      .Method<&Component::CompareTag>("CompareTag", {"Whether the component's game object has a tag.", {"tag: the tag to compare", "-> true when equal"}})
      .Method<&Lx13>(
          "GetComponent", {"The first component of a type on the same game object.", {"type: the registered type name", "-> the component, or nil"}})
      .Method<&Lx14>("SendMessage", {"Calls the named handler on every MonoBehaviour of the game object that has one; no receiver is no error.", {"method: the handler name"}});

  // Setting enabled on a component of an inactive game object is kept but does not make it run;
  // both conditions must hold.
  m.Class<Behaviour, Component>("Behaviour", "A component that can be enabled and disabled.").Property<&Behaviour::enabled, &Behaviour::setEnabled>("enabled", "Whether the component is enabled; it runs only when enabled and its game object is active.");

  // Methods are named by string, so the name given to CancelInvoke or IsInvoking must be the one
  // given to Invoke. The casts separate the form for all invokes from the form for one method, and
  // the const in the IsInvoking casts belongs to the member's type and must match. The
  // CancelInvoke help begins with "|" because its first form has neither parameters nor a result
  // to describe. With time 2 and repeatRate 0.5, InvokeRepeating is due at 2, 2.5 and 3 seconds
  // after the call.
  m.Class<MonoBehaviour, Behaviour>("MonoBehaviour", "A behaviour with a lifecycle, coroutines and invokes by method name.")
      .Method<&MonoBehaviour::Invoke>("Invoke", {"Calls a method by name once after a delay in scaled time.", {"method: the method name", "time: seconds"}})
      .Method<&MonoBehaviour::InvokeRepeating>("InvokeRepeating", {"Calls a method by name after a delay, then repeatedly.", {"method: the method name", "time: seconds before the first call", "repeatRate: seconds between calls (0 or less: every frame)"}})
      .Method<static_cast<void (MonoBehaviour::*)()>(&MonoBehaviour::CancelInvoke),
              static_cast<void (MonoBehaviour::*)(std::string_view)>(&MonoBehaviour::CancelInvoke)>("CancelInvoke", {"Cancels pending invokes of this behaviour: all, or those of one method.", {"|", "method: the method name"}})
      .Method<static_cast<bool (MonoBehaviour::*)() const>(&MonoBehaviour::IsInvoking),
              static_cast<bool (MonoBehaviour::*)(std::string_view) const>(&MonoBehaviour::IsInvoking)>("IsInvoking", {"Whether an invoke of this behaviour is pending: any, or one of a method.", {"-> true when one is", "|", "method: the method name", "-> true when one is"}})
      .Method<&MonoBehaviour::StopAllCoroutines>("StopAllCoroutines", "Stops every coroutine this behaviour started.");

  // Properties bound with a getter alone, such as lossyScale, root, childCount and the three axis
  // directions, are read-only for scripts; a script turns the object through rotation, Rotate or
  // LookAt instead. Child and sibling indexes start at 0, unlike Lua's own lists, so with a
  // childCount of 3 the valid arguments to GetChild are 0, 1 and 2. Translate and Rotate are
  // overloaded in C++ and need casts for the Space form, while SetParent and LookAt are bound by
  // name for their full form and use a wrapper for the shorter one.
  m.Class<Transform, Component>("Transform", "Position, rotation and scale of an object, and its place in the hierarchy.")
      .Property<&Transform::position, &Transform::setPosition>("position", "The world position.")
      .Property<&Transform::localPosition, &Transform::setLocalPosition>("localPosition", "The position relative to the parent.")
      .Property<&Transform::rotation, &Transform::setRotation>("rotation", "The world rotation.")
      .Property<&Transform::localRotation, &Transform::setLocalRotation>("localRotation", "The rotation relative to the parent.")
      .Property<&Transform::eulerAngles, &Transform::setEulerAngles>("eulerAngles", "The world rotation as Euler angles in degrees.")
      .Property<&Transform::localEulerAngles, &Transform::setLocalEulerAngles>("localEulerAngles", "The rotation relative to the parent as Euler angles in degrees.")
      .Property<&Transform::localScale, &Transform::setLocalScale>("localScale", "The scale relative to the parent.")
      .Property<&Transform::lossyScale>("lossyScale", "The world scale (approximate under skewing parents).")
      .Property<&Transform::parent, &Transform::setParent>("parent", "The parent transform, nil at the root; setting it keeps the world position.")
      .Property<&Transform::root>("root", "The topmost transform of the hierarchy.")
      .Property<&Transform::childCount>("childCount", "The number of children.")
      .Property<&Transform::right>("right", "The world direction of the local x axis.")
      .Property<&Transform::up>("up", "The world direction of the local y axis.")
      .Property<&Transform::forward>("forward", "The world direction of the local z axis.")
      .Method<&Lx15, &Transform::SetParent>("SetParent", {"Moves the transform under a parent; nil moves it to the root.", {"parent?: the new parent", "|", "parent?: the new parent", "worldPositionStays: keep the world position (true) or the local one"}})
      .Method<&Transform::GetChild>("GetChild", {"A child by place.", {"index: from 0", "-> the child, or nil (logged) when out of range"}})
      .Method<&Transform::Find>("Find", {"A descendant by name or slash-separated path.", {"path: \"name\" or \"child/grandchild\"", "-> the transform, or nil"}})
      .Method<&Transform::GetSiblingIndex>("GetSiblingIndex", {"The transform's place among its siblings.", {"-> from 0"}})
      .Method<&Transform::SetSiblingIndex>("SetSiblingIndex", {"Moves the transform to a place among its siblings (UI draws later siblings on top).", {"index: from 0"}})
      .Method<&Transform::SetAsFirstSibling>("SetAsFirstSibling", "Moves the transform first among its siblings.")
      .Method<&Transform::SetAsLastSibling>("SetAsLastSibling", "Moves the transform last among its siblings (drawn on top in UI).")
      .Method<&Transform::DetachChildren>("DetachChildren", "Moves every child to the root.")
      .Method<&Transform::IsChildOf>("IsChildOf", {"Whether the transform is a parent, or lies below it.", {"parent: the possible ancestor", "-> true for the transform itself and its descendants"}})
      .Method<&Transform::SetPositionAndRotation>("SetPositionAndRotation", {"Sets the world position and rotation together.", {"position: the world position", "rotation: the world rotation"}})
      .Method<&Transform::TransformPoint>("TransformPoint", {"A point from local to world space.", {"point: the local point", "-> the world point"}})
      .Method<&Transform::InverseTransformPoint>("InverseTransformPoint", {"A point from world to local space.", {"point: the world point", "-> the local point"}})
      .Method<&Transform::TransformDirection>("TransformDirection", {"A direction from local to world space (rotation only).", {"direction: the local direction", "-> the world direction"}})
      .Method<&Transform::InverseTransformDirection>("InverseTransformDirection", {"A direction from world to local space (rotation only).", {"direction: the world direction", "-> the local direction"}})
      .Method<&Lx16,
              static_cast<void (Transform::*)(Vector3, Space)>(&Transform::Translate)>("Translate", {"Moves the transform.", {"translation: the move, in local space", "|", "translation: the move", "relativeTo: Space.Self or Space.World"}})
      .Method<&Lx17, static_cast<void (Transform::*)(Vector3, Space)>(&Transform::Rotate),
              &Lx18>("Rotate", {"Rotates the transform by Euler angles or about an axis.", {"eulers: degrees, in local space", "|", "eulers: degrees", "relativeTo: Space.Self or Space.World", "|", "axis: the local axis", "angle: degrees"}})
      .Method<&Transform::RotateAround>("RotateAround", {"Rotates the transform about an axis through a world point.", {"point: the world point", "axis: the world axis", "angle: degrees"}})
      .Method<&Lx19, &Transform::LookAt>("LookAt", {"Turns the transform so that its forward points at a world position.", {"target: the world position", "|", "target: the world position", "worldUp: the up direction it keeps as close as it can"}});
}

}  // namespace engine::lua
