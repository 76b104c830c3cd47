// What a designer does with the mouse and keyboard, found on screen the way a
// person would find it: menus by their texts, dialogues by their messages,
// buttons by their captions. Each action returns false while its target is
// not shown yet (script steps retry it).
#pragma once

#include <string>
#include <vector>

namespace tarn {
class Control;
class Form;
class ListBox;
class PopupMenu;
namespace platform {
class PlatformWindow;
}
}  // namespace tarn

namespace tarn::test {

class Designer {
public:
    explicit Designer(platform::PlatformWindow& window) : window_(window) {}

    void ClickAt(int x, int y);
    void DoubleClickAt(int x, int y);
    void ClickOn(const Control* control);
    void Type(const std::string& text);
    // Presses and releases one key (a virtual key code).
    void PressKey(unsigned virtualKey);

    // Presses an entry of the menu bar.
    bool OpenMenu(const std::string& entry);
    // Presses an entry of the topmost drop-down that holds it.
    bool Choose(const std::string& item);
    // The texts of the topmost drop-down, or empty when none is shown.
    std::vector<std::string> DropDownItems() const;
    int OpenDropDowns() const;

    // The modal form on top, or none.
    Form* Dialogue() const;
    // The message (or prompt) of the dialogue on top; empty when none.
    std::string DialogueText() const;
    // When the dialogue on top says text: types typed into it, presses the button.
    bool Answer(const std::string& text, const std::string& button, const std::string& typed = "");

    // The topmost form with this caption, or none.
    Form* FormTitled(const std::string& caption) const;
    // Presses the button with this caption on a form.
    bool Press(Form* form, const std::string& caption);
    // The first list box on a form.
    static ListBox* ListOf(Form* form);
    // The visible rows of a list, as their texts.
    static std::vector<std::string> Rows(const ListBox* list);
    // Clicks (or double-clicks) the visible row with this text.
    bool ClickRow(ListBox* list, const std::string& text, bool twice = false);
    // Opens the group row with this text by a double click, unless it is
    // open already (groups stay open from one showing to the next).
    bool OpenGroup(ListBox* list, const std::string& text);
    // The texts of the labels of a form other than its title.
    static std::vector<std::string> Labels(const Form* form);

private:
    platform::PlatformWindow& window_;
};

}  // namespace tarn::test
