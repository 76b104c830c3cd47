#include "gui/controls/control.h"

#include <algorithm>

#include "gui/controls/control_state.h"
#include "gui/controls/form.h"
#include "gui/core/display.h"
#include "gui/core/style.h"

namespace tarn {

namespace {

bool IsModalForm(const Control* c) {
    return c->IsForm() && static_cast<const Form*>(c)->Modal;
}

}  // namespace

Control::Control() {
    const Style& style = GetStyle();
    FillColour = style.ControlFillColour;
    Background = style.ControlBackground;
    Font = style.DefaultFont;
    TextColour = style.TextColour;
    TextBackColour = style.TextBackColour;
}

Control::~Control() {
    ControlState& state = GetControlState();
    if (state.Focus == this) state.Focus = nullptr;
    // One child at a time: a child's destructor may destroy other controls
    // (a combo box removes its list from the Screen), so the list must stay
    // valid while each one goes.
    while (!Children.empty()) {
        std::unique_ptr<Control> child = std::move(Children.back());
        Children.pop_back();
        child.reset();
    }
}

bool Control::Restore() {
    if (!Surface::Restore()) return false;
    Dirty = true;
    for (std::size_t i = 0; i < Children.size(); ++i) {
        if (!Children[i]->Restore()) return false;
    }
    return true;
}

int Control::IndexOfChild(const Control* child) const {
    for (std::size_t i = 0; i < Children.size(); ++i) {
        if (Children[i].get() == child) return static_cast<int>(i);
    }
    return -1;
}

std::unique_ptr<Control> Control::Unlink() {
    if (!Parent) return nullptr;
    const int index = Parent->IndexOfChild(this);
    if (index < 0) return nullptr;
    std::unique_ptr<Control> self = std::move(Parent->Children[static_cast<std::size_t>(index)]);
    Parent->Children.erase(Parent->Children.begin() + index);
    return self;
}

void Control::Destroy() {
    if (!Parent || destroying_) return;
    destroying_ = true;
    ControlRef<Control> self(this);
    CallHandler(CloseHandler, this);
    if (!self) return;  // the handler took an ancestor (and this control) away
    if (HasFocus()) ClearFocus();
    if (!Parent || Parent->IndexOfChild(this) < 0) {
        destroying_ = false;
        return;
    }
    Parent->Invalidate();
    // A closed window leaves the focus where the designer was working (a
    // form prefers the control that opened it: Form::Destroy).
    const bool window = Parent->TypeId() == kTypeScreen && !IsForm();
    std::unique_ptr<Control> owned = Unlink();
    owned.reset();
    if (window && GetDisplay().Initialised) RestoreFocus();
}

void DeleteHalfBuilt(Control* control) {
    if (!control) return;
    std::unique_ptr<Control> owned = control->Unlink();
    if (!owned) owned.reset(control);
}

void Control::Move(int x, int y) {
    X = x;
    Y = y;
    if (Parent) Parent->Invalidate();
}

void Control::SetTextColour(uint32_t pixel) {
    TextColour = pixel;
}

void Control::SetFillColour(uint32_t pixel) {
    FillColour = pixel;
    Invalidate();
}

void Control::SetBackground(Surface* background) {
    Background = background;
    Invalidate();
}

bool Control::CreateBase(Control* parent, int x, int y, int width, int height, bool ownSurface,
                         uint32_t flags) {
    Parent = parent;
    Flags = flags;
    Width = width > 0 ? width : 1;
    Height = height > 0 ? height : 1;
    if (ownSurface) {
        if (!CreateOwnPixels(Width, Height)) return false;
    } else {
        if (!parent || !CreateAsSubSurface(parent, x, y, Width, Height)) return false;
    }
    Move(x, y);
    if (!parent) return false;

    // A form on top stays above ordinary controls, and a modal form above any
    // new form.
    auto position = parent->Children.end();
    if (!parent->Children.empty()) {
        Control* last = parent->Children.back().get();
        if (last->IsForm() && (static_cast<Form*>(last)->Modal || !IsForm())) --position;
    }
    parent->Children.insert(position, std::unique_ptr<Control>(this));
    return true;
}

void Control::OnMouseDown(int, int, int) {}
void Control::OnMouseUp(int, int, int) {}
void Control::OnMouseMove(int, int) {}
void Control::OnChar(int) {}
void Control::OnKeyDown(int) {}
void Control::OnKeyUp(int) {}

bool Control::Paint() {
    return PaintBackground();
}

bool Control::PaintBackground() {
    if (!OwnsSurface && Transparent) return true;
    if (Background) return TileFill(Background, 0, 0, Width, Height);
    return FillRect(0, 0, Width, Height, FillColour);
}

bool Control::Redraw() {
    ControlRef<Control> self(this);
    if (!Paint()) return false;
    CallHandler(PaintHandler, this);
    if (!self) return true;
    // Index-based: a paint handler may change the tree.
    for (std::size_t i = 0; i < Children.size(); ++i) {
        if (!Children[i]->Render()) return false;
        if (!self) return true;
    }
    Dirty = false;
    ChildDirty = false;
    return true;
}

bool Control::RenderChangedChildren() {
    auto overlaps = [](const Control* a, const Control* b) {
        return a->X < b->X + b->Width && b->X < a->X + a->Width && a->Y < b->Y + b->Height &&
               b->Y < a->Y + a->Height;
    };
    for (std::size_t i = 0; i < Children.size(); ++i) {
        const Control* k = Children[i].get();
        if (!k->Visible || !(k->Dirty || k->ChildDirty)) continue;
        if (!k->OwnsSurface && k->Dirty) return Redraw();
        if (k->OwnsSurface && k->Transparent) return Redraw();
        for (std::size_t j = i + 1; j < Children.size(); ++j) {
            if (Children[j]->Visible && overlaps(Children[j].get(), k)) return Redraw();
        }
    }
    ControlRef<Control> self(this);
    ChildDirty = false;
    for (std::size_t i = 0; i < Children.size(); ++i) {
        Control* k = Children[i].get();
        if (!k->Visible || !(k->Dirty || k->ChildDirty)) continue;
        const bool done = k->OwnsSurface ? k->Render() : k->RenderChangedChildren();
        if (!done) return false;
        if (!self) return true;
    }
    return true;
}

bool Control::Render() {
    if (!Visible) return true;
    if (!OwnsSurface) return Redraw();
    ControlRef<Control> self(this);
    if (Dirty) {
        if (!Redraw()) return false;
    } else if (ChildDirty) {
        if (!RenderChangedChildren()) return false;
    }
    if (!self || !Parent) return true;
    if (Transparent) return Parent->BlitKeyed(this, X, Y, 0, 0, Width, Height);
    return Parent->Blit(this, X, Y, 0, 0, Width, Height);
}

void Control::Invalidate() {
    Dirty = true;
    Control* c = this;
    while (c->Parent != nullptr && !c->OwnsSurface) {
        c = c->Parent;
        c->Dirty = true;
    }
    for (Control* a = c->Parent; a != nullptr; a = a->Parent) a->ChildDirty = true;
}

bool Control::Resize(int width, int height) {
    if (Flags & kControlFixedSize) return false;
    width = std::max(1, width);
    height = std::max(1, height);
    if (OwnsSurface && !CreateOwnPixels(width, height)) return false;
    Width = width;
    Height = height;
    SetClip(0, 0, Width, Height);
    Invalidate();
    // What it covered before is its parent's to redraw.
    if (OwnsSurface && Parent) Parent->Invalidate();
    ControlRef<Control> self(this);
    OnResize();
    if (self) CallHandler(ResizeHandler, this);
    return true;
}

bool Control::GiveUpFocus() {
    if (GetFocus() != this) return true;
    ControlRef<Control> self(this);
    ClearFocus();
    Invalidate();
    CallHandler(BlurHandler, this);
    if (!self) return false;
    OnBlur();
    return static_cast<bool>(self);
}

void Control::SetVisible(bool visible) {
    Visible = visible;
    if (!visible && !GiveUpFocus()) return;
    if (Parent) Parent->Invalidate();
}

void Control::SetEnabled(bool enabled) {
    Enabled = enabled;
    if (!enabled && !GiveUpFocus()) return;
    Invalidate();
}

void Control::SetTransparent(bool transparent) {
    Transparent = transparent;
    if (Parent) Parent->Invalidate();
}

void Control::SetPaintHandler(ControlHandler handler) {
    PaintHandler = std::move(handler);
    Invalidate();
}

void Control::BringToFront() {
    for (Control* c = this; c && c->Parent; c = c->Parent) {
        std::vector<std::unique_ptr<Control>>& siblings = c->Parent->Children;
        const int index = c->Parent->IndexOfChild(c);
        if (index >= 0) {
            // Modal forms on top stay above any other form raised here (a
            // form above a modal one would take its input away). Other
            // controls, such as a combo box's list or a drop-down menu opened
            // from inside a modal form, still come up to the very top.
            auto top = siblings.end();
            if (c->IsForm() && !IsModalForm(c)) {
                top = std::find_if(siblings.begin() + index + 1, siblings.end(),
                                   [](const auto& k) { return IsModalForm(k.get()); });
            }
            std::rotate(siblings.begin() + index, siblings.begin() + index + 1, top);
        }
        c->Parent->Invalidate();
    }
}

int Control::AbsoluteX() const {
    int x = 0;
    for (const Control* c = this; c; c = c->Parent) x += c->X;
    return x;
}

int Control::AbsoluteY() const {
    int y = 0;
    for (const Control* c = this; c; c = c->Parent) y += c->Y;
    return y;
}

bool Control::HasFocus() const {
    for (const Control* c = GetFocus(); c; c = c->Parent) {
        if (c == this) return true;
    }
    return false;
}

void Control::Click() {
    ControlRef<Control> self(this);
    OnClick();
    if (self) CallHandler(ClickHandler, this);
}

}  // namespace tarn
