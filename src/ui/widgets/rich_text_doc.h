/*
 * Holds two constant texts for the Lua reference: a Markdown description of the rich-text markup
 * and a Lua script that puts it to use. Each is a single literal joined from adjacent pieces, so a
 * line ends only where a newline escape is written.
 */
#pragma once
// The rich-text markup as the Lua reference shows it (beside InlineRichText's registration); the
// example is the script a test runs, so the reference's example is known to work.

namespace shell::richtext {

// The newline closing each table row must stay, or two rows would run together. The minus sign is
// what separates links from sprites: [2#coin] is the sprite "coin" of sheet 2, while [-2#coin] is
// a link with id 2 and an empty argument.
inline constexpr const char* kMarkupDoc =
    "Markup of `text` (the text reads back as written; `displayText` is what is drawn):\n"
    "\n"
    "| Markup | Shows |\n"
    "|---|---|\n"
    "| `[#name]`, `[default#name]` | sprite `name` of sheet 0 of the `RichTextSpriteManager` among the text's parents, as a quad of the sprite's size |\n"
    "| `[N#name]` | sprite `name` of sheet `N` (a number, 0 and up) |\n"
    "| `[-N#shown#argument]` | a link: `[shown]` in blue with an underline; a click raises `onLinkClick(argument, N)` (`argument` may be empty: `[-N#shown]`) |\n"
    "| `<b>`, `<i>`, `<size=N>`, `<color=#RRGGBBAA>`, `<material=N>` and their closings | the engine text's own styles (sizes in points) |\n"
    "\n"
    "A tag that cannot be resolved (no manager, sheet or sprite; a sheet part that is not a number)\n"
    "stays as it was written, and the other tags still work. Text a player typed goes through\n"
    "`shell.InlineRichText.EscapeTags(text)` first: it puts U+2060 WORD JOINER after every `[`, so the text\n"
    "shows as typed and never forms a tag.\n";

// The script needs the scene its first line describes, because it finds the parent by the name
// "Sprites". It shows both outcomes for the same tag: the plain [#gem] becomes a sprite, and the
// escaped one stays as text.
inline constexpr const char* kMarkupExample =
    "-- Under a RichTextSpriteManager object (\"Sprites\") whose sheet 0 has a sprite \"gem\".\n"
    "local go = engine.GameObject.New(\"Reward\")\n"
    "local rect = go:AddComponent(\"RectTransform\")\n"
    "rect:SetParent(engine.GameObject.Find(\"Sprites\").transform, false)\n"
    "rect.sizeDelta = engine.Vector2(400, 100)\n"
    "local label = go:AddComponent(\"InlineRichText\")\n"
    "label.fontSize = 20\n"
    "local typed = shell.InlineRichText.EscapeTags(\"[#gem]\")  -- a player's text: shown as typed, no sprite\n"
    "label.text = \"<b>Reward</b> [#gem] x3 <size=28>now</size>, see [-7#the rules#rules]. \" .. typed\n"
    "label.onLinkClick:AddListener(function(argument, id)\n"
    "  print(\"link \" .. id .. \" clicked: \" .. argument)  -- link 7 clicked: rules\n"
    "end)\n";

}  // namespace shell::richtext
