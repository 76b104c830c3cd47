/*
 * Draws script text with keywords and comments in their own colours. A scan turns one display line
 * into a colour per character, and the painting runs that scan for each line in view, then draws
 * character by character, letting the selection override the scanned colour and adding the caret.
 * The scan carries nothing from line to line, so painting can start at whatever line is scrolled
 * to the top.
 */
#include "editor/editors/scripts/script_edit_area.h"

#include <array>
#include <cctype>

#include "gui/controls/control_state.h"
#include "gui/controls/scroll_bar.h"
#include "gui/core/display.h"
#include "gui/core/font.h"

namespace tarn {

namespace {

// The words drawn as keywords ("FOR" is listed twice; other words of the
// language, such as CASE or CONST, are drawn as plain text).
constexpr std::array<std::string_view, 20> kColouredWords = {
    "DIM",      "IF",  "FOR",  "ELSE", "THEN", "FOR",  "NEXT", "WHILE", "WEND", "SUB",
    "FUNCTION", "END", "EXIT", "TO",   "STEP", "CALL", "SET",  "AS",    "LONG", "STRING"};

bool IsWordCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

// The list is in capitals, so raising the letters of word alone makes the comparison ignore case.
// The whole word must match: "ENDING" is not "END".
bool IsColouredWord(std::string_view word) {
    for (std::string_view listed : kColouredWords) {
        if (listed.size() != word.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < word.size() && same; ++i)
            same = std::toupper(static_cast<unsigned char>(word[i])) == listed[i];
        if (same) return true;
    }
    return false;
}

}  // namespace

// One pass with three states: a comment lasts to the end of the line, a string to its closing
// quote, and a word to the first character that is neither letter nor digit. In END_X the
// underscore ends the word, so END is a keyword and X is looked up afresh as plain text.
void ColourScriptLine(std::string_view line, std::vector<ScriptColour>& colours) {
    colours.assign(line.size(), ScriptColour::Text);
    ScriptColour current = ScriptColour::Text;
    ScriptColour stringColour = ScriptColour::Text;
    bool inString = false;
    bool inComment = false;
    bool inWord = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (inComment) {
            colours[i] = ScriptColour::Comment;
            continue;
        }
        if (inString) {
            // The closing quote still belongs to the string, so it is coloured before the state
            // changes. Comment marks inside a string have no effect here.
            colours[i] = stringColour;
            if (c == '"') inString = false;
            continue;
        }
        if (!IsWordCharacter(c)) {
            inWord = false;
            if (c == '"') {
                inString = true;
                // current is still the colour of a word that touches the quote: in IF"a" the
                // string is drawn as a keyword, while in IF "a" the blank has set it back to text.
                stringColour = current;
                colours[i] = current;
            } else if (c == '\'' || c == ';') {
                inComment = true;
                colours[i] = ScriptColour::Comment;
            } else {
                current = ScriptColour::Text;
                colours[i] = current;
            }
            continue;
        }
        if (!inWord) {
            // The word is read ahead to its end because its first letter already needs the colour
            // of the whole; inWord then keeps the lookup to once per word.
            std::size_t end = i;
            while (end < line.size() && IsWordCharacter(line[end])) ++end;
            current = IsColouredWord(line.substr(i, end - i)) ? ScriptColour::Keyword
                                                              : ScriptColour::Text;
            inWord = true;
        }
        colours[i] = current;
    }
}

bool ScriptEditArea::Create(Control* parent, int x, int y, int width, int height, bool noHScroll) {
    if (!TextArea::Create(parent, x, y, width, height, noHScroll)) return false;
    // Tab indents the script instead of moving to the buttons.
    Flags |= kControlKeepsTab;
    return true;
}

// Gives false when a drawing step fails. With no font or no valid first line, the background and
// frame are the whole picture.
bool ScriptEditArea::Paint() {
    if (!PaintBackground()) return false;
    if (!DrawFrame(0, 0, Width, Height, HasFocus() ? 3 : 4)) return false;
    const int first = VScroll ? VScroll->Value : 0;
    if (first < 0 || first >= LineCount() || !Font) return true;

    SetClip(3, 3, TextWidth, TextHeight);
    // The drawing below works through these three members, so they are saved here and put back
    // after the loop, even when it ends early.
    const uint32_t savedColour = TextColour;
    const uint32_t savedBack = TextBackColour;
    const uint32_t savedTransparent = TransparentText;
    const std::array<uint32_t, 3> pixels = {
        ConvertColour(kTextColour), ConvertColour(kKeywordColour), ConvertColour(kCommentColour)};
    const uint32_t selectedPixel = ConvertColour(kSelectedColour);
    TextBackColour = ConvertColour(kSelectionColour);

    const int lineHeight = LineHeight();
    const bool focused = GetFocus() == this;
    const int selectionStart = SelectionStart();
    const int selectionEnd = SelectionEnd();
    // Scrolling right moves the start of the line left of the text's edge; the clip cuts off what
    // falls outside.
    const int left = 3 - (HScroll ? HScroll->Value : 0);
    const int lines = LineCount();
    const std::string_view text = Text;
    bool ok = true;
    for (int row = 0, line = first; ok && row < VisibleLines && line < lines; ++row, ++line) {
        const int start = LineStart(line);
        const bool last = line + 1 >= lines;
        // An inner line runs up to the start of the next, so that offset, and a caret on it, is
        // drawn with the next line.
        const int end = last ? TextLength : LineStart(line + 1);
        ColourScriptLine(
            text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)),
            colours_);
        const int y = 3 + row * lineHeight;
        int x = left;
        // The last line also has the position after its last character,
        // where the caret can stand.
        for (int i = start; ok && (i < end || (last && i == end)); ++i) {
            if (x - 3 >= TextWidth) break;
            // DrawChar moves x on, but the caret belongs at the left edge of its character, and is
            // filled after the character so that it stays on top.
            const int charLeft = x;
            if (i < TextLength) {
                const bool selected = i >= selectionStart && i < selectionEnd;
                TextColour = selected ? selectedPixel
                                      : pixels[static_cast<std::size_t>(colours_[i - start])];
                // Selected characters are drawn opaque so that the selection colour shows behind
                // them.
                TransparentText = selected ? 0 : 1;
                x = DrawChar(static_cast<unsigned char>(text[static_cast<std::size_t>(i)]), x, y);
            }
            if (focused && i == Caret) ok = FillRect(charLeft, y, 2, lineHeight, 0);
        }
    }
    TextColour = savedColour;
    TextBackColour = savedBack;
    TransparentText = savedTransparent;
    SetClip(0, 0, Width, Height);
    return ok;
}

ScriptEditArea* CreateScriptEditArea(Control* parent, int x, int y, int width, int height) {
    return BuildControl<ScriptEditArea>(
        [&](ScriptEditArea* area) { return area->Create(parent, x, y, width, height, false); });
}

}  // namespace tarn
