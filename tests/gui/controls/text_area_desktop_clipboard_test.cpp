// The text area and the desktop's clipboard on the SDL back end (SDL's dummy
// video driver in tests keeps a clipboard of its own where SDL supports it).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "gui/controls/control_state.h"
#include "gui/controls/edit_field.h"
#include "gui/controls/form.h"
#include "gui/controls/screen.h"
#include "gui/controls/standard_control_tree.h"
#include "gui/controls/text_area.h"
#include "gui/core/app_frame.h"
#include "gui/core/display.h"
#include "platform/window/sdl_window.h"
#include "platform/window/window_message.h"

namespace tarn {
namespace {

// SDL hands over a buffer that the caller must release with SDL_free, so the text is copied first.
// A null result reads as empty.
std::string DesktopText() {
    char* held = SDL_GetClipboardText();
    std::string text = held ? held : "";
    SDL_free(held);
    return text;
}

class DesktopClipboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL reads this variable when its video starts, so it must be set before InitDisplay.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        InstallStandardControls();
        if (InitDisplay(&window, DisplayOptions{.Title = "Clipboard Test", .BitDepth = 32}) ==
            nullptr)
            GTEST_SKIP() << "no SDL display under the dummy video driver";
        // Reads the text back as well, because a successful set alone does not prove that the
        // clipboard keeps it.
        if (SDL_SetClipboardText("probe") != 0 || DesktopText() != "probe")
            GTEST_SKIP() << "this SDL keeps no clipboard under the dummy video driver: "
                         << SDL_GetError();
        form = CreateForm(GetScreen(), 50, 50, 400, 300);
        area = CreateTextArea(form, 10, 40, 300, 200, false);
        ASSERT_NE(area, nullptr);
        SetFocus(area);
    }
    // Also runs after SetUp has skipped the test, even when InitDisplay returned null.
    void TearDown() override { ShutdownDisplay(); }
    // Ctrl with a letter arrives as a control character, the letter's place in the alphabet: 3 for
    // C, 22 for V, 24 for X.
    void TypeChar(uint32_t c) {
        window.PostMessage({platform::kMessageChar, c, 0});
        PumpFrame();
    }

    platform::SdlWindow window{false};
    Form* form = nullptr;
    TextArea* area = nullptr;
};

TEST_F(DesktopClipboardTest, CopyAndCutReachTheDesktopAndPasteTakesItsText) {
    area->SetText("one\rtwo three");
    area->Anchor = 0;
    area->Caret = 7;
    TypeChar(3);  // Ctrl+C
    // Offsets 0 to 7 cover "one", the break and "two". The break leaves as LF, while the toolkit's
    // own clipboard keeps the CR.
    EXPECT_EQ(DesktopText(), "one\ntwo");
    EXPECT_EQ(GetControlState().Clipboard, "one\rtwo");
    area->Anchor = 7;
    area->Caret = 13;
    TypeChar(24);  // Ctrl+X
    EXPECT_EQ(DesktopText(), " three");
    EXPECT_EQ(area->Text, "one\rtwo");

    // The desktop's text wins over the toolkit's, converted for the area.
    ASSERT_EQ(SDL_SetClipboardText("a\r\nb\tc\n\xc3\xa9!"), 0);
    TypeChar(22);  // Ctrl+V
    // CR LF and a lone LF each become one CR, the tab stays, and the two bytes of the accented
    // letter are dropped.
    EXPECT_EQ(area->Text, "one\rtwoa\rb\tc\r!");
    EXPECT_EQ(area->Caret, area->TextLength);
}

TEST_F(DesktopClipboardTest, AFieldCopiesToTheDesktopAndPastesItsTextCutToTheLimit) {
    EditField* field = CreateEditField(form, 10, 10, 200, 24);
    ASSERT_NE(field, nullptr);
    SetFocus(field);
    field->SetText("Old Name");
    field->Anchor = 0;
    field->Caret = 3;
    TypeChar(3);  // Ctrl+C
    EXPECT_EQ(DesktopText(), "Old");

    ASSERT_EQ(SDL_SetClipboardText("New\r\nSector\t\xc3\xa9 Two"), 0);
    field->Limit = 12;
    field->SetText("");
    TypeChar(22);  // Ctrl+V
    // Line breaks, the tab and the non-ASCII bytes go first, leaving the 13 characters of
    // "NewSector Two"; the limit of 12 then cuts the last one.
    EXPECT_EQ(field->Text, "NewSector Tw");

    field->PasswordChar = '*';
    field->Anchor = 0;
    field->Caret = 3;
    TypeChar(3);
    TypeChar(24);
    EXPECT_EQ(DesktopText(), "New\r\nSector\t\xc3\xa9 Two");  // a masked text never leaves
    // Cut must not delete here either, since no copy was made.
    EXPECT_EQ(field->Text, "NewSector Tw");
}

}  // namespace
}  // namespace tarn
