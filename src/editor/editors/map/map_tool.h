#pragma once

namespace tarn {

// What a press in the map view does: paint with the brush (a cell, or a stamp
// block), fill a rectangle, fill a connected region, take the brush from a
// cell, or select cells to copy, cut, clear and paste.
enum class MapTool : int {
    Brush = 0,
    RectangleFill = 1,
    BucketFill = 2,
    Pick = 3,
    Select = 4,
};
inline constexpr int kMapToolCount = 5;

struct MapToolInfo {
    const char* Name;  // in the status line and on its button
    int Key;           // chooses it while the form has the focus
};
inline constexpr MapToolInfo kMapTools[kMapToolCount] = {
    {"Brush", 'B'}, {"Rectangle fill", 'U'}, {"Bucket fill", 'F'}, {"Pick", 'I'}, {"Select", 'R'},
};

inline const MapToolInfo& InfoOf(MapTool tool) {
    return kMapTools[static_cast<int>(tool)];
}

}  // namespace tarn
