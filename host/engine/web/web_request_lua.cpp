// Lua exports of web requests (engine.WebRequest, engine.WWWForm, the older engine.WWW). A script
// waits for a request with coroutine.waitFor(request:SendWebRequest()), for a WWW with
// coroutine.waitFor(www.operation).
#include "host/engine/assets/texture2d.h"
#include "host/engine/web/web_lua.h"
#include "host/engine/web/web_request.h"
#include "host/engine/web/www.h"

namespace engine::lua {

namespace {
void AddText(WWWForm& f, std::string n, std::string v) { f.AddField(std::move(n), std::move(v)); }
void AddInt(WWWForm& f, std::string n, int v) { f.AddField(std::move(n), v); }
void AddBinary2(WWWForm& f, std::string n, std::string c) { f.AddBinaryData(std::move(n), std::move(c)); }
void AddBinary3(WWWForm& f, std::string n, std::string c, std::string file) {
  f.AddBinaryData(std::move(n), std::move(c), std::move(file));
}
luakit::LuaByteBuffer Bytes(const WebRequest& r) { return luakit::LuaByteBuffer(r.bytes().data(), r.bytes().size()); }
luakit::LuaByteBuffer WwwBytes(const WWW& w) { return luakit::LuaByteBuffer(w.bytes().data(), w.bytes().size()); }
}  // namespace

void RegisterWebRequests(lua_State* L) {
  luakit::Module m(L, kLuaNamespace);
  m.Class<WWWForm>("WWWForm")
      .Constructor<luakit::Ctor<>>()
      .Method<&AddText, &AddInt>("AddField")
      .Method<&AddBinary2, &AddBinary3, &WWWForm::AddBinaryData>("AddBinaryData");
  m.Class<WebRequest>("WebRequest")
      .Constructor<luakit::Ctor<std::string, std::string>>()
      .Static<&WebRequest::Get>("Get")
      .Static<static_cast<WebRequest (*)(std::string, const WWWForm&)>(&WebRequest::Post),
              static_cast<WebRequest (*)(std::string, std::string, std::string)>(&WebRequest::Post)>("Post")
      .Static<&WebRequest::GetTexture>("GetTexture")
      .Property<&WebRequest::url>("url")
      .Property<&WebRequest::method>("method")
      .Property<&WebRequest::timeout, &WebRequest::setTimeout>("timeout")
      .Property<&WebRequest::isDone>("isDone")
      .Property<&WebRequest::isNetworkError>("isNetworkError")
      .Property<&WebRequest::isHttpError>("isHttpError")
      .Property<&WebRequest::error>("error")
      .Property<&WebRequest::responseCode>("responseCode")
      .Property<&WebRequest::text>("text")
      .Property<&Bytes>("bytes")
      .Property<&WebRequest::texture>("texture")
      .Property<&WebRequest::downloadProgress>("downloadProgress")
      .Property<&WebRequest::uploadProgress>("uploadProgress")
      .Property<&WebRequest::downloadedBytes>("downloadedBytes")
      .Method<&WebRequest::SetRequestHeader>("SetRequestHeader")
      .Method<&WebRequest::GetResponseHeader>("GetResponseHeader")
      .Method<&WebRequest::GetResponseHeaders>("GetResponseHeaders")
      .Method<&WebRequest::SetDownloadFile>("SetDownloadFile")
      .Method<&WebRequest::SendWebRequest>("SendWebRequest")
      .Method<&WebRequest::Abort>("Abort")
      .Method<&WebRequest::Dispose>("Dispose");
  m.Class<WWW>("WWW")
      .Constructor<luakit::Ctor<std::string>, luakit::Ctor<std::string, std::string>>()
      .Property<&WWW::url>("url")
      .Property<&WWW::isDone>("isDone")
      .Property<&WWW::error>("error")
      .Property<&WWW::text>("text")
      .Property<&WwwBytes>("bytes")
      .Property<&WWW::bytesDownloaded>("bytesDownloaded")
      .Property<&WWW::progress>("progress")
      .Property<&WWW::uploadProgress>("uploadProgress")
      .Property<&WWW::operation>("operation")
      .Method<&WWW::Dispose>("Dispose");
}

}  // namespace engine::lua
