#pragma once

#include "editor/editors/map/paint_mode.h"

namespace tarn {

// Painting walls: a press sets (or clears) the walls whose handles hold the
// position inside the cell. No palette, no brush.
class WallMode : public PaintMode {
public:
    void Set(CellContent& cell, const MapResource& map, const MapBrush& brush, int x,
             int y) const override;
    void Clear(CellContent& cell, int x, int y) const override;
};

}  // namespace tarn
