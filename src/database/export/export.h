#pragma once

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
bool Export(GameDatabase& database, DesignerDialogue& dialogue);

}  // namespace tarn
