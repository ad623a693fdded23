/*
 * Writes to the log from two threads at once and offers on-screen controls while the console is
 * closed. Setup finds the console, writes the first burst and starts the worker; FrameUpdate and
 * DrawGui then run on the engine's callbacks. The worker reads stop_ and threadMessageCount
 * through this object, so StopWorker has to join it before the object is gone.
 */
#include "src/debug/thread_test.h"

#include <string>

#include "host/engine/assets/scene_manager.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/log.h"
#include "host/engine/core/time.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/imgui/gui.h"
#include "host/engine/platform/application.h"
#include "host/engine/platform/screen.h"
#include "src/debug/log_console.h"
#include "src/debug/names.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(ThreadTest, "ThreadTest", engine::MonoBehaviour) {
  t.Field("frameMessageLimit", &ThreadTest::frameMessageLimit).Field("threadMessageCount", &ThreadTest::threadMessageCount);
}

ThreadTest::ThreadTest() = default;
// Destroying a std::thread that is still joinable ends the process, so the worker is joined here
// even if no engine callback did it before.
ThreadTest::~ThreadTest() { StopWorker(); }

void ThreadTest::Setup() {
  using engine::Debug;
  engine::Application::setRunInBackground(true);
  // May find nothing; DrawGui then draws nothing, while the messages are still written.
  console = engine::GameObject::FindObjectOfType<LogConsole>();
  Debug::Log(debug::kThreadTestStarted);
  labelStyle = engine::GUIStyle();
  labelStyle.alignment = engine::TextAnchor::MiddleCenter;
  labelStyle.normal.textColor = engine::Color::white();
  labelStyle.wordWrap = true;
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < 10; ++i) {
      Debug::Log(debug::kThreadTestLog);
      Debug::LogWarning(debug::kThreadTestWarning);
      Debug::LogError(debug::kThreadTestError);
    }
  // Half of the 240 width is taken off so that the boxes are centred: on a 1280 x 720 screen x is
  // 520 and y is 360, which puts the labels at 135 and 185, the buttons at 310, 360 and 410 and
  // the frame rate at 460.
  float x = static_cast<float>(engine::Screen::width() / 2 - 120);
  float y = static_cast<float>(engine::Screen::height() / 2);
  rects[0] = engine::Rect(x, y - 225, 240, 50);
  rects[1] = engine::Rect(x, y - 175, 240, 100);
  rects[2] = engine::Rect(x, y - 50, 240, 50);
  rects[3] = engine::Rect(x, y, 240, 50);
  rects[4] = engine::Rect(x, y + 50, 240, 50);
  rects[5] = engine::Rect(x, y + 100, 240, 50);
  // Assigning to a joinable std::thread would end the process, so a second Setup keeps the running
  // worker. The flag is cleared before the start, or a worker started after a stop would leave its
  // loop at once.
  if (!worker_.joinable()) {
    stop_ = false;
    worker_ = std::thread([this] { ThreadBody(); });
  }
}

void ThreadTest::ThreadBody() {
  // The flag is tested once a round, so a stop waits for at most the three messages of the current
  // round. The count is a plain int read here on the worker, so set it before the thread starts.
  for (int i = 0; i < threadMessageCount && !stop_.load(); ++i) {
    engine::Debug::Log(debug::kWorkerLog);
    engine::Debug::LogWarning(debug::kWorkerWarning);
    engine::Debug::LogError(debug::kWorkerError);
  }
}

void ThreadTest::FrameUpdate() {
  using engine::Debug;
  // messagesLogged counts rounds, not messages: with the limit at 100 this takes ten frames,
  // numbers the rounds 0 to 99 and writes 300 messages.
  for (int k = 0; messagesLogged < frameMessageLimit && k < 10; ++k) {
    std::string n = std::to_string(messagesLogged);
    Debug::Log(debug::kFrameLog + n);
    Debug::LogError(debug::kFrameError + n);
    Debug::LogWarning(debug::kFrameWarning + n);
    ++messagesLogged;
  }
  timer += engine::Time::deltaTime();
  if (timer >= 1.0f) {
    // The part beyond one second is dropped: with frames of 0.3 seconds the message comes every
    // 1.2 seconds.
    timer = 0;
    Debug::Log(debug::kSecondTick);
  }
}

void ThreadTest::DrawGui() {
  using engine::GUI;
  LogConsole* c = console.get();
  if (!c || c->isOpen) return;
  GUI::Label(rects[0], engine::GUIContent(debug::kThreadTestLabel1), labelStyle);
  GUI::Label(rects[1], engine::GUIContent(debug::kThreadTestLabel2), labelStyle);
  for (int i = 0; i < 3; ++i)
    if (GUI::Button(rects[2 + i], engine::GUIContent(debug::kThreadTestScenes[i]))) {
      engine::SceneManager::LoadScene(debug::kThreadTestScenes[i], engine::LoadSceneMode::Single);
      return;  // this behaviour may be gone with the old scene
    }
  GUI::Label(rects[5],
             engine::GUIContent(debug::kThreadTestFrameRatePrefix + FormatNumber(debug::kNumberFormat2, c->framesPerSecond)),
             labelStyle);
}

void ThreadTest::StopWorker() {
  // Asked to stop and waited for: the worker only writes to the log, so it ends promptly.
  stop_ = true;
  // The joinable test lets OnApplicationQuit, OnDestroy and the destructor all call this in turn;
  // after the first join the later calls do nothing.
  if (worker_.joinable()) worker_.join();
}

}  // namespace shell
