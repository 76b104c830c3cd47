/*
 * Defines the table of libjpeg functions listed in TARN_JPEG_FUNCTIONS.
 */
#include "gui/core/jpeg_library.h"

#include "system/shared_library.h"

namespace tarn {

TARN_DEFINE_LIBRARY_TABLE(JpegLibrary, TARN_JPEG_FUNCTIONS, TARN_JPEG_SONAME)

}  // namespace tarn
