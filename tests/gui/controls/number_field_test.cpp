// A number typed beside a slider, as a person types it.
#include "gui/controls/number_field.h"

#include <gtest/gtest.h>

#include "controls_fixture.h"
#include "gui/controls/button.h"
#include "gui/controls/control_state.h"
#include "gui/controls/form.h"
#include "gui/controls/scroll_bar.h"
#include "platform/window/window_message.h"

namespace tarn {
namespace {

using testing::ControlsTest;

// A slider from -10 to 255 that starts at 20, the number field tied to it, and a plain edit field
// that serves to take the focus away. The form counts the Enters that get as far as its own key
// handler.
class NumberFieldTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        form = CreateForm(screen, 50, 50, 500, 300);
        ASSERT_NE(form, nullptr);
        form->KeyDownHandler = [this](Control*, const KeyEvent& key) {
            if (key.Key == platform::kKeyEnter) ++formEnters;
            return key.Key == platform::kKeyEnter;
        };
        bar = CreateHScrollBar(form, 10, 40, 200, 20);
        ASSERT_NE(bar, nullptr);
        // The range is set first so that 20 lies inside it, and the bar is complete before the
        // field that shows its value is made.
        bar->SetMin(-10);
        bar->SetMax(255);
        bar->SetValue(20);
        field = CreateNumberField(form, 220, 40, 60, 24, bar);
        ASSERT_NE(field, nullptr);
        other = CreateEditField(form, 10, 80, 100, 24);
    }
    // Clicks the field, clears it and types text.
    void Retype(const std::string& text) {
        ClickOn(field);
        // Backspace removes what is before the caret, so End comes first; with "20" shown, two
        // backspaces empty the field.
        Key(platform::kKeyEnd);
        Type(std::string(field->Text.size(), '\b') + text);
    }
    // Enter as the keyboard sends it: the key, then its character.
    void Enter() {
        window.PressKey(platform::kKeyEnter);
        window.ReleaseKey(platform::kKeyEnter);
        Type("\r");
    }

    Form* form = nullptr;
    HScrollBar* bar = nullptr;
    NumberField* field = nullptr;
    EditField* other = nullptr;
    int formEnters = 0;
};

TEST_F(NumberFieldTest, ShowsTheSlidersValueAsItMoves) {
    EXPECT_EQ(field->Text, "20");
    ClickOn(bar->IncButton);
    EXPECT_EQ(bar->Value, 21);
    EXPECT_EQ(field->Text, "21");
}

TEST_F(NumberFieldTest, EnterMovesTheSliderAndASecondEnterReachesTheForm) {
    Retype("121");
    EXPECT_EQ(bar->Value, 20);  // typing alone moves nothing
    Enter();
    EXPECT_EQ(bar->Value, 121);
    EXPECT_EQ(formEnters, 0);
    // The first Enter was taken by the field; with nothing new typed this one goes on to the form.
    Enter();
    EXPECT_EQ(formEnters, 1);
}

TEST_F(NumberFieldTest, NumbersOutsideTheRangeAreClampedAndShownClamped) {
    struct Case {
        const char* Typed;
        int Value;
        const char* Shown;
    };
    // The cases share one bar, so each starts from the value the one before left: "-" starts from
    // -10, "7-" and "" from 0, and all three end where they began. The long number is beyond 64
    // bits.
    const Case cases[] = {
        {"255", 255, "255"}, {"256", 255, "255"}, {"99999999999999999999999", 255, "255"},
        {"-10", -10, "-10"}, {"-11", -10, "-10"}, {"-", -10, "-10"},
        {"0", 0, "0"},       {"7-", 0, "0"},      {"", 0, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Typed);
        Retype(c.Typed);
        ClickOn(other);  // leaving the field
        EXPECT_EQ(bar->Value, c.Value);
        EXPECT_EQ(field->Text, c.Shown);
    }
}

TEST_F(NumberFieldTest, TabLeavesWithTheNumberAndOnlyDigitsAreTaken) {
    // The letters are dropped and typing goes on, so the text is not cut off at the first of them.
    Retype("4a2b");
    EXPECT_EQ(field->Text, "42");
    window.PressKey(platform::kKeyTab);
    window.ReleaseKey(platform::kKeyTab);
    Type("\t");
    EXPECT_EQ(GetFocus(), other);
    EXPECT_EQ(bar->Value, 42);
}

}  // namespace
}  // namespace tarn
