/*
 * Builds multipart form bodies and wraps WebTransport in a request object whose copies share one
 * State. Setters fill the options, SendWebRequest passes a copy of them to StartWebTransfer, and a
 * hook in the Input phase polls the transport so that a finished transfer completes the operation.
 * Headers, limits and the download path therefore have to be set before sending. Until the
 * transfer is finished, the response code, headers and body read as zero or empty.
 */
#include "host/engine/web/web_request.h"

#include <mutex>
#include <random>

#include "host/engine/assets/texture2d.h"
#include "host/engine/core/engine.h"
#include "host/engine/core/object.h"
#include "host/engine/core/settings.h"
#include "host/engine/core/time.h"
#include "host/engine/web/web_transport.h"

namespace engine {

namespace detail {

// Lets bytes() return a reference even when there is no body to refer to.
const std::string kEmpty;

namespace {
std::string& CaOverride() {
  static std::string ca;
  return ca;
}

// The static flag keeps a single hook for the whole process, however many transfers start.
void EnsurePollHook() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  // First in the frame's input phase: replies are in before any behaviour looks. In simulated
  // time frames may follow each other without pause; a frame then gives a pending request a
  // short while ("web.simulatedFrameWaitMs", default 20) so that loopback fetches keep pace.
  Engine::AddPhaseHook(
      Phase::Input,
      [] { WebTransport::Poll(Time::realTimeMode() ? 0 : Settings::GetInt("web.simulatedFrameWaitMs", 20)); },
      -1000);
}
}  // namespace

std::shared_ptr<WebTransfer> StartWebTransfer(WebTransferOptions o, AsyncOperation op) {
  EnsurePollHook();
  // Looked up at each start, so a changed bundle applies to later requests only. A non-empty
  // override wins over the setting.
  o.caBundle = CaOverride().empty() ? Settings::Get("web.caBundle") : CaOverride();
  auto transfer = WebTransport::Start(std::move(o));
  // The lambda holds its own copy of the operation, so completion does not depend on the request
  // object still existing. Attaching it after Start relies on finished transfers being published
  // by Poll.
  transfer->onFinished = [op]() mutable { op.Complete(); };
  return transfer;
}

}  // namespace detail

// ---- WWWForm

void WWWForm::AddField(std::string fieldName, std::string value) {
  fields_.push_back({std::move(fieldName), std::move(value), {}, {}, false});
  built_ = false;
}

void WWWForm::AddBinaryData(std::string fieldName, std::string contents, std::string fileName, std::string mimeType) {
  if (fileName.empty()) fileName = "file.dat";
  if (mimeType.empty()) mimeType = "application/octet-stream";
  fields_.push_back({std::move(fieldName), std::move(contents), std::move(fileName), std::move(mimeType), true});
  built_ = false;
}

namespace {
// Quotes and line breaks cannot appear inside a quoted header parameter.
std::string QuoteSafe(const std::string& text) {
  // Each such character becomes one underscore, so a"b is written as a_b and cannot end the
  // parameter early or start a new header line.
  std::string out;
  for (char c : text) out += (c == '"' || c == '\r' || c == '\n') ? '_' : c;
  return out;
}
}  // namespace

// Runs lazily from data() and headers(), which share the cached result, so the boundary in the
// header matches the one in the body. Adding a field clears built_ and the next build draws a new
// boundary; a body and header read on either side of that do not belong together.
void WWWForm::Build() const {
  if (built_) return;
  static std::mt19937_64 rng{std::random_device{}()};
  static const char* alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  // Draws again if the boundary occurs in a field's value, since a receiver would take it for the
  // end of that part.
  for (;;) {
    boundary_.clear();
    for (int i = 0; i < 40; ++i) boundary_ += alphabet[rng() % 62];
    bool clash = false;
    for (const auto& f : fields_) clash = clash || f.value.find(boundary_) != std::string::npos;
    if (!clash) break;
  }
  data_.clear();
  for (const auto& f : fields_) {
    data_ += "--" + boundary_ + "\r\n";
    data_ += "Content-Disposition: form-data; name=\"" + QuoteSafe(f.name) + "\"";
    if (f.binary) {
      data_ += "; filename=\"" + QuoteSafe(f.fileName) + "\"\r\nContent-Type: " + QuoteSafe(f.mimeType) + "\r\n\r\n";
    } else {
      data_ += "\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n";
    }
    data_ += f.value + "\r\n";
  }
  // The two extra dashes after the boundary mark the end of the form; a form without fields
  // consists of this line alone.
  data_ += "--" + boundary_ + "--\r\n";
  built_ = true;
}

const std::string& WWWForm::data() const {
  Build();
  return data_;
}

std::map<std::string, std::string> WWWForm::headers() const {
  Build();
  return {{"Content-Type", "multipart/form-data; boundary=" + boundary_}};
}

// ---- WebRequest

struct WebRequest::State {
  // Shared by every copy of a WebRequest, so sending, aborting or disposing through one copy shows
  // in the others. The transfer stays null until the request is sent, which is why the getters
  // test it first.
  WebTransferOptions options;  // url, method, headers, body, limits
  bool sent = false;
  bool disposed = false;
  AsyncOperation op;
  std::shared_ptr<WebTransfer> transfer;
  mutable Ref<Texture2D> texture;
  mutable bool textureTried = false;
};

WebRequest::WebRequest(std::string url, std::string method) : state_(std::make_shared<State>()) {
  state_->options.url = std::move(url);
  state_->options.method = std::move(method);
}

WebRequest WebRequest::Get(std::string url) { return WebRequest(std::move(url), "GET"); }
WebRequest WebRequest::GetTexture(std::string url) { return WebRequest(std::move(url), "GET"); }

WebRequest WebRequest::Post(std::string url, const WWWForm& form) {
  WebRequest r(std::move(url), "POST");
  // The form is copied here; fields added to it later do not reach this request.
  r.state_->options.body = form.data();
  r.state_->options.hasBody = true;
  for (auto& [k, v] : form.headers()) r.state_->options.headers.emplace_back(k, v);
  return r;
}

WebRequest WebRequest::Post(std::string url, std::string body, std::string contentType) {
  WebRequest r(std::move(url), "POST");
  r.state_->options.body = std::move(body);
  r.state_->options.hasBody = true;
  r.state_->options.headers.emplace_back("Content-Type", std::move(contentType));
  return r;
}

void WebRequest::SetCaBundle(std::string path) { detail::CaOverride() = std::move(path); }
int WebRequest::Poll() { return WebTransport::Poll(); }

const std::string& WebRequest::url() const { return state_->options.url; }
const std::string& WebRequest::method() const { return state_->options.method; }
void WebRequest::SetRequestHeader(std::string name, std::string value) {
  // Appends without looking for an earlier header of that name, so setting one twice leaves two
  // entries in the list.
  state_->options.headers.emplace_back(std::move(name), std::move(value));
}
int WebRequest::timeout() const { return state_->options.timeoutSeconds; }
void WebRequest::setTimeout(int seconds) { state_->options.timeoutSeconds = seconds < 0 ? 0 : seconds; }
int WebRequest::connectTimeout() const { return state_->options.connectTimeoutMs / 1000; }
void WebRequest::setConnectTimeout(int seconds) {
  // The cap keeps the milliseconds within a 32-bit int: 2000000 * 1000 is 2000000000, below the
  // limit of 2147483647. Zero and negative values both store 0.
  state_->options.connectTimeoutMs = seconds <= 0 ? 0 : (seconds > 2000000 ? 2000000 : seconds) * 1000;
}
void WebRequest::SetLowSpeedLimit(long bytesPerSecond, int seconds) {
  state_->options.lowSpeedBytesPerSecond = bytesPerSecond < 0 ? 0 : bytesPerSecond;
  state_->options.lowSpeedSeconds = seconds < 0 ? 0 : seconds;
}
void WebRequest::SetAllowedSchemes(std::string schemes) { state_->options.schemes = std::move(schemes); }
void WebRequest::SetRedirectSchemes(std::string schemes) { state_->options.redirectSchemes = std::move(schemes); }
void WebRequest::SetDownloadFile(std::string path) { state_->options.downloadPath = std::move(path); }

AsyncOperation WebRequest::SendWebRequest() {
  auto& s = *state_;
  // A request disposed before sending never starts; the caller gets the operation that Dispose has
  // already completed.
  if (s.sent || s.disposed) return s.op;
  s.sent = true;
  s.transfer = detail::StartWebTransfer(s.options, s.op);
  return s.op;
}

bool WebRequest::isDone() const { return state_->transfer && state_->transfer->finished(); }
// Transport failures and HTTP error statuses exclude each other here: error text counts as a
// network error only when the transfer does not report an HTTP error.
bool WebRequest::isNetworkError() const { return isDone() && !state_->transfer->error().empty() && !isHttpError(); }
bool WebRequest::isHttpError() const { return isDone() && state_->transfer->httpError(); }
std::string WebRequest::error() const {
  // Covers a request disposed before it was sent or before its transfer finished. Once the
  // transfer is finished, its own error text is returned instead.
  if (state_->disposed && !isDone()) return "Request aborted";
  return isDone() ? state_->transfer->error() : std::string();
}
long WebRequest::responseCode() const { return isDone() ? state_->transfer->responseCode() : 0; }
std::string WebRequest::GetResponseHeader(const std::string& name) const {
  return isDone() ? state_->transfer->responseHeader(name) : std::string();
}
std::map<std::string, std::string> WebRequest::GetResponseHeaders() const {
  return isDone() ? state_->transfer->responseHeaders() : std::map<std::string, std::string>{};
}
const std::string& WebRequest::bytes() const {
  return isDone() && !state_->disposed ? state_->transfer->body() : detail::kEmpty;
}
std::string WebRequest::text() const {
  const std::string& b = bytes();
  // Drops a leading UTF-8 byte order mark from the text; bytes() still includes it.
  if (b.size() >= 3 && b.compare(0, 3, "\xEF\xBB\xBF") == 0) return b.substr(3);
  return b;
}
Texture2D* WebRequest::texture() const {
  if (!isDone() || state_->disposed || !state_->transfer->error().empty()) return nullptr;
  if (!state_->textureTried) {
    // Set before decoding, so a reply that yields no texture is not decoded again on each call.
    state_->textureTried = true;
    const std::string& url = state_->options.url;
    // Takes what follows the last slash: images/a.png gives a.png. Without a slash, find_last_of
    // returns npos, adding 1 wraps to 0 and the whole string is used.
    std::string name = url.substr(url.find_last_of('/') + 1);
    state_->texture = Texture2D::FromImage(name, state_->transfer->body());
  }
  return state_->texture.get();
}
float WebRequest::downloadProgress() const { return state_->transfer ? state_->transfer->downloadProgress() : 0.0f; }
float WebRequest::uploadProgress() const { return state_->transfer ? state_->transfer->uploadProgress() : 0.0f; }
std::uint64_t WebRequest::downloadedBytes() const { return state_->transfer ? state_->transfer->downloadedBytes() : 0; }
std::uint64_t WebRequest::uploadedBytes() const { return state_->transfer ? state_->transfer->uploadedBytes() : 0; }
void WebRequest::Abort() {
  if (state_->transfer && !state_->transfer->finished()) state_->transfer->Abort();
}
void WebRequest::Dispose() {
  // The flag hides bytes() and texture() even when the transfer had already finished, while the
  // response code and headers stay readable.
  Abort();
  state_->disposed = true;
  if (!state_->sent) state_->op.Complete();  // nothing will finish it otherwise
}

}  // namespace engine
