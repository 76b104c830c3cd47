#include "gui/controls/edit_field.h"

#include <string>

#include "gui/controls/control_state.h"
#include "gui/core/font.h"
#include "gui/core/style.h"

namespace tarn {

EditField::EditField() {
    const Style& style = GetStyle();
    TextColour = style.EditTextColour;
    TextBackColour = style.EditSelectionColour;
    FillColour = style.EditFillColour;
    Font = style.EditFont ? style.EditFont : style.DefaultFont;
}

bool EditField::Create(Control* parent, int x, int y, int width, int height) {
    return CreateBase(parent, x, y, width, height, false, kControlTabStop | kControlMarker);
}

void EditField::OnChar(int character) {
    if (character == 8) {
        if (!Text.empty()) Text.pop_back();
    } else if (character >= 32 && character <= 127) {
        if (Text.empty() || Limit == 0 || static_cast<int>(Text.size()) < Limit) {
            Text.push_back(static_cast<char>(character));
        }
    } else {
        return;
    }
    TextLength = static_cast<int32_t>(Text.size());
    Invalidate();
}

bool EditField::Paint() {
    if (!PaintBackground()) return false;
    if (!DrawFrame(0, 0, Width, Height, HasFocus() ? 3 : 4)) return false;
    if (!Font) return true;
    const std::string shown = PasswordChar ? std::string(Text.size(), PasswordChar) : Text;
    if (!DrawText(shown.c_str(), static_cast<int>(shown.size()), 4, 4, Width - 8, Height - 8,
                  kAlignLeft)) {
        return false;
    }
    if (GetFocus() == this) {
        // The caret follows what is shown, so it sits after the mask characters.
        return FillRect(4 + Font->MeasureText(shown.c_str()), 4, 2, Height - 8, 0);
    }
    return true;
}

EditField* CreateEditField(Control* parent, int x, int y, int width, int height) {
    return BuildControl<EditField>(
        [&](EditField* field) { return field->Create(parent, x, y, width, height); });
}

}  // namespace tarn
