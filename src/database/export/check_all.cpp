#include "database/export/check_all.h"

#include <string>

#include "database/designer_dialogue.h"
#include "database/game_database.h"

namespace tarn {

bool CheckAll(GameDatabase& database, DesignerDialogue& dialogue) {
    const std::size_t count = database.Count();
    dialogue.ClearErrors();
    dialogue.ShowProgress("Checking Resources...");
    std::size_t step = 0;
    const ProgressCallback progress = [&](const std::string& text) {
        dialogue.ShowProgressOf(step, count, text);
    };
    // A check may remove resources behind our back (the editor's frames run
    // while it reports), so the bound is re-read on every step.
    for (std::size_t i = 0; i < count && i < database.Count(); ++i) {
        step = i;
        Resource& current = database.At(i);
        const ErrorCallback error = [&](const std::string& text) {
            dialogue.AddError(current.ResourceName() + ": " + text, &current);
        };
        current.Check(database, progress, error);
    }
    dialogue.HideProgress();
    if (!dialogue.ErrorsShowing()) return true;
    dialogue.ShowMessage("One or more errors were found.");
    return false;
}

}  // namespace tarn
