#pragma once

#include <list>
#include <memory>
#include <string>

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

}  // namespace tarn
