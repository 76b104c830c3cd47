// The SDL and FluidSynth tables, opened at run time: the real libraries give
// every function, and a missing library or function is a clear error.
#include <gtest/gtest.h>

#include <functional>
#include <string>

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
