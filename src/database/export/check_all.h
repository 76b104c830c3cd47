#pragma once

namespace tarn {

class DesignerDialogue;
class GameDatabase;

// The error check: walks the database in order, lets every resource resolve
// its references (the scripts resource, first in a new database, compiles
// the scripts), lists each problem as "<resource name>: <message>" with the
// resource attached, and tells the designer when errors were found. Returns
// true when the errors list is not showing afterwards.
bool CheckAll(GameDatabase& database, DesignerDialogue& dialogue);

}  // namespace tarn
