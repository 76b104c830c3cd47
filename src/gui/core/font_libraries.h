// FreeType and fontconfig, opened the first time a font is made: a process
// that draws no text (every command-line verb but render) never maps them or
// the libraries they pull in (PNG, zlib, brotli, expat).
#pragma once

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "system/shared_library.h"

// Every FreeType and fontconfig function the program calls. A new call site
// adds its function here.
#define TARN_FREETYPE_FUNCTIONS(X) \
    X(FT_Done_Face)                \
    X(FT_Init_FreeType)            \
    X(FT_Load_Char)                \
    X(FT_MulFix)                   \
    X(FT_New_Face)                 \
    X(FT_Set_Pixel_Sizes)
#define TARN_FONTCONFIG_FUNCTIONS(X) \
    X(FcConfigSubstitute)            \
    X(FcDefaultSubstitute)           \
    X(FcFontMatch)                   \
    X(FcPatternAddBool)              \
    X(FcPatternAddInteger)           \
    X(FcPatternAddString)            \
    X(FcPatternCreate)               \
    X(FcPatternDestroy)              \
    X(FcPatternGetInteger)           \
    X(FcPatternGetString)

namespace tarn {

// The FreeType functions, each typed by its declaration in FreeType's headers.
struct FreeTypeLibrary {
    TARN_LIBRARY_TABLE_MEMBERS(FreeTypeLibrary, TARN_FREETYPE_FUNCTIONS)
};

// The fontconfig functions, in the same way.
struct FontconfigLibrary {
    TARN_LIBRARY_TABLE_MEMBERS(FontconfigLibrary, TARN_FONTCONFIG_FUNCTIONS)
};

}  // namespace tarn
