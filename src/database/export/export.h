#pragma once

#include "database/export/tile_picture.h"

namespace tarn {

class DesignerDialogue;
class GameDatabase;

// Exports the game: after the designer agrees, checks the database, gives
// every inactive resource an index, checks again, computes the tile colours
// from the tile image, writes the client data file and the server data file,
// saves the database and writes the update list, all relative to the working
// directory. Each file is written beside its target and moved into place only
// when complete. Returns true only when everything was written (the final
// success message was shown); every failure was told through dialogue.
// pictures finds the tile image's picture; by default the image's loaded
// media must implement TilePicture.
bool Export(GameDatabase& database, DesignerDialogue& dialogue,
            const TilePictureLookup& pictures = {});

}  // namespace tarn
