// ImageSurface: a surface loaded from a BMP file, a JPEG file or one of the
// program's bitmap resources, reloaded from there by Restore.
#pragma once

#include <cstdint>
#include <string>

#include "gui/core/surface.h"

namespace tarn {

class ImageSurface : public Surface {
public:
    enum Kind : uint32_t { kBmpFile = 0, kJpegFile = 1, kBitmapResource = 2 };

    int TypeId() const override { return 2; }
    bool Restore() override;

    std::string SourceName;
    uint16_t ResourceId = 0;
    uint32_t SourceKind = kBmpFile;
    bool HasSourceName = false;
};

// isJpeg: decode a JPEG file; else a Windows bitmap (a program bitmap resource
// of that name first, then a file). None on any failure.
ImageSurface* LoadImageFile(const std::string& fileName, bool isJpeg);
ImageSurface* LoadImageResource(uint16_t id);

}  // namespace tarn
