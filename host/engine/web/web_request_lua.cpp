// Lua exports of web requests (engine.WebRequest, engine.WWWForm, the older engine.WWW). A script
// waits for a request with coroutine.waitFor(request:SendWebRequest()), for a WWW with
// coroutine.waitFor(www.operation).
#include "host/engine/assets/texture2d.h"
#include "host/engine/web/web_lua.h"
#include "host/engine/web/web_request.h"
#include "host/engine/web/www.h"

namespace engine::lua {

namespace {
// AddText and AddInt share the Lua name AddField. Each has one fixed signature, so its address can
// be bound without a cast, and the C++ type of v decides which AddField is called. The form comes
// by reference, so the field lands in the script's own form.
void AddText(WWWForm& f, std::string n, std::string v) { f.AddField(std::move(n), std::move(v)); }
// Passes v on as an int, so how the number is written into the body is left to the form.
void AddInt(WWWForm& f, std::string n, int v) { f.AddField(std::move(n), v); }
// A pointer to a member function does not carry its default arguments, so the shorter calls need
// functions of their own. This one leaves both the file name and the type to the defaults.
void AddBinary2(WWWForm& f, std::string n, std::string c) { f.AddBinaryData(std::move(n), std::move(c)); }
// Takes the file name from the script and leaves only the type to its default. A call with all
// four arguments needs no wrapper and is bound to the member itself.
void AddBinary3(WWWForm& f, std::string n, std::string c, std::string file) {
  f.AddBinaryData(std::move(n), std::move(c), std::move(file));
}
// Passes pointer and size together, so zero bytes inside a reply do not end it: for the 4 bytes
// 'a', 0, 'b', 'c' the size is 4, where a C string would stop after 1.
luakit::LuaByteBuffer Bytes(const WebRequest& r) { return luakit::LuaByteBuffer(r.bytes().data(), r.bytes().size()); }
// WWW::bytes() is empty before the transfer is published and after Dispose, so a script then gets
// an empty buffer and not an error.
luakit::LuaByteBuffer WwwBytes(const WWW& w) { return luakit::LuaByteBuffer(w.bytes().data(), w.bytes().size()); }
}  // namespace

// Members are bound by address where their signature suits Lua, and through the helpers above
// where it does not. In the description lists "->" marks the result and a lone "|" parts the
// arguments of one overload from the next, so keep these lists in step with the bound overloads.
void RegisterWebRequests(lua_State* L) {
  luakit::Module m(L, kLuaNamespace);
  m.Class<WWWForm>("WWWForm", "A form for a POST, sent as multipart/form-data.")
      .Constructor<luakit::Ctor<>>("Makes an empty form.")
      .Method<&AddText, &AddInt>("AddField", {"Adds a text field.", {"name: the field's name", "value: its text or integer"}})
      .Method<&AddBinary2, &AddBinary3, &WWWForm::AddBinaryData>(
          "AddBinaryData", {"Adds a file field.", {"name: the field's name", "contents: the bytes", "fileName: the file name (\"file.dat\" when left out or empty)", "mimeType: the type (\"application/octet-stream\" when left out or empty)"}});
  // Post is overloaded, so each static_cast names the one signature wanted; a bare address would
  // be ambiguous. timeout is the one property here bound with a setter as well as a getter.
  m.Class<WebRequest>("WebRequest", {"An HTTP(S) or file request; it finishes on a later frame and never raises (failures are error text).", {},
                                    "coroutine.start(function()\n"
                                    "  local request = engine.WebRequest.Get(\"https://example.com/news.json\")\n"
                                    "  coroutine.waitFor(request:SendWebRequest())\n"
                                    "  if request.error ~= \"\" then engine.Debug.LogError(request.error) return end\n"
                                    "  local news = require(\"cjson\").decode(request.text)\n"
                                    "  request:Dispose()\n"
                                    "end)"})
      .Constructor<luakit::Ctor<std::string, std::string>>({"Makes a request of a method.", {"url: the address", "method: \"GET\", \"POST\", ...", "-> the request"}})
      .Static<&WebRequest::Get>("Get", {"Makes a GET request.", {"url: the address", "-> the request (send it with SendWebRequest)"}})
      .Static<static_cast<WebRequest (*)(std::string, const WWWForm&)>(&WebRequest::Post),
              static_cast<WebRequest (*)(std::string, std::string, std::string)>(&WebRequest::Post)>(
          "Post", {"Makes a POST request with a form or a raw body.", {"url: the address", "form: the form", "|", "url: the address", "body: the body", "contentType: its content type", "-> the request"}})
      .Static<&WebRequest::GetTexture>("GetTexture", {"Makes a GET request whose reply is an image (read it as texture).", {"url: the address", "-> the request"}})
      .Property<&WebRequest::url>("url", "The address.")
      .Property<&WebRequest::method>("method", "The HTTP method.")
      .Property<&WebRequest::timeout, &WebRequest::setTimeout>("timeout", "Seconds for the whole transfer; 0 means no limit.")
      .Property<&WebRequest::isDone>("isDone", "Whether the request has finished.")
      .Property<&WebRequest::isNetworkError>("isNetworkError", "Whether it failed without a reply.")
      .Property<&WebRequest::isHttpError>("isHttpError", "Whether the reply has an HTTP error status.")
      .Property<&WebRequest::error>("error", "The failure, empty when it succeeded (or is not done).")
      .Property<&WebRequest::responseCode>("responseCode", "The HTTP status of the reply.")
      .Property<&WebRequest::text>("text", "The reply as text.")
      .Property<&Bytes>("bytes", "The reply as bytes (a Lua string).")
      .Property<&WebRequest::texture>("texture", "The reply decoded as a PNG or JPEG image; nil when it is none.")
      .Property<&WebRequest::downloadProgress>("downloadProgress", "How much of the reply has arrived, 0 to 1.")
      .Property<&WebRequest::uploadProgress>("uploadProgress", "How much of the body has been sent, 0 to 1.")
      .Property<&WebRequest::downloadedBytes>("downloadedBytes", "The bytes received so far.")
      .Method<&WebRequest::SetRequestHeader>("SetRequestHeader", {"Sets a header of the request (before it is sent).", {"name: the header", "value: its value"}})
      .Method<&WebRequest::GetResponseHeader>("GetResponseHeader", {"A header of the reply.", {"name: the header", "-> its value, empty when absent"}})
      .Method<&WebRequest::GetResponseHeaders>("GetResponseHeaders", {"Every header of the reply.", {"-> a table of name = value"}})
      .Method<&WebRequest::SetDownloadFile>("SetDownloadFile", {"Writes the reply to a file instead of memory (a failed download leaves no file).", {"path: the file"}})
      .Method<&WebRequest::SendWebRequest>("SendWebRequest", {"Starts the transfer (once; a second call gives the same operation).", {"-> the operation to wait for with coroutine.waitFor"}})
      .Method<&WebRequest::Abort>("Abort", "Stops a running transfer.")
      .Method<&WebRequest::Dispose>("Dispose", "Aborts a running transfer and drops the reply.");
  // Both constructors start the transfer, so no header, timeout or send method is bound. The C++
  // constructors that take a header map or a form are not offered to scripts. Scripts wait on the
  // operation property, since the class's own co_await operator serves C++ coroutines.
  m.Class<WWW>("WWW", "The older request object: making one starts the transfer; wait for it with coroutine.waitFor(www.operation).")
      .Constructor<luakit::Ctor<std::string>, luakit::Ctor<std::string, std::string>>({"Starts a GET, or a form-encoded POST when given post data.", {"url: the address", "-> the WWW", "|", "url: the address", "postData: the body, sent as application/x-www-form-urlencoded", "-> the WWW"}})
      .Property<&WWW::url>("url", "The address.")
      .Property<&WWW::isDone>("isDone", "Whether the transfer has finished.")
      .Property<&WWW::error>("error", "The failure, empty when it succeeded (or is not done).")
      .Property<&WWW::text>("text", "The reply as text.")
      .Property<&WwwBytes>("bytes", "The reply as bytes (a Lua string).")
      .Property<&WWW::bytesDownloaded>("bytesDownloaded", "The bytes received so far.")
      .Property<&WWW::progress>("progress", "How much of the reply has arrived, 0 to 1.")
      .Property<&WWW::uploadProgress>("uploadProgress", "How much of the body has been sent, 0 to 1.")
      .Property<&WWW::operation>("operation", "The operation to wait for with coroutine.waitFor.")
      .Method<&WWW::Dispose>("Dispose", "Aborts a running transfer and drops the reply.");
}

}  // namespace engine::lua
