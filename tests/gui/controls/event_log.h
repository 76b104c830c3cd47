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
void LogMouseDown(Control* c, const MouseEvent& press);
void LogMouseUp(Control* c, const MouseEvent& release);
void LogMouseMove(Control* c, const MouseEvent& move);

// Installs every logging handler on a control.
void LogEverything(Control* c);

}  // namespace tarn::testing
