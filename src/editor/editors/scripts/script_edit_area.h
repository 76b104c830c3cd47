#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "gui/controls/text_area.h"

namespace tarn {

// What a character of the script text is drawn as.
enum class ScriptColour : std::uint8_t { Text, Keyword, Comment };

// The colour of every character of one display line, by the scan that starts
// afresh on each line: an apostrophe or semicolon starts a comment to the end
// of the line, a string keeps the colour in force where it began, and a word
// (letters and digits; an underscore separates words) from the colouring list
// is a keyword.
void ColourScriptLine(std::string_view line, std::vector<ScriptColour>& colours);

// The text area of the scripts editor: a text area with a horizontal scroll
// bar whose painting colours the script, and which keeps Tab for indenting.
// Only the visible lines are scanned when it paints.
class ScriptEditArea : public TextArea {
public:
    static constexpr std::uint32_t kKeywordColour = 0xC00000;    // 0x00BBGGRR: blue
    static constexpr std::uint32_t kCommentColour = 0x007F00;    // green
    static constexpr std::uint32_t kTextColour = 0x000000;       // black
    static constexpr std::uint32_t kSelectedColour = 0xFFFFFF;   // white
    static constexpr std::uint32_t kSelectionColour = 0x5C0000;  // dark blue

    bool Create(Control* parent, int x, int y, int width, int height, bool noHScroll) override;
    bool Paint() override;

private:
    std::vector<ScriptColour> colours_;
};

ScriptEditArea* CreateScriptEditArea(Control* parent, int x, int y, int width, int height);

}  // namespace tarn
