/*
 * Builds game objects from JSON in two passes. Parse turns text into a document and reports syntax
 * errors by line and column. A Builder then creates the objects and components depth first, noting
 * ids and component entries, and afterwards fills in the fields, so a reference may name something
 * that appears later in the file. If anything throws, the objects made so far are destroyed and
 * the exception goes on to the caller. Prefabs become templates; scene roots are built inactive
 * and switched on by ActivateRoots after the whole document has been read.
 */
#include "host/engine/assets/scene_loader.h"

#include <memory>
#include <unordered_map>

#include "host/engine/assets/asset_reference.h"
#include "host/engine/core/behaviour.h"
#include "host/engine/core/log.h"
#include "host/engine/core/component.h"
#include "host/engine/core/file_util.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/object.h"
#include "host/engine/core/transform.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/math/quaternion.h"
#include "host/engine/math/vector3.h"

namespace engine {

using nlohmann::json;

namespace {

// Joins the parts that are present: ("a.prefab", "/name", "must be a string") gives "a.prefab:
// /name: must be a string". An empty file name shows as "<text>".
std::string Describe(const std::string& file, const std::string& place, const std::string& message) {
  std::string s = file.empty() ? std::string("<text>") : file;
  if (!place.empty()) s += ": " + place;
  return s + ": " + message;
}

// One JSON pointer token.
std::string Token(std::string_view key) {
  // Escaping in a single pass keeps the "~" of a new "~1" from being escaped again: "a/b~c"
  // becomes "a~1b~0c".
  std::string out;
  for (char c : key) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

// Transform keys handled by ReadPlacement; the general field pass skips them.
const char* kPlacementKeys[] = {"localPosition", "localEulerAngles", "localRotation", "localScale"};
// Bounds the recursion of Build. The root has depth 0, so 513 levels are accepted and the next one
// fails.
constexpr int kMaxDepth = 512;

// Holds the state of one load. Call Build for each root, then ReadAllFields once; when either
// throws, the caller must call Discard. The JSON document must stay alive and unchanged until
// then, because pending entries point into it.
class Builder {
 public:
  Builder(std::string source, bool templates, AssetBundle* assets = nullptr)
      : source_(std::move(source)), templates_(templates), assets_(assets) {}

  [[noreturn]] void Fail(const std::string& place, const std::string& message) const {
    // An empty pointer means the whole document and is shown as "/".
    throw SceneLoadError(source_, place.empty() ? "/" : place, message);
  }

  // Creates one object with its components and, recursively, its children. `ptr` is the object's
  // JSON pointer for error messages, and `activeOut` receives the active flag the file asks for.
  GameObject* Build(const json& j, const std::string& ptr, Transform* parent, int depth, bool* activeOut) {
    if (depth > kMaxDepth) Fail(ptr, "objects are nested too deeply");
    if (!j.is_object()) Fail(ptr, "a game object must be a JSON object");
    std::string name = "GameObject";
    if (auto it = j.find("name"); it != j.end()) {
      if (!it->is_string()) Fail(ptr + "/name", "must be a string");
      name = it->get<std::string>();
    }
    bool active = true;
    if (auto it = j.find("active"); it != j.end()) {
      if (!it->is_boolean()) Fail(ptr + "/active", "must be true or false");
      active = it->get<bool>();
    }

    GameObject* go = nullptr;
    if (templates_) {
      go = GameObject::CreateTemplate(name);
      // Recorded before any later check can throw, so Discard will find it.
      created_.push_back(go);
      if (parent) go->transform()->SetParent(parent, false);
      go->SetActive(active);
    } else {
      go = GameObject::Create(name);
      created_.push_back(go);
      if (parent) {
        // Switched off while being attached, then given its own flag.
        go->SetActive(false);
        go->transform()->SetParent(parent, false);
        go->SetActive(active);  // under an inactive root: no lifecycle yet
      } else {
        go->SetActive(false);  // activated once the whole file is read
      }
    }
    // A scene root is inactive now whatever the file says, so its wanted state has to be passed
    // out.
    if (activeOut) *activeOut = active;

    if (auto it = j.find("id"); it != j.end()) RegisterId(*it, ptr + "/id", go);
    if (auto it = j.find("tag"); it != j.end()) {
      if (!it->is_string()) Fail(ptr + "/tag", "must be a string");
      go->setTag(it->get<std::string>());
    }
    if (auto it = j.find("layer"); it != j.end()) {
      // Stays -1 for a number out of range, a value of another type or a name for which
      // NameToLayer answers a negative number, so one check below covers them.
      int layer = -1;
      if (it->is_number_integer()) {
        // Read wide and range-checked before narrowing, so a huge number cannot wrap into 0..31.
        long long v = it->get<long long>();
        if (v >= 0 && v <= 31) layer = static_cast<int>(v);
      } else if (it->is_string()) {
        layer = LayerMask::NameToLayer(it->get<std::string>());
      }
      if (layer < 0) Fail(ptr + "/layer", "must be a layer number 0..31 or a known layer name");
      go->setLayer(layer);
    }

    if (auto it = j.find("components"); it != j.end()) {
      if (!it->is_array()) Fail(ptr + "/components", "must be an array");
      // Components are added in file order, before the children are built.
      for (size_t i = 0; i < it->size(); ++i) AddComponentEntry(go, (*it)[i], ptr + "/components/" + std::to_string(i));
    }
    if (auto it = j.find("children"); it != j.end()) {
      if (!it->is_array()) Fail(ptr + "/children", "must be an array");
      for (size_t i = 0; i < it->size(); ++i)
        Build((*it)[i], ptr + "/children/" + std::to_string(i), go->transform(), depth + 1, nullptr);
    }
    return go;
  }

  // Second pass: fields and references, once every object of the file exists.
  void ReadAllFields() {
    SerializeContext ctx;
    // Loading only reads; this stub answers JSON null.
    ctx.writeRef = [](const Object*) { return json(); };
    std::string place;
    // Turns a JSON reference into an object. It throws plain exceptions because the field loop
    // below catches them and adds the field's position.
    ctx.readRef = [this, &place](const json& j, const std::type_info& wanted) -> Object* {
      if (j.is_null()) return nullptr;
      if (AssetReference::Is(j)) {
        Object* o = AssetReference::Resolve(j, wanted, assets_);
        // An asset that cannot be resolved only warns and leaves the reference null, while an
        // unknown local id fails the load.
        if (!o)
          Debug::LogWarning(Describe(source_, place, AssetReference::Describe(j) + " is not loaded (reference left empty)"));
        return o;
      }
      if (!j.is_string())
        throw std::invalid_argument("a reference must be a local id (text), an asset reference {\"asset\": name} or null");
      // Game objects and components share one set of ids.
      auto it = ids_.find(j.get<std::string>());
      if (it == ids_.end()) throw std::invalid_argument("unknown reference \"" + j.get<std::string>() + "\"");
      return it->second;
    };
    for (const Pending& p : pending_) {
      const json& entry = *p.entry;
      if (auto* b = dynamic_cast<Behaviour*>(p.component)) {
        if (auto it = entry.find("enabled"); it != entry.end()) {
          if (!it->is_boolean()) Fail(p.ptr + "/enabled", "must be true or false");
          b->setEnabled(it->get<bool>());
        }
      }
      // Placement is read before the registry lookup, so it works even when Transform has no
      // registered type.
      if (auto* t = dynamic_cast<Transform*>(p.component)) ReadPlacement(*t, entry, p.ptr);
      const TypeInfo* info = TypeRegistry::Instance().TypeOf(*p.component);
      if (!info) continue;
      for (const FieldInfo* field : info->AllFields()) {
        auto it = entry.find(field->name);
        // A field missing from the file keeps the value the component was created with.
        if (it == entry.end()) continue;
        if (dynamic_cast<Transform*>(p.component) && IsPlacementKey(field->name)) continue;
        // readRef holds this string by reference, so it must name the field before the read
        // starts.
        place = p.ptr + "/" + Token(field->name);
        try {
          field->read(*p.component, *it, ctx);
        } catch (const FieldError& e) {
          // Rethrown as a SceneLoadError that carries the file and the field's pointer.
          Fail(p.ptr + "/" + Token(field->name), e.what());
        } catch (const std::exception& e) {
          Fail(p.ptr + "/" + Token(field->name), e.what());
        }
      }
    }
  }

  // Removes everything built so far.
  void Discard() {
    // Newest first, so children go before their parents; objects that are already gone are
    // skipped.
    for (auto it = created_.rbegin(); it != created_.rend(); ++it) {
      GameObject* go = *it;
      if (!IsNull(go)) Object::DestroyImmediate(go, true);
    }
    created_.clear();
  }

 private:
  // A component waiting for the second pass. `entry` points into the caller's document and is not
  // owned.
  struct Pending {
    Component* component;
    const json* entry;
    std::string ptr;
  };

  static bool IsPlacementKey(std::string_view k) {
    for (const char* p : kPlacementKeys)
      if (k == p) return true;
    return false;
  }

  void RegisterId(const json& v, const std::string& ptr, Object* o) {
    if (!v.is_string() || v.get<std::string>().empty()) Fail(ptr, "an id must be a non-empty string");
    // emplace does not overwrite, so the second use of an id is an error rather than a silent
    // replacement.
    if (!ids_.emplace(v.get<std::string>(), o).second) Fail(ptr, "duplicate id \"" + v.get<std::string>() + "\"");
  }

  void AddComponentEntry(GameObject* go, const json& entry, const std::string& ptr) {
    if (!entry.is_object()) Fail(ptr, "a component must be a JSON object");
    auto typeIt = entry.find("type");
    if (typeIt == entry.end() || !typeIt->is_string()) Fail(ptr + "/type", "a component needs a \"type\" string");
    const std::string typeName = typeIt->get<std::string>();
    const TypeInfo* info = TypeRegistry::Instance().Find(typeName);
    const TypeInfo* transformInfo = TypeRegistry::Instance().Find(std::type_index(typeid(Transform)));
    Component* c = nullptr;
    // A "Transform" entry describes the transform the object already has instead of adding one. It
    // is also accepted when no type of that name is registered.
    bool isPlainTransform = (typeName == "Transform" && (!info || info->type == std::type_index(typeid(Transform))));
    if (isPlainTransform) {
      c = go->transform();
    } else {
      if (!info) Fail(ptr + "/type", "unknown component type \"" + typeName + "\"");
      // Tells a registered type that is no component from a component type that cannot be created.
      if (!info->create && info->createObject) Fail(ptr + "/type", "type \"" + typeName + "\" is not a component");
      if (!info->create) Fail(ptr + "/type", "component type \"" + typeName + "\" cannot be created (abstract)");
      std::unique_ptr<Component> made = info->create();
      if (!made) Fail(ptr + "/type", "component type \"" + typeName + "\" could not be created");
      (void)transformInfo;
      // Ownership moves to the game object; `c` only borrows the component.
      c = go->AddComponent(std::move(made));
      if (!c) Fail(ptr + "/type", "component type \"" + typeName + "\" could not be added");
    }
    if (auto it = entry.find("id"); it != entry.end()) RegisterId(*it, ptr + "/id", c);
    // Fields wait for the second pass, since they may refer to ids not yet registered.
    pending_.push_back({c, &entry, ptr});
  }

  // Two numbers are accepted as well, with z left at 0: [3, 4] gives (3, 4, 0).
  Vector3 ReadVector3(const json& v, const std::string& ptr) const {
    if (!v.is_array() || (v.size() != 3 && v.size() != 2)) Fail(ptr, "must be an array of 3 numbers");
    float f[3] = {0, 0, 0};
    for (size_t i = 0; i < v.size(); ++i) {
      if (!v[i].is_number()) Fail(ptr + "/" + std::to_string(i), "must be a number");
      f[i] = v[i].get<float>();
    }
    return {f[0], f[1], f[2]};
  }

  void ReadPlacement(Transform& t, const json& entry, const std::string& ptr) const {
    if (auto it = entry.find("localPosition"); it != entry.end())
      t.setLocalPosition(ReadVector3(*it, ptr + "/localPosition"));
    if (auto it = entry.find("localEulerAngles"); it != entry.end())
      t.setLocalEulerAngles(ReadVector3(*it, ptr + "/localEulerAngles"));
    // Applied after localEulerAngles, so it wins when an entry has both.
    if (auto it = entry.find("localRotation"); it != entry.end()) {
      const json& v = *it;
      std::string p = ptr + "/localRotation";
      if (!v.is_array() || v.size() != 4) Fail(p, "must be an array of 4 numbers (x, y, z, w)");
      float f[4];
      for (size_t i = 0; i < 4; ++i) {
        if (!v[i].is_number()) Fail(p + "/" + std::to_string(i), "must be a number");
        f[i] = v[i].get<float>();
      }
      // Files need not hold unit quaternions: (0, 0, 0, 2) becomes (0, 0, 0, 1).
      t.setLocalRotation(Quaternion::Normalize(Quaternion(f[0], f[1], f[2], f[3])));
    }
    if (auto it = entry.find("localScale"); it != entry.end()) t.setLocalScale(ReadVector3(*it, ptr + "/localScale"));
  }

  std::string source_;
  bool templates_;
  AssetBundle* assets_;
  // Local id to object or component, filled by Build and read by ReadAllFields.
  std::unordered_map<std::string, Object*> ids_;
  // Every object made, in creation order, with parents before children.
  std::vector<GameObject*> created_;
  std::vector<Pending> pending_;
};

}  // namespace

// The base class is initialised first, so Describe reads file and place before they are moved into
// the members. The bare message is kept apart from the joined text.
SceneLoadError::SceneLoadError(std::string file, std::string place, const std::string& message)
    : std::runtime_error(Describe(file, place, message)), file_(std::move(file)), place_(std::move(place)),
      detail_(message) {}

namespace {
// The document builder, keeping the position and message of the first error: a syntax error and
// a number too large for a double (which nlohmann reports without a position) alike.
struct PositionedDomParser : nlohmann::detail::json_sax_dom_parser<json> {
  // False stops the base class from throwing, so Parse can read the recorded position and build
  // its own error.
  explicit PositionedDomParser(json& out) : json_sax_dom_parser(out, false) {}
  // sax_parse is a template over the handler type, so this version is called without being
  // virtual; it still forwards, so the base marks itself as errored.
  bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) {
    errorAt = position;
    message = e.what();
    return json_sax_dom_parser::parse_error(position, token, e);
  }
  // Count of bytes read up to the error, hence 1-based.
  std::size_t errorAt = 0;
  std::string message;
};
}  // namespace

json SceneLoader::Parse(std::string_view text, const std::string& sourceName) {
  json doc;
  PositionedDomParser dom(doc);
  if (json::sax_parse(text.begin(), text.end(), &dom) && !dom.is_errored()) return doc;
  // Line and column of the failing byte.
  size_t end = dom.errorAt > 0 ? std::min<size_t>(dom.errorAt - 1, text.size()) : 0;
  int line = 1, column = 1;
  for (size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  std::string msg = dom.message;
  // Drop nlohmann's "[json.exception.parse_error.101] parse error at line 1, column 2: " prefix
  // (or "[json.exception.out_of_range.406] ").
  if (msg.find("parse error") != std::string::npos) {
    // The prefix ends at the first ": "; its position is dropped because the error's place already
    // carries one.
    if (auto colon = msg.find(": "); colon != std::string::npos) msg = msg.substr(colon + 2);
  } else if (auto close = msg.find("] "); close != std::string::npos && !msg.empty() && msg.front() == '[') {
    msg = msg.substr(close + 2);
  }
  throw SceneLoadError(sourceName, "line " + std::to_string(line) + ", column " + std::to_string(column),
                       "malformed JSON: " + msg);
}

json SceneLoader::ParseFile(const std::string& path) {
  std::string text;
  if (!files::ReadTextUtf8(path, text)) throw SceneLoadError(path, "", "cannot read the file");
  return Parse(text, path);
}

GameObject* SceneLoader::LoadPrefab(const json& doc, const std::string& sourceName, AssetBundle* assets) {
  // True makes every object of the document a template.
  Builder b(sourceName, true, assets);
  try {
    GameObject* root = b.Build(doc, "", nullptr, 0, nullptr);
    b.ReadAllFields();
    return root;
  } catch (...) {
    // Destroys the partial prefab, then passes the same exception on.
    b.Discard();
    throw;
  }
}

GameObject* SceneLoader::LoadPrefabText(std::string_view text, const std::string& sourceName, AssetBundle* assets) {
  // The temporary document lives until the call returns, as the builder's pointers into it
  // require.
  return LoadPrefab(Parse(text, sourceName), sourceName, assets);
}

GameObject* SceneLoader::LoadPrefabFile(const std::string& path) { return LoadPrefab(ParseFile(path), path); }

// Lenient: a missing or non-string name gives an empty string, whereas BuildSceneInactive rejects
// a name that is not a string.
std::string SceneLoader::SceneName(const json& doc) {
  if (doc.is_object())
    if (auto it = doc.find("name"); it != doc.end() && it->is_string()) return it->get<std::string>();
  return {};
}

// Builds every root without activating it. activeFlags[i] tells whether roots[i] should be
// switched on, and is left empty on failure.
std::vector<GameObject*> SceneLoader::BuildSceneInactive(const json& doc, const std::string& sourceName,
                                                         std::vector<bool>& activeFlags) {
  Builder b(sourceName, false);
  std::vector<GameObject*> roots;
  activeFlags.clear();
  try {
    if (!doc.is_object()) b.Fail("", "a scene must be a JSON object with an \"objects\" array");
    if (auto it = doc.find("name"); it != doc.end() && !it->is_string()) b.Fail("/name", "must be a string");
    auto objs = doc.find("objects");
    if (objs == doc.end() || !objs->is_array()) b.Fail("/objects", "a scene needs an \"objects\" array");
    for (size_t i = 0; i < objs->size(); ++i) {
      bool active = true;
      roots.push_back(b.Build((*objs)[i], "/objects/" + std::to_string(i), nullptr, 0, &active));
      activeFlags.push_back(active);
    }
    // Runs after all roots are built, so references may cross from one root to another.
    b.ReadAllFields();
  } catch (...) {
    b.Discard();
    activeFlags.clear();
    throw;
  }
  return roots;
}

void SceneLoader::ActivateRoots(const std::vector<GameObject*>& roots, const std::vector<bool>& activeFlags) {
  // References to all roots are taken before the first activation, so later destruction can be
  // noticed.
  std::vector<Ref<GameObject>> refs(roots.begin(), roots.end());
  for (size_t i = 0; i < refs.size(); ++i) {
    GameObject* go = refs[i].get();  // an earlier Awake may have destroyed it
    // A root without a matching flag stays inactive.
    if (go && i < activeFlags.size() && activeFlags[i]) go->SetActive(true);
  }
}

std::vector<GameObject*> SceneLoader::InstantiateScene(const json& doc, const std::string& sourceName) {
  std::vector<bool> flags;
  // The whole document is read before the first root is activated, so a bad file throws before any
  // SetActive(true) on a root.
  std::vector<GameObject*> roots = BuildSceneInactive(doc, sourceName, flags);
  ActivateRoots(roots, flags);
  return roots;
}

}  // namespace engine
