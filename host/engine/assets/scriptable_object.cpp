/*
 * Creates data assets by registered type name, either blank or filled from a JSON document. Both
 * ways check the type through the registry and hand the new object to the asset store, which owns
 * it from then on. They differ in reporting: CreateInstance logs and returns null, while FromJson
 * throws SceneLoadError with the place in the document.
 */
#include "host/engine/assets/scriptable_object.h"

#include "host/engine/assets/asset_reference.h"
#include "host/engine/assets/scene_loader.h"
#include "host/engine/core/log.h"
#include "host/engine/core/type_registry.h"

namespace engine {

// Registers the base with no parent and no fields. ScriptableType looks this entry up to test
// descent, and without it would refuse every type.
ENGINE_REGISTER_TYPE(ScriptableObject, "ScriptableObject", void) {}

namespace {

// The registered scriptable type of that name, or null with the reason.
const TypeInfo* ScriptableType(std::string_view typeName, std::string& why) {
  auto& reg = TypeRegistry::Instance();
  const TypeInfo* info = reg.Find(typeName);
  if (!info) {
    why = "unknown type \"" + std::string(typeName) + "\"";
    return nullptr;
  }
  const TypeInfo* base = reg.Find<ScriptableObject>();
  if (!base || !info->IsA(base)) {
    why = "type \"" + std::string(typeName) + "\" is not a ScriptableObject";
    return nullptr;
  }
  if (!info->createObject) {
    why = "type \"" + std::string(typeName) + "\" cannot be created (abstract)";
    return nullptr;
  }
  return info;
}

ScriptableObject* Make(const TypeInfo* info) {
  std::unique_ptr<Object> made = info->createObject();
  // The cast is tested before release, so an object of the wrong kind is still owned by made and
  // is deleted on return.
  auto* so = dynamic_cast<ScriptableObject*>(made.get());
  if (!so) return nullptr;
  made.release();
  return AssetStore::Adopt(std::unique_ptr<ScriptableObject>(so));
}

}  // namespace

ScriptableObject* ScriptableObject::CreateInstance(std::string_view typeName) {
  std::string why;
  const TypeInfo* info = ScriptableType(typeName, why);
  if (!info) {
    Debug::LogError("ScriptableObject.CreateInstance: " + why);
    return nullptr;
  }
  ScriptableObject* so = Make(info);
  if (!so) Debug::LogError("ScriptableObject.CreateInstance: type \"" + std::string(typeName) + "\" could not be created");
  return so;
}

ScriptableObject* ScriptableObject::FromJson(const nlohmann::json& doc, const std::string& sourceName, std::string name,
                                             AssetBundle* assets) {
  if (!doc.is_object()) throw SceneLoadError(sourceName, "/", "an asset file must be a JSON object");
  auto typeIt = doc.find("type");
  if (typeIt == doc.end() || !typeIt->is_string())
    throw SceneLoadError(sourceName, "/type", "an asset file needs a \"type\" string");
  std::string why;
  const TypeInfo* info = ScriptableType(typeIt->get<std::string>(), why);
  if (!info) throw SceneLoadError(sourceName, "/type", why);
  // A "name" in the document overrides the name passed in. It is checked before the object is
  // made, so throwing here leaves nothing to clean up.
  if (auto it = doc.find("name"); it != doc.end()) {
    if (!it->is_string()) throw SceneLoadError(sourceName, "/name", "must be a string");
    name = it->get<std::string>();
  }
  ScriptableObject* so = Make(info);
  if (!so) throw SceneLoadError(sourceName, "/type", "type \"" + info->name + "\" could not be created");
  so->setName(std::move(name));

  SerializeContext ctx;
  // readRef captures this by reference and the loop below updates it, so a warning names the field
  // being read, such as "/texture".
  std::string place;
  ctx.writeRef = [](const Object*) { return nlohmann::json(); };
  ctx.readRef = [&](const nlohmann::json& j, const std::type_info& wanted) -> Object* {
    if (j.is_null()) return nullptr;
    // Local ids as used in scene files are refused, because an asset file has no other objects to
    // point to.
    if (!AssetReference::Is(j))
      throw std::invalid_argument("a reference in an asset file must be {\"asset\": name} or null");
    Object* o = AssetReference::Resolve(j, wanted, assets);
    if (!o)
      Debug::LogWarning(sourceName + ": " + place + ": " + AssetReference::Describe(j) + " is not loaded (reference left empty)");
    return o;
  };
  // The loop runs over the type's fields, not the document's keys: a field the document leaves out
  // keeps its constructed value, and a key matching no field is ignored.
  for (const FieldInfo* f : info->AllFields()) {
    auto it = doc.find(f->name);
    if (it == doc.end()) continue;
    place = "/" + f->name;
    try {
      f->read(*so, *it, ctx);
    } catch (const std::exception& e) {
      // The store already owns the object, so it must be destroyed explicitly before the error
      // leaves; otherwise a half-filled asset would remain.
      Object::DestroyImmediate(so, true);
      const auto* fe = dynamic_cast<const FieldError*>(&e);
      throw SceneLoadError(sourceName, place, fe ? fe->what() : e.what());
    }
  }
  return so;
}

ScriptableObject* ScriptableObject::FromText(std::string_view text, const std::string& sourceName, std::string name,
                                             AssetBundle* assets) {
  return FromJson(SceneLoader::Parse(text, sourceName), sourceName, std::move(name), assets);
}

}  // namespace engine
