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
    void OnMouseDown(int button, int x, int y) override;
    void OnMouseMove(int x, int y) override;
    void OnMouseUp(int button, int x, int y) override;
    void OnFocus() override;
    void OnResize() override;
    virtual bool Create(Control* parent, int x, int y, int width, int height);

    void SetModal(bool modal);
    // Sets the title shown in the title bar.
    void SetTitle(const char* title);

    bool Draggable = true;
    bool Modal = false;
    bool Dragging = false;
    Label* TitleLabel = nullptr;
};

Form* CreateForm(Control* parent, int x, int y, int width, int height);

}  // namespace tarn
