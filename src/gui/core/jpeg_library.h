// libjpeg, opened the first time a JPEG picture is decoded: a process that
// decodes none never maps it.
#pragma once

#include <cstddef>
#include <cstdio>
// libjpeg's header needs size_t and FILE declared first.
#include <jpeglib.h>

#include <memory>
#include <string>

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
#define TARN_JPEG_POINTER(name) decltype(&::name) name = nullptr;
    TARN_JPEG_FUNCTIONS(TARN_JPEG_POINTER)
#undef TARN_JPEG_POINTER

    // Opens the library of that name and finds every function; none, with
    // the reason, when the library or one of its functions is missing.
    static std::unique_ptr<JpegLibrary> Open(const std::string& name, std::string& error);
    // The program's libjpeg, opened on the first call from any thread; null
    // when it cannot be opened, and LoadError() says why.
    static const JpegLibrary* Load();
    static const std::string& LoadError();
};

}  // namespace tarn
