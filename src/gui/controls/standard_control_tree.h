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

    void KeyDown(uint32_t virtualKey) override;
    void KeyUp(uint32_t virtualKey) override;
    void Character(uint32_t character) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int button, int x, int y) override;
    void MouseUp(int button, int x, int y) override;
    void DoubleClick() override;
    void MouseWheel(int notches, int x, int y) override;
};

// Installs the one StandardControlTree into the frame (before InitDisplay).
void InstallStandardControls();

}  // namespace tarn
