// libpng, opened the first time a map picture is written: a process that
// writes none never maps it.
#pragma once

#include <png.h>

#include <memory>
#include <string>

// Every libpng function the program calls (png_jmpbuf is a macro for
// png_set_longjmp_fn). A new call site adds its function here.
#define TARN_PNG_FUNCTIONS(X)   \
    X(png_create_info_struct)   \
    X(png_create_write_struct)  \
    X(png_destroy_write_struct) \
    X(png_init_io)              \
    X(png_set_IHDR)             \
    X(png_set_longjmp_fn)       \
    X(png_write_end)            \
    X(png_write_info)           \
    X(png_write_row)

namespace tarn {

// The libpng functions, each typed by its declaration in libpng's header.
struct PngLibrary {
#define TARN_PNG_POINTER(name) decltype(&::name) name = nullptr;
    TARN_PNG_FUNCTIONS(TARN_PNG_POINTER)
#undef TARN_PNG_POINTER

    // Opens the library of that name and finds every function; none, with
    // the reason, when the library or one of its functions is missing.
    static std::unique_ptr<PngLibrary> Open(const std::string& name, std::string& error);
    // The program's libpng, opened on the first call from any thread; null
    // when it cannot be opened, and LoadError() says why.
    static const PngLibrary* Load();
    static const std::string& LoadError();
};

}  // namespace tarn
