/*
 * Ties an edit field to a scroll bar in both directions. A change of the bar rewrites the text
 * through the bar's ChangeHandler, and Commit, run on Enter, Tab or loss of focus, parses the text
 * and moves the bar. The bar holds the true value; the text is only a draft until committed. Each
 * side may be destroyed first, so both are reached through ControlRef.
 */
#include "gui/controls/number_field.h"

#include <algorithm>
#include <limits>
#include <string>

#include "platform/window/window_message.h"

namespace tarn {

std::optional<int64_t> NumberField::ReadNumber(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (i == text.size()) return std::nullopt;
    int64_t value = 0;
    // Low enough that one more digit cannot overflow: the largest value reached is below the
    // 64-bit maximum, so negating it is fine as well. Later digits are checked but dropped, which
    // still leaves a number far beyond an int for Commit to clamp.
    constexpr int64_t kLimit = std::numeric_limits<int64_t>::max() / 10 - 1;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        if (value < kLimit) value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

bool NumberField::Create(Control* parent, int x, int y, int width, int height, ScrollBar* bar) {
    if (bar == nullptr || !EditField::Create(parent, x, y, width, height)) return false;
    bar_ = bar;
    ControlRef<NumberField> self(this);
    ControlHandler previous = bar->ChangeHandler;
    // The handler already on the bar is kept and runs first. It may destroy this field, so the
    // reference is resolved only after it.
    bar->ChangeHandler = [self, previous](Control* control) {
        if (previous) previous(control);
        if (NumberField* field = self.Get()) field->ShowValue();
    };
    // Asked before the form's keys: Enter with a new number moves the bar
    // (a second Enter reaches the form); Tab moves it and goes on.
    KeyDownHandler = [self](Control*, const KeyEvent& key) {
        NumberField* field = self.Get();
        if (field == nullptr) return false;
        if (key.Key == platform::kKeyEnter) return field->Commit();
        if (key.Key == platform::kKeyTab) field->Commit();
        return false;
    };
    ShowValue();
    return true;
}

void NumberField::ShowValue() {
    if (const ScrollBar* bar = bar_.Get()) SetText(std::to_string(bar->Value));
}

bool NumberField::Commit() {
    ScrollBar* bar = bar_.Get();
    if (bar == nullptr) return false;
    const std::string typed = Text;
    if (typed == std::to_string(bar->Value)) return false;
    if (const std::optional<int64_t> number = ReadNumber(typed)) {
        const int64_t low = bar->Min;
        // std::clamp needs low <= high, so a bar with Max below Min is treated as holding Min
        // alone. In a range of 0 to 50, a typed 70 becomes 50.
        const int64_t high = std::max(bar->Min, bar->Max);
        const int value = static_cast<int>(std::clamp(*number, low, high));
        ControlRef<NumberField> self(this);
        if (value != bar->Value) bar->SetValue(value);
        // Moving the bar can run handlers that destroy this field; no member may be touched after
        // that.
        if (!self) return true;
    }
    ShowValue();  // also when the bar stayed: the text shows what it holds
    return true;
}

void NumberField::OnChar(const KeyEvent& event) {
    const int character = event.Key;
    // Only printable characters are filtered; codes below 32 or above 127 go on to the edit field.
    if (character >= 32 && character <= 127 && character != '-' &&
        (character < '0' || character > '9'))
        return;
    EditField::OnChar(event);
}

void NumberField::OnBlur() {
    // Does nothing after an Enter or Tab that already committed, since the text then equals the
    // bar's value.
    Commit();
}

NumberField* CreateNumberField(Control* parent, int x, int y, int width, int height,
                               ScrollBar* bar) {
    return BuildControl<NumberField>(
        [&](NumberField* field) { return field->Create(parent, x, y, width, height, bar); });
}

}  // namespace tarn
