// libjpeg, opened the first time a JPEG picture is decoded: a process that
// decodes none never maps it.
#pragma once

#include <cstddef>
#include <cstdio>
// libjpeg's header needs size_t and FILE declared first.
#include <jpeglib.h>

#include "system/shared_library.h"

// Every libjpeg function the program calls (jpeg_create_decompress is a
// macro for jpeg_CreateDecompress). A new call site adds its function here.
#define TARN_JPEG_FUNCTIONS(X) \
    X(jpeg_CreateDecompress)   \
    X(jpeg_destroy_decompress) \
    X(jpeg_finish_decompress)  \
    X(jpeg_read_header)        \
    X(jpeg_read_scanlines)     \
    X(jpeg_start_decompress)   \
    X(jpeg_std_error)          \
    X(jpeg_stdio_src)

namespace tarn {

// The libjpeg functions, each typed by its declaration in libjpeg's header.
struct JpegLibrary {
    TARN_LIBRARY_TABLE_MEMBERS(JpegLibrary, TARN_JPEG_FUNCTIONS)
};

}  // namespace tarn
