/*
 * Simulates an application's life from launch to termination. UIApplicationMain gets a delegate
 * from the registry by class name and sends it the events in a fixed order, with the run loop in
 * between. Each base-class handler first reports its selector, then does its share: it posts to
 * the notification centre, hands data to the notification services, or sends pause, resume and
 * quit to the engine. Observer, factories, run loop, runtime flags and current delegate are
 * process-wide and outlive a single run, while the started, paused and terminated flags belong to
 * each delegate, so a new one begins fresh.
 */
#include "host/phoneos/app_controller.h"

#include <cstdio>

#include "host/engine/core/engine.h"
#include "host/engine/core/log.h"
#include "host/phoneos/local_notifications.h"

namespace phoneos {

namespace {
std::function<void(const std::string&)>& HandlingObserver() {
  static std::function<void(const std::string&)> observer;
  return observer;
}
// Built on first use, so a Register call made while another source file's globals are being
// initialised still finds a constructed map.
std::map<std::string, AppControllerRegistry::Factory>& Factories() {
  static std::map<std::string, AppControllerRegistry::Factory> factories;
  return factories;
}
std::function<void(UnityAppController&)>& RunLoop() {
  static std::function<void(UnityAppController&)> loop;
  return loop;
}
// Non-owning: the delegate belongs to the unique_ptr in UIApplicationMain, and this is non-null
// only while that function is running one.
UnityAppController*& Current() {
  static UnityAppController* current = nullptr;
  return current;
}
struct RuntimeState {
  bool startup = false, runtime = false, modules = false, features = false;
  std::vector<std::string> args;
};
RuntimeState& Runtime() {
  static RuntimeState state;
  return state;
}
int& PoolDepth() {
  static int depth = 0;
  return depth;
}
}  // namespace

UIApplication& UIApplication::sharedApplication() {
  static UIApplication app;
  return app;
}

// --- notification centre ---

NotificationCenter& NotificationCenter::defaultCenter() {
  static NotificationCenter center;
  return center;
}

// Ids start at 1 and only grow, so a removed id is not handed out again. Registering the same
// callback twice gives two entries, and both are called.
int NotificationCenter::AddObserver(const std::string& name, Observer observer) {
  int id = next_++;
  observers_[id] = {name, std::move(observer)};
  return id;
}

// An unknown or already removed id erases nothing.
void NotificationCenter::RemoveObserver(int id) { observers_.erase(id); }

void NotificationCenter::Post(const std::string& name, const Dictionary& userInfo) {
  // Recorded before any observer runs, so an observer that reads posted() already finds this
  // entry, and a notification it posts itself lands after it.
  posted_.emplace_back(name, userInfo);
  auto copy = observers_;  // observers may add or remove observers
  // Runs in id order, which is the order of registration. Because the loop walks the copy, an
  // observer removed during this post is still called once more, and one added during it first
  // hears the next post.
  for (auto& [id, entry] : copy)
    if (entry.first == name && entry.second) entry.second(name, userInfo);
}

// Leaves next_ as it is: an id kept from before the reset cannot match, and so cannot remove, an
// observer added afterwards.
void NotificationCenter::Reset() {
  observers_.clear();
  posted_.clear();
}

// --- the engine's app controller ---

void UnityAppController::SetEngineHandlingObserver(std::function<void(const std::string&)> observer) {
  HandlingObserver() = std::move(observer);
}

void UnityAppController::NoteEngineHandling(const std::string& selector) {
  // Without an observer the report is dropped and the handler carries on as usual.
  if (HandlingObserver()) HandlingObserver()(selector);
}

bool UnityAppController::didFinishLaunchingWithOptions(UIApplication&, const Dictionary&) {
  NoteEngineHandling("application:didFinishLaunchingWithOptions:");
  return true;
}

// The base declines the activity: it returns false and does not call the restoration handler.
bool UnityAppController::continueUserActivity(UIApplication&, const UserActivity&, const RestorationHandler&) {
  NoteEngineHandling("application:continueUserActivity:restorationHandler:");
  return false;
}

bool UnityAppController::handleOpenURL(UIApplication&, const URL&) {
  NoteEngineHandling("application:handleOpenURL:");
  return true;
}

bool UnityAppController::openURL(UIApplication&, const URL&, const std::optional<std::string>&,
                                 const std::optional<std::string>&) {
  NoteEngineHandling("application:openURL:sourceApplication:annotation:");
  return true;
}

bool UnityAppController::openURLWithOptions(UIApplication&, const URL& url, const Dictionary& options) {
  NoteEngineHandling("application:openURL:options:");
  Dictionary notification;
  notification["url"] = url.absoluteString;
  // An option that was not passed leaves its key out of the notification, so observers can tell a
  // missing source application from an empty one.
  if (auto it = options.find("UIApplicationOpenURLOptionsSourceApplicationKey"); it != options.end())
    notification["sourceApplication"] = it->second;
  if (auto it = options.find("UIApplicationOpenURLOptionsAnnotationKey"); it != options.end())
    notification["annotation"] = it->second;
  // Post is synchronous, so the observers have finished with the URL before true is returned.
  NotificationCenter::defaultCenter().Post(kUnityOnOpenURL, notification);
  return true;
}

unsigned UnityAppController::supportedInterfaceOrientationsForWindow(UIApplication&, UIWindow* window) {
  NoteEngineHandling("application:supportedInterfaceOrientationsForWindow:");
  // Without a window or root view controller there is nobody to ask, so all four orientations (2 +
  // 4 + 8 + 16 = 30) are allowed.
  if (!window || !window->rootViewController) return kInterfaceOrientationMaskAll;
  // The engine's mask can only add orientations. A controller answering 2 with an engine mask of
  // 24 gives 26; the default mask 0 leaves the controller's answer unchanged.
  return window->rootViewController->supportedInterfaceOrientations() | orientationMask_;
}

void UnityAppController::didReceiveRemoteNotification(UIApplication&, const Dictionary& userInfo) {
  NoteEngineHandling("application:didReceiveRemoteNotification:");
  // Observers hear of the message before NotificationServices receives it, so during their call it
  // has not yet been handed over. The device token below follows the same order.
  NotificationCenter::defaultCenter().Post(kUnityDidReceiveRemoteNotification, userInfo);
  NotificationServices::ReceiveRemoteNotification(userInfo);
}

void UnityAppController::didRegisterForRemoteNotificationsWithDeviceToken(UIApplication&,
                                                                         const std::vector<std::uint8_t>& token) {
  NoteEngineHandling("application:didRegisterForRemoteNotificationsWithDeviceToken:");
  NotificationCenter::defaultCenter().Post(kUnityDidRegisterForRemoteNotificationsWithDeviceToken);
  NotificationServices::SetDeviceToken(token);
}

void UnityAppController::didFailToRegisterForRemoteNotificationsWithError(UIApplication&, const Error& error) {
  NoteEngineHandling("application:didFailToRegisterForRemoteNotificationsWithError:");
  NotificationCenter::defaultCenter().Post(kUnityDidFailToRegisterForRemoteNotificationsWithError,
                                           {{"error", error.localizedDescription}});
  engine::Debug::Log("\nFailed to register for remote notifications:\n" + error.localizedDescription + "\n\n");
}

void UnityAppController::applicationDidEnterBackground(UIApplication&) {
  NoteEngineHandling("applicationDidEnterBackground:");
  engine::Debug::Log("-> applicationDidEnterBackground()");
}

void UnityAppController::applicationWillEnterForeground(UIApplication&) {
  NoteEngineHandling("applicationWillEnterForeground:");
  engine::Debug::Log("-> applicationWillEnterForeground()");
  // Surface re-creation: nothing is rendered here, so there is nothing to rebuild.
}

void UnityAppController::applicationDidBecomeActive(UIApplication&) {
  NoteEngineHandling("applicationDidBecomeActive:");
  engine::Debug::Log("-> applicationDidBecomeActive()");
  // The first activation only marks the engine as started and sends no resume, since no pause came
  // before it. Later activations send a resume only if a resignation paused the engine; a repeated
  // one sends nothing.
  if (!started_) {
    started_ = true;  // deferred start: the engine's player runs from the first activation
  } else if (paused_) {
    paused_ = false;
    engine::Engine::SendApplicationPause(false);
  }
}

void UnityAppController::applicationWillResignActive(UIApplication&) {
  NoteEngineHandling("applicationWillResignActive:");
  engine::Debug::Log("-> applicationWillResignActive()");
  // Pairs each pause with a later resume: a second resignation in a row, or one before the first
  // activation or after termination, sends nothing.
  if (started_ && !paused_ && !terminated_) {
    paused_ = true;
    engine::Engine::SendApplicationPause(true);
  }
}

void UnityAppController::applicationWillTerminate(UIApplication&) {
  NoteEngineHandling("applicationWillTerminate:");
  engine::Debug::Log("-> applicationWillTerminate()");
  if (!terminated_) {
    // Set before the quit is sent, so a quit handler that leads back here does not send a second
    // one.
    terminated_ = true;
    engine::Engine::SendApplicationQuit();
  }
}

// --- registry, runtime, loop ---

void AppControllerRegistry::Register(const std::string& className, Factory factory) {
  // Registering a name again replaces its earlier factory.
  Factories()[className] = std::move(factory);
}

// Returns null for an unknown name and for an empty factory; UIApplicationMain treats both as an
// unknown class.
std::unique_ptr<UnityAppController> AppControllerRegistry::Create(const std::string& className) {
  auto it = Factories().find(className);
  if (it == Factories().end() || !it->second) return nullptr;
  return it->second();
}

void EngineRuntime::InitStartupTime() { Runtime().startup = true; }
void EngineRuntime::InitRuntime(int argc, char** argv) {
  Runtime().runtime = true;
  Runtime().args.clear();
  // A null argv yields no arguments, while a null entry becomes an empty string so that later
  // arguments keep their positions.
  for (int i = 0; i < argc && argv; ++i) Runtime().args.emplace_back(argv[i] ? argv[i] : "");
}
const void* EngineRuntime::RegisterMonoModules() {
  Runtime().modules = true;
  // The address of the shared state serves as the table address. It stays the same for the whole
  // process, because Reset assigns new contents in place.
  return &Runtime();
}
void EngineRuntime::RegisterFeatures() { Runtime().features = true; }
bool EngineRuntime::startupTimeRecorded() { return Runtime().startup; }
bool EngineRuntime::runtimeStarted() { return Runtime().runtime; }
bool EngineRuntime::modulesRegistered() { return Runtime().modules; }
bool EngineRuntime::featuresRegistered() { return Runtime().features; }
const std::vector<std::string>& EngineRuntime::arguments() { return Runtime().args; }
void EngineRuntime::Reset() { Runtime() = RuntimeState{}; }

// Counts the pools now alive: two nested scopes give a depth of 2, and leaving both brings it back
// to 0.
AutoreleasePool::AutoreleasePool() { ++PoolDepth(); }
AutoreleasePool::~AutoreleasePool() { --PoolDepth(); }
int AutoreleasePool::depth() { return PoolDepth(); }

void SetRunLoop(std::function<void(UnityAppController&)> runLoop) { RunLoop() = std::move(runLoop); }

UnityAppController* CurrentAppController() { return Current(); }

// The argument count and vector are ignored here; the runtime gets them through InitRuntime.
int UIApplicationMain(int, char**, const std::string& delegateClassName, const Dictionary& launchOptions) {
  std::unique_ptr<UnityAppController> delegate = AppControllerRegistry::Create(delegateClassName);
  if (!delegate) {
    engine::Debug::LogError("UIApplicationMain: unknown application delegate class " + delegateClassName);
    return 1;
  }
  UIApplication& app = UIApplication::sharedApplication();
  // Set before the launch event so that handlers can already reach the delegate through
  // CurrentAppController.
  Current() = delegate.get();
  // The result is not checked: a delegate that returns false is still activated and run.
  delegate->didFinishLaunchingWithOptions(app, launchOptions);
  delegate->applicationDidBecomeActive(app);
  if (RunLoop()) RunLoop()(*delegate);
  // Resignation has to come before termination, because a terminated delegate no longer sends the
  // pause. If the run loop already left the delegate paused, no second pause goes out.
  delegate->applicationWillResignActive(app);
  delegate->applicationDidEnterBackground(app);
  delegate->applicationWillTerminate(app);
  // Cleared while the delegate still exists; it is destroyed on return, and the pointer would
  // otherwise dangle.
  Current() = nullptr;
  return 0;
}

}  // namespace phoneos
