// The tables of the libraries opened at run time (SDL, FluidSynth, FreeType,
// fontconfig, libjpeg, libpng): the real libraries give every function, and
// a missing library or function is a clear error.
#include <gtest/gtest.h>

#include <string>

#include "editor/editors/map/png_library.h"
#include "gui/core/font_libraries.h"
#include "gui/core/jpeg_library.h"
#include "gui/sound/fluid_library.h"
#include "platform/library/sdl_library.h"

namespace tarn {
namespace {

// Opens a table from a library name; true when every function was found.
using TableOpener = bool (*)(const std::string& name, std::string& error);

// The opener of a table, with two of its pointers that must then be set.
template <class Table, auto First, auto Second>
bool OpenTable(const std::string& name, std::string& error) {
    auto table = Table::Open(name, error);
    return table && (*table).*First && (*table).*Second;
}

struct Loader {
    const char* Table;
    TableOpener Open;
    const char* RealName;
    const char* FirstFunction;  // the first the table looks for
};

using platform::SdlLibrary;
const Loader kLoaders[] = {
    {"SDL", OpenTable<SdlLibrary, &SdlLibrary::SDL_InitSubSystem, &SdlLibrary::SDL_free>,
     TARN_SDL2_SONAME, "SDL_AudioStreamAvailable"},
    {"FluidSynth",
     OpenTable<FluidLibrary, &FluidLibrary::new_fluid_synth, &FluidLibrary::new_fluid_settings>,
     TARN_FLUIDSYNTH_SONAME, "delete_fluid_player"},
    {"FreeType",
     OpenTable<FreeTypeLibrary, &FreeTypeLibrary::FT_Init_FreeType,
               &FreeTypeLibrary::FT_Set_Pixel_Sizes>,
     TARN_FREETYPE_SONAME, "FT_Done_Face"},
    {"fontconfig",
     OpenTable<FontconfigLibrary, &FontconfigLibrary::FcFontMatch,
               &FontconfigLibrary::FcPatternGetString>,
     TARN_FONTCONFIG_SONAME, "FcConfigSubstitute"},
    {"libjpeg",
     OpenTable<JpegLibrary, &JpegLibrary::jpeg_CreateDecompress, &JpegLibrary::jpeg_stdio_src>,
     TARN_JPEG_SONAME, "jpeg_CreateDecompress"},
    {"libpng",
     OpenTable<PngLibrary, &PngLibrary::png_create_info_struct, &PngLibrary::png_write_row>,
     TARN_PNG_SONAME, "png_create_info_struct"},
};

TEST(LibraryLoader, RealLibrariesGiveEveryFunction) {
    for (const Loader& loader : kLoaders) {
        std::string error;
        EXPECT_TRUE(loader.Open(loader.RealName, error)) << loader.Table << ": " << error;
        EXPECT_EQ(error, "") << loader.Table;
    }
}

TEST(LibraryLoader, MissingLibraryOrFunctionIsAClearError) {
    struct Case {
        const char* Name;
        const char* Reason;  // the loader's own words, passed on
        bool NamesFunction;
    };
    const Case cases[] = {
        {"libtarn-no-such-library.so.0", "cannot open shared object file", false},
        // A library that exists but is not the one the table wants.
        {"libc.so.6", "undefined symbol", true},
    };
    for (const Loader& loader : kLoaders) {
        for (const Case& c : cases) {
            std::string error;
            EXPECT_FALSE(loader.Open(c.Name, error)) << loader.Table << " " << c.Name;
            EXPECT_NE(error.find(c.Name), std::string::npos) << error;
            EXPECT_NE(error.find(c.Reason), std::string::npos) << error;
            EXPECT_EQ(error.find(loader.FirstFunction) != std::string::npos, c.NamesFunction)
                << error;
        }
    }
}

TEST(LibraryLoader, TheProgramsTablesOpenOnceForTheProcess) {
    const platform::SdlLibrary* sdl = platform::SdlLibrary::Load();
    ASSERT_NE(sdl, nullptr) << platform::SdlLibrary::LoadError();
    EXPECT_EQ(platform::SdlLibrary::Load(), sdl);
    const FluidLibrary* fluid = FluidLibrary::Load();
    ASSERT_NE(fluid, nullptr) << FluidLibrary::LoadError();
    EXPECT_EQ(FluidLibrary::Load(), fluid);
}

}  // namespace
}  // namespace tarn
