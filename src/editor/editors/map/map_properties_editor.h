#pragma once

#include "editor/editors/map/map_companion_form.h"

namespace tarn {

// "Editing Map Properties": a map's four exits, eight scripts and six user
// values. One form at a time: a request while it is shown is ignored.
class MapPropertiesEditor : public MapCompanionForm {
public:
    static constexpr int kWidth = 415;
    static constexpr int kHeight = 515;

    using MapCompanionForm::MapCompanionForm;
    bool Open(MapResource& map);

protected:
    bool BuildRows(FormRows& rows, const OptionsResource& options) override;
    // The scripts, then the exits, then the user values; one undo step of the
    // map's editor when it is open.
    void Store() override;
};

}  // namespace tarn
