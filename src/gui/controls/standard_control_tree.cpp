/*
 * Connects the frame to the shared ControlState, whose Root is the screen and whose Focus is the
 * control that takes input. CreateScreen must succeed before there is anything to draw; without a
 * screen, redrawing and restoring report success and NeedsRedraw says no. Mouse presses and wheel
 * turns are routed from the screen, while releases, double clicks and drags go to the focused
 * control.
 */
#include "gui/controls/standard_control_tree.h"

#include "gui/controls/control_state.h"
#include "gui/controls/input_routing.h"
#include "gui/controls/menu.h"
#include "gui/controls/screen.h"

namespace tarn {

Surface* StandardControlTree::CreateScreen(Surface& backBuffer) {
    ControlState& state = GetControlState();
    state.Focus = nullptr;
    // The old tree is destroyed before the new screen binds to the buffer. Root is set only after
    // Create succeeds, so a failure leaves no half-made screen behind.
    state.Root.reset();
    auto screen = std::make_unique<Screen>();
    if (!screen->Create(backBuffer)) return nullptr;
    state.Root = std::move(screen);
    return state.Root.get();
}

bool StandardControlTree::RedrawScreen() {
    Screen* screen = GetScreen();
    return screen ? screen->Redraw() : true;
}

bool StandardControlTree::NeedsRedraw() const {
    const Screen* screen = GetScreen();
    return screen != nullptr && (screen->Dirty || screen->ChildDirty);
}

bool StandardControlTree::RestoreScreen() {
    Screen* screen = GetScreen();
    return screen ? screen->Restore() : true;
}

void StandardControlTree::DestroyScreen() {
    ControlState& state = GetControlState();
    // Moved out first, so Root is already null for code that runs while the controls are being
    // destroyed.
    std::unique_ptr<Screen> root = std::move(state.Root);
    root.reset();
    // Cleared after the teardown, so a focus set while it ran does not remain.
    state.Focus = nullptr;
}

void StandardControlTree::FreeMenus() {
    GetControlState().Menus.clear();
}

void StandardControlTree::Reset() {
    ControlState& state = GetControlState();
    state.Focus = nullptr;
    state.Pressed = nullptr;
    state.Clipboard.clear();
    state.SwallowedCharacter = -1;
}

void StandardControlTree::KeyDown(const KeyEvent& event) {
    RouteKeyDown(event);
}

void StandardControlTree::KeyUp(const KeyEvent& event) {
    RouteKeyUp(event);
}

void StandardControlTree::Character(const KeyEvent& event) {
    RouteCharacter(event);
}

void StandardControlTree::MouseMove(const MouseEvent& event) {
    Control* focus = GetFocus();
    // During a drag the focused control keeps receiving moves even outside its bounds, in its own
    // coordinates: with the control at 100, a pointer at 130 becomes 30.
    if (focus && event.LeftHeld) {
        RouteMouseMove(focus, event.At(event.X - focus->AbsoluteX(), event.Y - focus->AbsoluteY()));
    } else {
        RouteMouseMove(GetScreen(), event);
    }
}

void StandardControlTree::MouseDown(const MouseEvent& event) {
    RouteMouseDown(GetScreen(), event);
}

void StandardControlTree::MouseUp(const MouseEvent& event) {
    if (Control* focus = GetFocus()) tarn::MouseUp(focus, event);
}

void StandardControlTree::MouseWheel(const MouseEvent& event) {
    RouteMouseWheel(GetScreen(), event);
}

void StandardControlTree::DoubleClick(const MouseEvent&) {
    if (Control* focus = GetFocus()) tarn::DoubleClick(focus);
}

void InstallStandardControls() {
    // Static, because the frame keeps using the pointer after this function returns.
    static StandardControlTree tree;
    InstallControlTree(&tree);
}

}  // namespace tarn
