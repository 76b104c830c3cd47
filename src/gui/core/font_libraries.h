// FreeType and fontconfig, opened the first time a font is made: a process
// that draws no text (every command-line verb but render) never maps them or
// the libraries they pull in (PNG, zlib, brotli, expat).
#pragma once

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <string>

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
#define TARN_FREETYPE_POINTER(name) decltype(&::name) name = nullptr;
    TARN_FREETYPE_FUNCTIONS(TARN_FREETYPE_POINTER)
#undef TARN_FREETYPE_POINTER

    // Opens the library of that name and finds every function; none, with
    // the reason, when the library or one of its functions is missing.
    static std::unique_ptr<FreeTypeLibrary> Open(const std::string& name, std::string& error);
    // The program's FreeType, opened on the first call from any thread;
    // null when it cannot be opened, and LoadError() says why.
    static const FreeTypeLibrary* Load();
    static const std::string& LoadError();
};

// The fontconfig functions, in the same way.
struct FontconfigLibrary {
#define TARN_FONTCONFIG_POINTER(name) decltype(&::name) name = nullptr;
    TARN_FONTCONFIG_FUNCTIONS(TARN_FONTCONFIG_POINTER)
#undef TARN_FONTCONFIG_POINTER

    static std::unique_ptr<FontconfigLibrary> Open(const std::string& name, std::string& error);
    static const FontconfigLibrary* Load();
    static const std::string& LoadError();
};

}  // namespace tarn
