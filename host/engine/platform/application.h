#pragma once
// Application facts and switches. Every value is a setting: the player fills them from its
// options (app folder, writable data folder, platform, editor) before the first scene loads.

#include <functional>
#include <string>

namespace engine {

// The engine's numbering.
enum class RuntimePlatform : int {
  OSXEditor = 0,
  OSXPlayer = 1,
  WindowsPlayer = 2,
  WindowsEditor = 7,
  IPhonePlayer = 8,
  Android = 11,
  LinuxPlayer = 13,
  LinuxEditor = 16,
};

enum class NetworkReachability : int {
  NotReachable = 0,
  ReachableViaCarrierDataNetwork = 1,
  ReachableViaLocalAreaNetwork = 2,
};

struct Application {
  // Defaults to IPhonePlayer (8).
  static RuntimePlatform platform();
  static void setPlatform(RuntimePlatform p);
  static bool isEditor();
  static void setIsEditor(bool editor);
  // True for IPhonePlayer and Android.
  static bool isMobilePlatform();
  static bool isPlaying() { return true; }

  // The app folder.
  static std::string dataPath();
  static void setDataPath(std::string path);
  // dataPath + "/StreamingAssets" unless set explicitly.
  static std::string streamingAssetsPath();
  static void setStreamingAssetsPath(std::string path);
  // The writable data folder.
  static std::string persistentDataPath();
  static void setPersistentDataPath(std::string path);
  // persistentDataPath + "/Caches" unless set explicitly.
  static std::string temporaryCachePath();
  static void setTemporaryCachePath(std::string path);

  static std::string version();  // default "1.0"
  static void setVersion(std::string v);
  // The engine version text, default "2018.4.36f1": the engine version this stand-in models.
  static std::string unityVersion();
  static void setUnityVersion(std::string v);
  static std::string productName();
  static void setProductName(std::string v);
  static std::string identifier();
  static void setIdentifier(std::string v);

  static int targetFrameRate();  // default -1 (platform default)
  static void setTargetFrameRate(int fps);
  static bool runInBackground();
  static void setRunInBackground(bool v);
  static NetworkReachability internetReachability();  // default ReachableViaLocalAreaNetwork
  static void setInternetReachability(NetworkReachability r);
  static bool isFocused();
  static void setIsFocused(bool v);

  static constexpr int pointerSize = 8;  // bytes of a native pointer

  // Requests the end of the run; the player loop stops after the current frame.
  static void Quit(int exitCode = 0);
  static bool quitRequested();
  static int quitExitCode();
  // Called once when the application quits (the player calls NotifyQuitting on the way out).
  static int AddQuittingCallback(std::function<void()> cb);
  static void RemoveQuittingCallback(int id);
  static void NotifyQuitting();

  // Back to defaults (tests).
  static void Reset();
};

}  // namespace engine
