/*
 * Implements a window with a title label that can be dragged, made modal and closed. Create
 * remembers the control that had the focus before taking it, and Destroy offers the focus back to
 * that control. A drag runs from OnMouseDown through OnMouseMove to OnMouseUp, with the pointer
 * confined to the parent's area meanwhile.
 */
#include "gui/controls/form.h"

#include <algorithm>

#include "gui/controls/control_state.h"
#include "gui/controls/label.h"
#include "gui/core/display.h"
#include "gui/core/style.h"

namespace tarn {

namespace {

void ConfinePointer(const platform::PointerRect* rect) {
    Display& display = GetDisplay();
    if (display.Window) display.Window->ConfinePointer(rect);
}

}  // namespace

Form::Form() {
    const Style& style = GetStyle();
    FillColour = style.FormFillColour;
    Background = style.FormBackground ? style.FormBackground : style.ControlBackground;
}

Form::~Form() {
    if (Dragging) ConfinePointer(nullptr);  // a form closed mid-drag frees the pointer
}

bool Form::Create(Control* parent, int x, int y, int width, int height) {
    height = std::max(height, 24);
    if (!CreateBase(parent, x, y, width, height, true, kControlTabGroup | kControlMarker)) {
        return false;
    }
    TitleLabel = CreateLabel(this, 2, 2, Width - 4, 24);
    if (!TitleLabel) return false;
    const Style& style = GetStyle();
    TitleLabel->Alignment = kAlignCentre;
    TitleLabel->TextColour = style.TitleTextColour;
    TitleLabel->Font = style.TitleFont ? style.TitleFont : style.DefaultFont;
    TitleLabel->FillColour = style.TitleFillColour;
    TitleLabel->Background =
        style.TitleBackground ? style.TitleBackground : style.ControlBackground;
    // Must be read before SetFocus, which would make this form the answer.
    focusBefore_ = GetFocus();
    SetFocus(this);
    return true;
}

bool Form::Paint() {
    if (!PaintBackground()) return false;
    return DrawFrame(0, 0, Width, Height, 0);
}

void Form::OnMouseDown(const MouseEvent& press) {
    if (!Draggable || press.Button != kMouseLeft || !press.LeftHeld) return;
    Dragging = true;
    if (const Control* parent = Parent()) {
        // The area is given in absolute coordinates, since the parent may itself lie inside other
        // controls.
        const platform::PointerRect area{parent->AbsoluteX(), parent->AbsoluteY(), parent->Width,
                                         parent->Height};
        ConfinePointer(&area);
    }
}

void Form::OnMouseMove(const MouseEvent& move) {
    if (!Draggable || !Dragging) return;
    // LastMouseX and LastMouseY hold the press point in the form's own pixels and stay fixed
    // during the drag. Pressed at 10 and now at 15, a form at X 100 moves to 105, which puts the
    // pointer over pixel 10 again.
    Move(X + move.X - LastMouseX, Y + move.Y - LastMouseY);
}

void Form::OnMouseUp(const MouseEvent& release) {
    if (release.Button != kMouseLeft) return;
    Dragging = false;
    ConfinePointer(nullptr);
}

void Form::OnFocus() {
    // SetFocus also notifies the ancestors of the new focus, so a click on a control inside the
    // form raises the form when the focus comes from another window.
    BringToFront();
}

void Form::OnResize() {
    if (TitleLabel) TitleLabel->Resize(Width - 4, 24);
}

void Form::SetModal(bool modal) {
    Modal = modal;
    if (modal) BringToFront();
}

void Form::Destroy() {
    // Only locals after the base's Destroy: it deletes this form.
    const bool hadFocus = HasFocus();
    const ControlRef<Control> back = focusBefore_;
    Control::Destroy();
    // RestoreFocus does nothing while some control still has the focus, so closing a form in the
    // background does not take it away.
    if (GetDisplay().Initialised) RestoreFocus(hadFocus ? back.Get() : nullptr);
}

void Form::SetTitle(const char* title) {
    if (TitleLabel) TitleLabel->SetText(title);
}

Form* CreateForm(Control* parent, int x, int y, int width, int height) {
    return BuildControl<Form>(
        [&](Form* form) { return form->Create(parent, x, y, width, height); });
}

}  // namespace tarn
