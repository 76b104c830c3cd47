#pragma once

#include <optional>
#include <string>

#include "editor/editors/map/map_view.h"
#include "gui/controls/control_ref.h"

namespace tarn {

class EditorContext;
class Form;
class ImageResource;
class MapResource;

// A cell picked on a map: column and row, 0 to 49 each.
struct MapLocation {
    int Column = 0;
    int Row = 0;
};

// "Select a Location": a modal form that shows a map's tile layers, nine by
// nine cells at a time; a press on a cell picks it. One form at a time.
class LocationPicker {
public:
    static constexpr const char* kNoTileImage =
        "Cannot use map coordinate selector until a valid tile image is selected in the options "
        "resource!";

    explicit LocationPicker(EditorContext& context) : context_(context) {}
    ~LocationPicker();
    LocationPicker(const LocationPicker&) = delete;
    LocationPicker& operator=(const LocationPicker&) = delete;

    // Shows the map named mapName (case ignored). Without a tile image, or
    // when no map has that name, says so and shows nothing; false then, when
    // the form is shown already or cannot be made.
    bool Show(const std::string& mapName);
    // Runs frames while the form is shown and the application runs.
    void Wait();
    // Show and Wait: the picked cell, or none.
    std::optional<MapLocation> PickLocation(const std::string& mapName);

    bool IsShown() const { return form_.Alive(); }
    const std::optional<MapLocation>& Picked() const { return picked_; }
    Form* PickerForm() const { return form_.Get(); }
    MapView& View() { return view_; }
    void Cancel();

private:
    void Close();
    void Paint(Control* view);
    void Pressed(int x, int y);

    EditorContext& context_;
    ControlRef<Form> form_;
    MapView view_;
    const MapResource* map_ = nullptr;
    const ImageResource* tileImage_ = nullptr;
    std::optional<MapLocation> picked_;
};

}  // namespace tarn
