#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "gui/controls/control_ref.h"
#include "gui/core/input_event.h"
#include "gui/core/surface.h"

namespace tarn {

class Control;

// Handler slots take any callable, so a handler can carry its context (an
// editor captured by a lambda); plain functions still assign.
using ControlHandler = std::function<void(Control* control)>;
// A press, release or move, its position local to the control.
using MouseFunction = std::function<void(Control* control, const MouseEvent& event)>;
// Offered a key press before the focused control gets it; true consumes it.
using KeyHandler = std::function<bool(Control* control, const KeyEvent& key)>;
// Offered a turn of the wheel over the control (the event's Notches); true
// consumes it, else its parent is asked.
using MouseWheelFunction = std::function<bool(Control* control, const MouseEvent& wheel)>;

// Calls a handler slot through a copy: the handler may destroy the control,
// and with it the slot it was called from.
template <typename Handler, typename... Args>
void CallHandler(const Handler& handler, Args... args) {
    if (!handler) return;
    Handler call = handler;
    call(args...);
}

// Bits of Control::Flags.
enum ControlFlag : uint32_t {
    kControlFixedSize = 1,  // Resize fails
    kControlTabGroup = 2,   // Tab from this control goes to its children
    kControlMarker = 4,     // set by some creators, no effect
    kControlTabStop = 8,
    kControlKeepsTab = 16,  // Tab typed here is the control's own character (code)
};

// Text alignment inside a box.
enum TextAlignment : int { kAlignLeft = 0, kAlignRight = 1, kAlignCentre = 2 };

// Class numbers returned by TypeId.
enum ControlTypeId : int {
    kTypeButton = 1,
    kTypeCheckBox = 3,
    kTypeComboBox = 4,
    kTypeForm = 5,
    kTypeLabel = 6,
    kTypeListBox = 8,
    kTypeListItem = 9,
    kTypeRadioButton = 11,
    kTypeHScrollBar = 12,
    kTypeMenu = 13,
    kTypeVScrollBar = 14,
    kTypeControl = 16,
    kTypeEditField = 17,
    kTypeScreen = 25,
    kTypeMenuItem = 26,
    kTypePopupMenu = 27,
    kTypeMenuBar = 28,
    kTypeTextArea = 29,
};

// Every element on screen: a surface with a parent, ordered children (drawing
// order: first drawn first, last on top), state flags, event operations and
// handler slots. A control either owns its pixels (forms) or is a shared
// control drawing into its parent's pixels at its offset.
//
// Controls belong to their parent, and only the tree's own operations change
// who that is: creation links a control under its parent, Destroy unlinks and
// deletes it, BringToFront reorders; Parent() and Children() only look.
// Input arrives as KeyEvent and MouseEvent values (input_routing.h). Handlers may
// destroy any control, including the one being routed to, so code that calls
// out holds ControlRefs and checks them afterwards.
class Control : public Surface {
public:
    Control();
    ~Control() override;

    // --- virtual operations ---
    int TypeId() const override { return kTypeControl; }
    bool Restore() override;
    virtual void Destroy();
    void Move(int x, int y) override;
    void SetTextColour(uint32_t pixel) override;
    virtual void SetFillColour(uint32_t pixel);
    virtual bool CreateBase(Control* parent, int x, int y, int width, int height, bool ownSurface,
                            uint32_t flags);
    virtual void SetBackground(Surface* background);
    virtual void OnMouseDown(const MouseEvent& press);
    virtual void OnMouseUp(const MouseEvent& release);
    virtual void OnMouseMove(const MouseEvent& move);
    virtual bool Paint();
    virtual bool Render();
    virtual void OnClick() {}
    virtual void OnDoubleClick() {}
    virtual void OnChar(const KeyEvent& character);
    virtual void OnKeyDown(const KeyEvent& key);
    virtual void OnKeyUp(const KeyEvent& key);
    virtual void OnFocus() {}
    virtual void OnBlur() {}
    virtual void OnResize() {}

    // --- plain operations ---
    // Marks this control for redrawing, and its ancestors up to the nearest
    // control with pixels of its own (included): those redraw; above it the
    // ancestors only show its new pixels again (ChildDirty).
    void Invalidate();
    bool Resize(int width, int height);
    void SetVisible(bool visible);
    void SetEnabled(bool enabled);
    void SetTransparent(bool transparent);
    void SetPaintHandler(ControlHandler handler);
    // Puts this control and each ancestor last among its siblings (on top).
    void BringToFront();
    int AbsoluteX() const;
    int AbsoluteY() const;
    // True when the focus is this control or one of its descendants.
    bool HasFocus() const;
    void Click();
    bool Redraw();
    bool PaintBackground();

    bool IsForm() const { return TypeId() == kTypeForm; }
    // --- the tree ---
    // None only for the Screen (and a control whose creation failed).
    Control* Parent() const { return parent_; }
    // Drawing order: first drawn first, last on top. A handler may change the
    // tree, so code that calls out asks for the view again afterwards.
    std::span<const std::unique_ptr<Control>> Children() const { return children_; }
    // Position of a child in Children, -1 when it is not one.
    int IndexOfChild(const Control* child) const;
    const ControlLifeToken& LifeToken() const { return lifeToken_; }

    // --- fields ---
    int32_t LastMouseX = 0;
    int32_t LastMouseY = 0;
    uint32_t Flags = 0;
    uint32_t FillColour = 0;
    bool Visible = true;
    bool Enabled = true;
    bool Dirty = true;
    // A descendant with pixels of its own was redrawn and must be shown
    // again; this control's own drawing has not changed.
    bool ChildDirty = false;
    bool Clickable = true;
    bool Transparent = false;
    Surface* Background = nullptr;

    ControlHandler PaintHandler = nullptr;
    ControlHandler ClickHandler = nullptr;
    ControlHandler DoubleClickHandler = nullptr;
    ControlHandler CloseHandler = nullptr;
    ControlHandler BlurHandler = nullptr;
    ControlHandler FocusHandler = nullptr;
    ControlHandler ResizeHandler = nullptr;
    MouseFunction MouseDownHandler = nullptr;
    MouseFunction MouseUpHandler = nullptr;
    MouseFunction MouseMoveHandler = nullptr;
    // Offered every key press while the focus is this control or inside it,
    // the focus first and then each ancestor; a form uses it for its keys
    // (Enter, Escape, undo) whichever of its controls holds the focus.
    KeyHandler KeyDownHandler = nullptr;
    MouseWheelFunction MouseWheelHandler = nullptr;

private:
    friend void DeleteHalfBuilt(Control* control);
    // Clears the focus if this control holds it, with the blur notifications;
    // false when a handler deleted this control meanwhile.
    bool GiveUpFocus();
    // Not dirty itself: renders the descendants that are (those with pixels
    // of their own), or redraws whole when one of them lies under a later
    // sibling or is transparent, which showing it alone would get wrong.
    bool RenderChangedChildren();
    // Links a new child in: before a form on top when that form is modal or
    // the child is not a form, else last.
    void InsertChild(std::unique_ptr<Control> child);
    // Takes this control out of its parent's children; the caller deletes it.
    std::unique_ptr<Control> Unlink();

    Control* parent_ = nullptr;
    std::vector<std::unique_ptr<Control>> children_;

    ControlLifeToken lifeToken_ = std::make_shared<const int>(0);
    bool destroying_ = false;
};

// Deletes a control whose Create failed, whether or not it got linked.
void DeleteHalfBuilt(Control* control);

// Allocates a control, runs create(control) and returns it, or deletes the
// half-built object and returns none.
template <typename T, typename CreateFunction>
T* BuildControl(CreateFunction&& create) {
    T* control = new T();
    if (!create(control)) {
        DeleteHalfBuilt(control);
        return nullptr;
    }
    return control;
}

}  // namespace tarn
