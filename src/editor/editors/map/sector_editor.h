#pragma once

#include "editor/editors/map/map_companion_form.h"

namespace tarn {

struct MapSector;

// "Editing Sector": one sector's name, music, scripts, light, flags and user
// values. One form at a time: a request while it is shown is ignored, for
// whichever sector. It holds the sector itself: once the sector has left its
// map, "Ok" stores nothing.
class SectorEditor : public MapCompanionForm {
public:
    static constexpr int kWidth = 415;
    static constexpr int kHeight = 515;

    using MapCompanionForm::MapCompanionForm;
    bool Open(MapResource& map, MapSector& sector);
    // Called when a sector leaves its map (deleted, or its adding undone).
    void SectorLeft(const MapSector* sector);
    MapSector* EditedSector() const { return IsShown() ? sector_ : nullptr; }

protected:
    bool BuildRows(FormRows& rows, const OptionsResource& options) override;
    void Store() override;

private:
    MapSector* sector_ = nullptr;
    bool sectorGone_ = false;
};

}  // namespace tarn
