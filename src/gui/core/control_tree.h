// The seam between the frame and the control tree. The controls library
// implements it and installs it with InstallControlTree before InitDisplay;
// this library never sees a control. Without one installed, the frame draws
// only the pointer and input goes nowhere (the toolkit's own tests).
#pragma once

#include <cstdint>

#include "gui/core/input_event.h"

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

    // Input from the window procedure, called only while initialised, each
    // event made from its message. Mouse positions are screen pixels;
    // Display::MouseButtons, PointerX and PointerY are already updated.
    virtual void KeyDown(const KeyEvent& event) = 0;
    virtual void KeyUp(const KeyEvent& event) = 0;
    virtual void Character(const KeyEvent& event) = 0;  // Tab cycling is the tree's
    virtual void MouseMove(const MouseEvent& event) = 0;
    virtual void MouseDown(const MouseEvent& event) = 0;
    virtual void MouseUp(const MouseEvent& event) = 0;
    virtual void DoubleClick(const MouseEvent& event) = 0;
    // The wheel turned (Notches) with the pointer at the event's position.
    virtual void MouseWheel(const MouseEvent& event) { (void)event; }
};

// Installed once; kept across ShutdownDisplay. Null uninstalls.
void InstallControlTree(ControlTree* tree);
ControlTree* InstalledControlTree();

}  // namespace tarn
