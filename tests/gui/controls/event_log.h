// Handlers that record what they were called for, by the control's Tag.
#pragma once

#include <string>
#include <vector>

#include "gui/controls/control.h"

namespace tarn::testing {

std::vector<std::string>& Events();
int CountEvents(const std::string& event);

void LogClick(Control* c);
void LogDoubleClick(Control* c);
void LogBlur(Control* c);
void LogFocus(Control* c);
void LogClose(Control* c);
void LogMouseDown(Control* c, int button, int x, int y);
void LogMouseUp(Control* c, int button, int x, int y);
void LogMouseMove(Control* c, int x, int y);

// Installs every logging handler on a control.
void LogEverything(Control* c);

}  // namespace tarn::testing
