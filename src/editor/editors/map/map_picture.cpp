/*
 * Draws a whole map into an off-screen surface and writes a surface out as a PNG file.
 * RenderMapPicture makes the surface, clears it and leaves the cells to DrawMapCells.
 * WritePicturePng reads a surface back pixel by pixel, turns each device pixel into RGB by the
 * surface's depth and feeds libpng one row at a time.
 */
#include "editor/editors/map/map_picture.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "database/records/map_resource.h"
#include "editor/editors/map/png_library.h"
#include "gui/core/display.h"
#include "gui/core/style.h"
#include "gui/core/surface.h"

namespace tarn {

namespace {

// Red, green and blue of a device pixel at the picture's depth.
void RgbOf(std::uint32_t pixel, int depth, png_byte* out) {
    std::uint32_t r = 0, g = 0, b = 0;
    switch (depth) {
        case 8: {
            // Without a palette the colour stays black.
            const auto& palette = GetDisplay().CurrentPalette;
            if (palette) {
                r = (*palette)[(pixel & 0xFF) * 3];
                g = (*palette)[(pixel & 0xFF) * 3 + 1];
                b = (*palette)[(pixel & 0xFF) * 3 + 2];
            }
            break;
        }
        case 15:
            // Five bits a channel, shifted up to eight: the largest value, 31, becomes 248.
            r = (pixel >> 10 & 31) << 3;
            g = (pixel >> 5 & 31) << 3;
            b = (pixel & 31) << 3;
            break;
        case 16:
            r = (pixel >> 11 & 31) << 3;
            // Green has six bits here, so it shifts by two and 63 becomes 252.
            g = (pixel >> 5 & 63) << 2;
            b = (pixel & 31) << 3;
            break;
        default:
            r = pixel >> 16 & 0xFF;
            g = pixel >> 8 & 0xFF;
            b = pixel & 0xFF;
            break;
    }
    out[0] = static_cast<png_byte>(r);
    out[1] = static_cast<png_byte>(g);
    out[2] = static_cast<png_byte>(b);
}

}  // namespace

std::unique_ptr<Surface> RenderMapPicture(const MapResource& map, Surface* tiles,
                                          const MapLayers& layers, int cellPixels) {
    // Checked before the side is computed, which bounds the allocation below.
    if (cellPixels < 1 || cellPixels > kLargestPictureCell) return nullptr;
    auto picture = std::make_unique<Surface>();
    const int side = MapResource::kColumns * cellPixels;
    // The surface owns its pixels, so the picture does not depend on a window.
    if (!picture->CreateOwnPixels(side, side)) return nullptr;
    // Text as the view draws it: the default font, in the view's colour.
    picture->Font = GetStyle().DefaultFont;
    picture->TextColour = GetStyle().TextColour;
    picture->FillRect(0, 0, side, side, ConvertColour(0));
    DrawMapCells(*picture, map, tiles,
                 MapArea{0, 0, MapResource::kColumns, MapResource::kRows, cellPixels}, layers);
    return picture;
}

bool WritePicturePng(const Surface& picture, const std::string& path, std::string& why) {
    const PngLibrary* lib = PngLibrary::Load();
    if (lib == nullptr) {
        why = PngLibrary::LoadError();
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        why = std::strerror(errno);
        return false;
    }
    png_structp png =
        lib->png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    // A failed first call leaves png null; info then stays null too and the encoding block is
    // skipped.
    png_infop info = png != nullptr ? lib->png_create_info_struct(png) : nullptr;
    const int width = picture.Width;
    const int height = picture.Height;
    // The depth is asked of the root surface and decides how RgbOf splits each pixel.
    const int depth = picture.RootSurface()->BitDepth();
    // Made before setjmp, so a jump out of libpng does not pass over its construction and its
    // memory is still released on return.
    std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
    // Volatile because it changes between setjmp and a possible longjmp; an ordinary local could
    // have an indeterminate value afterwards.
    volatile bool written = false;  // set after setjmp
    // png_jmpbuf(png), through the table.
    if (info != nullptr &&
        setjmp(*lib->png_set_longjmp_fn(png, std::longjmp, sizeof(std::jmp_buf))) == 0) {
        // An error inside any libpng call from here on jumps back to setjmp, which then returns
        // nonzero, and control falls to the cleanup with written still false.
        lib->png_init_io(png, file);
        lib->png_set_IHDR(png, info, static_cast<png_uint_32>(width),
                          static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                          PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                          PNG_FILTER_TYPE_DEFAULT);
        lib->png_write_info(png, info);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                RgbOf(picture.GetPixel(x, y), depth, &row[static_cast<std::size_t>(x) * 3]);
            lib->png_write_row(png, row.data());
        }
        lib->png_write_end(png, nullptr);
        written = true;
    }
    // Reached on success and failure alike; libpng accepts null pointers here.
    lib->png_destroy_write_struct(&png, &info);
    // Closing flushes buffered data, so a full disk may show up only now and counts as failure.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        // errno describes the fclose failure only when encoding finished; otherwise a fixed text
        // is given.
        why = written ? std::strerror(errno) : "the PNG encoder failed";
        std::remove(path.c_str());
        return false;
    }
    return true;
}

}  // namespace tarn
