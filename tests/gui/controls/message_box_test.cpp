#include "gui/controls/message_box.h"

#include <gtest/gtest.h>

#include "controls_fixture.h"
#include "gui/controls/button.h"
#include "gui/controls/control_state.h"
#include "gui/controls/edit_field.h"
#include "gui/controls/form.h"
#include "gui/controls/label.h"
#include "gui/controls/screen.h"
#include "gui/core/font.h"
#include "gui/core/style.h"

namespace tarn {
namespace {

using testing::ControlsTest;

// Answers the dialog on top as a person would: on its first frame it notes
// the form's geometry, types the text and clicks the named button. Stops a
// run-away loop after many frames.
struct DialogDriver {
    platform::HeadlessWindow* Window = nullptr;
    std::string Answer;
    std::string Typed;
    int Frames = 0;
    Control* Seen = nullptr;
    int X = 0, Y = 0, Width = 0, Height = 0;
    int FadeDuring = -1;
    std::vector<std::string> Buttons;
    std::string LabelText;
};

DialogDriver& Driver() {
    static DialogDriver driver;
    return driver;
}

void DriveDialog() {
    DialogDriver& d = Driver();
    if (++d.Frames > 200) {
        RequestFatalExit("dialog was never answered");
        return;
    }
    Screen* screen = GetScreen();
    if (!screen || screen->Children.empty()) return;
    Control* top = screen->Children.back().get();
    if (!top->IsForm() || !static_cast<Form*>(top)->Modal || top == d.Seen) return;
    d.Seen = top;
    d.X = top->X;
    d.Y = top->Y;
    d.Width = top->Width;
    d.Height = top->Height;
    d.FadeDuring = GetDisplay().FadeLevel;
    d.Buttons.clear();
    for (const auto& child : top->Children) {
        if (child->TypeId() == kTypeButton)
            d.Buttons.push_back(static_cast<Button*>(child.get())->Text);
        if (child->TypeId() == kTypeLabel && child.get() != static_cast<Form*>(top)->TitleLabel) {
            d.LabelText = static_cast<Label*>(child.get())->Text;
        }
    }
    if (!d.Typed.empty()) d.Window->TypeText(d.Typed);
    for (const auto& child : top->Children) {
        if (child->TypeId() == kTypeButton && static_cast<Button*>(child.get())->Text == d.Answer) {
            d.Window->Click(child->AbsoluteX() + 30, child->AbsoluteY() + 12);
        }
    }
}

class MessageBoxTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        Driver() = DialogDriver{};
        Driver().Window = &window;
        SetPostFrameHandler(&DriveDialog);
    }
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
    for (const Case c : {Case{0, "OK", 0}, Case{1, "Yes", 1}, Case{1, "No", 2}, Case{2, "Ok", 0},
                         Case{2, "Cancel", 3}}) {
        EXPECT_EQ(Answer(c.button, "Question?", c.kind), c.result) << c.button;
    }
    EXPECT_EQ(Driver().Buttons, (std::vector<std::string>{"Ok", "Cancel"}));
    EXPECT_TRUE(screen->Children.empty());  // every box was destroyed
}

TEST_F(MessageBoxTest, ShortTextGivesA318PixelBoxAndLongTextWidensIt) {
    const Font* font = GetStyle().DefaultFont;
    ASSERT_NE(font, nullptr);
    const int h = font->Height;
    Answer("OK", "Hi", 0);
    EXPECT_EQ(Driver().Width, 318);
    EXPECT_EQ(Driver().Height, h + 88);
    EXPECT_EQ(Driver().X, (800 - 318) / 2);
    EXPECT_EQ(Driver().Y, (600 - h - 88) / 2);
    EXPECT_EQ(Driver().LabelText, "Hi");
    const std::string longText(60, 'x');
    Answer("OK", longText.c_str(), 0);
    EXPECT_EQ(Driver().Width, font->MeasureText(longText.c_str()) + 18);
}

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
    EXPECT_EQ(out.size(), 255u);
}

struct NestedRecord {
    int Result = -1;
    int Clicks = 0;
};
NestedRecord& Nested() {
    static NestedRecord record;
    return record;
}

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
    EXPECT_EQ(Nested().Clicks, 1);
    EXPECT_EQ(Nested().Result, 2);
    ASSERT_EQ(screen->Children.size(), 1u);
    EXPECT_EQ(screen->Children[0].get(), form);
    Pump(3);
    EXPECT_EQ(Nested().Clicks, 1);
}

void DestroyFormThenAsk(Control* c) {
    c->Parent->Destroy();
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
    EXPECT_TRUE(screen->Children.empty());
}

TEST_F(MessageBoxTest, ToolkitStoppingDuringTheBoxEndsIt) {
    Driver().Answer = "nothing to click";
    EXPECT_EQ(ShowMessage("Never answered", kMessageOk), kResultNotShown);
}

TEST(MessageBoxWithoutDisplay, EveryDialogReturns4) {
    std::string out = "same";
    EXPECT_EQ(ShowMessage("x", 0), 4);
    EXPECT_EQ(ShowMessage("x", 1), 4);
    EXPECT_EQ(InputBox("x", out), 4);
    EXPECT_EQ(out, "same");
}

}  // namespace
}  // namespace tarn
