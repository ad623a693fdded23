#pragma once
// The engine's app controller on the phone (the application delegate the engine ships), the
// engine's iOS runtime start-up steps, the application loop, the root view and the system's
// notification centre. Stand-ins with real state: the engine handling of each application event
// is carried out on the engine (pause, resume, quit) and reported to an observer for tests.
// Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/phoneos/view.h"

namespace phoneos {

using Dictionary = std::map<std::string, std::string>;

// The shared application object (one per process).
class UIApplication {
 public:
  static UIApplication& sharedApplication();
  UIApplication(const UIApplication&) = delete;

 private:
  UIApplication() = default;
};

struct URL {
  std::string absoluteString;
};

struct UserActivity {
  std::string activityType;
  std::string webpageURL;
};

struct Error {
  std::string localizedDescription;
};

// A window; its root view controller may be absent.
struct UIWindow {
  UIViewController* rootViewController = nullptr;
};

// Interface-orientation bits (portrait 2, upside down 4, landscape right 8, landscape left 16).
inline constexpr unsigned kInterfaceOrientationMaskAll = 30;

// Names of the notifications the engine's app controller posts.
inline constexpr const char* kUnityOnOpenURL = "kUnityOnOpenURL";
inline constexpr const char* kUnityDidReceiveRemoteNotification = "kUnityDidReceiveRemoteNotification";
inline constexpr const char* kUnityDidRegisterForRemoteNotificationsWithDeviceToken =
    "kUnityDidRegisterForRemoteNotificationsWithDeviceToken";
inline constexpr const char* kUnityDidFailToRegisterForRemoteNotificationsWithError =
    "kUnityDidFailToRegisterForRemoteNotificationsWithError";

// The system notification centre: observers by name, called synchronously on Post.
class NotificationCenter {
 public:
  using Observer = std::function<void(const std::string& name, const Dictionary& userInfo)>;
  static NotificationCenter& defaultCenter();
  int AddObserver(const std::string& name, Observer observer);
  void RemoveObserver(int id);
  void Post(const std::string& name, const Dictionary& userInfo = {});
  // Every posted notification in order (name, user info), for diagnostics and tests.
  const std::vector<std::pair<std::string, Dictionary>>& posted() const { return posted_; }
  void Reset();

 private:
  NotificationCenter() = default;
  std::map<int, std::pair<std::string, Observer>> observers_;
  std::vector<std::pair<std::string, Dictionary>> posted_;
  int next_ = 1;
};

using RestorationHandler = std::function<void(const std::vector<std::string>&)>;

// The engine's app controller. Each method is the engine's own handling of the event; a
// subclass that overrides one and still wants that handling calls the base method.
class UnityAppController {
 public:
  virtual ~UnityAppController() = default;

  virtual bool didFinishLaunchingWithOptions(UIApplication& application, const Dictionary& launchOptions);
  virtual bool continueUserActivity(UIApplication& application, const UserActivity& activity,
                                    const RestorationHandler& restorationHandler);
  virtual bool handleOpenURL(UIApplication& application, const URL& url);
  virtual bool openURL(UIApplication& application, const URL& url, const std::optional<std::string>& sourceApplication,
                       const std::optional<std::string>& annotation);
  // Options keys: "UIApplicationOpenURLOptionsSourceApplicationKey",
  // "UIApplicationOpenURLOptionsAnnotationKey".
  virtual bool openURLWithOptions(UIApplication& application, const URL& url, const Dictionary& options);
  virtual unsigned supportedInterfaceOrientationsForWindow(UIApplication& application, UIWindow* window);
  virtual void didReceiveRemoteNotification(UIApplication& application, const Dictionary& userInfo);
  virtual void didRegisterForRemoteNotificationsWithDeviceToken(UIApplication& application,
                                                                const std::vector<std::uint8_t>& deviceToken);
  virtual void didFailToRegisterForRemoteNotificationsWithError(UIApplication& application, const Error& error);
  virtual void applicationDidEnterBackground(UIApplication& application);
  virtual void applicationWillEnterForeground(UIApplication& application);
  virtual void applicationDidBecomeActive(UIApplication& application);
  virtual void applicationWillResignActive(UIApplication& application);
  virtual void applicationWillTerminate(UIApplication& application);

  // The orientation mask the engine keeps for windows with a root view controller.
  unsigned orientationMask() const { return orientationMask_; }
  void setOrientationMask(unsigned mask) { orientationMask_ = mask; }
  // Whether the engine was started (first activation) and has not shut down.
  bool engineRunning() const { return started_ && !terminated_; }
  bool enginePaused() const { return paused_; }

  // Called with the method's selector text each time the engine's own handling of an event runs.
  static void SetEngineHandlingObserver(std::function<void(const std::string& selector)> observer);

 protected:
  static void NoteEngineHandling(const std::string& selector);

 private:
  unsigned orientationMask_ = 0;
  bool started_ = false;
  bool paused_ = false;
  bool terminated_ = false;
};

// App-controller classes by name (what the application loop instantiates).
class AppControllerRegistry {
 public:
  using Factory = std::function<std::unique_ptr<UnityAppController>()>;
  static void Register(const std::string& className, Factory factory);
  static std::unique_ptr<UnityAppController> Create(const std::string& className);
};

// The engine's iOS runtime start-up steps, in the order the program entry calls them.
struct EngineRuntime {
  static void InitStartupTime();
  static void InitRuntime(int argc, char** argv);
  // Registers the engine's modules; returns the address of the module table (for the log line).
  static const void* RegisterMonoModules();
  static void RegisterFeatures();
  static bool startupTimeRecorded();
  static bool runtimeStarted();
  static bool modulesRegistered();
  static bool featuresRegistered();
  static const std::vector<std::string>& arguments();
  static void Reset();
};

// The autorelease pool (a scope marker here).
class AutoreleasePool {
 public:
  AutoreleasePool();
  ~AutoreleasePool();
  static int depth();
};

// The application loop: creates the delegate of the named class, delivers the launch and the
// first activation, runs the run loop (SetRunLoop; by default it returns at once), then the
// resignation and termination, and returns 0. An unknown class name returns 1.
int UIApplicationMain(int argc, char** argv, const std::string& delegateClassName,
                      const Dictionary& launchOptions = {});
// The run loop body (given the running delegate). Tests and the player set it.
void SetRunLoop(std::function<void(UnityAppController& delegate)> runLoop);
// The delegate of the running application loop, or null.
UnityAppController* CurrentAppController();

}  // namespace phoneos
