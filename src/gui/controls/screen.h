#pragma once

#include "gui/controls/control.h"

namespace tarn {

// The root of the control tree, drawing straight into the back buffer.
class Screen : public Control {
public:
    int TypeId() const override { return kTypeScreen; }
    // Binds the screen to the back buffer: position (0, 0), the buffer's size.
    virtual bool Create(Surface& backBuffer);
};

}  // namespace tarn
