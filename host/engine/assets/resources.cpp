/*
 * Turns a path and a kind into an engine object: it looks in a cache, then searches the Resources
 * folder for a file with a fitting extension and builds the object from it. Load calls itself for
 * the kind Any and for a sprite's texture, so those results share the cache entries of direct
 * loads. Unloading removes an object from the cache before destroying it. The cache has no lock,
 * so its users must not run at the same time.
 */
#include "host/engine/assets/resources.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "host/engine/assets/asset_bundle.h"
#include "host/engine/assets/audio_clip.h"
#include "host/engine/assets/scene_loader.h"
#include "host/engine/assets/sprite.h"
#include "host/engine/assets/text_asset.h"
#include "host/engine/assets/texture2d.h"
#include "host/engine/core/component.h"
#include "host/engine/core/engine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/log.h"
#include "host/engine/platform/application.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string Lower(std::string_view text) {
  std::string out(text);
  // The cast matters: tolower is undefined for negative char values, which non-ASCII bytes can be.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Order is priority: with both a.txt and a.json present, "a" loads a.txt.
const std::vector<std::string> kText = {".txt", ".bytes", ".json", ".xml", ".csv", ".lua", ".html",
                                        ".htm", ".yaml", ".yml", ".md", ".fnt"};
const std::vector<std::string> kImage = {".png", ".jpg", ".jpeg"};
const std::vector<std::string> kSound = {".wav"};
const std::vector<std::string> kPrefab = {".prefab"};

// Keyed by lowercased path and kind, so a texture and a sprite from one image have separate
// entries.
std::map<std::pair<std::string, int>, Ref<Object>>& Cache() {
  static std::map<std::pair<std::string, int>, Ref<Object>> cache;
  return cache;
}

// Binary mode keeps the bytes unchanged. An empty file succeeds with an empty string; if opening
// fails, `out` is untouched.
bool ReadAll(const fs::path& p, std::string& out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = std::move(s).str();
  return true;
}

// The file at `path` (no extension) with one of the extensions, in their order.
std::optional<fs::path> Find(std::string_view path, const std::vector<std::string>& extensions) {
  fs::path rel(std::string{path});
  // The folder part is used as written; only the file name is compared without case.
  fs::path dir = fs::path(Resources::root()) / rel.parent_path();
  std::string stem = Lower(rel.filename().string());
  std::error_code ec;
  // The error_code form makes a missing folder a plain "not found" instead of an exception.
  if (!fs::is_directory(dir, ec)) return std::nullopt;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir, ec))
    if (entry.is_regular_file(ec)) files.push_back(entry.path());
  // Directory order is unspecified; sorting makes the choice repeatable when names differ only in
  // case.
  std::sort(files.begin(), files.end());
  for (const auto& ext : extensions)
    for (const auto& f : files)
      if (Lower(f.filename().string()) == stem + ext) return f;
  return std::nullopt;
}

}  // namespace

std::string Resources::root() { return (fs::path(Application::dataPath()) / "Resources").string(); }

Object* Resources::Load(std::string_view path, AssetKind kind) {
  // Two dots anywhere refuse the path, even within a name such as "a..b".
  if (path.empty() || path.find("..") != std::string_view::npos) return nullptr;
  auto key = std::make_pair(Lower(path), static_cast<int>(kind));
  // An entry whose object is gone tests false; the asset is then loaded again and the entry
  // replaced.
  if (auto it = Cache().find(key); it != Cache().end() && it->second) return it->second.get();

  std::string name = fs::path(std::string{path}).filename().string();
  Object* made = nullptr;
  auto tryKind = [&](AssetKind k) -> Object* {
    std::string bytes;
    switch (k) {
      case AssetKind::TextAsset: {
        auto f = Find(path, kText);
        if (f && ReadAll(*f, bytes)) return TextAsset::Create(name, std::move(bytes));
        return nullptr;
      }
      case AssetKind::Texture2D: {
        auto f = Find(path, kImage);
        if (f && ReadAll(*f, bytes)) return Texture2D::FromImage(name, bytes);
        return nullptr;
      }
      case AssetKind::Sprite: {
        auto f = Find(path, kImage);
        if (!f) return nullptr;
        // Going through Load shares one cached texture between the sprite and direct texture
        // loads.
        auto* texture = dynamic_cast<Texture2D*>(Load(path, AssetKind::Texture2D));
        if (!texture) return nullptr;
        Rect rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
        Vector2 pivot(0.5f, 0.5f);
        float ppu = 100.0f;
        std::string meta;
        if (ReadAll(f->string() + ".sprite.json", meta)) {
          auto doc = nlohmann::json::parse(meta, nullptr, false);
          // Wrongly typed values throw and are logged, but the sprite is still made from what was
          // read so far. With rect [0, 0, 16, 16] and pivot ["a", 0], the rect applies while the
          // pivot stays centred and pixelsPerUnit stays 100.
          try {
            if (!doc.is_object()) throw std::invalid_argument("not a JSON object");
            // An array of the wrong length is ignored and the default kept.
            if (doc.contains("rect") && doc["rect"].is_array() && doc["rect"].size() == 4)
              rect = Rect(doc["rect"][0].get<float>(), doc["rect"][1].get<float>(), doc["rect"][2].get<float>(),
                          doc["rect"][3].get<float>());
            if (doc.contains("pivot") && doc["pivot"].is_array() && doc["pivot"].size() == 2)
              pivot = Vector2(doc["pivot"][0].get<float>(), doc["pivot"][1].get<float>());
            ppu = doc.value("pixelsPerUnit", 100.0f);
          } catch (const std::exception& e) {
            Debug::LogError("Resources: bad sprite settings '" + f->string() + ".sprite.json': " + e.what());
          }
        }
        auto* sprite = Sprite::Create(texture, rect, pivot, ppu);
        if (sprite) sprite->setName(name);
        return sprite;
      }
      case AssetKind::AudioClip: {
        auto f = Find(path, kSound);
        if (f && ReadAll(*f, bytes)) return AudioClip::FromWav(name, bytes);
        return nullptr;
      }
      case AssetKind::GameObject: {
        auto f = Find(path, kPrefab);
        if (!f) return nullptr;
        // Loader errors end here as a log entry and null, the same result as a missing file.
        try {
          return SceneLoader::LoadPrefabFile(f->string());
        } catch (const std::exception& e) {
          Debug::LogError(std::string("Resources: ") + e.what());
          return nullptr;
        }
      }
      default: return nullptr;
    }
  };
  // Each try is cached under its named kind, never under Any. An image comes back as a texture,
  // not a sprite.
  if (kind == AssetKind::Any) {
    // The same object as a load that names its kind.
    for (AssetKind k : {AssetKind::GameObject, AssetKind::Texture2D, AssetKind::AudioClip, AssetKind::TextAsset})
      if ((made = Load(path, k))) return made;
    return nullptr;
  }
  made = tryKind(kind);
  // Failures are not cached, so a file added later is found by the next call.
  if (made) Cache()[key] = Ref<Object>(made);
  return made;
}

void Resources::UnloadAsset(Object* asset) {
  if (IsNull(asset)) return;
  if (dynamic_cast<GameObject*>(asset) || dynamic_cast<Component*>(asset) || dynamic_cast<AssetBundle*>(asset)) {
    Debug::LogError("UnloadAsset may only be used on individual assets and can not be used on GameObject's / "
                    "Components / AssetBundles");
    return;
  }
  // Bundles and the cache let go of the asset first, so neither can hand out the destroyed object.
  for (AssetBundle* b : AssetBundle::GetAllLoadedAssetBundles()) b->ForgetLoaded(asset);
  for (auto it = Cache().begin(); it != Cache().end();)
    it = it->second.get() == asset ? Cache().erase(it) : std::next(it);
  Object::DestroyImmediate(asset, true);
}

AsyncOperation Resources::UnloadUnusedAssets() {
  AsyncOperation op;
  // The work happens when the posted callback runs; Complete comes last, so a finished operation
  // means the cleanup is done.
  Engine::Post([op]() mutable {
    for (auto it = Cache().begin(); it != Cache().end();) it = it->second ? std::next(it) : Cache().erase(it);
    AssetStore::FreeDestroyed();
    op.Complete();
  });
  return op;
}

void Resources::Reset() { Cache().clear(); }

}  // namespace engine
