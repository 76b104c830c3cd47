/*
 * Turns a designer's actions into window messages and finds their targets by walking the children
 * of the screen. A target's position is worked out at the moment of the call, then mouse or key
 * messages are posted to the window. True therefore means that the input was sent, not that the
 * editor has acted on it: a frame has to run before the outcome can be looked up. Searches for the
 * topmost item go through the children from last to first.
 */
#include "designer.h"

#include "editor/app/editor_app.h"
#include "gui/controls/button.h"
#include "gui/controls/control_state.h"
#include "gui/controls/form.h"
#include "gui/controls/label.h"
#include "gui/controls/list_box.h"
#include "gui/controls/menu.h"
#include "gui/controls/menu_bar.h"
#include "gui/controls/popup_menu.h"
#include "gui/controls/screen.h"
#include "gui/core/font.h"
#include "platform/window/platform_window.h"
#include "platform/window/window_message.h"

namespace tarn::test {

using namespace platform;

namespace {

// Looks from the topmost popup down and skips hidden ones. With a submenu open over its parent, an
// entry of the parent is still found, because a popup without the text is passed over. Empty text
// accepts the first visible popup.
PopupMenu* TopDropDownWith(const std::string& text) {
    Screen* screen = GetScreen();
    if (screen == nullptr) return nullptr;
    for (auto it = screen->Children().rbegin(); it != screen->Children().rend(); ++it) {
        if ((*it)->TypeId() != kTypePopupMenu || !(*it)->Visible) continue;
        auto* popup = static_cast<PopupMenu*>(it->get());
        if (text.empty()) return popup;
        for (const auto& item : popup->Menu->Items) {
            if (item->Text == text) return popup;
        }
    }
    return nullptr;
}

}  // namespace

void Designer::ClickAt(int x, int y) {
    const int32_t at = PackPoint(x, y);
    // The move goes first so that the press arrives with the pointer already in place. The left
    // button flag is set on the press and clear on the release.
    window_.PostMessage({kMessageMouseMove, 0, at});
    window_.PostMessage({kMessageLeftDown, kButtonStateLeft, at});
    window_.PostMessage({kMessageLeftUp, 0, at});
}

void Designer::DoubleClickAt(int x, int y) {
    const int32_t at = PackPoint(x, y);
    window_.PostMessage({kMessageMouseMove, 0, at});
    window_.PostMessage({kMessageLeftDown, kButtonStateLeft, at});
    window_.PostMessage({kMessageLeftUp, 0, at});
    // In the Windows order the second press of a double click comes as its own message in place of
    // a plain button down, and still needs a release after it.
    window_.PostMessage({kMessageLeftDoubleClick, kButtonStateLeft, at});
    window_.PostMessage({kMessageLeftUp, 0, at});
}

void Designer::ClickOn(const Control* control) {
    // Aims at the middle, so the size of the control must be settled by now. The pointer is used
    // unchecked and must not be null.
    ClickAt(control->AbsoluteX() + control->Width / 2, control->AbsoluteY() + control->Height / 2);
}

void Designer::Type(const std::string& text) {
    // Reading the bytes as unsigned keeps those above 127 positive: 0xE9 goes out as 233.
    for (unsigned char c : text) window_.PostMessage({kMessageChar, c, 0});
}

void Designer::PressKey(unsigned virtualKey) {
    window_.PostMessage({kMessageKeyDown, virtualKey, 0});
    window_.PostMessage({kMessageKeyUp, virtualKey, 0});
}

bool Designer::OpenMenu(const std::string& entry) {
    MenuBar* bar = nullptr;
    if (Screen* screen = GetScreen()) {
        for (const auto& child : screen->Children()) {
            if (child->TypeId() == kTypeMenuBar) bar = static_cast<MenuBar*>(child.get());
        }
    }
    // A modal dialogue makes this fail, so a script step that opens a menu waits until the
    // dialogue before it has closed.
    if (bar == nullptr || bar->Font == nullptr || Dialogue() != nullptr) return false;
    int begin = 0;
    for (const auto& item : bar->Menu->Items) {
        // Entries have no controls of their own, so their places are summed from the text widths
        // plus 8 pixels each. With texts 30 and 40 wide, the second entry starts at 38, is 48 wide
        // and is clicked at 38 + 24 = 62.
        const int width = bar->Font->MeasureText(item->Text.c_str()) + 8;
        if (item->Text == entry) {
            ClickAt(bar->AbsoluteX() + begin + width / 2, bar->AbsoluteY() + bar->Height / 2);
            return true;
        }
        begin += width;
    }
    return false;
}

bool Designer::Choose(const std::string& text) {
    PopupMenu* popup = TopDropDownWith(text);
    if (popup == nullptr) return false;
    for (std::size_t row = 0; row < popup->Menu->Items.size(); ++row) {
        if (popup->Menu->Items[row]->Text != text) continue;
        const int rowHeight = popup->RowHeight();
        // Aims at the middle of the row: with rows 16 high, row 2 is clicked 32 + 8 = 40 pixels
        // below the popup's top.
        ClickAt(popup->AbsoluteX() + 10,
                popup->AbsoluteY() + static_cast<int>(row) * rowHeight + rowHeight / 2);
        return true;
    }
    return false;
}

std::vector<std::string> Designer::DropDownItems() const {
    std::vector<std::string> items;
    if (PopupMenu* popup = TopDropDownWith("")) {
        for (const auto& item : popup->Menu->Items) items.push_back(item->Text);
    }
    return items;
}

int Designer::OpenDropDowns() const {
    int count = 0;
    if (Screen* screen = GetScreen()) {
        // Counts hidden popups as well as visible ones.
        for (const auto& child : screen->Children()) count += child->TypeId() == kTypePopupMenu;
    }
    return count;
}

Form* Designer::Dialogue() const {
    Screen* screen = GetScreen();
    if (screen == nullptr || screen->Children().empty()) return nullptr;
    for (auto it = screen->Children().rbegin(); it != screen->Children().rend(); ++it) {
        if (!(*it)->IsForm()) continue;
        auto* form = static_cast<Form*>(it->get());
        // Only the topmost form decides. If that one is hidden or not modal the answer is null,
        // even with a modal form beneath it.
        return form->Modal && form->Visible ? form : nullptr;
    }
    return nullptr;
}

std::vector<std::string> Designer::Labels(const Form* form) {
    std::vector<std::string> labels;
    if (form == nullptr) return labels;
    for (const auto& child : form->Children()) {
        // The title is told apart by its address, not its text, so a label that repeats the title
        // is still listed.
        if (child->TypeId() == kTypeLabel && child.get() != form->TitleLabel)
            labels.push_back(static_cast<const Label*>(child.get())->Text);
    }
    return labels;
}

std::string Designer::DialogueText() const {
    std::vector<std::string> labels = Labels(Dialogue());
    return labels.empty() ? std::string() : labels.front();
}

bool Designer::Answer(const std::string& text, const std::string& button,
                      const std::string& typed) {
    Form* form = Dialogue();
    // The message is compared before anything is typed, so a step that is retried sends no
    // characters to a different dialogue.
    if (form == nullptr || DialogueText() != text) return false;
    // Typed ahead of the click, so the characters are queued before the button press.
    Type(typed);
    return Press(form, button);
}

Form* Designer::FormTitled(const std::string& caption) const {
    Screen* screen = GetScreen();
    if (screen == nullptr) return nullptr;
    for (auto it = screen->Children().rbegin(); it != screen->Children().rend(); ++it) {
        if (!(*it)->IsForm()) continue;
        auto* form = static_cast<Form*>(it->get());
        // Unlike Dialogue, this goes on past forms that do not match and takes forms that are not
        // modal.
        if (form->TitleLabel != nullptr && form->TitleLabel->Text == caption) return form;
    }
    return nullptr;
}

bool Designer::Press(Form* form, const std::string& caption) {
    // Accepting null lets a caller pass the result of FormTitled straight in and retry until the
    // form is there.
    if (form == nullptr) return false;
    for (const auto& child : form->Children()) {
        if (child->TypeId() == kTypeButton && static_cast<Button*>(child.get())->Text == caption) {
            ClickOn(child.get());
            return true;
        }
    }
    return false;
}

ListBox* Designer::ListOf(Form* form) {
    if (form == nullptr) return nullptr;
    for (const auto& child : form->Children()) {
        if (child->TypeId() == kTypeListBox) return static_cast<ListBox*>(child.get());
    }
    return nullptr;
}

std::vector<std::string> Designer::Rows(const ListBox* list) {
    std::vector<std::string> rows;
    if (list == nullptr) return rows;
    for (const ListRow& row : list->VisibleRows()) rows.push_back(row.Item->Text);
    return rows;
}

bool Designer::ClickRow(ListBox* list, const std::string& text, bool twice) {
    if (list == nullptr) return false;
    std::vector<ListRow> rows = list->VisibleRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].Item->Text != text) continue;
        // Rows are drawn from the top of the list; this one must be in view.
        const int y = list->AbsoluteY() + 2 + static_cast<int>(i) * list->LineHeight() +
                      list->LineHeight() / 2;
        const int x = list->AbsoluteX() + 20;
        if (twice) {
            DoubleClickAt(x, y);
        } else {
            ClickAt(x, y);
        }
        return true;
    }
    return false;
}

bool Designer::OpenGroup(ListBox* list, const std::string& text) {
    if (list == nullptr) return false;
    for (const ListRow& row : list->VisibleRows()) {
        // A group already expanded gets no click. After a click, a further call can find the row
        // expanded and stop here.
        if (row.Item->Text == text && row.Item->Expanded) return true;
    }
    return ClickRow(list, text, true);
}

}  // namespace tarn::test
