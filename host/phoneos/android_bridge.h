#pragma once
// The engine's Android bridge (runtime platform 11 only): Java classes, their static fields and
// method calls on Java objects by name. Here the only object is the current activity (the static
// "currentActivity" of the player class); its methods answer from a table tests configure, and
// every call is recorded. On any other platform a call throws std::runtime_error.
// The phone's system files (the battery level file, ...) are read under a settable root
// ("phoneos.android.systemRoot"). Main thread only.

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace phoneos {

// A Java value as passed to and from method calls.
using JavaValue = std::variant<std::monostate, bool, int, long long, double, std::string>;

struct JavaCall {
  std::string className;
  std::string method;
  std::vector<JavaValue> arguments;
};

class AndroidJavaObject {
 public:
  explicit AndroidJavaObject(std::string className) : className_(std::move(className)) {}
  void Call(const std::string& method, std::vector<JavaValue> arguments = {}) const;
  // The answer as a bool / text; an answer of another type throws std::runtime_error.
  bool CallBool(const std::string& method, std::vector<JavaValue> arguments = {}) const;
  std::string CallString(const std::string& method, std::vector<JavaValue> arguments = {}) const;
  const std::string& className() const { return className_; }

 private:
  JavaValue Invoke(const std::string& method, std::vector<JavaValue> arguments) const;
  std::string className_;
};

class AndroidJavaClass {
 public:
  explicit AndroidJavaClass(std::string className);
  // The static field's object ("currentActivity" of the player class).
  AndroidJavaObject GetStaticObject(const std::string& field) const;

 private:
  std::string className_;
};

inline constexpr const char* kUnityPlayerClass = "com.unity3d.player.UnityPlayer";
inline constexpr const char* kCurrentActivityField = "currentActivity";

// The simulated activity: answers and the record of calls.
class AndroidActivity {
 public:
  using Handler = std::function<JavaValue(const std::vector<JavaValue>& arguments)>;
  // The answer of a method (replaces a handler); methods without one answer nothing.
  static void SetAnswer(const std::string& method, JavaValue answer);
  static void SetHandler(const std::string& method, Handler handler);
  static const std::vector<JavaCall>& calls();
  static void Reset();
  // The current activity of the player class (throws off Android).
  static AndroidJavaObject Current();
};

// Whether the bridge is there (runtime platform 11).
bool AndroidBridgeAvailable();

// A system file's path under the simulated root (the path itself when no root is set).
std::string AndroidSystemPath(const std::string& path);

}  // namespace phoneos
