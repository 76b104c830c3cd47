/*
 * Draws check boxes and radio buttons and changes their state on a click. The space key goes
 * through Click, which runs OnClick before the ClickHandler, so a handler already sees the new
 * Checked value.
 */
#include "gui/controls/check_box.h"

#include "gui/core/display.h"

namespace tarn {

namespace {

constexpr int kCrossShadeMap = 4;

}  // namespace

bool CheckBox::Create(Control* parent, int x, int y, int width, int height) {
    return CreateBase(parent, x, y, width, height, false, kControlTabStop | kControlMarker);
}

bool CheckBox::Paint() {
    if (!PaintBackground()) return false;
    if (!DrawFrame(0, 0, Width, Height, 6)) return false;
    if (Checked) {
        if (!DrawFrame(2, 2, 20, Height - 4, 6)) return false;
        if (const ShadeMap* cross = GetDisplay().StandardShadeMaps[kCrossShadeMap]) {
            // Centres the 16 high cross vertically: a Height of 20 puts it at y 2.
            if (!BlitShadeMap(cross, 4, (Height - 16) / 2, 0, 0, 16, 16)) return false;
        }
    } else if (!DrawFrame(2, 2, 20, Height - 4, 2)) {
        return false;
    }
    if (!Font) return true;
    // The box ends at 2 + 20 = 22, so text from 24 leaves a gap of 2, and Width - 26 leaves 2 at
    // the right.
    return DrawText(Text.c_str(), TextLength, 24, 0, Width - 26, Height, kAlignLeft);
}

void CheckBox::OnChar(const KeyEvent& character) {
    if (character.Key == ' ') Click();
}

void CheckBox::OnClick() {
    SetChecked(!Checked);
}

void CheckBox::SetChecked(bool checked) {
    Checked = checked;
    Invalidate();
}

void RadioButton::OnClick() {
    if (Parent()) {
        for (const auto& sibling : Parent()->Children()) {
            // The exact type test leaves plain check boxes alone and makes the cast below valid.
            if (sibling.get() == this || sibling->TypeId() != kTypeRadioButton) continue;
            auto* radio = static_cast<RadioButton*>(sibling.get());
            if (radio->Checked) {
                radio->Checked = false;
                radio->Invalidate();
            }
        }
    }
    // Set rather than toggled, so clicking a checked radio button leaves it checked.
    Checked = true;
    Invalidate();
}

CheckBox* CreateCheckBox(Control* parent, int x, int y, int width, int height) {
    return BuildControl<CheckBox>(
        [&](CheckBox* box) { return box->Create(parent, x, y, width, height); });
}

RadioButton* CreateRadioButton(Control* parent, int x, int y, int width, int height) {
    return BuildControl<RadioButton>(
        [&](RadioButton* radio) { return radio->Create(parent, x, y, width, height); });
}

}  // namespace tarn
