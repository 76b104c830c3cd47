/*
 * Builds modal forms from a label, buttons and, for text input, an edit field, then runs frames in
 * a nested loop until an answer arrives. The form's Tag carries the answer: RunDialog sets it to a
 * waiting value, and a button or dialog key overwrites it with a result. Both entry points keep
 * one order: measure the text, create the form, add the controls, install the keys, set the focus,
 * run. A control that cannot be created leads to Abandon; once RunDialog has returned, the form
 * must not be used again.
 */
#include "gui/controls/message_box.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "gui/controls/button.h"
#include "gui/controls/control_state.h"
#include "gui/controls/dialog_keys.h"
#include "gui/controls/edit_field.h"
#include "gui/controls/form.h"
#include "gui/controls/label.h"
#include "gui/controls/screen.h"
#include "gui/core/app_frame.h"
#include "gui/core/display.h"
#include "gui/core/font.h"
#include "gui/core/style.h"

namespace tarn {

namespace {

// Has to differ from every MessageResult, as the loop in RunDialog takes any other Tag for an
// answer.
constexpr uint32_t kWaiting = 99;

struct DialogButton {
    const char* Caption;
    int X;
    int Result;
};

// A button's Tag holds its result; pressing it hands that to the form.
void ButtonPressed(Control* button) {
    if (button->Parent()) button->Parent()->Tag = button->Tag;
}

struct TextMetrics {
    int Width = 300;
    int Height = 0;
};

// The width is at least 300, which leaves room for three buttons: a text 120 wide gives 300, one
// 420 wide gives 420. Without a default font the result is 300 by 0.
TextMetrics Measure(const char* text) {
    TextMetrics m;
    if (const Font* font = GetStyle().DefaultFont) {
        m.Width = std::max(300, font->MeasureText(text ? text : ""));
        m.Height = font->Height;
    }
    return m;
}

Form* CreateDialogForm(int y, int width, int height) {
    Screen* screen = GetScreen();
    if (!screen) return nullptr;
    Form* form = CreateForm(screen, (screen->Width - width) / 2, y, width, height);
    if (!form) return nullptr;
    form->SetModal(true);
    form->SetTitle(GetDisplay().WindowTitle.c_str());
    return form;
}

// Adds the buttons at row y; returns the first, or none when one fails.
Button* AddButtons(Form* form, int y, std::initializer_list<DialogButton> buttons) {
    Button* first = nullptr;
    for (const DialogButton& b : buttons) {
        Button* button = CreateButton(form, b.X, y, 60, 25);
        if (!button) return nullptr;
        button->SetText(b.Caption);
        button->Tag = static_cast<uint32_t>(b.Result);
        button->ClickHandler = &ButtonPressed;
        if (!first) first = button;
    }
    return first;
}

// Enter gives the first button's result, Escape the cancelling one.
void InstallResultKeys(Form* form, int enterResult, int escapeResult) {
    // The keys write the same Tag as the buttons, so RunDialog need not know which of them
    // answered.
    InstallDialogKeys(
        *form, [form, enterResult] { form->Tag = static_cast<uint32_t>(enterResult); },
        [form, escapeResult] { form->Tag = static_cast<uint32_t>(escapeResult); });
}

// Runs frames until a button sets the form's result; then reads the field's
// text (when given) and destroys the form. A wait ended by a close of the
// window, or by a window that can never answer it, gives the cancelling
// result.
int RunDialog(Form* form, const char* question, int cancelResult, EditField* field = nullptr,
              std::string* entered = nullptr) {
    Display& display = GetDisplay();
    form->Tag = kWaiting;
    const int savedFade = display.FadeLevel;
    const bool fadeChanged = savedFade < 15;
    // A fade level below 15 is raised for the wait and put back afterwards, unless the display has
    // shut down meanwhile.
    if (fadeChanged) SetFadeLevel(15);

    // Frames run arbitrary handlers, which may destroy the form or the field; the references turn
    // empty then, where plain pointers would dangle.
    ControlRef<Control> dialog(form);
    ControlRef<EditField> fieldRef(field);
    while (dialog && dialog->Tag == kWaiting && display.Initialised && !display.FatalPending &&
           !display.ClosePending) {
        if (!PumpFrame()) break;
    }

    if (fadeChanged && display.Initialised) SetFadeLevel(savedFade);
    int result = kResultNotShown;
    if (Control* f = dialog.Get()) {
        // A given answer wins over a pending close. If neither is there and the window could still
        // answer, as after a fatal stop, the result stays kResultNotShown.
        if (f->Tag != kWaiting) {
            result = static_cast<int>(f->Tag);
        } else if (display.ClosePending) {
            result = cancelResult;
        } else if (NothingCanAnswer()) {
            ReportUnanswered(question);
            result = cancelResult;
        }
        // Read before Destroy, which takes the field down with its form. It is filled for a
        // cancelled dialog too, so the caller has to check the result.
        if (EditField* e = fieldRef.Get(); e && entered) *entered = e->Text.substr(0, 255);
        f->Destroy();
    }
    return result;
}

int Abandon(Form* form) {
    if (form) form->Destroy();
    return kResultNotShown;
}

}  // namespace

int ShowMessage(const char* text, int kind) {
    Display& display = GetDisplay();
    if (!display.Initialised || !GetScreen()) return kResultNotShown;
    const TextMetrics m = Measure(text);
    const int w = m.Width;
    const int h = m.Height;
    // With a text height of 16 the form is 104 high: the label spans 35 to 59 and the buttons 72
    // to 97.
    Form* form = CreateDialogForm((GetScreen()->Height - h - 88) / 2, w + 18, h + 88);
    if (!form) return kResultNotShown;

    Label* label = CreateLabel(form, 5, 35, w + 8, h + 8);
    if (!label) return Abandon(form);
    label->SetTransparent(true);
    label->SetAlignment(kAlignCentre);
    label->SetText(text);

    Button* first = nullptr;
    const int y = h + 56;
    int enterResult = kResultOk;
    int escapeResult = kResultOk;
    Control* focused = nullptr;
    // Button positions are centred on the form's width of w + 18. For w = 300 the middle is 159: a
    // pair covers 97 to 157 and 161 to 221, a single button 129 to 189.
    switch (kind) {
        case kMessageYesNo:
            first = AddButtons(form, y,
                               {{"Yes", w / 2 - 53, kResultYes}, {"No", w / 2 + 11, kResultNo}});
            enterResult = kResultYes;
            escapeResult = kResultNo;
            break;
        case kMessageYesNoDefaultNo:
            first = AddButtons(form, y,
                               {{"Yes", w / 2 - 53, kResultYes}, {"No", w / 2 + 11, kResultNo}});
            // Takes the child added last, so "No" must stay at the end of the list above.
            if (first) focused = form->Children().back().get();
            enterResult = kResultNo;
            escapeResult = kResultNo;
            break;
        case kMessageOkCancel:
            first = AddButtons(
                form, y, {{"Ok", w / 2 - 53, kResultOk}, {"Cancel", w / 2 + 11, kResultCancel}});
            escapeResult = kResultCancel;
            break;
        case kMessageYesNoCancel:
            // Three buttons with the gap of the pairs, centred where the pairs are.
            first = AddButtons(form, y,
                               {{"Yes", w / 2 - 85, kResultYes},
                                {"No", w / 2 - 21, kResultNo},
                                {"Cancel", w / 2 + 43, kResultCancel}});
            enterResult = kResultYes;
            escapeResult = kResultCancel;
            break;
        // A kind outside the enumeration also gets the single OK button.
        default:
            first = AddButtons(form, y, {{"OK", w / 2 - 21, kResultOk}});
            break;
    }
    if (!first) return Abandon(form);
    InstallResultKeys(form, enterResult, escapeResult);
    SetFocus(focused ? focused : first);
    // Escape's result doubles as the cancelling one, so closing the window answers as Escape does.
    return RunDialog(form, text, escapeResult);
}

int InputBox(const char* prompt, std::string& out) {
    Display& display = GetDisplay();
    if (!display.Initialised || !GetScreen()) return kResultNotShown;
    const TextMetrics m = Measure(prompt);
    const int w = m.Width;
    const int h = m.Height;
    // One text height and 10 pixels more than a message box, for the field: with h = 16 the field
    // spans 64 to 88 and the buttons 100 to 125 in a form 130 high.
    Form* form = CreateDialogForm((GetScreen()->Height - h - 88) / 2, w + 18, 2 * h + 98);
    if (!form) return kResultNotShown;

    Label* label = CreateLabel(form, 5, 35, w + 8, h + 8);
    if (!label) return Abandon(form);
    label->SetTransparent(true);
    label->SetAlignment(kAlignLeft);
    label->SetText(prompt);

    EditField* field = CreateEditField(form, 5, h + 48, w + 8, h + 8);
    if (!field) return Abandon(form);
    field->Limit = 255;

    if (!AddButtons(form, 2 * h + 68,
                    {{"Ok", w / 2 - 53, kResultOk}, {"Cancel", w / 2 + 11, kResultCancel}})) {
        return Abandon(form);
    }
    InstallResultKeys(form, kResultOk, kResultCancel);
    SetFocus(field);
    std::string entered;
    const int result = RunDialog(form, prompt, kResultCancel, field, &entered);
    // Copied only for Ok, so that out keeps its old text on every other result.
    if (result == kResultOk) out = entered;
    return result;
}

}  // namespace tarn
