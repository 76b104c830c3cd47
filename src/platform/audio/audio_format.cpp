/*
 * Maps each sample type to its size in bytes and its SDL format code; the codes for wider samples
 * are little-endian whatever the machine's byte order.
 */
#include "platform/audio/audio_format.h"

#include <SDL.h>

namespace tarn {

int AudioFormat::BytesPerSample() const {
    switch (Type) {
        case SampleType::U8:
            return 1;
        case SampleType::S16:
            return 2;
        case SampleType::S32:
        case SampleType::F32:
            return 4;
    }
    // Reached only if Type holds a value outside the enumerators.
    return 1;
}

std::uint16_t ToSdlAudioFormat(SampleType type) {
    switch (type) {
        case SampleType::U8:
            return AUDIO_U8;
        case SampleType::S16:
            return AUDIO_S16LSB;
        case SampleType::S32:
            return AUDIO_S32LSB;
        case SampleType::F32:
            return AUDIO_F32LSB;
    }
    return AUDIO_U8;
}

}  // namespace tarn
