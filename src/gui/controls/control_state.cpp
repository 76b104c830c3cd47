#include "gui/controls/control_state.h"

#include <vector>

#include "gui/controls/control.h"
#include "gui/controls/menu.h"
#include "gui/controls/screen.h"

namespace tarn {

ControlState::~ControlState() {
    // Reached only at process exit without ShutdownDisplay: the display and
    // the timer lists the controls would talk to may be gone already, so the
    // tree is left to the operating system.
    static_cast<void>(Root.release());
}

ControlState& GetControlState() {
    static ControlState state;
    return state;
}

Screen* GetScreen() {
    return GetControlState().Root.get();
}

Control* GetFocus() {
    return GetControlState().Focus;
}

void ClearFocus() {
    GetControlState().Focus = nullptr;
}

namespace {

bool IsAncestorOrSelf(const Control* ancestor, const Control* control) {
    for (const Control* c = control; c; c = c->Parent) {
        if (c == ancestor) return true;
    }
    return false;
}

// The controls from `from` up to, not including, `stop`, watched: the
// handlers called along the way may delete any of them.
std::vector<ControlRef<Control>> ChainBelow(Control* from, const Control* stop) {
    std::vector<ControlRef<Control>> chain;
    for (Control* c = from; c && c != stop; c = c->Parent) chain.emplace_back(c);
    return chain;
}

}  // namespace

void SetFocus(Control* next) {
    ControlState& state = GetControlState();
    Control* old = state.Focus;
    if (next == old) return;

    const Control* stop = nullptr;
    if (!old) {
        stop = state.Root.get();
    } else if (next) {
        stop = next;  // nothing in common
        for (Control* c = next; c; c = c->Parent) {
            if (IsAncestorOrSelf(c, old)) {
                stop = c;
                break;
            }
        }
    }

    const std::vector<ControlRef<Control>> blurred = ChainBelow(old, stop);
    const std::vector<ControlRef<Control>> focused = ChainBelow(next, stop);
    ControlRef<Control> target(next);
    state.Focus = next;

    for (const ControlRef<Control>& ref : blurred) {
        if (Control* c = ref.Get()) {
            c->Invalidate();
            CallHandler(c->BlurHandler, c);
        }
        if (Control* c = ref.Get()) c->OnBlur();
    }
    if (Control* c = target.Get()) c->Invalidate();
    for (const ControlRef<Control>& ref : focused) {
        if (Control* c = ref.Get()) c->OnFocus();
        Control* c = ref.Get();
        Control* now = target.Get();
        if (c && now) CallHandler(c->FocusHandler, now);
    }
}

}  // namespace tarn
