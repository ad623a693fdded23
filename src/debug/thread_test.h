#pragma once
// ThreadTest: floods the log from the main thread and from a worker thread (for the console), and
// while the console is closed draws a few labels and buttons that load other scenes.
//
// At start: 60 messages (ten rounds of a plain log, a warning and an error, twice) and a worker
// that writes threadMessageCount rounds of three more; then, frame by frame, up to 10 rounds of
// three numbered messages until frameMessageLimit rounds were written, and one message a second.
// The worker is asked to stop and joined when the behaviour goes away.

#include <atomic>
#include <thread>

#include "host/engine/core/behaviour.h"
#include "host/engine/imgui/gui_style.h"
#include "host/engine/math/rect.h"

namespace shell {

class LogConsole;

class ThreadTest : public engine::MonoBehaviour {
 public:
  ThreadTest();
  ~ThreadTest() override;

  int frameMessageLimit = 100;
  int threadMessageCount = 100;
  int messagesLogged = 0;
  engine::Ref<LogConsole> console;
  engine::GUIStyle labelStyle;
  engine::Rect rects[6];
  float timer = 0;

  void Setup();
  void FrameUpdate();
  void DrawGui();
  void StopWorker();
  void ThreadBody();

  void Start() override { Setup(); }
  void Update() override { FrameUpdate(); }
  void OnGUI() override { DrawGui(); }
  void OnDestroy() override { StopWorker(); }
  void OnApplicationQuit() override { StopWorker(); }

 private:
  std::thread worker_;
  std::atomic<bool> stop_{false};
};

}  // namespace shell
