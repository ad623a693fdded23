/*
 * Answers Java-style method calls with C++ handlers registered by method name, and logs each call.
 * AndroidActivity::Current goes through AndroidJavaClass to get an activity object, whose typed
 * calls all end in Invoke. Handlers and log sit in one process-wide state with no lock, so callers
 * must serialize access.
 */
#include "host/phoneos/android_bridge.h"

#include "host/engine/core/file_util.h"
#include "host/engine/core/settings.h"
#include "host/engine/platform/application.h"

namespace phoneos {

namespace {
// Handlers are keyed by method name alone, so objects of different classes share an answer.
struct ActivityState {
  std::map<std::string, AndroidActivity::Handler> handlers;
  std::vector<JavaCall> calls;
};
ActivityState& A() {
  static ActivityState s;
  return s;
}
void RequireBridge() {
  if (!AndroidBridgeAvailable()) throw std::runtime_error("the Android bridge is not available on this platform");
}
}  // namespace

bool AndroidBridgeAvailable() { return engine::Application::platform() == engine::RuntimePlatform::Android; }

AndroidJavaClass::AndroidJavaClass(std::string className) : className_(std::move(className)) { RequireBridge(); }

AndroidJavaObject AndroidJavaClass::GetStaticObject(const std::string& field) const {
  RequireBridge();
  if (className_ != kUnityPlayerClass || field != kCurrentActivityField)
    throw std::runtime_error("no static field " + field + " in " + className_);
  return AndroidJavaObject("android.app.Activity");
}

JavaValue AndroidJavaObject::Invoke(const std::string& method, std::vector<JavaValue> arguments) const {
  RequireBridge();
  // Logged before the lookup, so calls with no handler, or whose handler throws, still appear.
  A().calls.push_back({className_, method, arguments});
  auto it = A().handlers.find(method);
  // An empty handler counts as none, because invoking an empty std::function would throw.
  if (it == A().handlers.end() || !it->second) return JavaValue{};
  // Runs the handler stored in the map, so it must not replace itself or call Reset.
  return it->second(arguments);
}

void AndroidJavaObject::Call(const std::string& method, std::vector<JavaValue> arguments) const {
  Invoke(method, std::move(arguments));
}

bool AndroidJavaObject::CallBool(const std::string& method, std::vector<JavaValue> arguments) const {
  JavaValue v = Invoke(method, std::move(arguments));
  if (auto* b = std::get_if<bool>(&v)) return *b;
  // No answer means false, but any other type throws: an integer 1 is not converted.
  if (std::holds_alternative<std::monostate>(v)) return false;
  throw std::runtime_error("the method " + method + " did not answer a boolean");
}

std::string AndroidJavaObject::CallString(const std::string& method, std::vector<JavaValue> arguments) const {
  JavaValue v = Invoke(method, std::move(arguments));
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  if (std::holds_alternative<std::monostate>(v)) return {};
  throw std::runtime_error("the method " + method + " did not answer a text");
}

void AndroidActivity::SetAnswer(const std::string& method, JavaValue answer) {
  A().handlers[method] = [answer](const std::vector<JavaValue>&) { return answer; };
}
void AndroidActivity::SetHandler(const std::string& method, Handler handler) { A().handlers[method] = std::move(handler); }
// Returns the live log: later calls may reallocate its elements, and Reset empties it.
const std::vector<JavaCall>& AndroidActivity::calls() { return A().calls; }
void AndroidActivity::Reset() { A() = ActivityState{}; }
AndroidJavaObject AndroidActivity::Current() {
  return AndroidJavaClass(kUnityPlayerClass).GetStaticObject(kCurrentActivityField);
}

std::string AndroidSystemPath(const std::string& path) {
  std::string root = engine::Settings::Get("phoneos.android.systemRoot");
  if (root.empty()) return path;
  // Drops one leading slash so the path joins as relative: with root "/r", "/a/b" is passed as
  // "a/b". The empty test must precede path[0].
  return engine::files::JoinPath(root, path.empty() || path[0] != '/' ? path : path.substr(1));
}

}  // namespace phoneos
