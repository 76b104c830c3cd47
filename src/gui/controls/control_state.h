#pragma once

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "gui/controls/control_ref.h"

namespace tarn {

class Control;
class Screen;
class Menu;

// The control tree's share of the process-wide toolkit state: the root, the
// keyboard focus, the text areas' clipboard and the menus.
struct ControlState {
    ControlState() = default;
    ControlState(const ControlState&) = delete;
    ControlState& operator=(const ControlState&) = delete;
    ~ControlState();

    std::unique_ptr<Screen> Root;
    Control* Focus = nullptr;
    // The control that last took a left press: only it can be clicked by the
    // release that follows.
    ControlRef<Control> Pressed;
    // Controls inside forms that held the focus, the latest last: where the
    // focus goes back to when a window closes and leaves it nowhere.
    std::vector<ControlRef<Control>> FocusHistory;
    std::string Clipboard;
    std::list<std::unique_ptr<Menu>> Menus;
    // The character the platform sends after a key press that a key handler
    // took (13 after Enter): it belongs to that press and is dropped, so it
    // never reaches the control that has the focus once a form has closed.
    int SwallowedCharacter = -1;
};

ControlState& GetControlState();
Screen* GetScreen();
Control* GetFocus();

// Moves the keyboard focus, sending blur notifications from the old focus and
// focus notifications to the new one, each up to their common ancestor.
void SetFocus(Control* control);
// Clears the focus without any notification.
void ClearFocus();
// Notes a control inside a form that has just taken the focus.
void RememberFocus(Control* control);
// When nothing has the focus (a menu, message box, picker or form has just
// closed), gives it back to `preferred` when that lies in a form and can take
// it, else to the latest control of a form that had it and still can, so the
// keys reach the window the designer was working in.
void RestoreFocus(Control* preferred = nullptr);

}  // namespace tarn
