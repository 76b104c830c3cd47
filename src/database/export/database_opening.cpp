/*
 * Loads a database file and then the media files its wav, midi and image resources name, reporting
 * through the dialogue. Control runs from OpenDatabase into LoadDatabaseMedia, which walks the
 * resources by index and carries the current media directory along as it goes. A failed database
 * load ends with a new database and false, while a failed media load only adds an error line.
 */
#include "database/export/database_opening.h"

#include "database/designer_dialogue.h"
#include "database/game_database.h"
#include "database/media/media_path.h"
#include "database/records/media_resource.h"
#include "database/records/options_resource.h"

namespace tarn {
namespace {

struct MediaWords {
    const char* Loading;  // progress text before the file name
    const char* Kind;     // the word of the warning
};

// Image is the default case, so the caller must have narrowed the type to wav, midi or image
// first.
MediaWords WordsFor(ResourceType type) {
    switch (type) {
        case ResourceType::Wav:
            return {"Loading Wav File ", "wav"};
        case ResourceType::Midi:
            return {"Loading Midi File ", "midi"};
        default:
            return {"Loading Image File ", "image"};
    }
}

}  // namespace

void LoadDatabaseMedia(GameDatabase& database, const MediaLoader& loader,
                       DesignerDialogue& dialogue) {
    MediaPathResolver resolver;
    LoadDatabaseMedia(database, loader, dialogue, resolver);
}

void LoadDatabaseMedia(GameDatabase& database, const MediaLoader& loader,
                       DesignerDialogue& dialogue, MediaPathResolver& resolver) {
    // Media met before any options resource (not in databases the editor
    // makes) use the directory of "GAME_OPTIONS", as the export does.
    std::string directory;
    if (auto* options = FindGameOptions(database)) directory = options->GameId;
    for (std::size_t i = 0; i < database.Count(); ++i) {
        Resource& resource = database.At(i);
        // The directory switches during the walk: for options A, a wav, options B, a midi, the wav
        // loads from A's GameId and the midi from B's.
        if (auto* options = dynamic_cast<OptionsResource*>(&resource)) {
            directory = options->GameId;
            continue;
        }
        const ResourceType type = resource.GetType();
        if (type != ResourceType::Wav && type != ResourceType::Midi && type != ResourceType::Image)
            continue;
        // A resource whose type says media but whose class is not MediaResource is skipped without
        // an error line.
        auto* media = dynamic_cast<MediaResource*>(&resource);
        if (media == nullptr) continue;
        const MediaWords words = WordsFor(type);
        // A resource without a FileName is still tried, with an empty name.
        const std::string fileName = media->FileName.value_or(std::string());
        dialogue.ShowProgress(std::string(words.Loading) + "\"" + fileName + "\"...");
        if (media->LoadMedia(loader, directory, resolver)) continue;
        dialogue.AddError(media->ResourceName() + ": Warning: Unable to load " + words.Kind +
                              " file \"" + directory + "\\" + fileName + "\"",
                          media);
    }
}

bool OpenDatabase(GameDatabase& database, const std::string& path, const MediaLoader* loader,
                  DesignerDialogue& dialogue) {
    database.Path = path;
    dialogue.ShowProgress("Opening Database...");
    if (!database.Load(database.Path)) {
        dialogue.HideProgress();
        // The message quotes Path, so it is shown before the database is made new.
        dialogue.ShowMessage("Error loading game database \"" + database.Path + "\"!");
        NewDatabase(database);
        return false;
    }
    if (loader != nullptr) LoadDatabaseMedia(database, *loader, dialogue);
    dialogue.HideProgress();
    dialogue.ShowMessage("Game database \"" + database.Path + "\" loaded.");
    return true;
}

}  // namespace tarn
