/*
 * Creates the FreeType and fontconfig tables from the header's function lists; callers reach them
 * through Load.
 */
#include "gui/core/font_libraries.h"

#include "system/shared_library.h"

namespace tarn {

TARN_DEFINE_LIBRARY_TABLE(FreeTypeLibrary, TARN_FREETYPE_FUNCTIONS, TARN_FREETYPE_SONAME)
TARN_DEFINE_LIBRARY_TABLE(FontconfigLibrary, TARN_FONTCONFIG_FUNCTIONS, TARN_FONTCONFIG_SONAME)

}  // namespace tarn
