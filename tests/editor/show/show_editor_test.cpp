// The show editor as a designer uses it: the cast rows, actions placed,
// moved, edited and deleted on the timeline, the two dialogs, and undo.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "database/game_database.h"
#include "editor/editors/show/show_timing.h"
#include "gui/controls/button.h"
#include "gui/controls/combo_box.h"
#include "gui/controls/control_state.h"
#include "gui/controls/edit_field.h"
#include "gui/controls/form.h"
#include "gui/controls/list_box.h"
#include "gui/controls/panel.h"
#include "gui/controls/scroll_bar.h"
#include "gui/controls/text_area.h"
#include "labelled_fields.h"
#include "show_editor_fixture.h"

namespace tarn {
namespace {

using test::Describe;
using test::FieldBeside;
using test::ShowEditorTest;
using testing::ElementsAre;

constexpr const char* kActionDialog = CastActionDialog::kCaption;
constexpr const char* kMemberDialog = CastMemberDialog::kCaption;

// Timeline x of a time at zoom 10 and scroll 0.
constexpr int X(int time) {
    // The time area starts at x 105, right of the member names, and a pixel stands for 100 ms.
    // X(1200) is 117; the division drops anything finer, so X(1250) is 117 too.
    return 105 + time / 100;
}
constexpr int RowY(int row) {
    // The middle of a row 20 pixels high, so RowY(1) is 30. Rows count from the first one in view,
    // which differs from the cast index once the rows are scrolled.
    return row * 20 + 10;
}

// Builds a member without the dialogs, for shows that exist before the editor opens. The kinds
// used here are 1 for an image, 2 for text and 3 for a light; the actions are given in order of
// time.
CastMember Member(const std::string& name, std::uint8_t kind,
                  std::vector<CastAction> actions = {}) {
    CastMember member;
    member.Name = name;
    member.CastKind = kind;
    member.Actions = std::move(actions);
    return member;
}

TEST_F(ShowEditorTest, FormTimelineAndScrollBars) {
    Start();
    AddShow();
    ThenOpenShow();
    Then("look at the form", [this] {
        Form* form = EditorForm();
        EXPECT_EQ(form->Width, 751);
        EXPECT_EQ(form->Height, 271);
        EXPECT_FALSE(form->Modal);
        for (const char* caption :
             {"Add Cast", "Remove Cast", "Edit Cast", "Up", "Down", "Play", "Close", "+", "-"})
            EXPECT_NE(test::ButtonNamed(form, caption), nullptr) << caption;
        const ShowEditor* show = Editor();
        EXPECT_EQ(show->TimelinePanel()->Width, 725);
        EXPECT_EQ(show->TimelinePanel()->Height, 140);
        // The time scroll bar covers the panel without the name column: 725 - 105 = 620.
        EXPECT_EQ(show->TimeScroll()->Width, 620);
        EXPECT_EQ(show->TimeScroll()->AbsoluteX(), show->TimelinePanel()->AbsoluteX() + 105);
        EXPECT_EQ(show->TimeScroll()->Max, 60000);
        // Seven rows of 20 pixels fit the height of 140, so a page is 7 and a show with a single
        // row has nothing to scroll.
        EXPECT_EQ(show->RowScroll()->Max, 0);
        EXPECT_EQ(show->RowScroll()->PageStep, 7);
        EXPECT_EQ(show->Timeline().Zoom(), 10);
        EXPECT_FALSE(show->SelectedRow());
        return true;
    });
    ThenPress("Play");
    ThenPress("Close");
    Then("closed", [this] { return EditorForm() == nullptr; });
    Play();
    // A new show already holds the system member, which is why members added by the other tests
    // begin at index 1.
    EXPECT_THAT(Describe(Show()), ElementsAre("SYSTEM 0"));
}

TEST_F(ShowEditorTest, APressAtX205WithZoom10IsTime10000) {
    Start();
    AddShow();
    ThenOpenShow();
    // Marks the database saved after the editor has opened, so the unsaved state expected at the
    // end can come just from the action placed below.
    Then("nothing unsaved yet", [this] {
        Database().MarkSaved();
        return true;
    });
    ThenDoubleClickTimeline(205, RowY(0));
    Then("the action dialog shows the new action", [this] {
        Form* dialog = DialogTitled(kActionDialog);
        if (dialog == nullptr) return false;
        EXPECT_EQ(dialog->Width, 425);
        EXPECT_EQ(dialog->Height, 215);
        // x 205 lies 100 pixels into the time area, and 100 pixels of 100 ms give 10000. The
        // length of 500 is what a newly placed action starts with.
        EXPECT_EQ(FieldBeside(dialog, "Time:")->Text, "10000");
        EXPECT_EQ(FieldBeside(dialog, "Length:")->Text, "500");
        const ComboBox* type = ComboBeside(dialog, "Type:");
        // "Show" is not offered to the system member: the first entry is chosen.
        EXPECT_EQ(type->EditPart->Text, "Fadein");
        EXPECT_THAT(test::Designer::Rows(type->List()),
                    ElementsAre("Fadein", "Fadeout", "Play Wav", "Play Midi", "Stop Wavs",
                                "Stop Midis", "Stop"));
        return true;
    });
    ThenChooseInDialog(kActionDialog, "Type:", "Stop");
    ThenPressInDialog(kActionDialog, "Ok");
    Then("the editor is back", [this] { return designer.Dialogue() == nullptr; });
    Play();
    // The stored type is not the index in the list. "Stop" is entry 6 for the system member but
    // type 9, because this list begins with "Fadein", which is type 3.
    EXPECT_THAT(Describe(Show()), ElementsAre("SYSTEM 0 [9 10000 500]"));
    EXPECT_TRUE(Database().HasUnsavedChanges());
}

struct AddCase {
    const char* Name;
    const char* Time;
    const char* Length;
    const char* Result;  // the member's actions afterwards
    bool Refused;
};

// Joins the editor fixture with a parameter, so each case runs on a fresh editor and show.
class ShowAdding : public ShowEditorTest, public testing::WithParamInterface<AddCase> {};

TEST_P(ShowAdding, OverlapsAreRefusedAndTouchingActionsFit) {
    const AddCase& c = GetParam();
    Start();
    AddShow().Cast.push_back(Member("LOGO", 1, {{0, 1000, 500}}));
    ThenOpenShow();
    // x 405 is a free place on the row for all the cases. The action under test gets its time from
    // the dialog, so the overlap is decided by the typed values when "Ok" is pressed.
    ThenAddAction(X(30000), 1, c.Time, c.Length);
    if (c.Refused) ThenAnswerOk("Error adding action - action would overlap existing actions!");
    // Catches a message that a case did not expect: it would stay open, and this step would not
    // pass.
    Then("no dialog left", [this] { return designer.Dialogue() == nullptr; });
    Play();
    // Index 1 is LOGO, behind the system member. A refused action must leave the existing one as
    // it was.
    EXPECT_EQ(Describe(Show())[1], std::string("LOGO 1 ") + c.Result);
}

// An end may equal the next start: the action from 1000 to 1500 admits a start at 1500 but not at
// 1499, and 0 with length 1000 fits in front. In "corrected", -50 becomes 0 and the length 3
// becomes 10. In "limited_start", the start becomes 4294967295 - 500 = 4294966795.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShowAdding,
    testing::Values(AddCase{"touching", "1500", "100", "[0 1000 500] [0 1500 100]", false},
                    AddCase{"one_early", "1499", "100", "[0 1000 500]", true},
                    AddCase{"equal_start", "1000", "10", "[0 1000 500]", true},
                    AddCase{"before", "0", "1000", "[0 0 1000] [0 1000 500]", false},
                    AddCase{"corrected", "-50", "3", "[0 0 10] [0 1000 500]", false},
                    // Change of the rules: the start is limited so the action ends by 2^32 - 1.
                    AddCase{"limited_start", "99999999999", "500",
                            "[0 1000 500] [0 4294966795 500]", false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ShowEditorTest, AnEditThatWouldOverlapIsResetAndTheSelectionFollowsAnEdit) {
    Start();
    AddShow().Cast.push_back(Member("LOGO", 1, {{0, 1000, 500}, {1, 3000, 500}}));
    ThenOpenShow();
    // Running into the second action: time and length come back, the type stays.
    ThenDoubleClickTimeline(X(1200), RowY(1));
    // 1000 + 2500 = 3500 runs past the second action's start at 3000. The type is changed in the
    // same visit to the dialog, to show that the reset leaves it alone.
    ThenEnterInDialog(kActionDialog, "Length:", "2500");
    ThenChooseInDialog(kActionDialog, "Type:", "Move");
    ThenPressInDialog(kActionDialog, "Ok");
    ThenAnswerOk(
        "That action would cause actions to overlap!  The time and length have been reset to their "
        "previous values.");
    Then("reset", [this] {
        EXPECT_EQ(Describe(Show())[1], "LOGO 1 [2 1000 500] [1 3000 500]");
        return designer.Dialogue() == nullptr;
    });
    // Moved behind the second action, the edited action stays selected...
    ThenDoubleClickTimeline(X(1200), RowY(1));
    // A start at 5000 puts the edited action behind the one at 3000. The actions are kept in order
    // of time, so its index changes from 0 to 1 and the selection has to change with it.
    ThenEnterInDialog(kActionDialog, "Time:", "5000");
    ThenPressInDialog(kActionDialog, "Ok");
    Then("selected where it now stands", [this] {
        if (designer.Dialogue() != nullptr) return false;
        EXPECT_EQ(Editor()->SelectedRow(), 1u);
        EXPECT_EQ(Editor()->SelectedAction(), 1u);
        return true;
    });
    Play();
    EXPECT_EQ(Describe(Show())[1], "LOGO 1 [1 3000 500] [2 5000 500]");
}

TEST_F(ShowEditorTest, RightClicksDeleteInsideABarAndOnItsExactEnd) {
    Start();
    AddShow().Cast.push_back(Member("LOGO", 1, {{0, 1000, 500}, {1, 3000, 500}, {2, 6000, 500}}));
    ThenOpenShow();
    // Time 1200 lies inside the first bar, from 1000 to 1500. The deletion shifts the indexes of
    // the other actions, so the next click has to find its bar by time again.
    ThenPressTimeline(X(1200), RowY(1), 1);
    // The exact end of the action from 3000 to 3500 (x 140) hits it.
    ThenPressTimeline(X(3500), RowY(1), 1);
    // Just past an end is no hit.
    ThenPressTimeline(X(6600), RowY(1), 1);
    Play();
    EXPECT_EQ(Describe(Show())[1], "LOGO 1 [2 6000 500]");
}

TEST_F(ShowEditorTest, DraggingMovesAnActionStopsAtZeroAndRefusesOverlaps) {
    Start();
    AddShow().Cast.push_back(Member("LOGO", 1, {{0, 1000, 500}, {1, 3000, 500}}));
    ThenOpenShow();
    // 10 pixels right is one second later.
    ThenDrag(X(1200), RowY(1), {X(1200) + 5, X(1200) + 10});
    Then("moved", [this] {
        EXPECT_EQ(Describe(Show())[1], "LOGO 1 [0 2000 500] [1 3000 500]");
        return true;
    });
    // Onto the second action: refused, the action stays.
    ThenDrag(X(2200), RowY(1), {X(2200) + 6});
    Then("refused", [this] {
        EXPECT_EQ(Describe(Show())[1], "LOGO 1 [0 2000 500] [1 3000 500]");
        return true;
    });
    // Far left, past the start of the time area: time 0.
    ThenDrag(X(2200), RowY(1), {60, 2});
    Then("at zero", [this] {
        EXPECT_EQ(Describe(Show())[1], "LOGO 1 [0 0 500] [1 3000 500]");
        return true;
    });
    // Past the other action to the right: the order follows.
    ThenDrag(X(200), RowY(1), {X(200) + 50});
    Play();
    EXPECT_EQ(Describe(Show())[1], "LOGO 1 [1 3000 500] [0 5000 500]");
    // The dragged action is now second in time, and the selection has followed it from index 0 to
    // 1.
    EXPECT_EQ(Editor()->SelectedAction(), 1u);
}

TEST_F(ShowEditorTest, ZoomStopsAtOneAndAThousand) {
    Start();
    AddShow();
    ThenOpenShow();
    // Two presses already reach 1000, as the ruler test relies on, so the third must change
    // nothing. The step after the loop waits for exactly 1000 and would not pass on a larger zoom.
    for (int i = 0; i < 3; ++i) ThenPress("+");
    Then("at 1000", [this] { return Editor()->Timeline().Zoom() == 1000; });
    for (int i = 0; i < 4; ++i) ThenPress("-");
    Then("at 1", [this] { return Editor()->Timeline().Zoom() == 1; });
    // One more press at the lower limit must leave the zoom at 1 and not take it to 0.
    ThenPress("-");
    Play();
    EXPECT_EQ(Editor()->Timeline().Zoom(), 1);
}

// Whether the presented pixel is black.
bool Black(const test::ScriptedWindow<platform::HeadlessWindow>& window, int x, int y) {
    return window.PresentedRgb(x, y) == 0;
}

TEST_F(ShowEditorTest, TheRulerAtZoom1000) {
    Start();
    AddShow();
    ThenOpenShow();
    for (int i = 0; i < 2; ++i) ThenPress("+");
    Then("the ruler shows", [this] {
        if (Editor()->Timeline().Zoom() != 1000) return false;
        const Panel* ruler = Editor()->Ruler();
        const int left = ruler->AbsoluteX();
        const int top = ruler->AbsoluteY();
        // Tick length under time t (x = 105 + t / 10 ms): 20 at seconds, 10
        // at tenths, 5 at hundredths.
        auto tickLength = [&](int x) {
            // Counts black pixels downwards from the top of the ruler. The limit of 25 lies above
            // the longest tick of 20, so a column that is too long gives a wrong number instead of
            // a search without end.
            int length = 0;
            while (length < 25 && Black(window, left + x, top + length)) ++length;
            return length;
        };
        // x 105 is time 0 and counts as a full second, 205 is the first tenth, and 115, 195 and
        // 715 are hundredths. 110 falls between two ticks and must be blank.
        EXPECT_EQ(tickLength(105), 20);
        EXPECT_EQ(tickLength(205), 10);
        EXPECT_EQ(tickLength(115), 5);
        EXPECT_EQ(tickLength(195), 5);
        EXPECT_EQ(tickLength(715), 5);
        EXPECT_EQ(tickLength(110), 0);
        // Labels: the seconds a row below the tenths.
        auto inked = [&](int x, int y0, int y1) {
            for (int y = y0; y < y1; ++y) {
                // Looks 8 pixels to either side, which stays short of the neighbouring ticks 10
                // pixels away. The middle column is skipped because the tick itself stands there
                // and would pass for a label.
                for (int dx = -8; dx <= 8; ++dx) {
                    if (dx != 0 && Black(window, left + x + dx, top + y)) return true;
                }
            }
            return false;
        };
        // The pairs of bands tell the two rows of labels apart: a tenth has ink from 10 to 30 and
        // none below, a second has ink from 20 to 40 and none above.
        EXPECT_TRUE(inked(205, 10, 30));  // tenth "1"
        EXPECT_FALSE(inked(205, 30, 40));
        EXPECT_TRUE(inked(105, 20, 40));  // second "0"
        EXPECT_FALSE(inked(105, 10, 20));
        EXPECT_FALSE(inked(155, 10, 40));  // between labels
        return true;
    });
    Play();
}

TEST_F(ShowEditorTest, BarsAreDrawnFromTheFormBackground) {
    Start();
    AddShow().Cast.push_back(Member("LOGO", 1, {{0, 1000, 2000}}));
    ThenOpenShow();
    Then("the bar shows", [this] {
        const Panel* panel = Editor()->TimelinePanel();
        const int x = panel->AbsoluteX(), y = panel->AbsoluteY() + 20;
        // The band of the row is shaded, the bar (x 115 to 135) is not.
        const uint32_t bar = window.PresentedRgb(x + 125, y + 10);
        const uint32_t band = window.PresentedRgb(x + 150, y + 10);
        EXPECT_NE(bar, band);
        // Framed at both ends.
        EXPECT_NE(window.PresentedRgb(x + 115, y + 10), bar);
        return true;
    });
    Play();
}

TEST_F(ShowEditorTest, CastButtonsKeepTheSystemMemberFirst) {
    Start();
    ShowResource& show = AddShow();
    show.Cast.push_back(Member("A", 1));
    show.Cast.push_back(Member("B", 2));
    ThenOpenShow();
    // A press at x 50 falls in the name column and selects the row without touching an action.
    // "Up" must then do nothing, because the system member keeps the place above.
    ThenPressTimeline(50, RowY(1));
    ThenPress("Up");
    Then("row 1 stays", [this] { return Describe(Show())[1] == "A 1"; });
    ThenPressTimeline(50, RowY(2));
    ThenPress("Down");
    Then("the last row stays", [this] { return Describe(Show())[2] == "B 2"; });
    ThenPress("Up");
    Then("B moved up, still selected", [this] {
        // The selection follows the member to its new row, so the "Down" further on acts on B
        // without another click.
        EXPECT_EQ(Editor()->SelectedRow(), 1u);
        return Describe(Show())[1] == "B 2";
    });
    ThenPress("Down");
    Then("B moved down again", [this] { return Describe(Show())[2] == "B 2"; });
    // With the system row selected, removing must keep all three members, and editing must not
    // open a dialog.
    ThenPressTimeline(50, RowY(0));
    ThenPress("Remove Cast");
    ThenPress("Edit Cast");
    Then("nothing for the system row", [this] {
        EXPECT_EQ(designer.Dialogue(), nullptr);
        return Show().Cast.size() == 3;
    });
    // B is back on the last row by now, so row 1 is A. Removing it also clears the selection, so
    // no other member is selected in its place.
    ThenPressTimeline(50, RowY(1));
    ThenPress("Remove Cast");
    Then("A removed", [this] {
        EXPECT_FALSE(Editor()->SelectedRow());
        return Show().Cast.size() == 2;
    });
    Play();
    EXPECT_THAT(Describe(Show()), ElementsAre("SYSTEM 0", "B 2"));
}

TEST_F(ShowEditorTest, TenCastMembersAreAllReachable) {
    Start();
    ShowResource& show = AddShow();
    for (int i = 1; i <= 8; ++i) show.Cast.push_back(Member("M" + std::to_string(i), 1));
    ThenOpenShow();
    // Eight members and the system member make nine rows, and seven are in view, which leaves 2 to
    // scroll. The tenth raises that to 3.
    Then("two rows hidden", [this] { return Editor()->RowScroll()->Max == 2; });
    ThenAddCast("TENTH");
    Then("three rows hidden",
         [this] { return designer.Dialogue() == nullptr && Editor()->RowScroll()->Max == 3; });
    // One click more than the three steps available, so the last one has to stop at the maximum.
    for (int i = 0; i < 4; ++i) {
        Then("scroll down", [this] {
            designer.ClickOn(Editor()->RowScroll()->IncButton);
            return true;
        });
    }
    Then("scrolled to the end", [this] { return Editor()->RowScroll()->Value == 3; });
    // The seventh row in view with three rows scrolled away is cast index 6 + 3 = 9, the last of
    // the ten.
    ThenPressTimeline(50, RowY(6));
    Then("the tenth is selected", [this] {
        EXPECT_EQ(Editor()->SelectedRow(), 9u);
        return true;
    });
    ThenPress("Remove Cast");
    Play();
    EXPECT_EQ(Editor()->RowScroll()->Max, 2);
    EXPECT_EQ(Show().Cast.size(), 9u);
    EXPECT_EQ(Show().Cast.back().Name, "M8");
}

TEST_F(ShowEditorTest, TheMemberDialogRebuildsItsRowsPerKind) {
    Start();
    AddShow();
    ThenOpenShow();
    ThenPress("Add Cast");
    Then("an image member by default", [this] {
        Form* dialog = DialogTitled(kMemberDialog);
        if (dialog == nullptr) return false;
        EXPECT_EQ(dialog->Width, 415);
        EXPECT_EQ(dialog->Height, 230);
        EXPECT_EQ(ComboBeside(dialog, "Type:")->EditPart->Text, "Image");
        EXPECT_TRUE(ComboBeside(dialog, "Type:")->Enabled);
        EXPECT_NE(test::ButtonBeside(dialog, "Image:"), nullptr);
        EXPECT_EQ(test::LabelNamed(dialog, "Text:"), nullptr);
        return true;
    });
    // The name is typed before the kind changes, so the test also shows that it survives the rows
    // being rebuilt twice.
    ThenEnterInDialog(kMemberDialog, "Name:", "TITLE");
    ThenChooseInDialog(kMemberDialog, "Type:", "Text");
    Then("a text area instead", [this] {
        Form* dialog = DialogTitled(kMemberDialog);
        EXPECT_EQ(test::LabelNamed(dialog, "Image:"), nullptr);
        // The cast to TextArea relies on ControlBeside having been asked for that control type; a
        // null result stays null and makes the step wait.
        auto* text = static_cast<TextArea*>(test::ControlBeside(dialog, "Text:", kTypeTextArea));
        if (text == nullptr) return false;
        EXPECT_EQ(text->Width, 300);
        EXPECT_EQ(text->Height, 100);
        EXPECT_EQ(text->Limit, 255);
        designer.ClickOn(text);
        designer.Type("Hello");
        return true;
    });
    ThenChooseInDialog(kMemberDialog, "Type:", "Light");
    Then("two sliders", [this] {
        Form* dialog = DialogTitled(kMemberDialog);
        auto* intensity =
            static_cast<ScrollBar*>(test::ControlBeside(dialog, "Intensity:", kTypeHScrollBar));
        auto* falloff =
            static_cast<ScrollBar*>(test::ControlBeside(dialog, "Falloff:", kTypeHScrollBar));
        if (intensity == nullptr || falloff == nullptr) return false;
        EXPECT_EQ(intensity->Max, 255);
        EXPECT_EQ(intensity->PageStep, 16);
        // Both sliders start at 0 and a click on the arrow adds 1, so the intensity becomes 2 and
        // the falloff 1. The different values would show a mix-up of the two.
        designer.ClickOn(intensity->IncButton);
        designer.ClickOn(intensity->IncButton);
        designer.ClickOn(falloff->IncButton);
        return true;
    });
    ThenPressInDialog(kMemberDialog, "Ok");
    Then("added", [this] { return designer.Dialogue() == nullptr; });
    // Editing keeps the kind: the combo is disabled.
    ThenDoubleClickTimeline(50, RowY(1));
    Then("the kind is fixed", [this] {
        Form* dialog = DialogTitled(kMemberDialog);
        if (dialog == nullptr) return false;
        EXPECT_FALSE(ComboBeside(dialog, "Type:")->Enabled);
        EXPECT_EQ(ComboBeside(dialog, "Type:")->EditPart->Text, "Light");
        EXPECT_EQ(FieldBeside(dialog, "Name:")->Text, "TITLE");
        auto* intensity =
            static_cast<ScrollBar*>(test::ControlBeside(dialog, "Intensity:", kTypeHScrollBar));
        EXPECT_EQ(intensity->Value, 2);
        return true;
    });
    // Closes the dialog without storing anything, so the values checked after the run come from
    // the earlier "Ok".
    ThenPressInDialog(kMemberDialog, "Cancel");
    Play();
    ASSERT_EQ(Show().Cast.size(), 2u);
    const CastMember& light = Show().Cast[1];
    EXPECT_EQ(light.Name, "TITLE");
    EXPECT_EQ(light.CastKind, 3);
    EXPECT_EQ(light.Intensity, 2);
    EXPECT_EQ(light.Falloff, 1);
    // The text typed while it was a text member is not its kind's: not stored.
    EXPECT_EQ(light.Text, "");
}

TEST_F(ShowEditorTest, AShowEditedSavedAndReopenedIsComplete) {
    Start();
    AddShow();
    ThenOpenShow();
    ThenAddCast("BANNER");
    ThenPress("Add Cast");
    ThenEnterInDialog(kMemberDialog, "Name:", "STORY");
    ThenChooseInDialog(kMemberDialog, "Type:", "Text");
    // Typed by hand because ThenEnterInDialog works on edit fields, and this control is a text
    // area.
    Then("type the story", [this] {
        auto* text = static_cast<TextArea*>(
            test::ControlBeside(DialogTitled(kMemberDialog), "Text:", kTypeTextArea));
        if (text == nullptr) return false;
        designer.ClickOn(text);
        designer.Type("Once upon");
        return true;
    });
    ThenPressInDialog(kMemberDialog, "Ok");
    // One action per member, to show that the system, image and text members all keep theirs
    // through the file. The x values just need to hit free places; the dialog sets the times.
    ThenAddAction(X(0), 0, "0", "100");
    ThenAddAction(X(20000), 1, "2000", "3000");
    ThenAddAction(X(40000), 2, "4000", "10");
    ThenChoose({"File", "Save Database"});
    ThenAnswer("Please enter a filename:", "Ok", "show.dat");
    ThenAnswer("Game database \"SHOW.DAT\" saved.", "OK");
    Then("close the editor", [this] { return designer.Press(EditorForm(), "Close"); });
    ThenChoose({"File", "Open Database"});
    ThenAnswer("Please enter a filename:", "Ok", "show.dat");
    ThenAnswer("Game database \"SHOW.DAT\" loaded.", "OK");
    Play();
    // The fixture's pointer belongs to the show added before the load, so the reopened show is
    // looked up by name in the database.
    const auto* reopened = dynamic_cast<const ShowResource*>(Database().Find("INTRO"));
    ASSERT_NE(reopened, nullptr);
    EXPECT_THAT(Describe(*reopened),
                ElementsAre("SYSTEM 0 [3 0 100]", "BANNER 1 [0 2000 3000]", "STORY 2 [0 4000 10]"));
    EXPECT_EQ(reopened->Cast[2].Text, "Once upon");
}

TEST_F(ShowEditorTest, EveryKindOfChangeIsUndoneAndRedone) {
    Start();
    AddShow().Cast.push_back(Member("A", 1, {{0, 1000, 500}}));
    Show().Cast.push_back(Member("B", 2));
    ThenOpenShow();
    std::vector<std::vector<std::string>> states;
    // Waits until no dialog is open, so that the state is taken after the change has been
    // accepted. The vector is captured by reference and has to live until Play returns.
    auto remember = [this, &states](const std::string& what) {
        Then("remember " + what, [this, &states] {
            if (designer.Dialogue() != nullptr) return false;
            states.push_back(Describe(Show()));
            return true;
        });
    };
    remember("the start");
    ThenAddAction(X(5000), 1, "5000", "500");  // add an action
    remember("added");
    ThenDoubleClickTimeline(X(1200), RowY(1));  // edit an action
    ThenEnterInDialog(kActionDialog, "Length:", "800");
    ThenPressInDialog(kActionDialog, "Ok");
    remember("edited");
    // Three moves under one held button must make a single undo step, or the count of 8 checked
    // below would be higher.
    ThenDrag(X(1200), RowY(1), {X(1200) + 3, X(1200) + 6, X(1200) + 10});  // one drag
    remember("dragged");
    ThenPressTimeline(X(5200), RowY(1), 1);  // delete an action
    remember("deleted");
    ThenAddCast("C");  // add a member
    remember("member added");
    // C stands on row 3, behind the system member, A and B. Selecting it is no change of the show
    // and adds nothing to the history.
    ThenPressTimeline(50, RowY(3));
    ThenPress("Edit Cast");  // edit a member
    ThenEnterInDialog(kMemberDialog, "Name:", "CC");
    ThenPressInDialog(kMemberDialog, "Ok");
    remember("member edited");
    ThenPress("Up");  // move a member
    remember("member moved");
    ThenPress("Remove Cast");  // remove a member
    remember("member removed");
    // Back to the start one step at a time, then forward again.
    Then("undo and redo every step", [this, &states] {
        EXPECT_EQ(states.size(), 9u);
        // Nine states lie around eight changes: action added, edited, dragged and deleted, then
        // member added, edited, moved and removed.
        EXPECT_EQ(Editor()->History()->UndoCount(), 8u);
        return true;
    });
    // The last state is 8, so the first undo must give 7 and the eighth gives 0, the start. The
    // loop after it climbs back from 1 to 8.
    for (int step = 7; step >= 0; --step) {
        ThenCtrl('Z');
        Then("undone to state " + std::to_string(step), [this, &states, step] {
            EXPECT_EQ(Describe(Show()), states[static_cast<std::size_t>(step)]) << step;
            return true;
        });
    }
    for (int step = 1; step <= 8; ++step) {
        ThenCtrl('Y');
        Then("redone to state " + std::to_string(step), [this, &states, step] {
            EXPECT_EQ(Describe(Show()), states[static_cast<std::size_t>(step)]) << step;
            return true;
        });
    }
    Play();
    // Stops the test here when states are missing, because the lines below index into the vector.
    ASSERT_EQ(states.size(), 9u);
    EXPECT_EQ(states[1][1], "A 1 [0 1000 500] [0 5000 500]");
    EXPECT_EQ(states[2][1], "A 1 [0 1000 800] [0 5000 500]");
    // The drag of 10 pixels adds 1000 ms to the start and keeps the edited length of 800.
    EXPECT_EQ(states[3][1], "A 1 [0 2000 800] [0 5000 500]");
    EXPECT_EQ(states[4][1], "A 1 [0 2000 800]");
    EXPECT_THAT(states[7], ElementsAre("SYSTEM 0", "A 1 [0 2000 800]", "CC 1", "B 2"));
    EXPECT_THAT(states[8], ElementsAre("SYSTEM 0", "A 1 [0 2000 800]", "B 2"));
    EXPECT_EQ(Editor()->History()->RedoCount(), 0u);
}

TEST_F(ShowEditorTest, TheTimeRangeReachesTheLatestAction) {
    Start();
    // The action starts at 4294966295 and with its length of 1000 ends at 4294967295, the largest
    // 32-bit value. Any later start would make the end wrap around.
    const std::uint32_t late = 0xFFFFFFFFu - 1000;
    AddShow().Cast.push_back(Member("A", 1, {{0, 100000, 500}, {0, late, 1000}}));
    ThenOpenShow();
    Then("the range covers the last action", [this] {
        const HScrollBar* times = Editor()->TimeScroll();
        // Past what a 32-bit value holds: two milliseconds a step.
        EXPECT_EQ(times->Max, 0x7FFFFFFF);
        return true;
    });
    Then("scroll to the last action", [this, late] {
        // The bar counts in steps of two milliseconds here, so the value is half the time:
        // 2147483147, which still fits an int. It stands for 4294966294, one millisecond before
        // the action.
        Editor()->TimeScroll()->SetValue(static_cast<int>(late / 2));
        return true;
    });
    // In view at the left edge; dragged right, it goes no further than the
    // last time allows.
    ThenDrag(108, RowY(1), {200, 300});
    Then("it still ends by the last time", [this] {
        EXPECT_EQ(Editor()->SelectedAction(), 1u);
        const CastAction& last = Show().Cast[1].Actions.back();
        // Added in 64 bits, because a 32-bit sum could wrap and hide an end past the limit.
        EXPECT_EQ(std::uint64_t{last.Time} + last.Length, 0xFFFFFFFFull);
        return true;
    });
    ThenPressTimeline(108, RowY(1), 1);
    Play();
    EXPECT_EQ(Describe(Show())[1], "A 1 [0 100000 500]");
    // With the late action gone the range shrinks to the end of the remaining one, 100000 + 500,
    // and a step is one millisecond again.
    EXPECT_EQ(Editor()->TimeScroll()->Max, 100500);
}

}  // namespace
}  // namespace tarn

namespace tarn {
namespace {

TEST_F(ShowEditorTest, EnterAcceptsTheActionDialogAndEscapeCancelsIt) {
    Start();
    AddShow();
    ThenOpenShow();
    ThenDoubleClickTimeline(205, RowY(0));
    // Cancelling must also take back the action that the double click began. If it stayed, the
    // next double click at the same place would edit it instead of starting a new one.
    Then("Escape in the action dialog", [this] {
        if (DialogTitled(kActionDialog) == nullptr) return false;
        window.PressKey(platform::kKeyEscape);
        window.ReleaseKey(platform::kKeyEscape);
        return true;
    });
    Then("the dialog closed", [this] { return DialogTitled(kActionDialog) == nullptr; });
    ThenDoubleClickTimeline(205, RowY(0));
    // Enter accepts the dialog as it stands, so the action keeps the time from x 205, the default
    // length and the first type in the list.
    Then("Enter in the action dialog", [this] {
        if (DialogTitled(kActionDialog) == nullptr) return false;
        window.PressKey(platform::kKeyEnter);
        window.ReleaseKey(platform::kKeyEnter);
        return true;
    });
    Then("the editor is back", [this] { return designer.Dialogue() == nullptr; });
    Play();
    EXPECT_THAT(Describe(Show()), ElementsAre("SYSTEM 0 [3 10000 500]"));  // Fadein
}

// Whatever window passes over the show editor, Ctrl+Z afterwards undoes the
// last change without a click to bring the editor back first.
TEST_F(ShowEditorTest, UndoReachesTheShowAfterAnyWindowClosesOverIt) {
    Start();
    AddShow();
    // Counted before the editor opens, so it includes the system member that a new show already
    // has.
    const std::size_t members = Show().Cast.size();
    ThenOpenShow();
    // A round adds one member and undoes it, so the next one starts from the same cast and the
    // same expected count holds for all the kinds of window.
    for (const test::PassingWindow kind : test::kPassingWindows) {
        ThenAddCast("HERO");
        Then("added", [this, members] {
            return designer.Dialogue() == nullptr && Show().Cast.size() == members + 1;
        });
        ThenOpenAndClose(kind);
        // Sent directly after the window has closed, with no click between, so the keys reach the
        // editor just when the focus has come back to it.
        ThenChord('Z');
        Then("undone", [this, kind, members] {
            EXPECT_EQ(Show().Cast.size(), members) << test::NameOf(kind);
            return true;
        });
    }
    Play();
}

}  // namespace
}  // namespace tarn
