/*
 * Builds a panel through BuildControl, turning the caller's sharing flag into the opposite flag
 * that CreateBase takes.
 */
#include "gui/controls/panel.h"

namespace tarn {

Panel* CreatePanel(Control* parent, int x, int y, int width, int height, bool shareParentSurface) {
    return BuildControl<Panel>([&](Panel* panel) {
        return panel->CreateBase(parent, x, y, width, height, !shareParentSurface,
                                 kControlTabGroup);
    });
}

}  // namespace tarn
