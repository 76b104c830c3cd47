// ShadeMap: a grid of intensities (127 leaves a pixel unchanged) applied with
// BlitShadeMap, or of alpha weights for BlitAlpha.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarn {

class ShadeMap {
public:
    ShadeMap(int width, int height);
    virtual ~ShadeMap() = default;
    virtual int TypeId() const { return 7; }

    // Copies Width x Height bytes, row by row.
    void SetData(const uint8_t* bytes);
    // Unlinks the map from the display's list and deletes it.
    void Free();

    uint8_t At(int x, int y) const { return Data[static_cast<size_t>(y) * Width + x]; }

    uint32_t Tag = 0;
    int32_t Width = 1;
    int32_t Height = 1;
    std::vector<uint8_t> Data;
};

// Appended to the display's shade-map list; sizes below 1 become 1. None while
// the display is not initialised.
ShadeMap* CreateShadeMap(int width, int height);

}  // namespace tarn
