#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "controls_fixture.h"
#include "gui/controls/button.h"
#include "gui/controls/control_state.h"
#include "gui/controls/edit_field.h"
#include "gui/controls/form.h"
#include "gui/controls/panel.h"
#include "gui/controls/screen.h"
#include "platform/window/window_message.h"

namespace tarn {
namespace {

using platform::kKeyAlt;
using platform::kKeyCtrl;
using platform::kKeyShift;
using testing::ControlsTest;

// The children can only be looked at from outside (no child can be moved out
// of the view or replaced): the tree's links change by its own operations.
using ChildView = decltype(std::declval<const Control&>().Children());
static_assert(std::is_const_v<std::remove_reference_t<decltype(std::declval<ChildView>()[0])>>);

class InputEventTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        form = CreateForm(screen, 50, 50, 400, 200);
        ASSERT_NE(form, nullptr);
        field = CreateEditField(form, 10, 40, 300, 24);
        ASSERT_NE(field, nullptr);
    }
    Form* form = nullptr;
    EditField* field = nullptr;
};

std::string Held(bool shift, bool ctrl, bool alt) {
    std::string held;
    if (shift) held += "shift+";
    if (ctrl) held += "ctrl+";
    if (alt) held += "alt+";
    return held;
}

// The whole sequence is queued before one pump: by the time a key is routed
// its modifiers have long been let go, and the event still says they were held.
TEST_F(InputEventTest, AKeyCarriesTheModifiersHeldWhenItWasPressed) {
    std::vector<std::string> seen;
    form->KeyDownHandler = [&](Control*, const KeyEvent& key) {
        if (key.Key >= 'A' && key.Key <= 'Z')
            seen.push_back(Held(key.Shift, key.Ctrl, key.Alt) + static_cast<char>(key.Key));
        return false;
    };
    struct Case {
        std::vector<uint32_t> modifiers;
        uint32_t key;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {{kKeyCtrl}, 'K', "ctrl+K"},
        {{kKeyShift, kKeyAlt}, 'L', "shift+alt+L"},
        {{}, 'M', "M"},
        {{kKeyShift, kKeyCtrl, kKeyAlt}, 'N', "shift+ctrl+alt+N"},
    };
    SetFocus(field);
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        for (uint32_t modifier : c.modifiers) window.PressKey(modifier);
        window.PressKey(c.key);
        window.ReleaseKey(c.key);
        for (uint32_t modifier : c.modifiers) window.ReleaseKey(modifier);
        expected.push_back(c.expected);
    }
    Pump();
    EXPECT_EQ(seen, expected);
}

// What the controls do with that: Ctrl+A selects all, Shift and a press
// extend the selection, though both keys were up before the queue was read.
TEST_F(InputEventTest, ControlsActOnTheModifiersOfTheEventNotOfTheKeyboardNow) {
    field->SetText("abcdefgh");
    SetFocus(field);
    Pump();
    window.PressKey(kKeyCtrl);
    window.PressKey('A');
    window.ReleaseKey('A');
    window.ReleaseKey(kKeyCtrl);
    Pump();
    EXPECT_EQ(field->SelectedText(), "abcdefgh");

    const int y = CentreY(field);
    Click(field->AbsoluteX() + 4, y);  // the caret to the start, nothing selected
    ASSERT_EQ(field->SelectedText(), "");
    const int x = field->AbsoluteX() + field->Width - 4;  // past the end of the text
    window.PressKey(kKeyShift);
    window.MoveMouse(x, y);
    window.PressButton(0, x, y);
    window.ReleaseButton(0, x, y);
    window.ReleaseKey(kKeyShift);
    Pump();
    EXPECT_EQ(field->SelectedText(), "abcdefgh");
}

// Every control lists its parent, once, where its parent says it is; the
// forms keep their order rule through creation, raising and destruction.
void ExpectLinksConsistent(const Control* c, std::vector<const Control*>& seen) {
    for (std::size_t i = 0; i < c->Children().size(); ++i) {
        const Control* k = c->Children()[i].get();
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->Parent(), c);
        EXPECT_EQ(c->IndexOfChild(k), static_cast<int>(i));
        EXPECT_EQ(std::count(seen.begin(), seen.end(), k), 0);
        seen.push_back(k);
        ExpectLinksConsistent(k, seen);
    }
}

void ExpectLinksConsistent(const Control* root) {
    std::vector<const Control*> seen;
    ExpectLinksConsistent(root, seen);
}

std::vector<const Control*> Order(const Control* parent) {
    std::vector<const Control*> order;
    for (const auto& child : parent->Children()) order.push_back(child.get());
    return order;
}

TEST_F(InputEventTest, TreeOperationsKeepParentAndChildLinksConsistent) {
    Form* back = CreateForm(screen, 10, 10, 200, 150);
    ASSERT_NE(back, nullptr);
    Panel* outer = CreatePanel(back, 10, 30, 150, 100, true);
    ASSERT_NE(outer, nullptr);
    Button* deep = CreateButton(outer, 5, 5, 60, 20);
    Button* sibling = CreateButton(outer, 5, 40, 60, 20);
    ASSERT_NE(deep, nullptr);
    ASSERT_NE(sibling, nullptr);
    Form* modal = CreateForm(screen, 300, 300, 200, 100);
    ASSERT_NE(modal, nullptr);
    modal->SetModal(true);
    ExpectLinksConsistent(screen);
    ASSERT_EQ(Order(screen), (std::vector<const Control*>{form, back, modal}));

    // Made under a modal form: it goes just below it.
    Form* later = CreateForm(screen, 20, 20, 100, 80);
    Panel* plain = CreatePanel(screen, 0, 0, 20, 20, true);
    ASSERT_NE(later, nullptr);
    ASSERT_NE(plain, nullptr);
    ExpectLinksConsistent(screen);
    EXPECT_EQ(Order(screen), (std::vector<const Control*>{form, back, later, plain, modal}));

    // Raising a control deep in a background form raises each of its
    // ancestors, and the modal form stays on top.
    deep->BringToFront();
    ExpectLinksConsistent(screen);
    EXPECT_EQ(Order(outer), (std::vector<const Control*>{sibling, deep}));
    EXPECT_EQ(Order(screen), (std::vector<const Control*>{form, later, plain, back, modal}));

    // Destroying a middle child closes the gap and leaves the others linked.
    later->Destroy();
    sibling->Destroy();
    ExpectLinksConsistent(screen);
    EXPECT_EQ(Order(screen), (std::vector<const Control*>{form, plain, back, modal}));
    EXPECT_EQ(Order(outer), (std::vector<const Control*>{deep}));
    EXPECT_EQ(deep->Parent(), outer);
    EXPECT_EQ(outer->Parent(), back);
}

}  // namespace
}  // namespace tarn
