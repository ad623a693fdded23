/*
 * Holds two string constants that RegisterInput joins into the details text of the InputInjection
 * class. The first is Markdown with a marker in it; the second is a script that takes the marker's
 * place. The syntax described here has to stay in step with ScriptedInput::Parse and Feed, which
 * do the actual reading and timing.
 */
#pragma once
// The scripted-input file (the player's --input) and the console's opening gesture as the Lua
// reference shows them (beside InputInjection's registration); a test runs the example file.

namespace engine {

// The marker %INPUT_EXAMPLE% must stay in this text: RegisterInput hands the result of find
// straight to replace, which throws std::out_of_range when the marker is absent. One occurrence is
// replaced, the first. The table repeats values from Parse, such as the 10 default steps of a
// drag, so a change there needs one here.
inline constexpr const char* kScriptedInputDoc =
    "A headless run (`player --input FILE`) feeds a scripted-input file through this same injection, so\n"
    "each event reaches the game as a person's would. One event per line; blank lines and lines\n"
    "starting with `#` are ignored. `frame N ACTION...` runs before the input phase of frame N (the\n"
    "first frame is 1); `time S ACTION...` before the first frame that starts S seconds into the run or\n"
    "later. X, Y are screen pixels from the bottom-left corner; BUTTON is `left` (the default), `right`\n"
    "or `middle`. Events due on the same frame go in the file's order; actions that span frames take\n"
    "their later steps on the frames after the one they start in.\n"
    "\n"
    "| Action | Does |\n"
    "|---|---|\n"
    "| `click X Y [BUTTON]` | mouse to X, Y and the button down; up on the next frame |\n"
    "| `mouse down X Y [BUTTON]`, `mouse up X Y [BUTTON]` | one button change at X, Y |\n"
    "| `mouse move X Y` | the mouse to X, Y |\n"
    "| `scroll DX DY` | the scroll wheel by DX, DY |\n"
    "| `drag X1 Y1 X2 Y2 [FRAMES]` | left button down at X1, Y1, moved in FRAMES steps (10), one a frame, to X2, Y2, up on the frame after |\n"
    "| `tap X Y` | touch 0 begins at X, Y and ends on the next frame |\n"
    "| `touch begin ID X Y`, `touch move ID X Y`, `touch end ID [X Y]`, `touch cancel ID` | one touch phase of finger ID |\n"
    "| `key NAME` | the key down, up on the next frame (`a`, `space`, `return`, `left shift`, `f1`, ...) |\n"
    "| `key down NAME`, `key up NAME` | one key change |\n"
    "| `type TEXT` | the rest of the line as typed characters |\n"
    "| `axis NAME VALUE` | a virtual axis to VALUE |\n"
    "| `button NAME down`, `button NAME up` | a virtual button change |\n"
    "\n"
    "Example (every action):\n"
    "\n"
    "```text\n"
    "%INPUT_EXAMPLE%"
    "```\n"
    "\n"
    "The log console opens with a circle drawn on the screen: on iPhone and Android with one finger\n"
    "(any other number of touches starts over), elsewhere with the left mouse button held. The path,\n"
    "sampled every 10 pixels, needs at least 10 points, no turn sharper than 90 degrees, a length over\n"
    "a quarter of (screen width + height) and must end within an eighth of (width + height) of where\n"
    "it began. A script tells whether the console is open from the console's object: it carries a\n"
    "`LogConsoleToggle` component exactly while the console is open\n"
    "(`consoleObject:GetComponent(\"LogConsoleToggle\") ~= nil`).\n";

// The last line must end in a newline, or the closing code fence would land on it. Actions that
// span frames are given room to finish: the drag at frame 10 presses at y 500, moves to 440, 380,
// 320, 260 and 200 on frames 11 to 15 and releases on frame 16, before the tap on frame 20.
inline constexpr const char* kScriptedInputExample =
    "# Point at the shop, open it, scroll, drag a card, then play with touches and keys.\n"
    "frame 1 mouse move 400 300\n"
    "frame 2 click 400 300\n"
    "frame 4 click 420 310 right\n"
    "frame 6 mouse down 100 100 middle\n"
    "frame 7 mouse up 100 100 middle\n"
    "frame 8 scroll 0 -3\n"
    "frame 10 drag 200 500 200 200 5\n"
    "frame 20 tap 640 360\n"
    "frame 22 touch begin 1 300 300\n"
    "frame 23 touch move 1 320 300\n"
    "frame 24 touch end 1 330 300\n"
    "frame 25 touch begin 2 10 10\n"
    "frame 26 touch cancel 2\n"
    "frame 27 key space\n"
    "frame 29 key down left shift\n"
    "frame 30 key up left shift\n"
    "frame 31 type hello world\n"
    "frame 32 axis Horizontal 1\n"
    "frame 33 button Fire1 down\n"
    "frame 34 button Fire1 up\n"
    "time 5 key escape\n";

}  // namespace engine
