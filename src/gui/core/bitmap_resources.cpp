/*
 * Computes the built-in pictures from arithmetic instead of loading them. A hash gives each
 * lattice point a value, PeriodicNoise blends neighbouring points, Texture adds four scales of
 * that, and MakeTexture and MakeBanner turn the result into colours. Seeds are fixed, so the noise
 * is the same on each run. Callers turn a name into an id with FindBitmapResource and pass it to
 * BitmapResource, which keeps the two textures after their first use but redraws the banner on
 * each call, since its title can differ.
 */
#include "gui/core/bitmap_resources.h"

#include <algorithm>
#include <cmath>

#include "gui/core/glyph_rasteriser.h"

namespace tarn {

namespace {

// A repeatable pseudo-random value 0..1 for a lattice point.
double LatticeValue(int x, int y, uint32_t seed) {
    // Unsigned on purpose: the products are meant to wrap, which signed integers may not do.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // Keeps the low 24 bits; dividing by the largest such value makes both 0 and 1 reachable.
    return (h & 0xFFFFFF) / static_cast<double>(0xFFFFFF);
}

// Smooth value noise that repeats every periodX x periodY lattice cells, so
// the texture tiles without seams.
double PeriodicNoise(double x, double y, int periodX, int periodY, uint32_t seed) {
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    double fx = x - x0, fy = y - y0;
    // Eases the fraction so the slope is zero at both ends of a cell and no creases show along its
    // borders: 0.25 becomes 0.0625 * 2.5 = 0.15625, while 0 and 1 stay put.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    auto at = [&](int ix, int iy) {
        // Adding the period keeps negative indices in range: with period 8, -1 becomes 7. Index 8
        // becomes 0, which joins the last cell to the first.
        return LatticeValue(((ix % periodX) + periodX) % periodX,
                            ((iy % periodY) + periodY) % periodY, seed);
    };
    double top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * fx;
    double bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * fx;
    return top + (bottom - top) * fy;
}

// Several octaves of noise over a width x height picture, 0..1.
double Texture(int x, int y, int width, int height, uint32_t seed) {
    double sum = 0, weight = 0, amplitude = 1;
    // The picture is 8 x 6 cells at first and 64 x 48 in the fourth octave. At 800 x 600 a cell
    // shrinks from 100 pixels to 12.5. The counts stay whole numbers, which the tiling needs.
    int cellsX = 8, cellsY = 6;
    for (int octave = 0; octave < 4; ++octave) {
        double u = static_cast<double>(x) * cellsX / width;
        double v = static_cast<double>(y) * cellsY / height;
        sum +=
            amplitude * PeriodicNoise(u, v, cellsX, cellsY, seed + static_cast<uint32_t>(octave));
        weight += amplitude;
        amplitude *= 0.5;
        cellsX *= 2;
        cellsY *= 2;
    }
    // The weights 1, 0.5, 0.25 and 0.125 add up to 1.875; dividing by them brings the sum back to
    // 0..1.
    return sum / weight;
}

DecodedImage MakeTexture(int width, int height, uint32_t seed, const double base[3],
                         const double swing[3]) {
    DecodedImage image;
    image.Width = width;
    image.Height = height;
    image.Rgb.resize(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double n = Texture(x, y, width, height, seed) - 0.5;
            // A fine grain on top of the clouds.
            double grain = (LatticeValue(x, y, seed + 99) - 0.5) * 0.12;
            for (int c = 0; c < 3; ++c) {
                // One noise value drives all three channels, so they brighten together. It reaches
                // at most 0.8 + 0.06 = 0.86 of the swing either way: base 176 with swing 45 stays
                // within about 137 to 215. The clamp keeps the conversion to a byte defined for
                // other bases.
                double v = base[c] + swing[c] * (n * 1.6 + grain);
                image.Rgb[(static_cast<size_t>(y) * width + x) * 3 + c] =
                    static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
            }
        }
    }
    return image;
}

DecodedImage MakeBanner(const std::string& title) {
    const int width = 480, height = 100;
    DecodedImage image;
    image.Width = width;
    image.Height = height;
    image.Rgb.resize(static_cast<size_t>(width) * height * 3);
    auto put = [&](int x, int y, int r, int g, int b) {
        // Drops points outside the picture, which lets the text loops run past the edge with a
        // long title.
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        uint8_t* p = &image.Rgb[(static_cast<size_t>(y) * width + x) * 3];
        p[0] = static_cast<uint8_t>(std::clamp(r, 0, 255));
        p[1] = static_cast<uint8_t>(std::clamp(g, 0, 255));
        p[2] = static_cast<uint8_t>(std::clamp(b, 0, 255));
    };
    // A deep blue gradient with a soft texture, and a bevelled edge.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double n = Texture(x, y, width, height, 7) - 0.5;
            double t = static_cast<double>(y) / height;
            int r = static_cast<int>(20 + 30 * t + 40 * n);
            int g = static_cast<int>(40 + 50 * t + 50 * n);
            int b = static_cast<int>(110 + 80 * t + 60 * n);
            bool light = x < 3 || y < 3;
            bool dark = x >= width - 3 || y >= height - 3;
            // Where both edges meet, as at the top right corner, the pixel is first lightened and
            // then divided by 3. Sums above 255 are cut off in put.
            if (light) r += 70, g += 70, b += 70;
            if (dark) r /= 3, g /= 3, b /= 3;
            put(x, y, r, g, b);
        }
    }
    // The title, centred, white with a dark shadow.
    PlatformFont face{"Liberation Serif", -30, true, false, false, 0, 0};
    auto rasteriser = GlyphRasteriser::Open(face);
    // Without a usable font the banner is returned with its background only.
    if (!rasteriser) return image;
    int textWidth = 0;
    std::vector<RenderedGlyph> glyphs;
    // Unsigned, so bytes above 127 do not turn into negative character codes. Each byte is
    // rendered as one glyph.
    for (unsigned char c : title) {
        glyphs.push_back(rasteriser->Render(c));
        textWidth += glyphs.back().Width;
    }
    // Text 200 wide starts at 140. Text 500 wide would start at -10, so it starts at 4 and loses
    // its right end instead.
    int x = std::max(4, (width - textWidth) / 2);
    int y = (height - rasteriser->CellHeight()) / 2;
    for (const RenderedGlyph& glyph : glyphs) {
        for (int gy = 0; gy < glyph.Height; ++gy) {
            for (int gx = 0; gx < glyph.Width; ++gx) {
                if (glyph.Ink[static_cast<size_t>(gy) * glyph.Width + gx] == 0) continue;
                // The whole shadow of a glyph goes down first, so the letter covers it where they
                // overlap.
                put(x + gx + 2, y + gy + 2, 10, 10, 30);
            }
        }
        for (int gy = 0; gy < glyph.Height; ++gy) {
            for (int gx = 0; gx < glyph.Width; ++gx) {
                if (glyph.Ink[static_cast<size_t>(gy) * glyph.Width + gx] == 0) continue;
                put(x + gx, y + gy, 250, 240, 200);
            }
        }
        x += glyph.Width;
    }
    return image;
}

}  // namespace

// Matches the exact text, "#" included. The 0 for other names is an id BitmapResource answers with
// no picture.
uint16_t FindBitmapResource(const std::string& name) {
    if (name == "#101") return kBannerBitmap;
    if (name == "#102") return kBlueTextureBitmap;
    if (name == "#103") return kGreyTextureBitmap;
    return 0;
}

std::optional<DecodedImage> BitmapResource(uint16_t id, const std::string& title) {
    switch (id) {
        case kBannerBitmap:
            return MakeBanner(title.empty() ? "The Tarnwick Rodir Game Editor" : title);
        case kBlueTextureBitmap: {
            // Built on the first request and kept for the life of the program. The caller gets its
            // own copy, 800 * 600 * 3 = 1,440,000 bytes, and may change it freely.
            static const DecodedImage blue = [] {
                const double base[3] = {62, 92, 150}, swing[3] = {40, 50, 70};
                return MakeTexture(800, 600, 102, base, swing);
            }();
            return blue;
        }
        case kGreyTextureBitmap: {
            static const DecodedImage grey = [] {
                const double base[3] = {176, 176, 172}, swing[3] = {45, 45, 45};
                return MakeTexture(800, 600, 103, base, swing);
            }();
            return grey;
        }
        default:
            return std::nullopt;
    }
}

}  // namespace tarn
