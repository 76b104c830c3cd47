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
    return x >= k->X && x < k->X + k->Width && y >= k->Y && y < k->Y + k->Height;
}

bool IsModalForm(const Control* k) {
    return k->IsForm() && static_cast<const Form*>(k)->Modal;
}

bool LeftButtonHeld() {
    return (GetDisplay().MouseButtons & platform::kButtonStateLeft) != 0;
}

bool TakesTab(const Control* k) {
    return (k->Flags & kControlTabStop) && k->Enabled && k->Visible;
}

}  // namespace

bool RouteMouseDown(Control* c, int button, int x, int y) {
    if (!c) return false;
    if (!c->Enabled) return true;

    ControlRef<Control> self(c);
    for (std::size_t n = c->Children.size(); n > 0; --n) {
        if (n > c->Children.size()) continue;  // the list shrank meanwhile
        Control* k = c->Children[n - 1].get();
        ControlRef<Control> child(k);
        if (Contains(k, x, y) && k->Visible && k->Clickable) {
            if (RouteMouseDown(k, button, x - k->X, y - k->Y)) return true;
            if (!self || !child) return true;
        }
        if (IsModalForm(k)) return true;
    }

    if (c->Transparent) return c->GetPixel(x, y) != 0;

    SetFocus(c);
    if (!self) return true;
    if (button == kMouseLeft) GetControlState().Pressed = c;
    c->LastMouseX = x;
    c->LastMouseY = y;
    c->OnMouseDown(button, x, y);
    if (self && GetFocus() == c) CallHandler(c->MouseDownHandler, c, button, x, y);
    return true;
}

void MouseUp(Control* c, int button, int screenX, int screenY) {
    if (!c || GetFocus() != c) return;
    const int x = screenX - c->AbsoluteX();
    const int y = screenY - c->AbsoluteY();
    ControlRef<Control> self(c);
    ControlState& state = GetControlState();
    const bool pressedHere = state.Pressed == c;
    if (button == kMouseLeft) state.Pressed = nullptr;
    if (button == kMouseLeft && pressedHere && x >= 0 && x < c->Width && y >= 0 && y < c->Height &&
        c->Enabled && c->Visible && c->Clickable) {
        c->Click();
        if (!self) return;
    }
    if (GetFocus() != c) return;
    c->Invalidate();
    c->OnMouseUp(button, x, y);
    if (self) CallHandler(c->MouseUpHandler, c, button, x, y);
}

void RouteMouseMove(Control* c, int x, int y) {
    while (c) {
        if (!c->Enabled) return;
        if (LeftButtonHeld()) break;
        Control* taker = nullptr;
        for (std::size_t n = c->Children.size(); n > 0; --n) {
            Control* k = c->Children[n - 1].get();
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
    ControlRef<Control> self(c);
    c->OnMouseMove(x, y);
    if (self) CallHandler(c->MouseMoveHandler, c, x, y);
}

void RouteMouseWheel(Control* c, int notches, int x, int y) {
    if (!c) return;
    // Down to the topmost enabled control under the point, stopping at a
    // modal form as presses do.
    std::vector<ControlRef<Control>> chain{ControlRef<Control>(c)};
    while (true) {
        Control* taker = nullptr;
        bool blocked = false;
        for (std::size_t n = c->Children.size(); n > 0; --n) {
            Control* k = c->Children[n - 1].get();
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
        if (!taker || !taker->Enabled) break;
        x -= taker->X;
        y -= taker->Y;
        c = taker;
        chain.emplace_back(c);
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        Control* k = it->Get();
        if (k == nullptr || !k->MouseWheelHandler) continue;
        const MouseWheelFunction handler = k->MouseWheelHandler;
        if (handler(k, notches)) return;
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

void RouteKeyDown(uint32_t virtualKey) {
    ControlState& state = GetControlState();
    state.SwallowedCharacter = -1;
    Control* focus = GetFocus();
    const int key = static_cast<int>(virtualKey);
    if (focus == nullptr) {
        // With nothing focused the desktop's handler is offered the key
        // (the application's own shortcuts).
        Control* screen = GetScreen();
        if (screen != nullptr && screen->KeyDownHandler && screen->KeyDownHandler(screen, key))
            state.SwallowedCharacter = CharacterOfKey(key);
        return;
    }
    ControlRef<Control> target(focus);
    for (Control* c = focus; c != nullptr; c = c->Parent) {
        if (!c->KeyDownHandler) continue;
        const KeyHandler handler = c->KeyDownHandler;
        // A handler may close the form: the walk stops with it.
        const bool taken = handler(c, key);
        if (taken) GetControlState().SwallowedCharacter = CharacterOfKey(key);
        if (taken || !target) return;
    }
    focus->OnKeyDown(key);
}

void RouteKeyUp(uint32_t virtualKey) {
    if (Control* focus = GetFocus()) focus->OnKeyUp(static_cast<int>(virtualKey));
}

void RouteCharacter(uint32_t character) {
    ControlState& state = GetControlState();
    const int swallowed = state.SwallowedCharacter;
    state.SwallowedCharacter = -1;
    if (swallowed >= 0 && static_cast<uint32_t>(swallowed) == character) return;
    Control* focus = GetFocus();
    if (!focus || character > 128) return;
    if (character == 9 && !(focus->Flags & kControlKeepsTab)) {
        Control* next = nullptr;
        if (focus->Flags & kControlTabGroup) {
            for (const auto& child : focus->Children) {
                if (TakesTab(child.get())) {
                    next = child.get();
                    break;
                }
            }
        } else if (focus->Parent) {
            const auto& siblings = focus->Parent->Children;
            const int count = static_cast<int>(siblings.size());
            const int start = focus->Parent->IndexOfChild(focus);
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
    focus->OnChar(static_cast<int>(character));
}

}  // namespace tarn
