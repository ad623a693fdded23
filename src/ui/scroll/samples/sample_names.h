#pragma once
// Fixed texts of the scroll-list sample panels: labels, object names, log lines, formats, the
// image address, resource paths and scene names.

namespace shell::sample_names {

// --- object names of cells (followed by a data index or a record's text) ---
inline constexpr const char* kCellPrefix = "Cell ";
inline constexpr const char* kRowPrefix = "Row ";        // sample 02: "Row 0 - 2"
inline constexpr const char* kRowSeparator = " - ";
inline constexpr const char* kHeaderPrefix = "Header ";  // sample 04
inline constexpr const char* kItemPrefix = "Item ";      // sample 04 rows
inline constexpr const char* kFooterName = "Footer";
inline constexpr const char* kDetailedPrefix = "Detailed";  // sample 09, first list
inline constexpr const char* kCompactPrefix = "Compact";    // sample 09, second list
inline constexpr const char* kNameSeparator = ": ";

// --- sample 01 ---
inline constexpr const char* kRecordLabel = "Record ";
inline constexpr const char* kFirstRecordLabel = "First record";
inline constexpr const char* kTextClickedLog = "Sample 01: text clicked: ";
inline constexpr const char* kNumberClickedLog = "Sample 01: number clicked: ";
inline constexpr const char* kRecordClickedLog = "Sample 01: record clicked: ";

// --- sample 02 and the lists of records with a number ---
inline constexpr const char* kRecordText = "Record ";
inline constexpr const char* kBadItemsPerRow = "Sample 02: items per row must be at least 1; 1 is used";

// --- sample 03 ---
inline constexpr const char* kNotANumber = "Sample 03: the jump index is not a whole number";

// --- sample 04 ---
inline constexpr const char* kGroupTitle = "Group ";   // followed by the group's number
inline constexpr const char* kPlayerName = "Player ";  // followed by the row's number
inline constexpr const char* kIconA = "coin";
inline constexpr const char* kIconB = "gem";
inline constexpr const char* kValueFormat = "Score: ";  // followed by the value

// --- sample 05 ---
inline constexpr const char* kRowItemSeparator = " / ";

// --- sample 06 ---
inline constexpr const char* kNewRecordText = "New record ";

// --- samples 07 and 11 ---
inline constexpr const char* kLargeDataPrefix = "Item ";
inline constexpr const char* kSmallData[3] = {"Apple", "Banana", "Cherry"};
inline constexpr const char* kEditedFirst = "Edited first item";   // item 0 on R
inline constexpr const char* kEditedMiddle = "Edited item";        // items 1 to 4 on R
inline constexpr const char* kEditedSixth = "Edited sixth item";   // item 5 on R

// --- sample 08 ---
// {0} is replaced by the image number.
inline constexpr const char* kImageUrlFormat = "http://127.0.0.1:8080/scroll-samples/images/{0}.png";
inline constexpr const char* kImageFailed = "Sample 08: image download failed: ";  // followed by URL and error

// --- sample 09 ---
inline constexpr const char* kHeroName = "Hero";
inline constexpr const char* kHeroDescription = "A hero of the sample list.";
inline constexpr const char* kHeroSpriteName = "hero";
inline constexpr const char* kLargeSuffix = "_large";
inline constexpr const char* kSmallSuffix = "_small";
inline constexpr const char* kNoNumber = "-";
inline constexpr const char* kNothingSelected = "Select a hero";
inline constexpr const char* kMaskToggleName = "Mask Toggle";
inline constexpr const char* kLoopToggleName = "Loop Toggle";

// --- slot machine ---
inline constexpr const char* kCreditsFormat = "Credits: ";  // followed by the credits
inline constexpr const char* kWinFormat = "+";              // followed by the win
inline constexpr const char* kTooFewReels = "Slot machine: three reels are needed to evaluate a spin";

// --- sample 12 ---
inline constexpr const char* kSentences[11] = {
    " one",
    " two words",
    " a line of three",
    " and this one runs long enough to need a second line in the cell",
    " five",
    " six: short",
    " seven is a somewhat longer text that wraps",
    " eight",
    " nine and more words to fill the width of a line and then some more",
    " ten",
    " eleven, the last text of the cycle, is long enough to need two lines as well",
};
inline constexpr const char* kAddedItemText = " added at the end";

// --- scenes ---
inline constexpr const char* kMenuScene = "ScrollSamplesMenu";

}  // namespace shell::sample_names
