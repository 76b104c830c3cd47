/*
 * Loads pictures into surfaces and can refill them later from the same source. The two public
 * loaders only record where a picture comes from; Load then decodes it, creates a pixel buffer of
 * its size, converts the colours and hands the surface to the display's list. Restore repeats the
 * decoding and converting from the recorded source, so those fields must stay unchanged for the
 * surface's lifetime.
 */
#include "gui/core/image_surface.h"

#include <memory>
#include <optional>

#include "gui/core/bitmap_resources.h"
#include "gui/core/bmp_decoder.h"
#include "gui/core/display.h"
#include "gui/core/jpeg_decoder.h"

namespace tarn {

namespace {

std::optional<DecodedImage> Decode(const ImageSurface& image) {
    switch (image.SourceKind) {
        case ImageSurface::kJpegFile:
            return DecodeJpegFile(image.SourceName);
        case ImageSurface::kBitmapResource:
            return BitmapResource(image.ResourceId, GetDisplay().WindowTitle);
        default:
            return DecodeBmpFile(image.SourceName);
    }
}

// Writes decoded pixels into the surface's own buffer, converting each colour
// to a device pixel.
bool CopyInto(Surface& surface, const DecodedImage& image) {
    // The loops below run over the image's size, so a different size would write outside the
    // buffer. A file whose dimensions changed since loading therefore makes Restore fail with the
    // surface untouched.
    if (surface.Pixels() == nullptr || surface.Width != image.Width ||
        surface.Height != image.Height)
        return false;
    const int depth = surface.BitDepth();
    const int bytes = BytesPerPixel(depth);
    Display& display = GetDisplay();
    for (int y = 0; y < image.Height; ++y) {
        // Source rows are packed at three bytes a pixel, while surface rows are Pitch bytes apart.
        const uint8_t* in = image.Rgb.data() + static_cast<size_t>(y) * image.Width * 3;
        uint8_t* out = surface.Pixels() + static_cast<ptrdiff_t>(y) * surface.Pitch();
        for (int x = 0; x < image.Width; ++x, in += 3, out += bytes) {
            const uint32_t r = in[0], g = in[1], b = in[2];
            switch (depth) {
                case 8:
                    // Palette surfaces store an index; without a colour finder each pixel becomes
                    // index 0.
                    out[0] = display.ColourFinder ? display.ColourFinder->Find(static_cast<int>(r),
                                                                               static_cast<int>(g),
                                                                               static_cast<int>(b))
                                                  : 0;
                    break;
                case 15: {
                    // Five bits per channel, low byte first: red 255, green 128, blue 0 gives
                    // 0x7E00, stored as 00 7E.
                    uint32_t v = ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
                    out[0] = static_cast<uint8_t>(v), out[1] = static_cast<uint8_t>(v >> 8);
                    break;
                }
                case 16: {
                    // Green keeps six bits here, so the same colour gives 0xFC00.
                    uint32_t v = ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
                    out[0] = static_cast<uint8_t>(v), out[1] = static_cast<uint8_t>(v >> 8);
                    break;
                }
                case 24:
                    out[0] = static_cast<uint8_t>(b), out[1] = static_cast<uint8_t>(g),
                    out[2] = static_cast<uint8_t>(r);
                    break;
                default:
                    out[0] = static_cast<uint8_t>(b), out[1] = static_cast<uint8_t>(g),
                    out[2] = static_cast<uint8_t>(r), out[3] = 0;
                    break;
            }
        }
    }
    return true;
}

// Owns the image until it joins the display's list; any earlier return frees it. The caller gets a
// plain pointer and must not delete it.
ImageSurface* Load(std::unique_ptr<ImageSurface> image) {
    Display& display = GetDisplay();
    if (!display.Initialised) return nullptr;
    std::optional<DecodedImage> pixels = Decode(*image);
    if (!pixels || !image->CreateOwnPixels(pixels->Width, pixels->Height) ||
        !CopyInto(*image, *pixels))
        return nullptr;
    image->SetColourKey(ConvertColour(0));
    // Taken before the move below, which leaves image null.
    ImageSurface* result = image.get();
    display.Surfaces.push_back(std::move(image));
    return result;
}

}  // namespace

// Reuses the existing buffer and leaves the colour key alone. False when the source no longer
// decodes, there is no buffer or the size differs.
bool ImageSurface::Restore() {
    std::optional<DecodedImage> pixels = Decode(*this);
    return pixels && CopyInto(*this, *pixels);
}

ImageSurface* LoadImageFile(const std::string& fileName, bool isJpeg) {
    auto image = std::make_unique<ImageSurface>();
    image->SourceName = fileName;
    image->HasSourceName = true;
    if (isJpeg) {
        image->SourceKind = ImageSurface::kJpegFile;
    } else if (uint16_t id = FindBitmapResource(fileName); id != 0) {
        image->SourceKind = ImageSurface::kBitmapResource;  // a program bitmap of that name
        image->ResourceId = id;
    } else {
        image->SourceKind = ImageSurface::kBmpFile;
    }
    return Load(std::move(image));
}

// HasSourceName stays false; the id alone is enough for Restore.
ImageSurface* LoadImageResource(uint16_t id) {
    auto image = std::make_unique<ImageSurface>();
    image->SourceKind = ImageSurface::kBitmapResource;
    image->ResourceId = id;
    return Load(std::move(image));
}

}  // namespace tarn
