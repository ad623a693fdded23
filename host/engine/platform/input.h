#pragma once
// Input: the engine's input queries, fed by injection (tests, the player's scripted input,
// demos). There is no device: InputInjection calls are queued and take effect at the next
// input phase of the frame (Input::ProcessFrame, which the engine runs before FixedUpdate), so
// a frame sees a stable state and "down"/"up" queries answer for exactly one frame.
//
// Touches: a finger begins (phase Began for its first frame), moves (Moved in frames where its
// position changed, Stationary otherwise), and ends (Ended for one frame, then it is gone).
// Mouse buttons 0 left, 1 right, 2 middle. Keys by KeyCode or by name ("a", "space", ...).
// Axes by name ("Horizontal", "Vertical", "Mouse X", "Mouse Y", "Mouse ScrollWheel" or any
// injected name); unknown axes read 0 (and log an error once per name, as the engine does).

#include <string>
#include <string_view>
#include <vector>

#include "host/engine/math/vector2.h"
#include "host/engine/math/vector3.h"

namespace engine {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };
enum class TouchType { Direct = 0, Indirect = 1, Stylus = 2 };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 rawPosition;
  Vector2 deltaPosition;
  float deltaTime = 0;
  int tapCount = 1;
  TouchPhase phase = TouchPhase::Began;
  float pressure = 1.0f;
  float maximumPossiblePressure = 1.0f;
  TouchType type = TouchType::Direct;
  float radius = 0;
};

// The engine's key codes (the values matter to scripts).
enum class KeyCode {
  None = 0, Backspace = 8, Tab = 9, Clear = 12, Return = 13, Pause = 19, Escape = 27, Space = 32,
  Exclaim = 33, Quote = 39, Comma = 44, Minus = 45, Period = 46, Slash = 47,
  Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Colon = 58, Semicolon = 59, Less = 60, Equals = 61, Greater = 62, Question = 63, At = 64,
  LeftBracket = 91, Backslash = 92, RightBracket = 93, Underscore = 95, BackQuote = 96,
  A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Delete = 127,
  Keypad0 = 256, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
  KeypadEnter = 271,
  UpArrow = 273, DownArrow = 274, RightArrow = 275, LeftArrow = 276, Insert = 277, Home = 278,
  End = 279, PageUp = 280, PageDown = 281,
  F1 = 282, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  RightShift = 303, LeftShift = 304, RightControl = 305, LeftControl = 306, RightAlt = 307,
  LeftAlt = 308, LeftCommand = 310, RightCommand = 309,
  Menu = 319,
  Mouse0 = 323, Mouse1 = 324, Mouse2 = 325, Mouse3 = 326, Mouse4 = 327, Mouse5 = 328, Mouse6 = 329
};

// Name of a key code as the engine spells it in GetKey(string) ("a", "space", "up", "f1",
// "left shift", "escape", "return", "backspace", "[1]" for keypad ...); "" for unnamed ones.
std::string KeyCodeName(KeyCode key);
// KeyCode for a name; None when unknown.
KeyCode KeyCodeFromName(std::string_view name);

class Input {
 public:
  // --- touches ---
  static int touchCount();
  // Out of range: an error log and a default touch.
  static Touch GetTouch(int index);
  static std::vector<Touch> touches();
  static bool touchSupported();
  static bool multiTouchEnabled();
  static void setMultiTouchEnabled(bool enabled);

  // --- mouse ---
  static bool mousePresent();
  static Vector3 mousePosition();
  static Vector2 mouseScrollDelta();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  // While on (the default, as on phones), the first touch also drives mouse button 0 and the
  // mouse position for the mouse queries (mousePresent is not changed by it).
  static bool simulateMouseWithTouches();
  static void setSimulateMouseWithTouches(bool enabled);

  // --- keys ---
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  // By name; an unknown name logs an error and reads false.
  static bool GetKey(std::string_view name);
  static bool GetKeyDown(std::string_view name);
  static bool GetKeyUp(std::string_view name);
  static bool anyKey();
  static bool anyKeyDown();
  // Characters typed this frame.
  static std::string inputString();

  // --- axes and virtual buttons ---
  static float GetAxis(std::string_view axisName);
  static float GetAxisRaw(std::string_view axisName);
  static bool GetButton(std::string_view buttonName);
  static bool GetButtonDown(std::string_view buttonName);
  static bool GetButtonUp(std::string_view buttonName);

  // The input phase: applies the injected events queued since the last call. The engine calls
  // it once per frame; headless callers without an engine may call it themselves.
  static void ProcessFrame();
  // Drops all state and queued events (test isolation).
  static void ResetAll();
  // Frames processed so far.
  static int frameCount();
};

// The injection API (one API for tests, scripted input and demos). Everything is queued and
// applied in order at the next Input::ProcessFrame.
class InputInjection {
 public:
  static void TouchBegin(int fingerId, Vector2 position);
  static void TouchMove(int fingerId, Vector2 position);
  static void TouchEnd(int fingerId);
  static void TouchEnd(int fingerId, Vector2 position);
  static void TouchCancel(int fingerId);

  static void SetMousePresent(bool present);
  static void MouseMove(Vector2 position);
  static void MouseButton(int button, bool down);
  static void MouseDown(int button, Vector2 position) {
    MouseMove(position);
    MouseButton(button, true);
  }
  static void MouseUp(int button, Vector2 position) {
    MouseMove(position);
    MouseButton(button, false);
  }
  static void MouseScroll(Vector2 delta);

  static void Key(KeyCode key, bool down);
  static void KeyDown(KeyCode key) { Key(key, true); }
  static void KeyUp(KeyCode key) { Key(key, false); }
  static void TypeText(std::string_view text);
  // Sets an axis value (kept until changed). Horizontal/Vertical also follow the arrow and WASD
  // keys when no value was injected for them.
  static void SetAxis(std::string_view axisName, float value);
  // A named virtual button ("Fire1", "Submit", "Cancel", ...).
  static void Button(std::string_view buttonName, bool down);
};

// The system clipboard (a process-wide text buffer here).
class GUIUtility {
 public:
  static std::string systemCopyBuffer();
  static void setSystemCopyBuffer(std::string text);
};

}  // namespace engine
