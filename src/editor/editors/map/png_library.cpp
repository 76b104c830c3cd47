/*
 * Defines the table of libpng functions from the header's list.
 */
#include "editor/editors/map/png_library.h"

#include "system/shared_library.h"

namespace tarn {

TARN_DEFINE_LIBRARY_TABLE(PngLibrary, TARN_PNG_FUNCTIONS, TARN_PNG_SONAME)

}  // namespace tarn
