// The seam between the frame and the control tree. The controls library
// implements it and installs it with InstallControlTree before InitDisplay;
// this library never sees a control. Without one installed, the frame draws
// only the pointer and input goes nowhere (the toolkit's own tests).
#pragma once

#include <cstdint>

namespace tarn {

class Surface;

class ControlTree {
public:
    virtual ~ControlTree() = default;

    // Start-up, after the Style defaults: creates the Screen control bound to
    // the back buffer (size of the display, clip the whole screen). Returns it
    // as a Surface, or none on failure.
    virtual Surface* CreateScreen(Surface& backBuffer) = 0;
    // Once per frame: redraws the tree from the Screen down.
    virtual bool RedrawScreen() = 0;
    // Whether a control changed since the last redraw, so that the next frame
    // differs from the one on screen; an idle loop waits only while it is not.
    virtual bool NeedsRedraw() const { return true; }
    // Last step of RestoreAll: restores every control's own surface.
    virtual bool RestoreScreen() = 0;
    // Shut-down: deletes the Screen and with it every control.
    virtual void DestroyScreen() = 0;
    // Shut-down, in the list-freeing step: frees the menus.
    virtual void FreeMenus() = 0;
    // Shut-down, last step: forgets Focus and any other routing state.
    virtual void Reset() = 0;

    // Input from the window procedure, called only while initialised.
    // Coordinates are screen pixels; Display::MouseButtons, PointerX and
    // PointerY are already updated.
    virtual void KeyDown(uint32_t virtualKey) = 0;
    virtual void KeyUp(uint32_t virtualKey) = 0;
    virtual void Character(uint32_t character) = 0;  // Tab cycling is the tree's
    virtual void MouseMove(int x, int y) = 0;
    virtual void MouseDown(int button, int x, int y) = 0;  // 0 left, 1 right, 2 middle
    virtual void MouseUp(int button, int x, int y) = 0;
    virtual void DoubleClick() = 0;
    // The wheel turned with the pointer at (x, y); positive notches away from
    // the user.
    virtual void MouseWheel(int notches, int x, int y) {
        (void)notches;
        (void)x;
        (void)y;
    }
};

// Installed once; kept across ShutdownDisplay. Null uninstalls.
void InstallControlTree(ControlTree* tree);
ControlTree* InstalledControlTree();

}  // namespace tarn
