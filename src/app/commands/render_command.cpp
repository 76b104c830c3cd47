// tarnedit render DATABASE MAP OUT.png [--layers LIST] [--cell N]: a map drawn
// as the map editor's view draws it, written as a PNG file. The toolkit runs
// on its headless back end for the surfaces and the tile image.
#include <charconv>
#include <memory>
#include <sstream>
#include <string>

#include "app/command_registry.h"
#include "app/commands/command_support.h"
#include "app/terminal_output.h"
#include "database/game_database.h"
#include "database/records/map_resource.h"
#include "database/records/media_resource.h"
#include "database/records/options_resource.h"
#include "editor/editors/map/map_picture.h"
#include "gui/core/app_frame.h"
#include "gui/core/image_surface.h"
#include "media_bridge/toolkit_media_loader.h"
#include "platform/window/headless_window.h"

namespace {

// Turns a command line into one PNG of a map. ParseRequest fills a RenderRequest, and RunRender
// then starts the headless toolkit, loads the database, looks up the map and the tile image named
// by the game options, renders the picture and writes it. A step runs only when the one before it
// succeeded: a bad command line gives status 2, a later failure gives 1. The toolkit must outlive
// both the database and the rendered surface, so RunRender declares it before them.
constexpr int kUsageError = 2;
constexpr const char* kUsage =
    "usage: tarnedit render DATABASE MAP OUT.png "
    "[--layers ground,bg,fg,ceiling,attributes,sectors,walls] [--cell N]";

// The layer names of --layers, in the editor's mode order.
constexpr const char* kLayerNames[tarn::kMapLayerCount] = {
    "ground", "bg", "fg", "ceiling", "attributes", "sectors", "walls"};

// Replaces the selection instead of adding to it: "walls,bg" shows those two layers and clears the
// defaults ParseRequest had set. On failure the layers may be half filled, which does no harm
// because RunRender then drops the request.
bool ParseLayers(const std::string& list, tarn::MapLayers& layers) {
    layers = tarn::MapLayers{};
    std::stringstream items(list);
    std::string item;
    bool any = false;
    while (std::getline(items, item, ',')) {
        bool known = false;
        for (int layer = 0; layer < tarn::kMapLayerCount; ++layer) {
            if (item == kLayerNames[layer]) {
                layers.Shown[static_cast<std::size_t>(layer)] = true;
                known = true;
            }
        }
        // An empty item matches no name, so "ground,,bg" is refused; "ground," passes, since
        // getline yields no item after a final comma.
        if (!known) return false;
        any = true;
    }
    // An empty list never enters the loop and is refused here, so a selection with no layer shown
    // cannot be asked for.
    return any;
}

// The whole text must be a number: "16px" stops before the end and fails, as do "+16" and " 16",
// which from_chars does not accept. "-4" parses but falls below 1.
bool ParseCell(const std::string& text, int& cell) {
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, cell);
    return error == std::errc() && at == end && cell >= 1 && cell <= tarn::kLargestPictureCell;
}

struct RenderRequest {
    std::string Database;
    std::string Map;
    std::string Out;
    tarn::MapLayers Layers;
    int Cell = tarn::kCellPixels;
};

bool ParseRequest(const tarn::cli::CommandArgs& args, RenderRequest& request) {
    // The defaults, layer 0 up to and including the ceiling, go in before the arguments are read
    // so that a --layers list can overwrite them.
    for (int layer = 0; layer <= tarn::kLayerCeiling; ++layer)
        request.Layers.Shown[static_cast<std::size_t>(layer)] = true;
    std::vector<std::string> files;
    bool layersGiven = false, cellGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A second --layers, or one with no word after it, fails this test and ends in the last
        // branch, because it starts with a dash. The same holds for --cell.
        if (arg == "--layers" && !layersGiven && i + 1 < args.size()) {
            if (!ParseLayers(args[++i], request.Layers)) return false;
            layersGiven = true;
        } else if (arg == "--cell" && !cellGiven && i + 1 < args.size()) {
            if (!ParseCell(args[++i], request.Cell)) return false;
            cellGiven = true;
        } else if (!arg.empty() && arg[0] != '-') {
            // Operands may stand before, between or after the options; only their own order
            // counts. A path that starts with a dash cannot be given bare, but "./-a.png" works.
            files.push_back(arg);
        } else {
            return false;
        }
    }
    if (files.size() != 3) return false;
    request.Database = files[0];
    request.Map = files[1];
    request.Out = files[2];
    return true;
}

// The toolkit on its headless back end, for the surfaces and the tile image.
class HeadlessToolkit {
public:
    HeadlessToolkit() {
        started_ = tarn::InitDisplay(&window_, tarn::DisplayOptions{.Title = "tarnedit",
                                                                    .BitDepth = 32,
                                                                    .Music = false,
                                                                    .Sound = false}) != nullptr;
    }
    // Runs before window_ is destroyed, so the display is shut down while the window it was given
    // still exists. It also runs when the start failed.
    ~HeadlessToolkit() { tarn::ShutdownDisplay(); }
    HeadlessToolkit(const HeadlessToolkit&) = delete;
    HeadlessToolkit& operator=(const HeadlessToolkit&) = delete;
    bool Started() const { return started_; }

private:
    tarn::platform::HeadlessWindow window_;
    bool started_ = false;
};

int RunRender(const tarn::cli::CommandArgs& args) {
    RenderRequest request;
    if (!ParseRequest(args, request)) {
        tarn::cli::PrintError(kUsage);
        return kUsageError;
    }
    HeadlessToolkit toolkit;
    if (!toolkit.Started()) {
        tarn::cli::PrintError("the toolkit could not start; nothing is drawn");
        return 1;
    }
    // Declared after the toolkit: the database releases its pictures first.
    tarn::GameDatabase database;
    if (!tarn::cli::LoadDatabaseOrReport(database, request.Database)) return 1;
    tarn::Resource* found = database.Find(request.Map);
    // The cast of a null pointer is null, so an unknown name and a resource of another kind both
    // end in the message below.
    auto* map = dynamic_cast<tarn::MapResource*>(found);
    if (map == nullptr) {
        tarn::cli::PrintError(request.Database + " holds no map named \"" + request.Map + "\"");
        return 1;
    }
    const auto* options = tarn::FindGameOptions(database);
    auto* image = options != nullptr
                      ? dynamic_cast<tarn::ImageResource*>(database.Find(options->TileImage))
                      : nullptr;
    // Covers missing options, a name that finds nothing and a resource that is no image. Past this
    // point options is known to be non-null too, which the LoadMedia call relies on.
    if (image == nullptr) {
        tarn::cli::PrintError(request.Database +
                              ": the options name no image resource as the tile image");
        return 1;
    }
    tarn::Surface* tiles = nullptr;
    if (image->LoadMedia(tarn::ToolkitMediaLoader(), options->GameId))
        tiles = tarn::LoadedImageSurface(image->Media());
    // Reached with null both when loading fails and when the loaded media yields no surface.
    if (tiles == nullptr) {
        tarn::cli::PrintError("the tile image \"" + image->ResourceName() + "\" (file \"" +
                              image->FileName.value_or("") + "\" in \"" + options->GameId +
                              "\") cannot be loaded");
        return 1;
    }
    const std::unique_ptr<tarn::Surface> picture =
        tarn::RenderMapPicture(*map, tiles, request.Layers, request.Cell);
    if (picture == nullptr) {
        tarn::cli::PrintError("a picture of " +
                              std::to_string(tarn::MapResource::kColumns * request.Cell) +
                              " pixels a side cannot be made");
        return 1;
    }
    std::string why;
    if (!tarn::WritePicturePng(*picture, request.Out, why)) {
        tarn::cli::PrintError("cannot write " + request.Out + ": " + why);
        return 1;
    }
    return 0;
}

// RunRender is reached only through this entry: main looks the verb up by name, and the returned
// number becomes the exit status.
tarn::cli::CommandRegistration renderCommand{
    {"render", "DATABASE MAP OUT.png [--layers LIST] [--cell N]",
     "draw a map into a PNG file as the map editor shows it", &RunRender}};

}  // namespace
