/*
 * Checks the modal message and input boxes: their results, size, keys, closing and nesting.
 * ShowMessage and InputBox return only when the box has ended, so a test cannot click after
 * calling them. Instead it fills in Driver() beforehand, and DriveDialog, called after each frame
 * of the box's own loop, records the box and queues the input. The test then checks the returned
 * result and what the driver noted.
 */
#include "gui/controls/message_box.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "controls_fixture.h"
#include "gui/controls/button.h"
#include "gui/controls/control_state.h"
#include "gui/controls/edit_field.h"
#include "gui/controls/form.h"
#include "gui/controls/label.h"
#include "gui/controls/screen.h"
#include "gui/core/font.h"
#include "gui/core/style.h"
#include "platform/window/window_message.h"

namespace tarn {
namespace {

using testing::ControlsTest;

// Answers the dialog on top as a person would: on its first frame it notes
// the form's geometry, types the text and clicks the named button. Stops a
// run-away loop after many frames.
struct DialogDriver {
    platform::HeadlessWindow* Window = nullptr;
    std::string Answer;
    // Stays set after use, so the next box gets the same text unless the test changes it.
    std::string Typed;
    // Counts frames since the driver was last reset, not per box, so the limit of 200 covers all
    // the boxes in between.
    int Frames = 0;
    // The box already handled. It is only compared, as it may point to a destroyed form, and a new
    // box could get the same address, so it is set to null before each further box.
    Control* Seen = nullptr;
    int X = 0, Y = 0, Width = 0, Height = 0;
    // Stays -1 until a box has been seen.
    int FadeDuring = -1;
    std::vector<std::string> Buttons;
    std::string LabelText;
    // Instead of a click: keys pressed as the SDL back end delivers them
    // (Enter followed by its character 13).
    std::vector<uint32_t> Keys;
    // Instead of a click: the window is closed.
    bool Quit = false;
    // Instead of a click: the toolkit is told to stop.
    bool Stop = false;
};

DialogDriver& Driver() {
    static DialogDriver driver;
    return driver;
}

// Acts once per box: Seen stops it on later frames, so the input is queued a single time. Typed
// text goes first, then one of quit, stop, keys or click, in that order of precedence.
void DriveDialog() {
    DialogDriver& d = Driver();
    // The 201st frame stops the toolkit, which also ends the box, so a broken dialog fails the
    // test instead of hanging it.
    if (++d.Frames > 200) {
        RequestFatalExit("dialog was never answered");
        return;
    }
    Screen* screen = GetScreen();
    if (!screen || screen->Children().empty()) return;
    // The last child is the topmost. Other forms are left alone unless they are modal.
    Control* top = screen->Children().back().get();
    if (!top->IsForm() || !static_cast<Form*>(top)->Modal || top == d.Seen) return;
    d.Seen = top;
    d.X = top->X;
    d.Y = top->Y;
    d.Width = top->Width;
    d.Height = top->Height;
    d.FadeDuring = GetDisplay().FadeLevel;
    d.Buttons.clear();
    for (const auto& child : top->Children()) {
        if (child->TypeId() == kTypeButton)
            d.Buttons.push_back(static_cast<Button*>(child.get())->Text);
        // The form's title is a label child too, so it is skipped to leave the message text.
        if (child->TypeId() == kTypeLabel && child.get() != static_cast<Form*>(top)->TitleLabel) {
            d.LabelText = static_cast<Label*>(child.get())->Text;
        }
    }
    if (!d.Typed.empty()) d.Window->TypeText(d.Typed);
    if (d.Quit) {
        d.Window->RequestQuit();
        return;
    }
    if (d.Stop) {
        RequestFatalExit("stopped during the box");
        return;
    }
    if (!d.Keys.empty()) {
        for (uint32_t key : d.Keys) {
            d.Window->PressKey(key);
            if (key == platform::kKeyEnter) d.Window->TypeChar(13);
            d.Window->ReleaseKey(key);
        }
        return;
    }
    // If no button has exactly this text, nothing is queued and the box stays unanswered, which
    // some tests rely on.
    for (const auto& child : top->Children()) {
        if (child->TypeId() == kTypeButton && static_cast<Button*>(child.get())->Text == d.Answer) {
            d.Window->Click(child->AbsoluteX() + 30, child->AbsoluteY() + 12);
        }
    }
}

class MessageBoxTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        // The driver is static, so settings from an earlier test must be wiped. That also clears
        // Window, which has to be set again.
        Driver() = DialogDriver{};
        Driver().Window = &window;
        SetPostFrameHandler(&DriveDialog);
    }
    // Resets only Seen. Keys, Quit, Stop and Typed keep their values, and the first three take
    // precedence over the button.
    int Answer(const std::string& button, const char* text, int kind) {
        Driver().Answer = button;
        Driver().Seen = nullptr;
        return ShowMessage(text, kind);
    }
};

TEST_F(MessageBoxTest, ResultsOfEveryKind) {
    struct Case {
        int kind;
        const char* button;
        int result;
    };
    // The single-button box says "OK" and the two-button box "Ok". The driver compares exactly, so
    // the case matters.
    for (const Case c : {Case{0, "OK", 0}, Case{1, "Yes", 1}, Case{1, "No", 2}, Case{2, "Ok", 0},
                         Case{2, "Cancel", 3}}) {
        EXPECT_EQ(Answer(c.button, "Question?", c.kind), c.result) << c.button;
    }
    // The driver keeps the last box it saw, here the one of kind 2.
    EXPECT_EQ(Driver().Buttons, (std::vector<std::string>{"Ok", "Cancel"}));
    EXPECT_TRUE(screen->Children().empty());  // every box was destroyed
}

TEST_F(MessageBoxTest, YesNoCancelHasThreeButtonsInARow) {
    for (const auto& [button, result] :
         {std::pair{"Yes", 1}, std::pair{"No", 2}, std::pair{"Cancel", 3}}) {
        EXPECT_EQ(Answer(button, "Save them first?", kMessageYesNoCancel), result) << button;
    }
    EXPECT_EQ(Driver().Buttons, (std::vector<std::string>{"Yes", "No", "Cancel"}));
    EXPECT_EQ(Driver().Width, 318);
}

TEST_F(MessageBoxTest, EnterPressesTheFirstButtonAndEscapeTheCancellingOne) {
    struct Case {
        int Kind;
        uint32_t Key;
        int Result;
    };
    const Case cases[] = {
        {kMessageOk, platform::kKeyEnter, kResultOk},
        {kMessageOk, platform::kKeyEscape, kResultOk},
        {kMessageYesNo, platform::kKeyEnter, kResultYes},
        {kMessageYesNo, platform::kKeyEscape, kResultNo},
        {kMessageOkCancel, platform::kKeyEnter, kResultOk},
        {kMessageOkCancel, platform::kKeyEscape, kResultCancel},
        {kMessageYesNoCancel, platform::kKeyEnter, kResultYes},
        {kMessageYesNoCancel, platform::kKeyEscape, kResultCancel},
    };
    // Escape must work without a Cancel button as well: it gives No for Yes/No and Ok for the
    // single button.
    for (const Case& c : cases) {
        Driver().Keys = {c.Key};
        EXPECT_EQ(Answer("", "Keys?", c.Kind), c.Result) << c.Kind << " " << c.Key;
        EXPECT_TRUE(screen->Children().empty());
    }
    std::string out = "untouched";
    Driver().Seen = nullptr;
    Driver().Typed = "castle";
    Driver().Keys = {platform::kKeyEscape};
    EXPECT_EQ(InputBox("Name:", out), kResultCancel);
    EXPECT_EQ(out, "untouched");
    // Typed is still "castle", so only the key differs from the cancelled run above.
    Driver().Seen = nullptr;
    Driver().Keys = {platform::kKeyEnter};
    EXPECT_EQ(InputBox("Name:", out), kResultOk);
    EXPECT_EQ(out, "castle");
}

TEST_F(MessageBoxTest, ACloseOfTheWindowEndsTheBoxAsItsCancelAndWaitsForTheMainLoop) {
    const std::pair<int, int> cases[] = {{kMessageOk, kResultOk},
                                         {kMessageYesNo, kResultNo},
                                         {kMessageOkCancel, kResultCancel},
                                         {kMessageYesNoCancel, kResultCancel}};
    for (const auto& [kind, result] : cases) {
        Driver().Quit = true;
        EXPECT_EQ(Answer("", "Closing?", kind), result) << kind;
        EXPECT_TRUE(screen->Children().empty());
        EXPECT_TRUE(ClosePending());
        // A box opened while the close waits ends at once the same way.
        Driver().Quit = false;
        // The driver would click "OK" here, yet the result must be the cancelling one: No for a
        // Yes/No box.
        EXPECT_EQ(Answer("OK", "Also closing?", kind), result) << kind;
        GetDisplay().ClosePending = false;  // as the main loop takes it
    }
    std::string out = "untouched";
    Driver().Seen = nullptr;
    Driver().Typed = "castle";
    Driver().Quit = true;
    EXPECT_EQ(InputBox("Name:", out), kResultCancel);
    EXPECT_EQ(out, "untouched");
    // The main loop then runs the close: without a handler the program ends.
    RunMainLoop();
    // The close left pending by the input box is what lets the main loop return.
    EXPECT_FALSE(GetDisplay().Initialised);
}

TEST_F(MessageBoxTest, ShortTextGivesA318PixelBoxAndLongTextWidensIt) {
    const Font* font = GetStyle().DefaultFont;
    ASSERT_NE(font, nullptr);
    const int h = font->Height;
    Answer("OK", "Hi", 0);
    EXPECT_EQ(Driver().Width, 318);
    // With a 16-pixel font the box is 104 high and centred at y = (600 - 104) / 2 = 248.
    EXPECT_EQ(Driver().Height, h + 88);
    EXPECT_EQ(Driver().X, (800 - 318) / 2);
    EXPECT_EQ(Driver().Y, (600 - h - 88) / 2);
    EXPECT_EQ(Driver().LabelText, "Hi");
    const std::string longText(60, 'x');
    Answer("OK", longText.c_str(), 0);
    // Past the minimum of 318 the width follows the text: 60 characters of 8 pixels give 480 + 18
    // = 498.
    EXPECT_EQ(Driver().Width, font->MeasureText(longText.c_str()) + 18);
}

// The driver reads the level while the box is up: 15 then, and back to the caller's 6 afterwards.
TEST_F(MessageBoxTest, FadeIsLiftedWhileTheBoxIsOpen) {
    ASSERT_TRUE(SetFadeLevel(6));
    Answer("OK", "Faded", 0);
    EXPECT_EQ(Driver().FadeDuring, 15);
    EXPECT_EQ(GetDisplay().FadeLevel, 6);
}

TEST_F(MessageBoxTest, InputBoxOkCopiesTheTextAndCancelLeavesItAlone) {
    std::string out = "untouched";
    Driver().Answer = "Cancel";
    Driver().Typed = "ignored";
    EXPECT_EQ(InputBox("Name:", out), 3);
    EXPECT_EQ(out, "untouched");
    const int h = GetStyle().DefaultFont->Height;
    // Taller than a message box: a 16-pixel font gives 130 here against 104 there.
    EXPECT_EQ(Driver().Height, 2 * h + 98);
    Driver().Seen = nullptr;
    Driver().Answer = "Ok";
    Driver().Typed = "castle";
    EXPECT_EQ(InputBox("Name:", out), 0);
    EXPECT_EQ(out, "castle");
}

TEST_F(MessageBoxTest, InputBoxKeepsAt255Characters) {
    std::string out;
    Driver().Answer = "Ok";
    Driver().Typed = std::string(300, 'q');
    EXPECT_EQ(InputBox("Long:", out), 0);
    // Of the 300 characters typed, the last 45 are dropped and OK still succeeds.
    EXPECT_EQ(out.size(), 255u);
}

struct NestedRecord {
    // -1 means that no box has returned yet.
    int Result = -1;
    int Clicks = 0;
};
NestedRecord& Nested() {
    static NestedRecord record;
    return record;
}

// Counts before the box opens, so a second call during the nested loop would be noticed.
void AskFromHandler(Control*) {
    ++Nested().Clicks;
    Nested().Result = ShowMessage("Really?", kMessageYesNo);
}

TEST_F(MessageBoxTest, ModalBoxOpenedFromAHandlerRunsANestedLoop) {
    Nested() = NestedRecord{};
    Form* form = CreateForm(screen, 100, 100, 200, 120);
    Button* button = CreateButton(form, 20, 40, 80, 25);
    button->ClickHandler = &AskFromHandler;
    Driver().Answer = "No";
    ClickOn(button);
    // The handler has finished by now, because its box was answered in the nested loop inside this
    // click.
    EXPECT_EQ(Nested().Clicks, 1);
    EXPECT_EQ(Nested().Result, 2);
    ASSERT_EQ(screen->Children().size(), 1u);
    EXPECT_EQ(screen->Children()[0].get(), form);
    // Further frames must not deliver the same click again.
    Pump(3);
    EXPECT_EQ(Nested().Clicks, 1);
}

// Destroys the form whose button is still being handled, so c must not be used after the first
// line.
void DestroyFormThenAsk(Control* c) {
    c->Parent()->Destroy();
    Nested().Result = ShowMessage("Gone", kMessageOk);
}

TEST_F(MessageBoxTest, HandlerThatDestroysItsFormAndThenAsks) {
    Nested() = NestedRecord{};
    Form* form = CreateForm(screen, 100, 100, 200, 120);
    Button* button = CreateButton(form, 20, 40, 80, 25);
    button->ClickHandler = &DestroyFormThenAsk;
    Driver().Answer = "OK";
    ClickOn(button);
    EXPECT_EQ(Nested().Result, 0);
    EXPECT_TRUE(screen->Children().empty());
}

TEST_F(MessageBoxTest, ToolkitStoppingDuringTheBoxEndsIt) {
    Driver().Answer = "nothing to click";
    Driver().Stop = true;
    EXPECT_EQ(ShowMessage("Never answered", kMessageOk), kResultNotShown);
}

// With no input left to come, the box cannot be answered: it takes its
// Cancel at once and says which question went unanswered.
TEST_F(MessageBoxTest, ABoxNothingCanAnswerEndsWithItsCancel) {
    struct Case {
        int Kind;
        int Cancel;
    };
    for (const Case c : {Case{kMessageYesNoCancel, kResultCancel}, Case{kMessageYesNo, kResultNo},
                         Case{kMessageOk, kResultOk}}) {
        // A fresh driver for each case restarts the frame count, so the limit below applies to one
        // box.
        Driver() = DialogDriver{};
        Driver().Window = &window;
        Driver().Answer = "nothing to click";
        ::testing::internal::CaptureStderr();
        const int result = ShowMessage("Save the changes first?", c.Kind);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, c.Cancel) << c.Kind;
        // The wording is the same for each kind, even where the box has no Cancel button.
        EXPECT_EQ(said,
                  "tarnedit: nothing can answer \"Save the changes first?\"; taking Cancel\n");
        EXPECT_LT(Driver().Frames, 5);
        // Giving up ends only the box; the toolkit keeps running.
        EXPECT_TRUE(GetDisplay().Initialised);
    }
    std::string typed = "kept";
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(InputBox("Name?", typed), kResultCancel);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("\"Name?\""), std::string::npos);
    EXPECT_EQ(typed, "kept");
}

// No fixture, so no toolkit is running: the dialogs return at once whatever their kind, and the
// input text is left as it was.
TEST(MessageBoxWithoutDisplay, EveryDialogReturns4) {
    std::string out = "same";
    EXPECT_EQ(ShowMessage("x", 0), 4);
    EXPECT_EQ(ShowMessage("x", 1), 4);
    EXPECT_EQ(InputBox("x", out), 4);
    EXPECT_EQ(out, "same");
}

}  // namespace
}  // namespace tarn
