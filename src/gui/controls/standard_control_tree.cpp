#include "gui/controls/standard_control_tree.h"

#include "gui/controls/control_state.h"
#include "gui/controls/input_routing.h"
#include "gui/controls/menu.h"
#include "gui/controls/screen.h"
#include "gui/core/display.h"

namespace tarn {

Surface* StandardControlTree::CreateScreen(Surface& backBuffer) {
    ControlState& state = GetControlState();
    state.Focus = nullptr;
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
    std::unique_ptr<Screen> root = std::move(state.Root);
    root.reset();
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

void StandardControlTree::KeyDown(uint32_t virtualKey) {
    RouteKeyDown(virtualKey);
}

void StandardControlTree::KeyUp(uint32_t virtualKey) {
    RouteKeyUp(virtualKey);
}

void StandardControlTree::Character(uint32_t character) {
    RouteCharacter(character);
}

void StandardControlTree::MouseMove(int x, int y) {
    Control* focus = GetFocus();
    if (focus && (GetDisplay().MouseButtons & platform::kButtonStateLeft)) {
        RouteMouseMove(focus, x - focus->AbsoluteX(), y - focus->AbsoluteY());
    } else {
        RouteMouseMove(GetScreen(), x, y);
    }
}

void StandardControlTree::MouseDown(int button, int x, int y) {
    RouteMouseDown(GetScreen(), button, x, y);
}

void StandardControlTree::MouseUp(int button, int x, int y) {
    if (Control* focus = GetFocus()) tarn::MouseUp(focus, button, x, y);
}

void StandardControlTree::MouseWheel(int notches, int x, int y) {
    RouteMouseWheel(GetScreen(), notches, x, y);
}

void StandardControlTree::DoubleClick() {
    if (Control* focus = GetFocus()) tarn::DoubleClick(focus);
}

void InstallStandardControls() {
    static StandardControlTree tree;
    InstallControlTree(&tree);
}

}  // namespace tarn
