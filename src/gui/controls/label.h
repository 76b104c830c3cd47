#pragma once

#include "gui/controls/text_control.h"

namespace tarn {

// A framed text that clicks pass through.
class Label : public TextControl {
public:
    Label();
    int TypeId() const override { return kTypeLabel; }
    bool Paint() override;
    virtual bool Create(Control* parent, int x, int y, int width, int height);
};

Label* CreateLabel(Control* parent, int x, int y, int width, int height);

}  // namespace tarn
