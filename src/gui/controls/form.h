#pragma once

#include "gui/controls/control.h"

namespace tarn {

class Label;

// A movable top-level window with pixels of its own and a title bar;
// optionally modal (nothing beneath it receives mouse input).
class Form : public Control {
public:
    Form();
    ~Form() override;
    int TypeId() const override { return kTypeForm; }
    bool Paint() override;
    void OnMouseDown(const MouseEvent& press) override;
    void OnMouseMove(const MouseEvent& move) override;
    void OnMouseUp(const MouseEvent& release) override;
    void OnFocus() override;
    void OnResize() override;
    virtual bool Create(Control* parent, int x, int y, int width, int height);

    // Modal forms take input from everything beneath them. When a form that
    // holds the focus is destroyed, the focus goes back to the control that
    // had it when the form was made (the field or button that opened a
    // dialogue), or else to where it last was in another form, so the keys
    // keep working there.
    void SetModal(bool modal);
    void Destroy() override;
    // Sets the title shown in the title bar.
    void SetTitle(const char* title);

    bool Draggable = true;
    bool Modal = false;
    bool Dragging = false;
    Label* TitleLabel = nullptr;

private:
    ControlRef<Control> focusBefore_;  // the focus when the form was made
};

Form* CreateForm(Control* parent, int x, int y, int width, int height);

}  // namespace tarn
