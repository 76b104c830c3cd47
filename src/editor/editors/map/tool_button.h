#pragma once

#include "gui/controls/button.h"

namespace tarn {

// A button of the map editor's tool row: the chosen tool's button is drawn
// pressed in, with a light bar along its foot.
class ToolButton : public Button {
public:
    bool Paint() override;
    void SetChosen(bool chosen);
    bool Chosen() const { return chosen_; }

    // The bar's colour, 0x00BBGGRR.
    static constexpr unsigned kMarkColour = 0xFFFFFF;
    static constexpr int kMarkHeight = 3;

private:
    bool chosen_ = false;
};

ToolButton* CreateToolButton(Control* parent, int x, int y, int width, int height);

}  // namespace tarn
