/*
 * Holds the process-wide control state and moves the keyboard focus through the control tree.
 * SetFocus stores the new focus, notes it in the history, then notifies the controls that lost and
 * gained it; RestoreFocus reads the history back, latest first, when nothing has the focus.
 * Handlers run in the middle of a focus change and may delete controls, so the chains and the
 * history hold ControlRef watchers instead of plain pointers.
 */
#include "gui/controls/control_state.h"

#include <algorithm>
#include <vector>

#include "gui/controls/control.h"
#include "gui/controls/form.h"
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
    for (const Control* c = control; c; c = c->Parent()) {
        if (c == ancestor) return true;
    }
    return false;
}

// The controls from `from` up to, not including, `stop`, watched: the
// handlers called along the way may delete any of them.
std::vector<ControlRef<Control>> ChainBelow(Control* from, const Control* stop) {
    std::vector<ControlRef<Control>> chain;
    for (Control* c = from; c && c != stop; c = c->Parent()) chain.emplace_back(c);
    return chain;
}

// The window (child of the Screen) a control lies in, or none.
Control* WindowOf(Control* control) {
    for (Control* c = control; c != nullptr; c = c->Parent()) {
        if (c->Parent() != nullptr && c->Parent()->TypeId() == kTypeScreen) return c;
    }
    return nullptr;
}

// The topmost modal form on the Screen, or none.
const Control* TopModalForm() {
    const Control* root = GetControlState().Root.get();
    if (root == nullptr) return nullptr;
    // Later children lie above earlier ones, so the walk from the end meets the topmost modal form
    // first.
    for (std::size_t n = root->Children().size(); n > 0; --n) {
        const Control* k = root->Children()[n - 1].get();
        if (k->IsForm() && static_cast<const Form*>(k)->Modal && k->Visible) return k;
    }
    return nullptr;
}

// A control qualifies when it lies in a form, it and its ancestors are visible and enabled, and no
// modal form other than its own window is showing on top.
bool CanTakeFocusBack(Control* control) {
    Control* window = WindowOf(control);
    if (window == nullptr || !window->IsForm()) return false;
    for (const Control* c = control; c != nullptr; c = c->Parent()) {
        if (!c->Visible || !c->Enabled) return false;
    }
    const Control* modal = TopModalForm();
    return modal == nullptr || modal == window;
}

}  // namespace

void RememberFocus(Control* control) {
    if (control == nullptr) return;
    Control* window = WindowOf(control);
    if (window == nullptr || !window->IsForm()) return;
    std::vector<ControlRef<Control>>& history = GetControlState().FocusHistory;
    // Dropping the earlier entry keeps a control in the list once: A, B, then A again leaves B, A.
    // Dead entries go too, so they do not use up the places.
    std::erase_if(history, [control](const ControlRef<Control>& ref) {
        return !ref.Alive() || ref.Get() == control;
    });
    constexpr std::size_t kKept = 32;
    if (history.size() >= kKept) history.erase(history.begin());
    history.emplace_back(control);
}

void RestoreFocus(Control* preferred) {
    ControlState& state = GetControlState();
    if (state.Focus != nullptr || !state.Root) return;
    if (preferred != nullptr && CanTakeFocusBack(preferred)) {
        SetFocus(preferred);
        return;
    }
    for (std::size_t n = state.FocusHistory.size(); n > 0; --n) {
        Control* control = state.FocusHistory[n - 1].Get();
        if (control != nullptr && CanTakeFocusBack(control)) {
            // SetFocus changes FocusHistory through RememberFocus, so the loop must end here and
            // not go on walking it.
            SetFocus(control);
            return;
        }
    }
}

void SetFocus(Control* next) {
    ControlState& state = GetControlState();
    Control* old = state.Focus;
    if (next == old) return;

    // The chains end below the nearest common ancestor, which is not notified: moving between two
    // fields of one form tells the fields but not the form. With no next control, stop stays null
    // and the blur runs up to the top of the tree.
    const Control* stop = nullptr;
    if (!old) {
        stop = state.Root.get();
    } else if (next) {
        stop = next;  // nothing in common
        for (Control* c = next; c; c = c->Parent()) {
            if (IsAncestorOrSelf(c, old)) {
                stop = c;
                break;
            }
        }
    }

    const std::vector<ControlRef<Control>> blurred = ChainBelow(old, stop);
    const std::vector<ControlRef<Control>> focused = ChainBelow(next, stop);
    ControlRef<Control> target(next);
    // Set before any notification, so handlers that ask for the focus already see the new control.
    state.Focus = next;
    RememberFocus(next);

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
        // An ancestor's handler is passed the control that took the focus, not the ancestor
        // itself.
        if (c && now) CallHandler(c->FocusHandler, now);
    }
}

}  // namespace tarn
