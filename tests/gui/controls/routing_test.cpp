/*
 * Sends mouse, keyboard and focus changes to a small screen of overlapping forms and checks which
 * control gets them, in what order and in whose coordinates; drawing, surface loss and style
 * start-up values are checked as well. The handlers write lines such as "click:2" or
 * "move:2@10,10" to one shared log, where the number after the first colon is the control's Tag
 * and the position is local to it. A typical test sets a known focus, clears the log, sends input
 * and compares what was logged. Input sent straight through window needs a Pump() before its
 * effects are checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls_fixture.h"
#include "event_log.h"
#include "gui/controls/button.h"
#include "gui/controls/control_state.h"
#include "gui/controls/edit_field.h"
#include "gui/controls/form.h"
#include "gui/controls/label.h"
#include "gui/controls/panel.h"
#include "gui/controls/screen.h"
#include "gui/controls/text_area.h"
#include "gui/core/style.h"

namespace tarn {
namespace {

using testing::ControlsTest;
using testing::CountEvents;
using testing::Events;

// The button covers columns 120 to 199 and rows 140 to 164 of the screen (100 + 20 and 100 + 40),
// which the fixed coordinates in the tests rely on. Only the button is set to log everything; the
// form logs what a test asks for.
class RoutingTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        // The log outlives a test, so lines left by the one before have to go.
        Events().clear();
        form = CreateForm(screen, 100, 100, 300, 200);
        ASSERT_NE(form, nullptr);
        form->Tag = 1;
        button = CreateButton(form, 20, 40, 80, 25);
        ASSERT_NE(button, nullptr);
        button->Tag = 2;
        testing::LogEverything(button);
    }
    Form* form = nullptr;
    Button* button = nullptr;
};

TEST_F(RoutingTest, ClickThroughALabelReachesTheButtonBelow) {
    // Covers columns 110 to 229 and rows 135 to 174 and was made after the button, so it lies
    // above it at the point clicked.
    Label* label = CreateLabel(form, 10, 35, 120, 40);
    ASSERT_NE(label, nullptr);
    label->Tag = 3;
    testing::LogEverything(label);
    Click(140, 152);  // inside the label and the button
    EXPECT_EQ(CountEvents("click:2"), 1);
    EXPECT_EQ(CountEvents("click:3"), 0);
    EXPECT_EQ(GetFocus(), button);
}

TEST_F(RoutingTest, PressAndReleaseOnTheButtonIsAClickUpToItsLastRow) {
    // The button covers screen rows 140..164.
    struct Case {
        int releaseY;
        int clicks;
    };
    for (const Case c : {Case{150, 1}, Case{164, 1}, Case{165, 0}}) {
        Events().clear();
        Press(140, 150);
        Release(140, c.releaseY);
        EXPECT_EQ(CountEvents("click:2"), c.clicks) << c.releaseY;
    }
    // Pressed, dragged away and released outside: no click.
    Events().clear();
    Press(140, 150);
    MoveTo(300, 300);
    Release(300, 300);
    EXPECT_EQ(CountEvents("click:2"), 0);
    // 300 - 120 = 180 and 300 - 140 = 160: the position is relative to the button even when
    // outside it.
    EXPECT_EQ(CountEvents("up:2:0@180,160"), 1);  // the release still reaches it, local
}

TEST_F(RoutingTest, MovesWithTheLeftButtonHeldGoToTheFocusInItsCoordinates) {
    Press(130, 150);
    // Drops the lines of the press, so that the log holds only the moves. Local positions may be
    // negative or beyond the size: 700 - 120 = 580, 20 - 140 = -120.
    Events().clear();
    MoveTo(700, 20);
    MoveTo(0, 599);
    EXPECT_EQ(Events(), (std::vector<std::string>{"move:2@580,-120", "move:2@-120,459"}));
    Release(0, 599);
    Events().clear();
    MoveTo(130, 150);  // without a button: routed to what lies under the pointer
    EXPECT_EQ(Events(), (std::vector<std::string>{"move:2@10,10"}));
}

TEST_F(RoutingTest, ModalFormSwallowsEverythingOutsideIt) {
    Form* modal = CreateForm(screen, 500, 300, 200, 100);
    ASSERT_NE(modal, nullptr);
    modal->SetModal(true);
    Control* focusBefore = GetFocus();
    ASSERT_EQ(focusBefore, modal);
    Events().clear();
    Click(140, 150);  // the button under the modal form's level
    MoveTo(130, 150);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(GetFocus(), modal);
    Click(20, 20);  // bare screen
    EXPECT_EQ(GetFocus(), modal);
}

TEST_F(RoutingTest, FormCreatedUnderAModalFormGoesBelowIt) {
    Form* modal = CreateForm(screen, 500, 300, 200, 100);
    modal->SetModal(true);
    Form* later = CreateForm(screen, 10, 10, 100, 100);
    ASSERT_NE(later, nullptr);
    ASSERT_GE(screen->Children().size(), 3u);
    // The last child is the topmost. The order is form, later, modal; the panel then goes in at
    // index 2 of 4.
    EXPECT_EQ(screen->Children().back().get(), modal);
    EXPECT_EQ(screen->Children()[screen->Children().size() - 2].get(), later);
    // A plain control also goes below a form that is on top.
    Panel* panel = CreatePanel(screen, 0, 0, 10, 10, true);
    EXPECT_EQ(screen->Children().back().get(), modal);
    EXPECT_EQ(screen->IndexOfChild(panel), static_cast<int>(screen->Children().size()) - 2);
}

TEST_F(RoutingTest, DisabledControlSwallowsTheClick) {
    Panel* cover = CreatePanel(form, 10, 30, 200, 100, true);
    ASSERT_NE(cover, nullptr);
    cover->Tag = 5;
    testing::LogEverything(cover);
    // The cover is above the button; disable the cover.
    cover->SetEnabled(false);
    // The focus starts away from the button, so that a press leaking through the cover would show
    // as a change of focus.
    SetFocus(form);
    Events().clear();
    Click(140, 150);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(GetFocus(), form);
    // Even with the button focused beneath it, the swallowed press clicks nothing.
    SetFocus(button);
    Events().clear();
    Click(140, 150);
    EXPECT_EQ(CountEvents("click:2"), 0);
    EXPECT_EQ(GetFocus(), button);
}

TEST_F(RoutingTest, FocusMovesBetweenButtonsWithoutTouchingTheForm) {
    Button* other = CreateButton(form, 120, 40, 80, 25);
    other->Tag = 7;
    testing::LogEverything(other);
    form->BlurHandler = &testing::LogBlur;
    form->FocusHandler = &testing::LogFocus;
    ClickOn(button);
    Events().clear();
    SetFocus(other);
    // Both buttons have the same parent, so the form hears nothing; had the focus left the form
    // too, "blur:1" would appear as it does below.
    EXPECT_EQ(Events(), (std::vector<std::string>{"blur:2", "focus:7"}));
    Events().clear();
    SetFocus(nullptr);  // everything up the chain is blurred
    EXPECT_EQ(Events(), (std::vector<std::string>{"blur:7", "blur:1"}));
}

TEST_F(RoutingTest, FocusingInsideABackgroundFormRaisesIt) {
    Form* front = CreateForm(screen, 150, 150, 200, 200);
    ASSERT_EQ(screen->Children().back().get(), front);
    SetFocus(button);
    EXPECT_EQ(screen->Children().back().get(), form);
}

TEST_F(RoutingTest, HidingTheFocusedControlBlursItOnce) {
    ClickOn(button);
    Events().clear();
    button->SetVisible(false);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(Events(), (std::vector<std::string>{"blur:2"}));
    button->SetVisible(true);
    // Still the one blur: the log was not cleared, and showing the button again logs nothing more.
    EXPECT_EQ(Events().size(), 1u);
}

TEST_F(RoutingTest, ClickOnBareScreenFocusesTheScreen) {
    ClickOn(button);
    Events().clear();
    // This point is outside the form, which ends at column 399 and row 299. With no modal form up,
    // the screen itself may take the focus.
    Click(700, 500);
    EXPECT_EQ(GetFocus(), screen);
    EXPECT_EQ(CountEvents("blur:2"), 1);
}

class TabRecordingForm : public Form {
public:
    // Does not call the base class, so characters are recorded instead of handled, and the vector
    // shows exactly what reached the form.
    void OnChar(const KeyEvent& character) override { chars.push_back(character.Key); }
    std::vector<int> chars;
};

TEST_F(RoutingTest, TabCyclesTabStopsSkippingDisabledAndHidden) {
    Button* b2 = CreateButton(form, 20, 70, 80, 25);
    Button* b3 = CreateButton(form, 20, 100, 80, 25);
    Button* b4 = CreateButton(form, 20, 130, 80, 25);
    Label* label = CreateLabel(form, 120, 70, 80, 25);  // not a Tab stop
    (void)label;
    b2->SetEnabled(false);
    b4->SetVisible(false);
    // Starting from the form, the order is that of creation: button, then b3, since b2 is disabled
    // and b4 hidden.
    SetFocus(form);
    Type("\t");
    EXPECT_EQ(GetFocus(), button);
    Type("\t");
    EXPECT_EQ(GetFocus(), b3);
    Type("\t");
    EXPECT_EQ(GetFocus(), button);  // wrapped round
    Events().clear();
    // Goes from button to b3; button would log its blur, so an empty log shows that Tab calls no
    // blur handler.
    Type("\t");
    EXPECT_TRUE(Events().empty());  // Tab moves quietly
}

TEST_F(RoutingTest, FormWithoutTabStopsKeepsTheFocusAndGetsTheTab) {
    auto* lonely = BuildControl<TabRecordingForm>(
        [&](TabRecordingForm* f) { return f->Create(screen, 400, 50, 100, 100); });
    ASSERT_NE(lonely, nullptr);
    ASSERT_EQ(GetFocus(), lonely);
    // With no stop to go to, the Tab (9) is handed to the form just like the 'A'.
    Type("\tA");
    EXPECT_EQ(GetFocus(), lonely);
    EXPECT_EQ(lonely->chars, (std::vector<int>{9, 'A'}));
    window.TypeChar(200);  // above 128: dropped
    Pump();
    EXPECT_EQ(lonely->chars.size(), 2u);
}

TEST_F(RoutingTest, DraggingAFormByItsTitleMovesItInsideThePointerConfinement) {
    Press(150, 110);  // title bar
    ASSERT_TRUE(form->Dragging);
    ASSERT_TRUE(window.Confinement().has_value());
    EXPECT_EQ(window.Confinement()->Width, 800);
    // The form moves by the pointer's distance from the press: 180 - 150 = 30 gives X 100 + 30 =
    // 130, and 200 - 150 = 50 then gives 150.
    MoveTo(180, 130);
    EXPECT_EQ(form->X, 130);
    EXPECT_EQ(form->Y, 120);
    MoveTo(200, 125);
    EXPECT_EQ(form->X, 150);
    EXPECT_EQ(form->Y, 115);
    Release(200, 125);
    EXPECT_FALSE(form->Dragging);
    EXPECT_FALSE(window.Confinement().has_value());
}

void DestroyOwnForm(Control* c) {
    // Logs first, because c is destroyed along with its parent.
    testing::LogClick(c);
    c->Parent()->Destroy();
}

TEST_F(RoutingTest, HandlerThatDestroysItsOwnFormDuringAClick) {
    // Replaces the logging handler, which is why DestroyOwnForm logs the click itself.
    button->ClickHandler = &DestroyOwnForm;
    form->CloseHandler = &testing::LogClose;
    ClickOn(button);
    EXPECT_EQ(CountEvents("click:2"), 1);
    EXPECT_EQ(CountEvents("close:1"), 1);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(screen->Children().size(), 0u);
    Click(140, 150);  // nothing left there
    Pump(2);
}

void DestroySelfOnDown(Control* c, const MouseEvent&) {
    c->Destroy();
}
void DestroyParentOnFocus(Control* c) {
    // The Screen is the root, so a grandparent shows that the parent is a control below it and can
    // be destroyed.
    if (c->Parent() && c->Parent()->Parent()) c->Parent()->Destroy();
}

TEST_F(RoutingTest, HandlersDestroyingControlsWhileRoutingRunsAreSafe) {
    button->MouseDownHandler = &DestroySelfOnDown;
    // The press destroys the button, so the release arrives with its target gone.
    Press(140, 150);
    Release(140, 150);
    EXPECT_EQ(form->IndexOfChild(button), -1);
    Button* b2 = CreateButton(form, 20, 40, 80, 25);
    b2->FocusHandler = &DestroyParentOnFocus;  // destroys the form while it is being focused
    Click(140, 150);
    EXPECT_TRUE(screen->Children().empty());
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(RoutingTest, DoubleClickGoesToTheFocus) {
    ClickOn(button);
    window.DoubleClick(CentreX(button), CentreY(button));
    window.ReleaseButton(0, CentreX(button), CentreY(button));
    Pump();
    EXPECT_EQ(CountEvents("double:2"), 1);
    // One click comes from ClickOn and one from the release after the double click.
    EXPECT_EQ(CountEvents("click:2"), 2);  // each release of the pair clicks
}

TEST_F(RoutingTest, DestroyClearsTheFocusAndTheScreenCannotBeDestroyed) {
    ClickOn(button);
    form->Destroy();
    EXPECT_EQ(GetFocus(), nullptr);
    screen->Destroy();
    EXPECT_EQ(GetScreen(), screen);
    EXPECT_TRUE(screen->Children().empty());
}

TEST_F(RoutingTest, ResizeOfAFixedSizeControlFails) {
    button->Flags |= kControlFixedSize;
    EXPECT_FALSE(button->Resize(10, 10));
    EXPECT_EQ(button->Width, 80);
    button->Flags &= ~kControlFixedSize;
    EXPECT_TRUE(button->Resize(10, 12));
    EXPECT_EQ(button->Height, 12);
    EXPECT_TRUE(form->Resize(400, 300));
    // The title follows the form's width, less 4: 400 - 4 = 396.
    EXPECT_EQ(form->TitleLabel->Width, 396);
}

TEST_F(RoutingTest, FormsAreComposedFromTheirOwnPixels) {
    Pump();
    // Forms and the screen tile the grey default fill (no textures set).
    const uint32_t inside = Rgb(250, 250);
    EXPECT_TRUE(form->Dirty == false);
    // Colours are given with red in the low byte, so 0x000000FF is read back from the screen as
    // 0xFF0000. Background is cleared so that the fill colour shows.
    form->SetFillColour(ConvertColour(0x000000FF));
    form->Background = nullptr;
    Pump();
    EXPECT_EQ(Rgb(250, 250), 0xFF0000u) << std::hex << inside;
    form->SetVisible(false);
    Pump();
    EXPECT_NE(Rgb(250, 250), 0xFF0000u);
    form->SetVisible(true);
    form->SetTransparent(true);
    form->SetFillColour(ConvertColour(0));  // black is the colour key
    screen->FillColour = ConvertColour(0x0000FF00);
    screen->Background = nullptr;
    // The screen's fields were written directly, so the redraw is asked for by hand.
    screen->Invalidate();
    Pump();
    EXPECT_EQ(Rgb(250, 250), 0x00FF00u);
}

}  // namespace
}  // namespace tarn

namespace tarn {
namespace {

void PaintBlackLeftHalf(Control* c) {
    c->FillRect(0, 0, c->Width / 2, c->Height, 0);
}

TEST_F(RoutingTest, TransparentControlTakesClicksOnlyWhereItIsNotBlack) {
    Panel* glass = CreatePanel(form, 20, 40, 80, 25, true);  // exactly over the button
    ASSERT_NE(glass, nullptr);
    glass->Tag = 9;
    testing::LogEverything(glass);
    glass->SetTransparent(true);
    glass->SetPaintHandler(&PaintBlackLeftHalf);
    SetFocus(form);
    // The hit test depends on drawn pixels, so the panel has to be painted before the clicks. Its
    // columns 0 to 39 are black: 130 - 120 = 10 falls among them, 190 - 120 = 70 does not.
    Pump();
    Click(130, 150);  // black half: through to the button
    EXPECT_EQ(CountEvents("click:2"), 1);
    EXPECT_EQ(GetFocus(), button);
    Events().clear();
    Click(190, 150);  // grey half: taken by the glass, which does nothing with it
    EXPECT_EQ(CountEvents("click:2"), 0);  // the release alone is no click
    EXPECT_EQ(CountEvents("down:9:0@70,10"), 0);
    EXPECT_EQ(GetFocus(), button);
}

TEST_F(RoutingTest, LostSurfacesAreRestoredAndTheTreeRedrawn) {
    form->SetFillColour(ConvertColour(0x000000FF));
    form->Background = nullptr;
    Pump();
    ASSERT_EQ(Rgb(250, 250), 0xFF0000u);
    window.SimulateSurfaceLoss();
    // Nothing in the test invalidates the form after the loss, so the red can return only if the
    // loss itself leads to a redraw.
    Pump(2);
    EXPECT_EQ(Rgb(250, 250), 0xFF0000u);
    EXPECT_FALSE(GetDisplay().FatalPending);
}

}  // namespace
}  // namespace tarn

namespace tarn {
namespace {

TEST_F(RoutingTest, StyleStartUpValuesAndWhatControlsTakeFromThem) {
    const Style& style = GetStyle();
    const Display& display = GetDisplay();
    EXPECT_EQ(style.DefaultFont, display.SystemFont);
    EXPECT_EQ(style.ControlBackground, nullptr);
    EXPECT_EQ(style.TitleFont, nullptr);
    EXPECT_EQ(style.TitleBackground, nullptr);
    EXPECT_EQ(style.FormBackground, nullptr);
    EXPECT_EQ(style.EditFont, nullptr);
    struct Case {
        uint32_t pixel, colour;
    };
    for (const Case c :
         {Case{style.ControlFillColour, 0x00C0C0C0}, Case{style.TextColour, 0},
          Case{style.TextBackColour, 0x007F7F7F}, Case{style.TitleTextColour, 0x00FFFFFF},
          Case{style.TitleFillColour, 0x00C00000}, Case{style.FormFillColour, 0x00C0C0C0},
          Case{style.EditTextColour, 0}, Case{style.EditSelectionColour, 0x007F0000},
          Case{style.EditFillColour, 0x00FFFFFF}}) {
        // The expected colours pass through ConvertColour too, so the check does not depend on the
        // display's pixel format. With red lowest, 0x00C00000 is a blue of 192.
        EXPECT_EQ(c.pixel, ConvertColour(c.colour)) << std::hex << c.colour;
    }
    EXPECT_EQ(button->FillColour, style.ControlFillColour);
    EXPECT_EQ(button->Font, style.DefaultFont);
    EXPECT_EQ(form->FillColour, style.FormFillColour);
    EXPECT_EQ(form->TitleLabel->FillColour, style.TitleFillColour);
    EXPECT_EQ(form->TitleLabel->TextColour, style.TitleTextColour);
    EXPECT_EQ(form->TitleLabel->Alignment, kAlignCentre);
    EXPECT_EQ(form->Flags, 6u);
    EXPECT_EQ(button->Flags, 12u);
    EXPECT_EQ(screen->TypeId(), 25);
    EXPECT_EQ(screen->Width, 800);
    EXPECT_EQ(screen->Height, 600);
}

}  // namespace
}  // namespace tarn

namespace tarn {
namespace {

// Uses the bare fixture: each test builds its own forms and watches a text or a local list, not
// the event log.
class KeyHandlerTest : public testing::ControlsTest {};

// The platform sends the character 13 after the Enter key; a form whose key
// handler took Enter (and closed) must not pass it on to whatever holds the
// focus afterwards, while an Enter nobody takes still types a line break.
TEST_F(KeyHandlerTest, TheCharacterOfATakenKeyNeverReachesTheNextFocus) {
    Form* editorForm = CreateForm(screen, 20, 20, 300, 200);
    ASSERT_NE(editorForm, nullptr);
    TextArea* area = CreateTextArea(editorForm, 10, 30, 280, 150, false);
    ASSERT_NE(area, nullptr);
    Form* dialog = CreateForm(screen, 100, 100, 200, 100);
    ASSERT_NE(dialog, nullptr);
    Button* ok = CreateButton(dialog, 20, 40, 80, 25);
    ASSERT_NE(ok, nullptr);
    ControlRef<TextArea> areaRef(area);
    dialog->KeyDownHandler = [areaRef](Control* control, const KeyEvent& key) {
        if (key.Key != platform::kKeyEnter) return false;
        // Climbs from whatever control it is given, so it works for the form itself and for a
        // child alike.
        Control* form = control;
        while (!form->IsForm()) form = form->Parent();
        form->Destroy();
        SetFocus(areaRef.Get());  // the focus goes back to the editor's text area
        return true;
    };
    SetFocus(ok);
    window.PressKey(platform::kKeyEnter);
    // Sent before the key is released and with no Pump between: when it is routed the focus has
    // moved to the text area, whose text must stay empty.
    window.TypeChar(13);
    window.ReleaseKey(platform::kKeyEnter);
    Pump();
    EXPECT_EQ(screen->Children().size(), 1u);
    ASSERT_EQ(GetFocus(), area);
    EXPECT_EQ(area->Text, "");
    // The next Enter is the text area's own: a line break.
    window.PressKey(platform::kKeyEnter);
    // No handler takes this Enter, so its character arrives as '\r'; the dropping above held for
    // one character and does not linger.
    window.TypeChar(13);
    window.TypeChar('x');
    Pump();
    EXPECT_EQ(area->Text, "\rx");
}

TEST_F(KeyHandlerTest, HandlersAreOfferedTheKeyFromTheFocusOutwards) {
    Form* form = CreateForm(screen, 20, 20, 300, 200);
    ASSERT_NE(form, nullptr);
    EditField* field = CreateEditField(form, 10, 30, 200, 24);
    ASSERT_NE(field, nullptr);
    std::vector<std::string> offered;
    field->KeyDownHandler = [&](Control*, const KeyEvent& key) {
        offered.push_back("field " + std::to_string(key.Key));
        // Returning true takes the key and ends the offers, so the form hears of 'B' (66) but not
        // of 'A' (65).
        return key.Key == 'A';
    };
    form->KeyDownHandler = [&](Control*, const KeyEvent& key) {
        offered.push_back("form " + std::to_string(key.Key));
        return false;
    };
    SetFocus(field);
    Key('A');
    Key('B');
    EXPECT_EQ(offered, (std::vector<std::string>{"field 65", "field 66", "form 66"}));
}

}  // namespace
}  // namespace tarn
