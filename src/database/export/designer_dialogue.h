#pragma once

// DesignerDialogue lives beside the database it serves; this name of it
// stays until its last includers use database/designer_dialogue.h.
#include "database/designer_dialogue.h"
