#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "gui/controls/control_ref.h"
#include "gui/controls/edit_field.h"
#include "gui/controls/scroll_bar.h"

namespace tarn {

// A field that types the value of a scroll bar: it shows the bar's value at
// every change, and a number typed into it moves the bar when Enter is
// pressed or the field is left (by Tab or a click elsewhere), clamped to the
// bar's range and shown clamped. Text that is no number gives the bar's value
// back. It takes digits and a minus sign.
class NumberField : public EditField {
public:
    void OnChar(const KeyEvent& character) override;
    void OnBlur() override;
    bool Create(Control* parent, int x, int y, int width, int height, ScrollBar* bar);

    // Moves the bar to the typed number and shows the bar's value again; true
    // when the text was not the bar's value.
    bool Commit();
    // Shows the bar's value (the text typed so far is dropped).
    void ShowValue();
    ScrollBar* Bar() const { return bar_.Get(); }

    // The number a text reads as (an optional sign and digits, saturated to
    // 64 bits), or none.
    static std::optional<int64_t> ReadNumber(std::string_view text);

private:
    using EditField::Create;
    ControlRef<ScrollBar> bar_;
};

NumberField* CreateNumberField(Control* parent, int x, int y, int width, int height,
                               ScrollBar* bar);

}  // namespace tarn
