#pragma once
// Fixed texts of the rich text (tags, markup, log texts). The scripts and the content write their
// tags with them.
//
// Tags, one pattern for both kinds (a dot also matching line breaks):
//   \[([^\[\]#]*)#([^#\]]+)(?:#([^\]]*))?\]
//   sprite  [#coin]  [default#coin]  [2#coin]       group 1: the sheet (empty / marker = 0)
//   link    [-3#the rules#rules]                    group 1 negative: id 3, shown "the rules",
//                                                   argument "rules"
// A link shows as its prefix, text and suffix inside the link markup; a sprite becomes a quad
// placeholder of the sprite's size. Text a user typed is escaped (EscapeTags) before it is set.

namespace shell::richtext {

inline constexpr const char* kTagPattern = R"(\[([^\[\]#]*)#([^#\]]+)(?:#([^\]]*))?\])";
inline constexpr char kTagOpen = '[';
inline constexpr char kTagSeparator = '#';
inline constexpr char kTagClose = ']';
inline constexpr const char* kDefaultSheetMarker = "default";

inline constexpr const char* kLinkOpen = "<color=#3C78FF>";
inline constexpr const char* kLinkPrefix = "[";
inline constexpr const char* kLinkSuffix = "]";
inline constexpr const char* kLinkClose = "</color>";

// Placeholder: kQuadStart + size + kQuadWidth + width factor + kQuadEnd.
inline constexpr const char* kQuadStart = "<quad size=";
inline constexpr const char* kQuadWidth = " width=";
inline constexpr const char* kQuadEnd = " />";

// The glyph whose quad textures the underlines.
inline constexpr const char* kUnderlineText = "_";

// Where the text generator's markup starts.
inline constexpr char kMarkupOpen = '<';
// Inserted after every tag and markup opening of escaped text: a zero-width word joiner, so that
// the text shows as typed but no longer forms a tag or markup.
inline constexpr const char* kTagEscape = "\u2060";

// StripTags: the markup pattern, then these texts (the link-closing markup first).
inline constexpr const char* kStripPattern = R"(<[^<>]*>)";
inline constexpr const char* kStripTexts[] = {kLinkClose, "</b>", "</i>", "</size>", "</material>",
                                              "<b>", "<i>", kTagEscape, "</quad>"};

// The chat sample's sprite tags: prefix + number + kLinkSuffix.
inline constexpr const char* kSampleSpritePrefix = "[#";
inline constexpr int kSampleSpriteCount = 20;

// Log texts.
inline constexpr const char* kDoubleReleaseText = "StackPool: an object was given back while it is in the pool";
inline constexpr const char* kForeignReleaseText = "StackPool: an object that this pool did not make was given back";
inline constexpr const char* kLinkLogPrefix = "rich text link clicked: ";
inline constexpr const char* kLinkLogIdText = " id ";
inline constexpr const char* kHrefLogPrefix = "text link clicked: ";

}  // namespace shell::richtext
