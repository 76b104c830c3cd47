// Any bytes given to the JPEG decoder give a three-component image or none.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "gui/core/jpeg_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (file == nullptr) return 0;
    auto image = tarn::DecodeJpeg(file);
    std::fclose(file);
    if (image && image->Rgb.size() != static_cast<size_t>(image->Width) * image->Height * 3)
        std::abort();
    return 0;
}
