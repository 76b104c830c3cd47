/*
 * Keeps the tree of controls, and redraws only the parts of it that changed. CreateBase links a
 * control into its parent's children, which own it from then on, and Destroy unlinks and deletes
 * it. Changes only set flags through Invalidate; a later Render reads them, where Dirty asks for a
 * full redraw and ChildDirty for a look further down. Code that touches a control after calling a
 * handler first checks a ControlRef to it.
 */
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

// The style is read once, here, so a control keeps these values until its own setters or fields
// change them.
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
    // Keeps the shared state from pointing at a deleted control. Each child does the same in its
    // own destructor.
    if (state.Focus == this) state.Focus = nullptr;
    // One child at a time: a child's destructor may destroy other controls
    // (a combo box removes its list from the Screen), so the list must stay
    // valid while each one goes.
    while (!children_.empty()) {
        std::unique_ptr<Control> child = std::move(children_.back());
        children_.pop_back();
        child.reset();
    }
}

bool Control::Restore() {
    if (!Surface::Restore()) return false;
    Dirty = true;
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (!children_[i]->Restore()) return false;
    }
    return true;
}

int Control::IndexOfChild(const Control* child) const {
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == child) return static_cast<int>(i);
    }
    return -1;
}

// Gives none for a control that has a parent but is not yet among its children, as when CreateBase
// fails early. DeleteHalfBuilt relies on this to tell who owns the control.
std::unique_ptr<Control> Control::Unlink() {
    if (!parent_) return nullptr;
    const int index = parent_->IndexOfChild(this);
    if (index < 0) return nullptr;
    std::unique_ptr<Control> self = std::move(parent_->children_[static_cast<std::size_t>(index)]);
    parent_->children_.erase(parent_->children_.begin() + index);
    return self;
}

void Control::Destroy() {
    if (!parent_ || destroying_) return;
    // Makes a second Destroy, called from the CloseHandler, return at once.
    destroying_ = true;
    ControlRef<Control> self(this);
    CallHandler(CloseHandler, this);
    if (!self) return;  // the handler took an ancestor (and this control) away
    if (HasFocus()) ClearFocus();
    // The handler may have left this control alive but out of the tree, and then there is nothing
    // here to unlink.
    if (!parent_ || parent_->IndexOfChild(this) < 0) {
        destroying_ = false;
        return;
    }
    parent_->Invalidate();
    // A closed window leaves the focus where the designer was working (a
    // form prefers the control that opened it: Form::Destroy).
    const bool window = parent_->TypeId() == kTypeScreen && !IsForm();
    std::unique_ptr<Control> owned = Unlink();
    owned.reset();
    if (window && GetDisplay().Initialised) RestoreFocus();
}

void DeleteHalfBuilt(Control* control) {
    if (!control) return;
    std::unique_ptr<Control> owned = control->Unlink();
    // An unlinked control has no owner yet, so the raw pointer is taken over and deleted here. A
    // linked one was already handed over by Unlink.
    if (!owned) owned.reset(control);
}

void Control::Move(int x, int y) {
    X = x;
    Y = y;
    if (parent_) parent_->Invalidate();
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
    parent_ = parent;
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

    // From here on the parent owns the control. Failures above return before this, which leaves
    // the control to the caller.
    parent->InsertChild(std::unique_ptr<Control>(this));
    return true;
}

void Control::InsertChild(std::unique_ptr<Control> child) {
    child->parent_ = this;
    // A form on top stays above ordinary controls, and a modal form above any
    // new form.
    auto position = children_.end();
    if (!children_.empty()) {
        const Control* last = children_.back().get();
        // Steps back over the top form only. Adding a button to [A, form] gives [A, button, form],
        // while a second form goes last unless the first is modal.
        if (last->IsForm() && (IsModalForm(last) || !child->IsForm())) --position;
    }
    children_.insert(position, std::move(child));
}

void Control::OnMouseDown(const MouseEvent&) {}
void Control::OnMouseUp(const MouseEvent&) {}
void Control::OnMouseMove(const MouseEvent&) {}
void Control::OnChar(const KeyEvent&) {}
void Control::OnKeyDown(const KeyEvent&) {}
void Control::OnKeyUp(const KeyEvent&) {}

bool Control::Paint() {
    return PaintBackground();
}

bool Control::PaintBackground() {
    // A shared control draws in its parent's pixels, so filling nothing lets the parent show
    // through. One with its own pixels still needs the fill, and Render leaves out the keyed
    // colour when it copies them.
    if (!OwnsSurface && Transparent) return true;
    if (Background) return TileFill(Background, 0, 0, Width, Height);
    return FillRect(0, 0, Width, Height, FillColour);
}

bool Control::Redraw() {
    ControlRef<Control> self(this);
    if (!Paint()) return false;
    // Runs between Paint and the children, so it draws over the control's own picture and under
    // theirs.
    CallHandler(PaintHandler, this);
    if (!self) return true;
    // Index-based: a paint handler may change the tree.
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (!children_[i]->Render()) return false;
        if (!self) return true;
    }
    // Cleared only after everything was drawn, so a failure above leaves the control marked for
    // another try.
    Dirty = false;
    ChildDirty = false;
    return true;
}

bool Control::RenderChangedChildren() {
    // Edges that only touch do not count: with X 0 and Width 10, a neighbour at X 10 fails the
    // test 10 < 10.
    auto overlaps = [](const Control* a, const Control* b) {
        return a->X < b->X + b->Width && b->X < a->X + a->Width && a->Y < b->Y + b->Height &&
               b->Y < a->Y + a->Height;
    };
    // This first pass draws nothing. It only looks for a case that needs a full redraw, so the
    // second pass can draw the changed children one by one.
    for (std::size_t i = 0; i < children_.size(); ++i) {
        const Control* k = children_[i].get();
        if (!k->Visible || !(k->Dirty || k->ChildDirty)) continue;
        if (!k->OwnsSurface && k->Dirty) return Redraw();
        if (k->OwnsSurface && k->Transparent) return Redraw();
        for (std::size_t j = i + 1; j < children_.size(); ++j) {
            if (children_[j]->Visible && overlaps(children_[j].get(), k)) return Redraw();
        }
    }
    ControlRef<Control> self(this);
    // Cleared before the children render, so that a handler invalidating one of them meanwhile
    // sets it again and the change is not lost.
    ChildDirty = false;
    for (std::size_t i = 0; i < children_.size(); ++i) {
        Control* k = children_[i].get();
        if (!k->Visible || !(k->Dirty || k->ChildDirty)) continue;
        // A shared child gets here only for changes further down. Calling Render on it would
        // redraw it whole, so the search goes on inside it instead.
        const bool done = k->OwnsSurface ? k->Render() : k->RenderChangedChildren();
        if (!done) return false;
        if (!self) return true;
    }
    return true;
}

bool Control::Render() {
    if (!Visible) return true;
    // Shared controls ignore the flags: the parent has just painted over their area, so they must
    // draw again.
    if (!OwnsSurface) return Redraw();
    ControlRef<Control> self(this);
    if (Dirty) {
        if (!Redraw()) return false;
    } else if (ChildDirty) {
        if (!RenderChangedChildren()) return false;
    }
    // With neither flag set, the pixels are still good and only this copy to the parent is made.
    if (!self || !parent_) return true;
    if (Transparent) return parent_->BlitKeyed(this, X, Y, 0, 0, Width, Height);
    return parent_->Blit(this, X, Y, 0, 0, Width, Height);
}

void Control::Invalidate() {
    Dirty = true;
    Control* c = this;
    // For a label in a form with its own pixels, label and form become Dirty and the Screen above
    // gets ChildDirty. A control with its own pixels skips this loop and marks only itself Dirty.
    while (c->parent_ != nullptr && !c->OwnsSurface) {
        c = c->parent_;
        c->Dirty = true;
    }
    for (Control* a = c->parent_; a != nullptr; a = a->parent_) a->ChildDirty = true;
}

bool Control::Resize(int width, int height) {
    if (Flags & kControlFixedSize) return false;
    width = std::max(1, width);
    height = std::max(1, height);
    // Width and Height change only once the new pixels exist; a failure returns before that.
    if (OwnsSurface && !CreateOwnPixels(width, height)) return false;
    Width = width;
    Height = height;
    SetClip(0, 0, Width, Height);
    Invalidate();
    // What it covered before is its parent's to redraw.
    if (OwnsSurface && parent_) parent_->Invalidate();
    ControlRef<Control> self(this);
    OnResize();
    if (self) CallHandler(ResizeHandler, this);
    return true;
}

bool Control::GiveUpFocus() {
    // Only the exact holder gives up the focus here; a focused descendant is left as it is, unlike
    // in HasFocus.
    if (GetFocus() != this) return true;
    ControlRef<Control> self(this);
    // Done before the BlurHandler runs, so a handler that hides or disables this control again
    // does not start a second round.
    ClearFocus();
    Invalidate();
    CallHandler(BlurHandler, this);
    if (!self) return false;
    OnBlur();
    return static_cast<bool>(self);
}

void Control::SetVisible(bool visible) {
    Visible = visible;
    // False means a handler deleted this control, so not even parent_ may be read.
    if (!visible && !GiveUpFocus()) return;
    if (parent_) parent_->Invalidate();
}

void Control::SetEnabled(bool enabled) {
    Enabled = enabled;
    if (!enabled && !GiveUpFocus()) return;
    Invalidate();
}

void Control::SetTransparent(bool transparent) {
    Transparent = transparent;
    if (parent_) parent_->Invalidate();
}

void Control::SetPaintHandler(ControlHandler handler) {
    PaintHandler = std::move(handler);
    Invalidate();
}

void Control::BringToFront() {
    for (Control* c = this; c && c->parent_; c = c->parent_) {
        std::vector<std::unique_ptr<Control>>& siblings = c->parent_->children_;
        const int index = c->parent_->IndexOfChild(c);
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
            // Moves one control and keeps the order of the rest: raising A in [A, B, C] gives [B,
            // C, A]. With A an ordinary form and M a modal one, [A, B, M] becomes [B, A, M].
            std::rotate(siblings.begin() + index, siblings.begin() + index + 1, top);
        }
        c->parent_->Invalidate();
    }
}

int Control::AbsoluteX() const {
    int x = 0;
    for (const Control* c = this; c; c = c->parent_) x += c->X;
    return x;
}

int Control::AbsoluteY() const {
    int y = 0;
    for (const Control* c = this; c; c = c->parent_) y += c->Y;
    return y;
}

bool Control::HasFocus() const {
    // Climbs from the focus to the root rather than searching the subtree, so the cost is the
    // depth of the focused control.
    for (const Control* c = GetFocus(); c; c = c->parent_) {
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
