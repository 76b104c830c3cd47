// The tables of the libraries opened at run time (SDL, FluidSynth, FreeType,
// fontconfig, libjpeg, libpng): the real libraries give every function, and
// a missing library or function is a clear error.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "editor/editors/map/png_library.h"
#include "gui/core/font_libraries.h"
#include "gui/core/jpeg_library.h"
#include "gui/sound/fluid_library.h"
#include "platform/library/sdl_library.h"

namespace tarn {
namespace {

// Opens a table from a library name; true when every function was found.
using TableOpener = std::function<bool(const std::string& name, std::string& error)>;

struct Loader {
    const char* Table;
    TableOpener Open;
    const char* RealName;
    const char* FirstFunction;  // the first the table looks for
};

const Loader kLoaders[] = {
    {"SDL",
     [](const std::string& name, std::string& error) {
         auto table = platform::SdlLibrary::Open(name, error);
         return table && table->SDL_InitSubSystem && table->SDL_free;
     },
     TARN_SDL2_SONAME, "SDL_AudioStreamAvailable"},
    {"FluidSynth",
     [](const std::string& name, std::string& error) {
         auto table = FluidLibrary::Open(name, error);
         return table && table->new_fluid_synth && table->new_fluid_settings;
     },
     TARN_FLUIDSYNTH_SONAME, "delete_fluid_player"},
    {"FreeType",
     [](const std::string& name, std::string& error) {
         auto table = FreeTypeLibrary::Open(name, error);
         return table && table->FT_Init_FreeType && table->FT_Set_Pixel_Sizes;
     },
     TARN_FREETYPE_SONAME, "FT_Done_Face"},
    {"fontconfig",
     [](const std::string& name, std::string& error) {
         auto table = FontconfigLibrary::Open(name, error);
         return table && table->FcFontMatch && table->FcPatternGetString;
     },
     TARN_FONTCONFIG_SONAME, "FcConfigSubstitute"},
    {"libjpeg",
     [](const std::string& name, std::string& error) {
         auto table = JpegLibrary::Open(name, error);
         return table && table->jpeg_CreateDecompress && table->jpeg_stdio_src;
     },
     TARN_JPEG_SONAME, "jpeg_CreateDecompress"},
    {"libpng",
     [](const std::string& name, std::string& error) {
         auto table = PngLibrary::Open(name, error);
         return table && table->png_create_info_struct && table->png_write_row;
     },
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
