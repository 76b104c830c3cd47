#pragma once

#include <string>

namespace tarn {

class DesignerDialogue;
class GameDatabase;
class MediaLoader;
class MediaPathResolver;

// Opens a database file as the editor's Open Database does, after the path
// has been entered: Path := path, load, then load the media of every wav,
// midi and image resource. A media file that cannot be loaded becomes a
// warning line; it does not make the open fail. When the file cannot be
// loaded the designer is told and the database becomes a new one; false.
// Without a loader no media are loaded.
bool OpenDatabase(GameDatabase& database, const std::string& path, const MediaLoader* loader,
                  DesignerDialogue& dialogue);

// The media step of opening: walks the database in order; an options
// resource met gives the media directory (its GameId) for the media after it.
// One resolver serves the whole walk, so each media directory is listed
// once however many files it holds.
void LoadDatabaseMedia(GameDatabase& database, const MediaLoader& loader,
                       DesignerDialogue& dialogue);
// The same through the given resolver (which then holds the listings made).
void LoadDatabaseMedia(GameDatabase& database, const MediaLoader& loader,
                       DesignerDialogue& dialogue, MediaPathResolver& resolver);

}  // namespace tarn
