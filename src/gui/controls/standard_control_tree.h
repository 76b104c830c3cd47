#pragma once

#include "gui/core/control_tree.h"

namespace tarn {

// The control tree as the frame sees it: creates the Screen at start-up,
// composes it every frame and routes the window procedure's input into it.
class StandardControlTree : public ControlTree {
public:
    Surface* CreateScreen(Surface& backBuffer) override;
    bool RedrawScreen() override;
    bool NeedsRedraw() const override;
    bool RestoreScreen() override;
    void DestroyScreen() override;
    void FreeMenus() override;
    void Reset() override;

    void KeyDown(const KeyEvent& event) override;
    void KeyUp(const KeyEvent& event) override;
    void Character(const KeyEvent& event) override;
    void MouseMove(const MouseEvent& event) override;
    void MouseDown(const MouseEvent& event) override;
    void MouseUp(const MouseEvent& event) override;
    void DoubleClick(const MouseEvent& event) override;
    void MouseWheel(const MouseEvent& event) override;
};

// Installs the one StandardControlTree into the frame (before InitDisplay).
void InstallStandardControls();

}  // namespace tarn
