#pragma once

// The dialog keys belong to the toolkit, which the message box shares; this
// name of them stays until its last includers use gui/controls/dialog_keys.h.
#include "gui/controls/dialog_keys.h"
