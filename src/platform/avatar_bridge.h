#pragma once
// Player images for the scripts: the native photo picker, uploads to the avatar service, fetches
// from it with a small sprite cache keyed by file path, screen captures and texture saving.
// Files live under the writable data root; names from the scripts and paths from replies that
// would leave it are refused with a log line. Results arrive on the main thread from engine
// coroutines; failures are logged and the callback is not called. Main thread only.

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "host/engine/assets/sprite.h"
#include "host/engine/assets/texture2d.h"
#include "host/engine/core/behaviour.h"
#include "host/engine/core/coroutine.h"
#include "host/engine/core/object.h"

namespace shell {

class AvatarBridge : public engine::MonoBehaviour {
 public:
  using SpriteCallback = std::function<void(engine::Sprite*)>;
  using TextureCallback = std::function<void(engine::Texture2D*)>;
  using TextCallback = std::function<void(const std::string&)>;

  struct CacheEntry {
    float lastUse = 0;
    engine::Ref<engine::Sprite> sprite;
  };
  static constexpr size_t kCacheLimit = 100;

  // --- exported ---
  void OpenCamera(const std::string& fileName, SpriteCallback callback);
  void OpenAlbum(const std::string& fileName, SpriteCallback callback);
  void Upload(const std::string& fileName, const std::string& addressSuffix, SpriteCallback callback);
  void FetchImage(const std::string& fileName, const std::string& address, SpriteCallback callback, bool direct);
  void LoadOrFetch(const std::string& fileName, const std::string& address, SpriteCallback callback, bool direct);
  void LoadImage(const std::string& fileName, SpriteCallback callback);
  bool ImageFileExists(const std::string& fileName) const;
  void ClearImageCache();
  void CaptureScreen(int x, int y, int width, int height, TextureCallback callback);
  static engine::Sprite* TextureToSprite(engine::Texture2D* texture);
  // false when the name is refused, the texture missing or the file cannot be written.
  bool SaveJpg(engine::Texture2D* texture, int quality, const std::string& fileName);
  // Throws std::runtime_error off Android (after storing the callback).
  void ActivityRequest(TextCallback callback);

  // --- not exported ---
  void avatar_message(const std::string& path);
  void OnActivityResult(const std::string& text);
  void Start() override;
  void ClearCacheFolder();
  // The image address of a fetch reply, or none (logged at error level when the reply is empty
  // or malformed, or names an address that is not http(s)).
  static std::optional<std::string> ParseUploadReply(const std::string& reply);
  // Whether an upload reply accepts the upload (a JSON object with the status 0); otherwise the
  // reply is logged at error level.
  static bool UploadAccepted(const std::string& reply);
  void CacheSprite(const std::string& path, engine::Sprite* sprite);
  static std::string LocalImageAddress(const std::string& path);
  static bool IsCacheFileName(const std::string& name);

  engine::Routine LoadLocalImage(std::string path, SpriteCallback callback);
  engine::Routine UploadRoutine(std::string path, std::string address, SpriteCallback callback);
  engine::Routine FetchRoutine(std::string path, std::string address, SpriteCallback callback, bool direct);
  engine::Routine CaptureRoutine(engine::Ref<engine::Texture2D> texture, int x, int y, int width, int height,
                                 TextureCallback callback);

  const std::map<std::string, CacheEntry>& imageCache() const { return imageCache_; }
  static void ResetCallbacks();

 private:
  void OpenPicker(const std::string& fileName, SpriteCallback callback, bool camera);
  std::optional<std::string> Resolve(const std::string& fileName) const;
  static void DestroyCached(engine::Sprite* sprite);
  std::map<std::string, CacheEntry> imageCache_;
};

}  // namespace shell
