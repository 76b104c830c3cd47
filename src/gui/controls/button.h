#pragma once

#include "gui/controls/text_control.h"

namespace tarn {

// A push button with a centred caption; a click (press and release on it) or
// Space while it has the focus calls its ClickHandler.
class Button : public TextControl {
public:
    Button();
    int TypeId() const override { return kTypeButton; }
    bool Paint() override;
    void OnMouseDown(const MouseEvent& press) override;
    void OnChar(const KeyEvent& character) override;
    virtual bool Create(Control* parent, int x, int y, int width, int height);
};

Button* CreateButton(Control* parent, int x, int y, int width, int height);

}  // namespace tarn
