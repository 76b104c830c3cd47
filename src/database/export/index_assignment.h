#pragma once

namespace tarn {

class DesignerDialogue;
class GameDatabase;

// Gives every inactive resource, in database order, the next free value of
// the database's IndexCounter. The counter skips values held by active
// resources and 65535 (the "no index" value); when it passes 65535 the
// designer is told and it starts again at 0, so no two resources ever share an
// index. False, with nothing changed, when there are not enough free indexes
// for every inactive resource (the designer is told).
bool AssignIndexes(GameDatabase& database, DesignerDialogue& dialogue);

}  // namespace tarn
