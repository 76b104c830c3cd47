// Random input in random order on a screen full of controls, menus and
// handlers that destroy and rebuild forms and open nested dialogs. Under the
// sanitizers any use of a deleted control fails the run; the tree is checked
// for consistency after every step.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <utility>

#include "controls_fixture.h"
#include "gui/controls/button.h"
#include "gui/controls/check_box.h"
#include "gui/controls/combo_box.h"
#include "gui/controls/control_state.h"
#include "gui/controls/edit_field.h"
#include "gui/controls/form.h"
#include "gui/controls/label.h"
#include "gui/controls/list_box.h"
#include "gui/controls/menu.h"
#include "gui/controls/menu_bar.h"
#include "gui/controls/message_box.h"
#include "gui/controls/popup_menu.h"
#include "gui/controls/screen.h"
#include "gui/controls/scroll_bar.h"
#include "gui/controls/text_area.h"

namespace tarn {
namespace {

using testing::ControlsTest;

// The handlers below are plain functions that cannot capture the fixture, so the window and the
// counters are shared through these globals; the test sets them before it installs AnswerDialogs.
platform::HeadlessWindow* gWindow = nullptr;
int gDialogFrames = 0;
int gAsked = 0;
int gRebuilt = 0;

void BuildScene();

void DestroyMyForm(Control* c) {
    if (c->Parent()) c->Parent()->Destroy();
}
// The counter goes first and c is not touched after DestroyMyForm, because c belongs to the form
// that goes away. The new form is built while the click on the old one is still being handled.
void Rebuild(Control* c) {
    ++gRebuilt;
    DestroyMyForm(c);
    BuildScene();
}
void Ask(Control*) {
    ++gAsked;
    ShowMessage("Sure?", kMessageYesNo);
}
void RemoveFromList(Control* c) {
    static_cast<ListBox*>(c)->RemoveSelected();
}
// Resizes the form from inside its own scroll bar's change: each change that ends above 80 takes
// one pixel off the width, so 380 becomes 379, then 378.
void ShrinkOnChange(Control* c) {
    auto* bar = static_cast<ScrollBar*>(c);
    if (bar->Value > 80 && bar->Parent())
        bar->Parent()->Resize(bar->Parent()->Width - 1, bar->Parent()->Height);
}
// Unlike Rebuild it removes nothing, so forms pile up, and it is not counted in gRebuilt.
void MenuRebuild(Control*) {
    BuildScene();
}

// Answers a dialog a few frames after it opens by clicking its first button
// once (again only if that click was lost), so that no stale click is left
// queued for whatever lies below once it has closed.
ControlRef<Control> gAnswered;

void AnswerDialogs() {
    Screen* screen = GetScreen();
    if (!screen || screen->Children().empty()) return;
    Control* top = screen->Children().back().get();
    if (!top->IsForm() || !static_cast<Form*>(top)->Modal) {
        gDialogFrames = 0;
        return;
    }
    ++gDialogFrames;
    if (gDialogFrames > 400) {
        RequestFatalExit("a dialog was never closed");
        return;
    }
    // The first click comes in the third frame. For a dialog already answered it is repeated only
    // at multiples of 50, up to 400; frame 401 ends the run above. A second dialog that follows
    // without a gap differs from gAnswered and is clicked at once, although the count runs on.
    if (gDialogFrames < 3 || (gAnswered == top && gDialogFrames % 50 != 0)) return;
    for (const auto& child : top->Children()) {
        if (child->TypeId() == kTypeButton) {
            gAnswered = top;
            gWindow->Click(child->AbsoluteX() + 5, child->AbsoluteY() + 5);
            return;
        }
    }
}

void BuildScene() {
    Screen* screen = GetScreen();
    // Both statics live as long as the process, so positions go on along one fixed sequence from
    // scene to scene and from one seed's test to the next.
    static std::uniform_int_distribution<int> pos(0, 400);
    static std::mt19937 layout(7);
    Form* form = CreateForm(screen, pos(layout), pos(layout), 380, 300);
    if (!form) return;
    Button* rebuild = CreateButton(form, 10, 30, 60, 20);
    rebuild->ClickHandler = &Rebuild;
    Button* close = CreateButton(form, 80, 30, 60, 20);
    close->ClickHandler = &DestroyMyForm;
    // The form is given fourteen controls here, so the count is above 12 and a press destroys the
    // button from within its own mouse-down handler; the release then has to cope with its
    // absence.
    close->MouseDownHandler = [](Control* c, const MouseEvent&) {
        if (c->Parent() && c->Parent()->Children().size() > 12) c->Destroy();
    };
    Button* ask = CreateButton(form, 150, 30, 60, 20);
    ask->ClickHandler = &Ask;
    CreateLabel(form, 220, 30, 60, 20)->SetText("label");
    CreateEditField(form, 10, 60, 100, 20)->Limit = 5;
    CreateCheckBox(form, 120, 60, 80, 20);
    CreateRadioButton(form, 210, 60, 80, 20);
    CreateRadioButton(form, 290, 60, 80, 20);
    HScrollBar* h = CreateHScrollBar(form, 10, 90, 150, 16);
    h->ChangeHandler = &ShrinkOnChange;
    CreateVScrollBar(form, 350, 30, 16, 20);  // shorter than its two buttons
    ListBox* list = CreateListBox(form, 10, 110, 150, 80);
    ListItem* folder = list->AddItem(nullptr, "folder", 1);
    for (int i = 0; i < 6; ++i) list->AddItem(folder, "leaf", 2);
    list->AddItem(nullptr, "item", 3);
    list->DoubleClickHandler = &RemoveFromList;
    ComboBox* combo = CreateComboBox(form, 170, 110, 120, 20);
    for (int i = 0; i < 5; ++i)
        combo->List()->AddItem(nullptr, "choice", static_cast<uintptr_t>(i));
    // Tags run from 0 to 4, so only picking the last choice removes it, from inside the combo's
    // own click; after that the handler finds nothing to do.
    combo->ClickHandler = [](Control* c) {
        auto* box = static_cast<ComboBox*>(c);
        if (box->SelectedItem && box->SelectedItem->Tag == 4) box->List()->RemoveSelected();
    };
    TextArea* area = CreateTextArea(form, 170, 140, 200, 100, false);
    area->Limit = 200;
    CreateTextArea(form, 10, 200, 150, 90, true);
}

// Parent before children, so the Screen is entry 0. The pointers hold only until the next event is
// handled, which is why pick gathers them afresh each time.
void Collect(Control* c, std::vector<Control*>& all) {
    all.push_back(c);
    for (const auto& child : c->Children()) Collect(child.get(), all);
}

// (seed, colour depth)
class MonkeyTest : public ControlsTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    int Depth() const override { return GetParam().second; }
};

// Every control reachable from the Screen is linked to its parent and the
// focus, when there is one, lies in the tree.
void CheckTree(const Control* c, bool& focusFound) {
    // The flag is set here but not cleared, so the caller chooses its starting value and one match
    // anywhere in the tree is enough.
    if (c == GetFocus()) focusFound = true;
    for (const auto& child : c->Children()) {
        ASSERT_EQ(child->Parent(), c);
        CheckTree(child.get(), focusFound);
    }
}

TEST_P(MonkeyTest, RandomInputNeverBreaksTheTree) {
    gWindow = &window;
    gDialogFrames = 0;
    gAsked = 0;
    gRebuilt = 0;
    SetPostFrameHandler(&AnswerDialogs);
    Menu* main = CreateMenu();
    Menu* sub = CreateMenu();
    Menu* deeper = CreateMenu();
    main->AddItem("One")->Submenu = sub;
    main->AddItem("Two")->Handler = &MenuRebuild;
    sub->AddItem("Leaf")->Handler = &MenuRebuild;
    sub->AddItem("More")->Submenu = deeper;
    deeper->AddItem("Deep")->Handler = &MenuRebuild;
    deeper->AddItem("Off")->Enabled = false;
    CreateMenuBar(screen, main);
    BuildScene();
    BuildScene();

    // One generator feeds every choice made in this test, so adding or removing a draw changes the
    // whole rest of the run for that seed. The layout of the forms has its own generator.
    std::mt19937 random(static_cast<unsigned>(GetParam().first));
    std::uniform_int_distribution<int> kind(0, 99);
    std::uniform_int_distribution<int> x(0, 799), y(0, 599), button(0, 2), ch(0, 255), ms(1, 500);
    const uint32_t keys[] = {16, 17, 35, 36, 37, 38, 39, 40, 46, 9, 13, 65};
    std::uniform_int_distribution<int> key(0, 11);
    bool buttonsDown[3] = {false, false, false};
    // Most positions fall on some control (chosen at random), the rest anywhere.
    auto pick = [&](int& px, int& py) {
        std::vector<Control*> all;
        if (GetScreen()) Collect(GetScreen(), all);
        // With the Screen alone the range 1 to 0 would be invalid for the distribution, hence the
        // size test. Entry 0, the Screen, is not a candidate.
        if (all.size() > 1 && kind(random) < 80) {
            Control* c = all[std::uniform_int_distribution<std::size_t>(1, all.size() - 1)(random)];
            // A control at 100 and 60 wide gives columns 100 to 159; a width of 0 still gives the
            // valid range 0 to 0.
            px = c->AbsoluteX() +
                 std::uniform_int_distribution<int>(0, std::max(0, c->Width - 1))(random);
            py = c->AbsoluteY() +
                 std::uniform_int_distribution<int>(0, std::max(0, c->Height - 1))(random);
        } else {
            px = x(random);
            py = y(random);
        }
    };
    int px = 0, py = 0;
    for (int step = 0; step < 1200; ++step) {
        // Out of 100: 30 moves, 20 button toggles, 10 clicks, 3 double clicks, 12 key toggles, 15
        // characters, 5 clock steps, 2 refills and 3 focus resizes.
        const int k = kind(random);
        pick(px, py);
        if (k < 30) {
            window.MoveMouse(px, py);
        } else if (k < 50) {
            const int b = button(random);
            if (buttonsDown[b])
                window.ReleaseButton(b, px, py);
            else
                window.PressButton(b, px, py);
            buttonsDown[b] = !buttonsDown[b];
        } else if (k < 60) {
            window.Click(px, py);
        } else if (k < 63) {
            window.DoubleClick(px, py);
            // DoubleClick leaves the left button down, so it is released here and the record
            // corrected to match.
            window.ReleaseButton(0, px, py);
            buttonsDown[0] = false;
        } else if (k < 75) {
            const uint32_t v = keys[key(random)];
            if (window.IsKeyDown(v))
                window.ReleaseKey(v);
            else
                window.PressKey(v);
        } else if (k < 90) {
            window.TypeChar(static_cast<uint32_t>(ch(random)));
        } else if (k < 95) {
            window.AdvanceClock(static_cast<uint32_t>(ms(random)));
        } else if (k < 97) {
            if (GetScreen() && GetScreen()->Children().size() < 3) BuildScene();
        } else {
            if (Control* f = GetFocus()) f->Resize(f->Width + 3, f->Height + 2);
        }
        if (step % 3 != 2) continue;  // a few events per frame
        PumpFrame();
        ASSERT_TRUE(GetDisplay().Initialised);
        // This is also where a dialog that AnswerDialogs could not close surfaces.
        ASSERT_FALSE(GetDisplay().FatalPending) << GetDisplay().FatalMessage;
        bool focusFound = GetFocus() == nullptr;
        CheckTree(GetScreen(), focusFound);
        ASSERT_TRUE(focusFound) << "the focus is not in the tree at step " << step;
    }
    // The counts are reported, not asserted: they show whether a seed got as far as dialogs and
    // rebuilds.
    RecordProperty("dialogs", gAsked);
    RecordProperty("rebuilds", gRebuilt);
    std::printf("dialogs %d, rebuilds %d\n", gAsked, gRebuilt);
}

INSTANTIATE_TEST_SUITE_P(Seeds, MonkeyTest,
                         ::testing::Values(std::pair{1, 32}, std::pair{2, 32}, std::pair{3, 32},
                                           std::pair{4, 16}, std::pair{5, 8}, std::pair{6, 24},
                                           std::pair{7, 15}));

}  // namespace
}  // namespace tarn
