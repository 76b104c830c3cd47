// Surface: a rectangle of device pixels. Either it owns a pixel buffer, or it
// is a sub-surface, a view into its parent at (X, Y) that draws into the root
// surface of its chain. Every control, glyph, image and pointer is one.
//
// Colours passed to drawing operations are device pixels (see ConvertColour).
// Rectangles are x, y, width, height in the surface's own coordinates; every
// operation is limited to the clip rectangle, returns true on success, and an
// empty rectangle after clipping is success with nothing drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarn {

class Font;
class ShadeMap;

// Larger own surfaces are refused rather than allocated.
constexpr int kMaxSurfaceSide = 16384;

class Surface {
public:
    Surface();
    virtual ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // --- virtual operations, in slot order ---
    virtual int TypeId() const { return 16; }
    // Own surfaces: restores the platform surface; sub-surfaces: nothing to do.
    virtual bool Restore();
    // Unlinks the surface from the display's surface list and deletes it. A
    // surface that is not in the list (a control's own) is left alone.
    virtual void Free();
    virtual void Move(int x, int y);
    virtual void SetTextColour(uint32_t pixel);

    // --- set-up (used by CreateSurface, CreateSubSurface and the controls) ---
    // Gives the surface its own pixel buffer of that size in the display's
    // depth (sizes below 1 become 1), black, with colour key black; the clip is
    // the whole surface. Replaces any previous buffer; fails while the display
    // is not initialised.
    bool CreateOwnPixels(int width, int height);
    // Makes the surface a view into parent at (x, y).
    bool CreateAsSubSurface(Surface* parent, int x, int y, int width, int height);

    // --- fields ---
    uint32_t Tag = 0;
    bool OwnsSurface = false;
    Surface* ParentSurface = nullptr;
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Width = 1;
    int32_t Height = 1;
    uint32_t TextColour = 0;
    uint32_t TransparentText = 1;
    uint32_t TextBackColour = 0;
    tarn::Font* Font = nullptr;
    int32_t ClipX = 0;
    int32_t ClipY = 0;
    int32_t ClipWidth = 1;
    int32_t ClipHeight = 1;
    uint32_t ColourKey = 0;  // device pixel skipped by BlitKeyed (black)

    // --- drawing ---
    bool SetClip(int x, int y, int width, int height);
    bool FillRect(int x, int y, int width, int height, uint32_t pixel);
    bool ShadeRect(int x, int y, int width, int height, int level);
    bool DrawFrame(int x, int y, int width, int height, int style);
    bool TileFill(Surface* image, int x, int y, int width, int height);
    bool Blit(Surface* source, int dx, int dy, int sx, int sy, int width, int height);
    bool BlitKeyed(Surface* source, int dx, int dy, int sx, int sy, int width, int height);
    bool BlitStencil(Surface* source, int dx, int dy, int sx, int sy, int width, int height,
                     uint32_t pixel);
    bool BlitShadeMap(const ShadeMap* map, int dx, int dy, int sx, int sy, int width, int height);
    bool BlitAlpha(Surface* source, const ShadeMap* alphaMap, int dx, int dy, int sx, int sy,
                   int width, int height);
    bool AverageColour(int x, int y, int width, int height, int& red, int& green, int& blue);

    // --- text (uses Font, TextColour, TransparentText, TextBackColour) ---
    int DrawChar(int c, int x, int y);
    bool DrawChars(const char* text, int length, int x, int y);
    bool DrawText(const char* text, int length, int x, int y, int width, int height, int alignment);

    // --- pixel access ---
    void SetColourKey(uint32_t pixel) { ColourKey = pixel; }
    // The device pixel at (x, y) of this surface (through its chain), 0 outside.
    uint32_t GetPixel(int x, int y) const;
    // The surface that holds the pixels (this one unless it is a sub-surface).
    Surface* RootSurface();
    const Surface* RootSurface() const;
    // Trades pixel buffers with another own surface of the same size and depth
    // (the flip of the screen surfaces); anything else is left alone.
    void SwapPixels(Surface& other);
    // Own pixel buffer (root surfaces only; null for sub-surfaces).
    uint8_t* Pixels() { return pixels_.empty() ? nullptr : pixels_.data(); }
    const uint8_t* Pixels() const { return pixels_.empty() ? nullptr : pixels_.data(); }
    // The bytes of the pixel buffer (Pitch() * the buffer's rows).
    std::size_t PixelBytes() const { return pixels_.size(); }
    int Pitch() const { return pitch_; }
    int BitDepth() const { return bitDepth_; }

private:
    std::vector<uint8_t> pixels_;
    int pitch_ = 0;
    int bitDepth_ = 0;
};

// A new surface with its own pixels, appended to the display's surface list;
// none while the display is not initialised.
Surface* CreateSurface(int width, int height);
// A new sub-surface of parent at (x, y), appended to the surface list.
Surface* CreateSubSurface(Surface* parent, int x, int y, int width, int height);

}  // namespace tarn
