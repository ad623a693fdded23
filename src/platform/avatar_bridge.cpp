/*
 * Turns file names from the scripts into paths under the writable root, and image files into
 * sprites. Picks, downloads and plain loads all end in LoadLocalImage, which reads the file,
 * builds a sprite, caches it and calls back. An upload builds its sprite from the bytes it sent,
 * and captures bypass the cache. Whatever has to wait runs in a coroutine, so a callback normally
 * comes after the call has returned; a cache hit in FetchImage is the exception. The picker and
 * activity callbacks sit in one static slot each, shared by all instances, because their results
 * arrive through separate messages.
 */
#include "src/platform/avatar_bridge.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "host/engine/core/file_util.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/log.h"
#include "host/engine/core/time.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/math/rect.h"
#include "host/engine/platform/application.h"
#include "host/engine/web/web_request.h"
#include "host/phoneos/android_bridge.h"
#include "src/framework/app_config.h"
#include "src/framework/app_util.h"
#include "src/ios/unity_avtar.h"
#include "src/platform/names.h"
#include "src/platform/writable_path.h"

namespace shell {

namespace pn = platform_names;
namespace fs = std::filesystem;
using nlohmann::json;

// Makes avatar_message and OnActivityResult callable by their registered names with a type-erased
// argument, from which each handler unpacks one string.
ENGINE_REGISTER_COMPONENT(AvatarBridge, pn::kAvatarBridgeType, engine::MonoBehaviour) {
  using Handler = std::function<void(AvatarBridge&, const std::any&)>;
  t.Method(pn::kAvatarMessage, Handler([](AvatarBridge& self, const std::any& arg) {
     self.avatar_message(engine::detail::AnyArg<std::string>(arg));
   })).Method(pn::kOnActivityResult, Handler([](AvatarBridge& self, const std::any& arg) {
     self.OnActivityResult(engine::detail::AnyArg<std::string>(arg));
   }));
}

namespace {
// The function-local static starts empty and outlives any single bridge object. There is room for
// one pick: opening a picker again replaces the callback of a pick still under way.
AvatarBridge::SpriteCallback& PickCallback() {
  static AvatarBridge::SpriteCallback cb;
  return cb;
}
AvatarBridge::TextCallback& ActivityCallback() {
  static AvatarBridge::TextCallback cb;
  return cb;
}
bool IsHttpAddress(const std::string& address) {
  return address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
}
// An empty text counts as blank too, since the search finds nothing in it.
bool Blank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }
// The rect spans the full texture and the pivot is its middle: a 200x100 texture gives the rect
// (0, 0, 200, 100). Null in gives null out, which the loading routines use to stop when there is
// no texture.
engine::Sprite* WholeSprite(engine::Texture2D* texture) {
  if (!texture) return nullptr;
  return engine::Sprite::Create(texture, engine::Rect(0, 0, float(texture->width()), float(texture->height())),
                                engine::Vector2(0.5f, 0.5f));
}
}  // namespace

// The slots are static, so without this they would keep their callables, and whatever those
// captured, after a bridge is gone.
void AvatarBridge::ResetCallbacks() {
  PickCallback() = nullptr;
  ActivityCallback() = nullptr;
}

// The methods that take a file name from the scripts call this before they touch a file or the
// network; on an empty result they stop.
std::optional<std::string> AvatarBridge::Resolve(const std::string& fileName) const {
  auto path = ResolveUnderWritableRoot(fileName);
  if (!path) engine::Debug::LogError(std::string(pn::kRefusedPathLog) + fileName);
  return path;
}

std::string AvatarBridge::LocalImageAddress(const std::string& path) {
  auto p = engine::Application::platform();
  bool windows = p == engine::RuntimePlatform::WindowsEditor || p == engine::RuntimePlatform::WindowsPlayer;
  return std::string(windows ? pn::kLocalFilePrefixWindows : pn::kLocalFilePrefix) + path;
}

// The strict size test asks for at least one character between prefix and extension and keeps the
// two from overlapping. With a prefix and an extension of 4 characters each, for example, a name
// needs 9 or more.
bool AvatarBridge::IsCacheFileName(const std::string& name) {
  const std::string prefix = pn::kCacheFilePrefix, ext = pn::kCacheFileExtension;
  return name.size() > prefix.size() + ext.size() && name.compare(0, prefix.size(), prefix) == 0 &&
         name.compare(name.size() - ext.size(), ext.size(), ext) == 0;
}

// --- picking ---

void AvatarBridge::OpenPicker(const std::string& fileName, SpriteCallback callback, bool camera) {
  // Stored before the name is checked, so even a refused name replaces the earlier callback.
  PickCallback() = std::move(callback);
  // The resolved path serves only as a check here; the native side receives the root and the
  // original name as two arguments.
  if (!Resolve(fileName)) return;
  const std::string& root = AppUtil::WritableRoot();
  switch (engine::Application::platform()) {
    case engine::RuntimePlatform::IPhonePlayer:
      if (camera)
        OpenAvatarCamera(root.c_str(), fileName.c_str());
      else
        OpenAvatarAlbum(root.c_str(), fileName.c_str());
      break;
    case engine::RuntimePlatform::Android:
      phoneos::AndroidActivity::Current().Call(camera ? pn::kAndroidOpenCamera : pn::kAndroidOpenAlbum,
                                               {root, fileName});
      break;
    default:
      break;
  }
}

void AvatarBridge::OpenCamera(const std::string& fileName, SpriteCallback callback) {
  OpenPicker(fileName, std::move(callback), true);
}
void AvatarBridge::OpenAlbum(const std::string& fileName, SpriteCallback callback) {
  OpenPicker(fileName, std::move(callback), false);
}

// Second half of a pick, run when the path of the image is reported. That path has not been
// through Resolve, hence its own check against the root. The callback is copied rather than moved
// out of the slot, so a further message is answered as well.
void AvatarBridge::avatar_message(const std::string& path) {
  if (!PickCallback()) return;
  if (!IsInsideWritableRoot(path)) {
    engine::Debug::LogError(std::string(pn::kRefusedPathLog) + path);
    return;
  }
  StartCoroutine(LoadLocalImage(path, PickCallback()));
}

// The callback is in its slot before the call, so a result delivered while the call is still
// running already reaches the new one.
void AvatarBridge::ActivityRequest(TextCallback callback) {
  ActivityCallback() = std::move(callback);
  phoneos::AndroidActivity::Current().Call(pn::kAndroidAvatarRequest);
}

// The slot is not emptied, so each further result goes to the same callback until another request
// replaces it.
void AvatarBridge::OnActivityResult(const std::string& text) {
  if (ActivityCallback()) ActivityCallback()(text);
}

// --- requests ---

void AvatarBridge::Upload(const std::string& fileName, const std::string& addressSuffix, SpriteCallback callback) {
  auto path = Resolve(fileName);
  if (!path) return;
  // The suffix is joined to the service URL as it stands, so any separator between them has to be
  // part of one of the two.
  StartCoroutine(UploadRoutine(*path, AppConfig::AvatarServiceUrl + addressSuffix, std::move(callback)));
}

// The cache is keyed by the resolved path alone: a hit ignores address and direct, and runs the
// callback before this returns. An entry whose sprite reference tests false counts as a miss and
// is fetched again.
void AvatarBridge::FetchImage(const std::string& fileName, const std::string& address, SpriteCallback callback,
                              bool direct) {
  auto path = Resolve(fileName);
  if (!path) return;
  auto it = imageCache_.find(*path);
  if (it != imageCache_.end() && it->second.sprite) {
    // Refreshing the time keeps a sprite in use from being the next one CacheSprite evicts.
    it->second.lastUse = engine::Time::time();
    if (callback) callback(it->second.sprite.get());
    return;
  }
  StartCoroutine(FetchRoutine(*path, address, std::move(callback), direct));
}

// Looks at the disk and not at the sprite cache: an existing file is decoded anew even if its
// sprite is cached. A failed look-up reads as "no file" and leads to the fetch.
void AvatarBridge::LoadOrFetch(const std::string& fileName, const std::string& address, SpriteCallback callback,
                               bool direct) {
  auto path = Resolve(fileName);
  if (!path) return;
  std::error_code ec;
  if (fs::is_regular_file(*path, ec))
    StartCoroutine(LoadLocalImage(*path, std::move(callback)));
  else
    StartCoroutine(FetchRoutine(*path, address, std::move(callback), direct));
}

void AvatarBridge::LoadImage(const std::string& fileName, SpriteCallback callback) {
  auto path = Resolve(fileName);
  if (!path) return;
  StartCoroutine(LoadLocalImage(*path, std::move(callback)));
}

bool AvatarBridge::ImageFileExists(const std::string& fileName) const {
  auto path = Resolve(fileName);
  std::error_code ec;
  return path && fs::is_regular_file(*path, ec);
}

// Path and callback are held by value because the coroutine resumes after the caller's arguments
// may be gone; references would dangle.
engine::Routine AvatarBridge::LoadLocalImage(std::string path, SpriteCallback callback) {
  engine::WebRequest request = engine::WebRequest::Get(LocalImageAddress(path));
  co_await request.SendWebRequest();
  if (!request.error().empty()) {
    engine::Debug::LogWarning(request.error());
    co_return;
  }
  // The bytes have to be taken from the request before it is disposed of.
  engine::Texture2D* texture = engine::Texture2D::FromImage(fs::path(path).filename().string(), request.bytes());
  request.Dispose();
  engine::Sprite* sprite = WholeSprite(texture);
  if (!sprite) co_return;
  CacheSprite(path, sprite);
  if (callback) callback(sprite);
}

engine::Routine AvatarBridge::UploadRoutine(std::string path, std::string address, SpriteCallback callback) {
  engine::WebRequest local = engine::WebRequest::Get(LocalImageAddress(path));
  co_await local.SendWebRequest();
  if (!local.error().empty()) {
    engine::Debug::LogError(local.error());
    co_return;
  }
  // Copied out before Dispose because the bytes are needed twice: in the form and, once the
  // service has accepted them, for the sprite.
  std::string fileBytes = local.bytes();
  local.Dispose();
  engine::WWWForm form;
  form.AddBinaryData(pn::kUploadFieldName, fileBytes, pn::kUploadFileName, pn::kUploadContentType);
  engine::WebRequest post = engine::WebRequest::Post(address, form);
  co_await post.SendWebRequest();
  if (!post.error().empty()) {
    engine::Debug::LogError(post.error());
    co_return;
  }
  const bool accepted = UploadAccepted(post.text());
  post.Dispose();
  if (!accepted) co_return;
  engine::Texture2D* texture = engine::Texture2D::FromImage(fs::path(path).filename().string(), fileBytes);
  engine::Sprite* sprite = WholeSprite(texture);
  if (!sprite) co_return;
  CacheSprite(path, sprite);
  if (callback) callback(sprite);
}

bool AvatarBridge::UploadAccepted(const std::string& reply) {
  if (Blank(reply)) {
    engine::Debug::LogError(reply);
    return false;
  }
  // With exceptions switched off, malformed text gives a discarded value, which the check below
  // catches along with arrays and bare values.
  json j = json::parse(reply, nullptr, false);
  auto status = j.is_object() ? j.find(pn::kReplyStatus) : j.end();
  // Only an integer status passes: the string "0" and the number 0.0 are both treated as a bad
  // reply.
  if (j.is_discarded() || !j.is_object() || status == j.end() || !status->is_number_integer()) {
    engine::Debug::LogError(std::string(pn::kBadReplyLog) + reply);
    return false;
  }
  if (*status != 0) {
    engine::Debug::LogError(reply);
    return false;
  }
  return true;
}

std::optional<std::string> AvatarBridge::ParseUploadReply(const std::string& reply) {
  if (Blank(reply)) {
    engine::Debug::LogError(pn::kEmptyReplyLog);
    return std::nullopt;
  }
  json j = json::parse(reply, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    engine::Debug::LogError(std::string(pn::kBadReplyLog) + reply);
    return std::nullopt;
  }
  auto status = j.find(pn::kReplyStatus);
  if (status == j.end() || !status->is_number_integer()) {
    engine::Debug::LogError(std::string(pn::kBadReplyLog) + reply);
    return std::nullopt;
  }
  // A well-formed reply with another status is a plain refusal, so it gives no address and no log
  // line.
  if (*status != 0) return std::nullopt;
  auto kind = j.find(pn::kReplyKind);
  auto path = j.find(pn::kReplyPath);
  if (kind == j.end() || path == j.end() || !kind->is_string() || !path->is_string()) {
    engine::Debug::LogError(std::string(pn::kBadReplyLog) + reply);
    return std::nullopt;
  }
  std::string p = path->get<std::string>();
  if (kind->get<std::string>() == pn::kKindFullAddress) {
    if (!IsHttpAddress(p)) {
      engine::Debug::LogError(std::string(pn::kRefusedAddressLog) + p);
      return std::nullopt;
    }
    return p;
  }
  return AppConfig::AvatarServiceUrl + pn::kAddressSeparator + p;
}

// With direct the first answer is the image itself; otherwise it names the address that a second
// request then reads. Both ways store the body in the file and let LoadLocalImage read it back, so
// decoding and caching happen in one place.
engine::Routine AvatarBridge::FetchRoutine(std::string path, std::string address, SpriteCallback callback,
                                           bool direct) {
  engine::WebRequest first = engine::WebRequest::Get(address);
  co_await first.SendWebRequest();
  if (!first.error().empty()) {
    engine::Debug::LogError(first.error());
    co_return;
  }
  std::string body;
  if (direct) {
    body = first.bytes();
    first.Dispose();
  } else {
    std::optional<std::string> imageAddress = ParseUploadReply(first.text());
    first.Dispose();
    if (!imageAddress) co_return;
    engine::WebRequest image = engine::WebRequest::Get(*imageAddress);
    co_await image.SendWebRequest();
    if (!image.error().empty()) co_return;
    body = image.bytes();
    image.Dispose();
  }
  // The file has to be complete before LoadLocalImage reads it, so a failed write ends the fetch
  // here.
  if (!engine::files::WriteFileAtomic(path, body)) {
    engine::Debug::LogError("AvatarBridge: cannot write " + path);
    co_return;
  }
  StartCoroutine(LoadLocalImage(path, std::move(callback)));
}

// --- capture and textures ---

void AvatarBridge::CaptureScreen(int x, int y, int width, int height, TextureCallback callback) {
  // Checked before the texture is created, so a bad size leaves nothing allocated.
  if (width <= 0 || height <= 0) throw std::invalid_argument("AvatarBridge.CaptureScreen: the size must be positive");
  engine::Texture2D* texture = engine::Texture2D::Create(width, height, engine::TextureFormat::RGB24, false);
  StartCoroutine(CaptureRoutine(texture, x, y, width, height, std::move(callback)));
}

engine::Routine AvatarBridge::CaptureRoutine(engine::Ref<engine::Texture2D> texture, int x, int y, int width,
                                             int height, TextureCallback callback) {
  // ReadPixels copies what has been rendered, so the frame must be finished first. The texture may
  // be destroyed during the wait, which is why the reference is tested afterwards.
  co_await engine::WaitForEndOfFrame{};
  if (!texture) co_return;
  texture->ReadPixels(engine::Rect(float(x), float(y), float(width), float(height)), 0, 0);
  texture->Apply();
  // The texture is neither cached nor destroyed here; it is left to whoever receives it.
  if (callback) callback(texture.get());
}

engine::Sprite* AvatarBridge::TextureToSprite(engine::Texture2D* texture) { return WholeSprite(texture); }

bool AvatarBridge::SaveJpg(engine::Texture2D* texture, int quality, const std::string& fileName) {
  auto path = Resolve(fileName);
  if (!path || !texture) return false;
  std::string data = texture->EncodeToJPG(quality);
  // Empty encoder output counts as a failure, so it does not overwrite an existing file with
  // nothing.
  if (data.empty() || !engine::files::WriteFile(*path, data)) {
    engine::Debug::LogError("AvatarBridge: cannot write " + *path);
    return false;
  }
  return true;
}

// --- cache ---

void AvatarBridge::DestroyCached(engine::Sprite* sprite) {
  if (!sprite) return;
  // Fetched before the sprite is destroyed, since the texture is reached through it.
  engine::Texture2D* texture = sprite->texture();
  engine::Object::Destroy(sprite);
  if (texture) engine::Object::Destroy(texture);
}

// Eviction comes before the insert and runs only above the limit of 100, so the map can hold 101
// entries: at 101 the one with the smallest lastUse is destroyed together with its texture,
// leaving 100, and the new one makes 101 again. The scan is linear because the map is ordered by
// path, not by time.
void AvatarBridge::CacheSprite(const std::string& path, engine::Sprite* sprite) {
  while (imageCache_.size() > kCacheLimit) {
    auto oldest = imageCache_.end();
    for (auto it = imageCache_.begin(); it != imageCache_.end(); ++it)
      if (oldest == imageCache_.end() || it->second.lastUse < oldest->second.lastUse) oldest = it;
    if (oldest == imageCache_.end()) {
      imageCache_.clear();
      break;
    }
    DestroyCached(oldest->second.sprite.get());
    imageCache_.erase(oldest);
  }
  // A sprite replaced under the same path stays alive: the scripts may still show it.
  imageCache_[path] = CacheEntry{engine::Time::time(), engine::Ref<engine::Sprite>(sprite)};
}

void AvatarBridge::ClearImageCache() {
  for (auto& [path, entry] : imageCache_) DestroyCached(entry.sprite.get());
  imageCache_.clear();
}

// Looks only at the top level of the root and removes regular files whose names pass
// IsCacheFileName; other files and subfolders stay. A missing root ends it quietly.
void AvatarBridge::ClearCacheFolder() {
  const std::string& root = AppUtil::WritableRoot();
  std::error_code ec;
  if (!fs::is_directory(root, ec)) return;
  for (const auto& entry : fs::directory_iterator(root, ec)) {
    if (!entry.is_regular_file(ec)) continue;
    if (IsCacheFileName(entry.path().filename().string())) fs::remove(entry.path(), ec);
  }
}

// Cache files from earlier runs are removed before the object is marked to survive scene changes.
void AvatarBridge::Start() {
  ClearCacheFolder();
  engine::Object::DontDestroyOnLoad(gameObject());
}

}  // namespace shell
