#pragma once

#include <string>

namespace tarn {

// Results of the modal dialogs.
enum MessageResult : int {
    kResultOk = 0,
    kResultYes = 1,
    kResultNo = 2,
    kResultCancel = 3,
    kResultNotShown = 4,
};

// Kinds of ShowMessage.
enum MessageKind : int {
    kMessageOk = 0,
    kMessageYesNo = 1,
    kMessageOkCancel = 2,
    kMessageYesNoCancel = 3,
    // Yes and No for a question whose Yes destroys work: Enter answers No
    // and "No" starts with the focus.
    kMessageYesNoDefaultNo = 4,
};

// Shows text in a modal box with the window title as caption and runs frames
// until one of its buttons is pressed. Returns the button's result, or 4 when
// the box cannot be shown (toolkit not initialised, a control not created) or
// the toolkit stops while it is open. Enter presses the first button, Escape
// "Cancel" or "No" ("OK" in kind 0); a close of the window ends the box as
// Escape does.
int ShowMessage(const char* text, int kind);

// Asks for one line of text (at most 255 characters). Returns 0 with the text
// in out for "Ok", 3 for "Cancel" (out untouched), or 4 as ShowMessage. Enter
// presses "Ok", Escape and a close of the window "Cancel".
int InputBox(const char* prompt, std::string& out);

}  // namespace tarn
