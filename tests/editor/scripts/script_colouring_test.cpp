// The scripts editor's colouring, on the pixels of its area and as the scan
// of one line; the editor's text helpers.
#include <gtest/gtest.h>

#include "editor/editors/scripts/script_edit_area.h"
#include "editor/editors/scripts/script_editor_text.h"
#include "gui/controls/text_area.h"
#include "gui/core/font.h"
#include "platform/window/window_message.h"
#include "scripts_editor_fixture.h"

namespace tarn {
namespace {

using test::Lines;
using test::ScriptsEditorTest;
using namespace platform;

// Judges colours by reading back presented pixels, so a step built on Ink sees what the last drawn
// frame shows and not what the scan would return. The steps have to run after a frame that already
// contains the typed text.
class ScriptColouringTest : public ScriptsEditorTest {
protected:
    // What a character cell of the area shows: "blue", "green" or "black"
    // ink on the area's background, "selected" (white on dark blue), or
    // "none".
    std::string Ink(int line, int column) const {
        // The cell is found by laying the line out again the way the area draws it: an inset of 3
        // pixels, then the width of every character before the column. Scroll positions are not
        // subtracted, so line and column must lie in an area that is not scrolled.
        const TextArea* area = Area();
        const Font* font = area->Font;
        const int start = area->LineStart(line);
        int x = area->AbsoluteX() + 3;
        // Spacing is added only after characters that have a width; a character of width 0 moves
        // nothing. With widths 6 and 5 and a spacing of 1, column 2 would start 13 pixels after
        // the inset.
        for (int i = start; i < start + column; ++i) {
            const int w = font->CharWidth(static_cast<unsigned char>(area->Text[i]));
            if (w != 0) x += w + font->CharSpacing;
        }
        const int y = area->AbsoluteY() + 3 + line * font->Height;
        const int width = font->CharWidth(static_cast<unsigned char>(area->Text[start + column]));
        int blue = 0, green = 0, black = 0, white = 0, selection = 0;
        for (int py = y; py < y + font->Height; ++py) {
            for (int px = x; px < x + width; ++px) {
                const uint32_t rgb = window.PresentedRgb(px, py);
                const int r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
                // The branches are tried in order and a pixel counts once at most. A shade that
                // fits no range, such as a grey between the black and white limits, is ignored and
                // does not spoil the verdict.
                if (r > 0xE0 && g > 0xE0 && b > 0xE0)
                    ++white;
                else if (r < 0x30 && g < 0x30 && b < 0x30)
                    ++black;
                else if (r < 0x40 && g < 0x40 && b >= 0xA0)
                    ++blue;
                else if (r < 0x40 && b < 0x40 && g >= 0x60)
                    ++green;
                else if (r < 0x20 && g < 0x20 && b >= 0x40 && b <= 0x70)
                    ++selection;
            }
        }
        // Selection is decided first, because its dark blue fills the background of the cell and
        // white then means ink. In an unselected cell white is the background, so the later lines
        // leave it out of the verdict.
        if (selection > 0) return white > 0 ? "selected" : "selection without text";
        if (blue > 0 && green == 0 && black == 0) return "blue";
        if (green > 0 && blue == 0 && black == 0) return "green";
        if (black > 0 && blue == 0 && green == 0) return "black";
        // A cell without ink, such as a space, gives "none". Two ink colours in one cell give
        // "mixed", which no expectation uses, so a wrongly placed cell shows up as a failure.
        return blue + green + black == 0 ? "none" : "mixed";
    }
};

// Columns count from 0, so in the third line the opening quote is column 9 and the closing one
// column 13. That string is blue because it touches THEN; CASE stays black because the scan does
// not treat it as a keyword.
TEST_F(ScriptColouringTest, KeywordsCommentsAndStringsOnThePixels) {
    Start();
    ThenOpenEditor();
    ThenType(Lines({"dim x", "My_Dim", "IF a THEN\"abc\"", "SET y ' note", "CASE z", ""}));
    Then("coloured as the scan says", [&] {
        struct Cell {
            int Line;
            int Column;
            const char* Ink;
        };
        const Cell cells[] = {
            {0, 0, "blue"},  {0, 2, "blue"},  {0, 4, "black"},                   // dim x
            {1, 0, "black"}, {1, 1, "black"}, {1, 2, "black"}, {1, 3, "blue"},   // My_Dim
            {1, 5, "blue"},  {2, 0, "blue"},  {2, 3, "black"}, {2, 5, "blue"},   // IF a THEN
            {2, 9, "blue"},  {2, 11, "blue"}, {2, 13, "blue"},                   // "abc"
            {3, 0, "blue"},  {3, 2, "blue"},  {3, 4, "black"}, {3, 6, "green"},  // SET y '
            {3, 9, "green"}, {4, 0, "black"}, {4, 3, "black"},                   // note, CASE
        };
        // The loop uses EXPECT, so one wrong cell does not hide the others, and the message names
        // the line and column.
        for (const Cell& c : cells)
            EXPECT_EQ(Ink(c.Line, c.Column), c.Ink) << "line " << c.Line << " column " << c.Column;
        return true;
    });
    ThenKey(kKeyHome, kKeyCtrl);
    ThenKey(kKeyEnd, kKeyShift);
    Then("the selection is white on dark blue", [&] {
        EXPECT_EQ(Ink(0, 0), "selected");
        EXPECT_EQ(Ink(0, 4), "selected");
        EXPECT_EQ(Ink(1, 3), "blue");
        return true;
    });
    Play();
}

// Turns the colours into one letter per character, K for keyword, C for comment and a dot for
// anything else, so that an expected string lines up with the text it belongs to.
std::string Scan(std::string_view line) {
    std::vector<ScriptColour> colours;
    ColourScriptLine(line, colours);
    std::string out;
    for (ScriptColour c : colours)
        out += c == ScriptColour::Keyword ? 'K' : c == ScriptColour::Comment ? 'C' : '.';
    return out;
}

// An underscore ends a word, so "as_long" holds two keywords, while a digit continues it, so
// "for2" is none. A semicolon opens a comment as an apostrophe does. A quote inside a comment, or
// an apostrophe inside an unclosed string, has no effect.
TEST(ScriptColourScan, EachLineIsScannedAfresh) {
    struct Case {
        const char* Line;
        const char* Colours;
    };
    const Case cases[] = {
        {"dim x", "KKK.."},
        {"My_Dim", "...KKK"},
        {"THEN\"a\"", "KKKKKKK"},
        {"x = \"dim\"", "........."},
        {"SET; end", "KKKCCCCC"},
        {"for2 FOR", ".....KKK"},
        {"' \"open", "CCCCCCC"},
        {"\"unclosed 'x", "............"},
        {"select case", "..........."},
        {"as_long", "KK.KKKK"},
    };
    for (const Case& c : cases) EXPECT_EQ(Scan(c.Line), c.Colours) << c.Line;
}

TEST(ScriptEditorText, FindSplitErrorsAndRunWords) {
    // The third argument is the offset where the search begins. From 1 the first "abc" is already
    // behind, so the match at 4 is found; an empty search text finds nothing instead of matching
    // everywhere.
    EXPECT_EQ(FindIgnoringCase("abc ABC", "abc", 1), 4u);
    EXPECT_EQ(FindIgnoringCase("abc ABC", "abc", 5), 0u);  // wraps
    EXPECT_EQ(FindIgnoringCase("abc", "x", 0), std::nullopt);
    EXPECT_EQ(FindIgnoringCase("abc", "", 0), std::nullopt);

    struct Split {
        const char* Error;
        int Line;
        const char* Message;
    };
    const Split splits[] = {
        {"On line 12: syntax error", 12, "syntax error"},
        {"string 'A B' is not a valid token name", 0, "string 'A B' is not a valid token name"},
        {"On line x: odd", 0, "On line x: odd"},
        {"On line 0: none", 0, "On line 0: none"},
    };
    for (const Split& s : splits) {
        const LineError e = SplitLineError(s.Error);
        EXPECT_EQ(e.Line, s.Line) << s.Error;
        EXPECT_EQ(e.Message, s.Message) << s.Error;
    }
    // Runs of blanks separate words and never give empty ones. Quotes keep a text with blanks
    // together and are themselves dropped, and a number stays a string here.
    EXPECT_EQ(SplitRunLine("  FACT  5 "), (std::vector<std::string>{"FACT", "5"}));
    EXPECT_EQ(SplitRunLine("GREET \"two words\" -3"),
              (std::vector<std::string>{"GREET", "two words", "-3"}));
    EXPECT_TRUE(SplitRunLine("   ").empty());
}

}  // namespace
}  // namespace tarn
