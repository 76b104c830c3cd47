#include "database/export/export.h"

#include <cstdint>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "database/bytes/atomic_file.h"
#include "database/designer_dialogue.h"
#include "database/export/check_all.h"
#include "database/export/export_paths.h"
#include "database/export/file_measure.h"
#include "database/export/index_assignment.h"
#include "database/export/measured_media_paths.h"
#include "database/export/tile_colours.h"
#include "database/export/update_list.h"
#include "database/game_database.h"
#include "database/media/database_path.h"
#include "database/records/media_resource.h"
#include "database/records/options_resource.h"
#include "database/records/resource_name.h"

namespace tarn {
namespace {

std::string Quoted(const char* before, const std::string& value, const char* after) {
    return std::string(before) + "\"" + value + "\"" + after;
}

// Stops an export: hides the progress display, then tells why.
bool Fail(DesignerDialogue& dialogue, const std::string& message) {
    dialogue.HideProgress();
    dialogue.ShowMessage(message);
    return false;
}

bool WriteUpdateList(const std::string& path, const ByteBuffer& bytes) {
    AtomicFile file;
    if (!file.Open(path)) return false;
    file.Write(bytes.Data(), bytes.Length());
    return file.Commit();
}

// What measuring one media resource's file found.
struct MediaFile {
    MediaResource* Media = nullptr;
    std::string FileName;  // as the resource names it
    std::string Path;      // as resolved (or built, when refused)
    bool Allowed = false;
    std::optional<FileMeasure> Measure;
    FileIdentity Identity;
};

// Measures the file of every media resource, in database order. It reads
// the database only, so it runs while the data files are being written.
std::vector<MediaFile> MeasureMedia(const GameDatabase& database, const std::string& gameId) {
    std::vector<MediaFile> files;
    MeasuredMediaPaths mediaPaths;
    for (const auto& resource : database.Resources()) {
        const ResourceType type = resource->GetType();
        if (type != ResourceType::Wav && type != ResourceType::Midi && type != ResourceType::Image)
            continue;
        auto* media = dynamic_cast<MediaResource*>(resource.get());
        if (media == nullptr) continue;
        MediaFile file;
        file.Media = media;
        file.FileName = media->FileName.value_or(std::string());
        MeasuredPath path = mediaPaths.Resolve(gameId, file.FileName);
        file.Path = std::move(path.Path);
        file.Allowed = path.Allowed;
        if (file.Allowed) file.Measure = MeasureFile(file.Path, &file.Identity);
        files.push_back(std::move(file));
    }
    return files;
}

// Measures again the media files that were measured while a data file that
// the export replaces stood at their place (a media name that leads to one of
// them): the list must measure what the export leaves.
void MeasureReplacedAgain(std::vector<MediaFile>& files,
                          const std::vector<std::optional<FileIdentity>>& replaced) {
    for (MediaFile& file : files) {
        if (!file.Measure) continue;
        for (const auto& identity : replaced) {
            if (!identity || !(*identity == file.Identity)) continue;
            file.Measure = MeasureFile(file.Path, &file.Identity);
            break;
        }
    }
}

// Puts the client file's and the media files' measures into list; problems
// become error lines. The first entry that does not fit is reported once.
void BuildUpdateList(const OptionsResource& options, const ExportPaths& paths,
                     const FileMeasure& client, const std::vector<MediaFile>& media,
                     UpdateList& list, DesignerDialogue& dialogue) {
    list.Clear();
    list.AppendHeader(options.ServerIp, options.GameId, options.GameName);
    bool full = false;
    auto add = [&](const std::string& name, const FileMeasure& measure, const std::string& path,
                   Resource* resource) {
        if (full) return;
        if (list.AppendEntry(name, measure)) return;
        full = true;
        dialogue.AddError(Quoted("Error: update list too large at file ", path, "!"), resource);
    };
    add(paths.ClientEntryName, client, paths.ClientFile, nullptr);
    for (const MediaFile& file : media) {
        if (file.Measure) {
            add(LowerAscii(file.FileName), *file.Measure, file.Path, file.Media);
        } else {
            dialogue.AddError(
                file.Media->ResourceName() + ": " + Quoted("Error reading file ", file.Path, "!"),
                file.Media);
        }
    }
}

}  // namespace

bool Export(GameDatabase& database, DesignerDialogue& dialogue, const TilePictureLookup& pictures) {
    UpdateList updateList;
    if (!dialogue.AskYesNo(
            "Exporting the client/server data files will cause all resources to become active "
            "resources.  Continue?"))
        return false;
    CheckAll(database, dialogue);
    if (database.Path.empty()) {
        std::optional<std::string> entry = dialogue.AskLine("Please enter a filename:");
        if (!entry) return false;
        database.Path = UpperAscii(*entry);
    }
    if (dialogue.ErrorsShowing()) return false;  // the check has told the designer

    // New indexes are a change of the database until it is saved below.
    const bool assigned = AssignIndexes(database, dialogue);
    database.MarkChanged();
    if (!assigned) return false;
    // The second check resolves the new indexes; what it finds (a script
    // build that failed this time, say) stops the export as the first does,
    // before any file is written.
    if (!CheckAll(database, dialogue)) return false;
    // Looked up after the checks: the designer may change the database while
    // the editor's progress frames run.
    auto* options = FindGameOptions(database);

    dialogue.ShowProgress("Calculating Tile Colors...");
    ImageResource* tileImage = options != nullptr ? FindTileImage(database, *options) : nullptr;
    TilePicture* picture = nullptr;
    if (tileImage != nullptr)
        picture = pictures ? pictures(*tileImage) : LoadedTilePicture(*tileImage);
    if (picture == nullptr) return Fail(dialogue, "Error: Tile image is not loaded!");
    if (!CalculateTileColours(*options, *picture))
        return Fail(dialogue, "Error tile calculating color values!");

    dialogue.ShowProgress("Exporting Database...");
    if (!IsValidGameId(options->GameId))
        return Fail(dialogue,
                    Quoted("Error: Game ID ", options->GameId, " is not a valid directory name!"));
    const ExportPaths paths = MakeExportPaths(options->GameId);
    // Each failure names the file and, after the message, the system's reason
    // ("No space left on device").
    const auto withReason = [&](std::string message) {
        if (!database.LastError().empty()) message += " " + database.LastError();
        return message;
    };
    // The media files are measured while the data files are written, and the
    // client file as it is written.
    std::future<std::vector<MediaFile>> measuring;
    try {
        measuring = std::async(std::launch::async, MeasureMedia, std::cref(database),
                               std::cref(options->GameId));
    } catch (const std::system_error&) {
        // No thread to spare: measured after the files are written.
    }
    const std::string databaseFile = ResolveDatabasePath(database.Path);
    const std::string* replacing[] = {&paths.ClientFile, &paths.ServerFile, &databaseFile};
    std::vector<std::optional<FileIdentity>> replaced;
    for (const std::string* file : replacing) replaced.push_back(IdentifyFile(*file));
    FileMeasurer client;
    // The three files are made at once and moved into place in this order;
    // a failure stops at the file it names, as if each were saved in turn.
    // Path is kept as typed: save to the file it names here, as the editor's
    // Save does, not to a second file beside it that differs only in case.
    const std::size_t placed = database.SaveGameFiles(
        paths.ClientFile, paths.ServerFile, databaseFile,
        [&client](const std::uint8_t* data, std::size_t size) { client.Add(data, size); });
    std::vector<MediaFile> media =
        measuring.valid() ? measuring.get() : MeasureMedia(database, options->GameId);
    if (placed == 0)
        return Fail(dialogue,
                    withReason(Quoted("Error exporting client data file ", paths.ClientFile, "!")));
    if (placed == 1)
        return Fail(dialogue,
                    withReason(Quoted("Error exporting server data file ", paths.ServerFile, "!")));
    if (placed == 2)
        return Fail(dialogue,
                    withReason(Quoted("Error saving game data file ", database.Path, "!")));
    for (const std::string* file : replacing) replaced.push_back(IdentifyFile(*file));
    MeasureReplacedAgain(media, replaced);

    dialogue.ShowProgress("Creating Update Data...");
    BuildUpdateList(*options, paths, client.Result(), media, updateList, dialogue);
    if (dialogue.ErrorsShowing()) {
        dialogue.HideProgress();
        return false;
    }
    const bool written = WriteUpdateList(paths.UpdateList, updateList.Buffer());
    dialogue.HideProgress();
    if (!written) {
        dialogue.ShowMessage(Quoted("Error writing to file ", paths.UpdateList, "!"));
        return false;
    }
    dialogue.ShowMessage(Quoted("Export of game database ", database.Path, " successfull!"));
    return true;
}

}  // namespace tarn
