#pragma once

#include "gui/controls/text_control.h"

namespace tarn {

// A box with a cross when Checked and a text beside it; a click toggles it.
class CheckBox : public TextControl {
public:
    int TypeId() const override { return kTypeCheckBox; }
    bool Paint() override;
    void OnChar(const KeyEvent& character) override;
    void OnClick() override;
    virtual bool Create(Control* parent, int x, int y, int width, int height);
    void SetChecked(bool checked);

    bool Checked = false;
};

// Drawn as a check box; clicking checks it and unchecks the other radio
// buttons of the same parent.
class RadioButton : public CheckBox {
public:
    int TypeId() const override { return kTypeRadioButton; }
    void OnClick() override;
};

CheckBox* CreateCheckBox(Control* parent, int x, int y, int width, int height);
RadioButton* CreateRadioButton(Control* parent, int x, int y, int width, int height);

}  // namespace tarn
