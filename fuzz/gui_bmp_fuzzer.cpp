// Any bytes given to the bitmap reader give an image of the stated size or none.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "gui/core/bmp_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto image = tarn::DecodeBmp(data, size);
    if (image && image->Rgb.size() != static_cast<size_t>(image->Width) * image->Height * 3)
        std::abort();
    return 0;
}
