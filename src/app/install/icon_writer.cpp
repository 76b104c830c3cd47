// Writes the program's icon as a PNG file, at build time: a 64 x 64 piece of
// the program's own banner (bitmap 101, its bevelled blue ground with all
// four edges) carrying a large "T" in the banner's lettering and colours.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "gui/core/bitmap_resources.h"
#include "gui/core/glyph_rasteriser.h"

namespace {

constexpr int kSize = 64;
constexpr int kEdge = 3;  // the banner's bevel

struct Picture {
    std::vector<png_byte> Rgb = std::vector<png_byte>(kSize * kSize * 3);
    void Put(int x, int y, int r, int g, int b) {
        if (x < 0 || y < 0 || x >= kSize || y >= kSize) return;
        png_byte* p = &Rgb[(static_cast<std::size_t>(y) * kSize + x) * 3];
        p[0] = static_cast<png_byte>(r);
        p[1] = static_cast<png_byte>(g);
        p[2] = static_cast<png_byte>(b);
    }
};

// The banner's ground without its title; the square keeps the banner's
// right and bottom bevel by taking its last columns and rows from there.
bool DrawGround(Picture& icon) {
    const auto banner = tarn::BitmapResource(tarn::kBannerBitmap, " ");
    if (!banner) return false;
    for (int y = 0; y < kSize; ++y) {
        const int sy = y < kSize - kEdge ? y : banner->Height - kSize + y;
        for (int x = 0; x < kSize; ++x) {
            const int sx = x < kSize - kEdge ? x : banner->Width - kSize + x;
            const std::uint8_t* p =
                &banner->Rgb[(static_cast<std::size_t>(sy) * banner->Width + sx) * 3];
            icon.Put(x, y, p[0], p[1], p[2]);
        }
    }
    return true;
}

// The banner's letter: white-gold over a dark shadow two pixels down right,
// its ink centred on the square.
void DrawLetter(Picture& icon) {
    const auto face =
        tarn::GlyphRasteriser::Open({"Liberation Serif", -54, true, false, false, 0, 0});
    if (!face) return;
    const tarn::RenderedGlyph glyph = face->Render('T');
    int left = glyph.Width, right = -1, top = glyph.Height, bottom = -1;
    for (int y = 0; y < glyph.Height; ++y) {
        for (int x = 0; x < glyph.Width; ++x) {
            if (glyph.Ink[static_cast<std::size_t>(y) * glyph.Width + x] == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return;
    const int ox = (kSize - (right - left + 1)) / 2 - left - 1;
    const int oy = (kSize - (bottom - top + 1)) / 2 - top - 1;
    for (int pass = 0; pass < 2; ++pass) {
        const int shift = pass == 0 ? 2 : 0;
        for (int y = 0; y < glyph.Height; ++y) {
            for (int x = 0; x < glyph.Width; ++x) {
                if (glyph.Ink[static_cast<std::size_t>(y) * glyph.Width + x] == 0) continue;
                if (pass == 0) {
                    icon.Put(ox + x + shift, oy + y + shift, 10, 10, 30);
                } else {
                    icon.Put(ox + x, oy + y, 250, 240, 200);
                }
            }
        }
    }
}

bool WritePng(const Picture& icon, const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    volatile bool written = false;  // set after setjmp
    if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, kSize, kSize, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < kSize; ++y) {
            png_write_row(png, &icon.Rgb[static_cast<std::size_t>(y) * kSize * 3]);
        }
        png_write_end(png, nullptr);
        written = true;
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s ICON.png\n", argv[0]);
        return 1;
    }
    Picture icon;
    if (!DrawGround(icon)) {
        std::fprintf(stderr, "the banner bitmap is missing\n");
        return 1;
    }
    DrawLetter(icon);
    if (!WritePng(icon, argv[1])) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        std::remove(argv[1]);
        return 1;
    }
    return 0;
}
