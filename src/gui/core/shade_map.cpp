/*
 * Builds shade maps that start at the neutral level 127 and are owned by the display's list, which
 * hands out plain pointers until Free removes the entry.
 */
#include "gui/core/shade_map.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "gui/core/display.h"

namespace tarn {

ShadeMap::ShadeMap(int width, int height)
    : Width(std::clamp(width, 1, 16384)),
      Height(std::clamp(height, 1, 16384)),
      Data(static_cast<size_t>(Width) * Height, 127) {}

void ShadeMap::SetData(const uint8_t* bytes) {
    if (bytes != nullptr) std::memcpy(Data.data(), bytes, Data.size());
}

void ShadeMap::Free() {
    auto& list = GetDisplay().ShadeMaps;
    auto it =
        std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
    // The list entry owns the map, so erasing it destroys this object; touch no member afterwards.
    if (it != list.end()) list.erase(it);
}

ShadeMap* CreateShadeMap(int width, int height) {
    Display& display = GetDisplay();
    if (!display.Initialised) return nullptr;
    display.ShadeMaps.push_back(std::make_unique<ShadeMap>(width, height));
    return display.ShadeMaps.back().get();
}

}  // namespace tarn
