/*
 * Carries mouse, wheel and key events from the platform to the controls. Presses, moves and the
 * wheel go down the tree from the topmost child, with the point converted to each child's own
 * pixels, and a modal form stops the search beneath it. Keys go to the focused control, after the
 * key handlers from there up to the root have been asked. A press sets the focus and Pressed,
 * which the later release needs in order to click. Handlers may delete controls, so ControlRef
 * watchers are checked after the calls.
 */
#include "gui/controls/input_routing.h"

#include <vector>

#include "gui/controls/control.h"
#include "gui/controls/control_state.h"
#include "gui/controls/form.h"
#include "gui/controls/screen.h"
#include "gui/core/display.h"
#include "platform/window/window_message.h"

namespace tarn {

namespace {

bool Contains(const Control* k, int x, int y) {
    // The right and bottom edges are outside, so two controls side by side do not both claim the
    // pixel where they meet.
    return x >= k->X && x < k->X + k->Width && y >= k->Y && y < k->Y + k->Height;
}

bool IsModalForm(const Control* k) {
    return k->IsForm() && static_cast<const Form*>(k)->Modal;
}

bool TakesTab(const Control* k) {
    return (k->Flags & kControlTabStop) && k->Enabled && k->Visible;
}

}  // namespace

// Returns true when the press is used up and false when the controls beneath may still have it.
// Children are tried before the control itself, topmost first.
bool RouteMouseDown(Control* c, const MouseEvent& press) {
    if (!c) return false;
    // A disabled control still uses up the press, so it does not fall through to what lies
    // beneath.
    if (!c->Enabled) return true;

    const int x = press.X, y = press.Y;
    ControlRef<Control> self(c);
    for (std::size_t n = c->Children().size(); n > 0; --n) {
        if (n > c->Children().size()) continue;  // the list shrank meanwhile
        Control* k = c->Children()[n - 1].get();
        ControlRef<Control> child(k);
        if (Contains(k, x, y) && k->Visible && k->Clickable) {
            // A press at x 50 over a child at X 30 reaches the child as x 20.
            if (RouteMouseDown(k, press.At(x - k->X, y - k->Y))) return true;
            if (!self || !child) return true;
        }
        if (IsModalForm(k)) return true;
    }

    // A transparent control takes neither focus nor press itself: a pixel that is not 0 stops the
    // press, a 0 pixel lets it through to the siblings below.
    if (c->Transparent) return c->GetPixel(x, y) != 0;

    SetFocus(c);
    // The blur and focus handlers called by SetFocus may have deleted the control.
    if (!self) return true;
    if (press.Button == kMouseLeft) GetControlState().Pressed = c;
    // Stored before OnMouseDown because a form's drag measures its moves from this point.
    c->LastMouseX = x;
    c->LastMouseY = y;
    c->OnMouseDown(press);
    // The handler is skipped when OnMouseDown has moved the focus elsewhere.
    if (self && GetFocus() == c) CallHandler(c->MouseDownHandler, c, press);
    return true;
}

void MouseUp(Control* c, const MouseEvent& release) {
    if (!c || GetFocus() != c) return;
    const MouseEvent local = release.At(release.X - c->AbsoluteX(), release.Y - c->AbsoluteY());
    const int button = local.Button, x = local.X, y = local.Y;
    ControlRef<Control> self(c);
    ControlState& state = GetControlState();
    // Read before Pressed is cleared, and Pressed is cleared before Click, whose handlers may
    // delete the control.
    const bool pressedHere = state.Pressed == c;
    if (button == kMouseLeft) state.Pressed = nullptr;
    // A release outside the control does not click, so the user can back out by dragging away.
    if (button == kMouseLeft && pressedHere && x >= 0 && x < c->Width && y >= 0 && y < c->Height &&
        c->Enabled && c->Visible && c->Clickable) {
        c->Click();
        if (!self) return;
    }
    // A click that moved the focus, for example by opening a form, ends the handling here.
    if (GetFocus() != c) return;
    c->Invalidate();
    c->OnMouseUp(local);
    if (self) CallHandler(c->MouseUpHandler, c, local);
}

void RouteMouseMove(Control* c, const MouseEvent& move) {
    int x = move.X, y = move.Y;
    while (c) {
        if (!c->Enabled) return;
        // With the left button held the given control gets the move itself, without a search among
        // its children, so a drag goes on when the pointer leaves its edges.
        if (move.LeftHeld) break;
        Control* taker = nullptr;
        for (std::size_t n = c->Children().size(); n > 0; --n) {
            Control* k = c->Children()[n - 1].get();
            if (Contains(k, x, y) && k->Visible && k->Clickable) {
                taker = k;
                break;
            }
            if (IsModalForm(k)) return;
        }
        if (!taker) break;
        x -= taker->X;
        y -= taker->Y;
        c = taker;
    }
    if (!c) return;
    const MouseEvent local = move.At(x, y);
    ControlRef<Control> self(c);
    c->OnMouseMove(local);
    if (self) CallHandler(c->MouseMoveHandler, c, local);
}

void RouteMouseWheel(Control* c, const MouseEvent& wheel) {
    if (!c) return;
    int x = wheel.X, y = wheel.Y;
    // Down to the topmost enabled control under the point, stopping at a
    // modal form as presses do.
    std::vector<ControlRef<Control>> chain{ControlRef<Control>(c)};
    while (true) {
        Control* taker = nullptr;
        bool blocked = false;
        for (std::size_t n = c->Children().size(); n > 0; --n) {
            Control* k = c->Children()[n - 1].get();
            if (Contains(k, x, y) && k->Visible && k->Clickable) {
                taker = k;
                break;
            }
            if (IsModalForm(k)) {
                blocked = true;
                break;
            }
        }
        if (blocked) return;
        // A disabled control ends the descent but not the event: the controls above it in the tree
        // are still offered the wheel.
        if (!taker || !taker->Enabled) break;
        x -= taker->X;
        y -= taker->Y;
        c = taker;
        chain.emplace_back(c);
    }
    // Each control gets the wheel at the pointer in its own pixels.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        // Innermost control first; a handler that returns false passes the wheel on to the next
        // one outwards.
        Control* k = it->Get();
        if (k == nullptr || !k->MouseWheelHandler) continue;
        // A copy, so the function being run survives when it deletes the control that holds it.
        const MouseWheelFunction handler = k->MouseWheelHandler;
        if (handler(k, wheel.At(wheel.X - k->AbsoluteX(), wheel.Y - k->AbsoluteY()))) return;
    }
}

void DoubleClick(Control* c) {
    if (!c) return;
    // The second press of a double click: its release clicks as usual.
    GetControlState().Pressed = c;
    ControlRef<Control> self(c);
    c->OnDoubleClick();
    if (self) CallHandler(c->DoubleClickHandler, c);
}

namespace {

// The character message a key press is followed by, or -1 for none.
int CharacterOfKey(int key) {
    switch (key) {
        case platform::kKeyEnter:
        case platform::kKeyEscape:
        case platform::kKeyTab:
        case platform::kKeyBackspace:
            return key;
        default:
            return -1;
    }
}

}  // namespace

void RouteKeyDown(const KeyEvent& event) {
    ControlState& state = GetControlState();
    // Forgets a character still awaited from an earlier key, which would otherwise swallow one
    // that belongs to this press.
    state.SwallowedCharacter = -1;
    Control* focus = GetFocus();
    const int key = event.Key;
    if (focus == nullptr) {
        // With nothing focused the desktop's handler is offered the key
        // (the application's own shortcuts).
        Control* screen = GetScreen();
        if (screen != nullptr && screen->KeyDownHandler && screen->KeyDownHandler(screen, event))
            state.SwallowedCharacter = CharacterOfKey(key);
        return;
    }
    ControlRef<Control> target(focus);
    // Asking the ancestors too is what lets a handler on a form, such as the one from
    // InstallDialogKeys, see keys pressed in its fields. The focused control's own OnKeyDown comes
    // last, when no handler took the key.
    for (Control* c = focus; c != nullptr; c = c->Parent()) {
        if (!c->KeyDownHandler) continue;
        const KeyHandler handler = c->KeyDownHandler;
        // A handler may close the form: the walk stops with it.
        const bool taken = handler(c, event);
        if (taken) GetControlState().SwallowedCharacter = CharacterOfKey(key);
        if (taken || !target) return;
    }
    focus->OnKeyDown(event);
}

void RouteKeyUp(const KeyEvent& event) {
    if (Control* focus = GetFocus()) focus->OnKeyUp(event);
}

void RouteCharacter(const KeyEvent& event) {
    const auto character = static_cast<uint32_t>(event.Key);
    ControlState& state = GetControlState();
    const int swallowed = state.SwallowedCharacter;
    // Cleared whether or not it matches, so it can drop at most the one character that follows.
    state.SwallowedCharacter = -1;
    if (swallowed >= 0 && static_cast<uint32_t>(swallowed) == character) return;
    Control* focus = GetFocus();
    // The unsigned conversion turns a negative value into a large one, so this test rejects it as
    // well.
    if (!focus || character > 128) return;
    if (character == 9 && !(focus->Flags & kControlKeepsTab)) {
        Control* next = nullptr;
        // From a tab group, such as a form, Tab goes in to the first child that takes it; from
        // another control it goes round the siblings.
        if (focus->Flags & kControlTabGroup) {
            for (const auto& child : focus->Children()) {
                if (TakesTab(child.get())) {
                    next = child.get();
                    break;
                }
            }
        } else if (focus->Parent()) {
            const auto siblings = focus->Parent()->Children();
            const int count = static_cast<int>(siblings.size());
            const int start = focus->Parent()->IndexOfChild(focus);
            // Wraps past the end: with four siblings and the focus at index 2, it tries 3, 0 and
            // 1. A start of -1, when the control is not found, skips the search.
            for (int step = 1; start >= 0 && step < count; ++step) {
                Control* k = siblings[static_cast<std::size_t>((start + step) % count)].get();
                if (TakesTab(k)) {
                    next = k;
                    break;
                }
            }
        }
        if (next) {
            // Tab moves the focus quietly: no blur or focus notifications.
            focus->Invalidate();
            GetControlState().Focus = next;
            RememberFocus(next);
            next->Invalidate();
            focus = next;
        }
    }
    // After a Tab this is the newly focused control, so an edit field receives the 9 and selects
    // its text.
    focus->OnChar(event);
}

}  // namespace tarn
