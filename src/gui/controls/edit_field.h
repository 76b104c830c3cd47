#pragma once

#include "gui/controls/text_control.h"

namespace tarn {

// A one-line text field edited at its end: printable characters are
// appended (up to Limit when it is not 0), Backspace removes the last one.
class EditField : public TextControl {
public:
    EditField();
    int TypeId() const override { return kTypeEditField; }
    bool Paint() override;
    void OnChar(int character) override;
    virtual bool Create(Control* parent, int x, int y, int width, int height);

    // Shown once per character instead of the text when not 0.
    char PasswordChar = 0;
};

EditField* CreateEditField(Control* parent, int x, int y, int width, int height);

}  // namespace tarn
