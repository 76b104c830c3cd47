// libpng, opened the first time a map picture is written: a process that
// writes none never maps it.
#pragma once

#include <png.h>

#include "system/shared_library.h"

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
    TARN_LIBRARY_TABLE_MEMBERS(PngLibrary, TARN_PNG_FUNCTIONS)
};

}  // namespace tarn
