/*
 * Wraps one web transfer that starts as soon as the object is made. The constructors store the
 * address in the shared State and go through Start(), which creates the transfer together with the
 * operation that callers wait for. The reply getters read it through State and give empty results
 * or null until it is published. Textures and bundles are decoded on first request and kept in
 * State.
 */
#include "host/engine/web/www.h"

#include "host/engine/assets/asset_bundle.h"
#include "host/engine/assets/texture2d.h"
#include "host/engine/core/object.h"
#include "host/engine/web/web_transport.h"

namespace engine {

struct WWW::State {
  std::string url;
  AsyncOperation op;
  std::shared_ptr<WebTransfer> transfer;
  bool disposed = false;
  mutable Ref<Texture2D> texture;
  // Remembers the attempt, not the success, so a reply that is no image is not decoded again on
  // each call to texture().
  mutable bool textureTried = false;
  mutable Ref<AssetBundle> bundle;
  mutable bool bundleTried = false;
};

WWW::WWW(std::string url) : state_(std::make_shared<State>()) {
  // Must come before Start(), which reads the address from State.
  state_->url = std::move(url);
  Start("GET", {}, false, {});
}

WWW::WWW(std::string url, std::string postData) : state_(std::make_shared<State>()) {
  state_->url = std::move(url);
  Start("POST", std::move(postData), true, {{"Content-Type", "application/x-www-form-urlencoded"}});
}

WWW::WWW(std::string url, std::string postData, const std::map<std::string, std::string>& headers)
    : state_(std::make_shared<State>()) {
  state_->url = std::move(url);
  auto h = headers;
  if (!h.count("Content-Type")) h["Content-Type"] = "application/x-www-form-urlencoded";
  Start("POST", std::move(postData), true, std::move(h));
}

WWW::WWW(std::string url, const WWWForm& form) : state_(std::make_shared<State>()) {
  state_->url = std::move(url);
  Start("POST", form.data(), true, form.headers());
}

void WWW::Start(std::string method, std::string body, bool hasBody, std::map<std::string, std::string> headers) {
  WebTransferOptions o;
  o.method = std::move(method);
  o.url = state_->url;
  o.headers.assign(headers.begin(), headers.end());
  o.body = std::move(body);
  o.hasBody = hasBody;
  state_->transfer = detail::StartWebTransfer(std::move(o), state_->op);
}

const std::string& WWW::url() const { return state_->url; }
bool WWW::isDone() const { return state_->transfer->finished(); }
std::string WWW::error() const {
  if (!isDone()) return {};
  return state_->transfer->error();
}
const std::string& WWW::bytes() const {
  return isDone() && !state_->disposed ? state_->transfer->body() : detail::kEmpty;
}
std::string WWW::text() const {
  const std::string& b = bytes();
  // Drops a UTF-8 byte order mark: a reply of 5 bytes, the mark and "hi", gives "hi" here, while
  // bytes() keeps all 5.
  if (b.size() >= 3 && b.compare(0, 3, "\xEF\xBB\xBF") == 0) return b.substr(3);
  return b;
}
std::size_t WWW::bytesDownloaded() const { return static_cast<std::size_t>(state_->transfer->downloadedBytes()); }
std::map<std::string, std::string> WWW::responseHeaders() const {
  return isDone() ? state_->transfer->responseHeaders() : std::map<std::string, std::string>{};
}

Texture2D* WWW::texture() const {
  // A 404 page has a body too, but its non-empty error keeps it from being decoded as an image.
  if (!isDone() || state_->disposed || !error().empty()) return nullptr;
  if (!state_->textureTried) {
    state_->textureTried = true;
    // Uses the part after the last slash: in "img/a.png" the slash is at 3, which gives "a.png".
    // Without a slash, npos + 1 wraps to 0 and the whole address is the name.
    std::string name = state_->url.substr(state_->url.find_last_of('/') + 1);
    state_->texture = Texture2D::FromImage(name, state_->transfer->body());
  }
  return state_->texture.get();
}

AssetBundle* WWW::assetBundle() const {
  if (!isDone() || state_->disposed || !error().empty()) return nullptr;
  if (!state_->bundleTried) {
    state_->bundleTried = true;
    state_->bundle = AssetBundle::LoadFromMemory(state_->transfer->body(), state_->url);
  }
  return state_->bundle.get();
}

float WWW::progress() const { return state_->transfer->downloadProgress(); }
float WWW::uploadProgress() const { return state_->transfer->uploadProgress(); }

void WWW::Dispose() {
  if (!state_->transfer->finished()) state_->transfer->Abort();
  // The transfer object stays, so isDone() and error() still work afterwards; this flag is what
  // makes bytes(), texture() and assetBundle() come back empty or null.
  state_->disposed = true;
}

AsyncOperation WWW::operation() const { return state_->op; }
AsyncOperation::Awaiter WWW::operator co_await() const { return state_->op.operator co_await(); }

}  // namespace engine
