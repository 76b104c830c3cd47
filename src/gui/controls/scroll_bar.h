#pragma once

#include "gui/controls/control.h"
#include "gui/controls/scroll_geometry.h"

namespace tarn {

class Button;
class Timer;

// A value in [Min, Max] shown as a thumb on a track between two step
// buttons. Holding a button or the track repeats the step: once at the
// press, then after 400 ms every 50 ms until the release.
class ScrollBar : public Control {
public:
    explicit ScrollBar(bool vertical);
    ~ScrollBar() override;

    bool Paint() override;
    void OnMouseDown(const MouseEvent& press) override;
    void OnMouseMove(const MouseEvent& move) override;
    void OnMouseUp(const MouseEvent& release) override;
    void OnResize() override;
    virtual bool Create(Control* parent, int x, int y, int width, int height);

    // Each setter calls ChangeHandler and invalidates.
    void SetValue(int value);
    void SetMin(int value);
    void SetMax(int value);
    // Steps below 1 become 1.
    void SetSmallStep(int step);
    void SetPageStep(int step);

    bool IsVertical() const { return vertical_; }
    // Length of the bar along its axis.
    int Length() const { return vertical_ ? Height : Width; }
    ThumbSpan Thumb() const;

    int32_t Min = 0;
    int32_t Max = 100;
    int32_t Value = 0;
    int32_t SmallStep = 1;
    int32_t PageStep = 1;
    Button* IncButton = nullptr;
    Button* DecButton = nullptr;
    Timer* RepeatTimer = nullptr;
    bool DraggingThumb = false;
    int32_t ThumbOffset = 0;
    ControlHandler ChangeHandler = nullptr;

private:
    static void ButtonPressed(Control* button, const MouseEvent& press);
    static void ButtonReleased(Control* button, const MouseEvent& release);
    static void FirstRepeat(Timer* timer);
    static void RepeatTick(Timer* timer);
    static ScrollBar* FromTimer(const Timer* timer);

    void StartRepeat();
    void StopRepeat();
    void LayoutButtons();

    bool vertical_;
    uint32_t serial_;
};

class HScrollBar : public ScrollBar {
public:
    HScrollBar() : ScrollBar(false) {}
    int TypeId() const override { return kTypeHScrollBar; }
};

class VScrollBar : public ScrollBar {
public:
    VScrollBar() : ScrollBar(true) {}
    int TypeId() const override { return kTypeVScrollBar; }
};

HScrollBar* CreateHScrollBar(Control* parent, int x, int y, int width, int height);
VScrollBar* CreateVScrollBar(Control* parent, int x, int y, int width, int height);

}  // namespace tarn
