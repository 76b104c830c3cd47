/*
 * Draws into surfaces that either own a pixel buffer or are windows onto a parent surface. A
 * drawing call recovers lost surfaces, clips its rectangle with ClipDestination while climbing to
 * the root that holds the pixels, and passes addresses there to a loop in pixel_loops. Calls with
 * a surface source go through PlanCopy, which does the same climb for the source. A rectangle
 * clipped to nothing counts as success; false means that drawing was not possible. The display's
 * list owns the surfaces made by CreateSurface and CreateSubSurface, and callers hold plain
 * pointers.
 */
#include "gui/core/surface.h"

#include <algorithm>
#include <memory>

#include "gui/core/display.h"
#include "gui/core/pixel_loops.h"
#include "gui/core/shade_map.h"
#include "gui/core/style.h"

namespace tarn {

namespace {

// A rectangle copy being clipped; 64-bit so hostile sizes cannot overflow.
struct CopyRect {
    // One size serves both sides, since copies are not scaled; a cut on either side shortens both.
    int64_t Dx, Dy, Sx, Sy, W, H;
};

// Step 3 at one level: cut the destination to a clip rectangle, moving the
// source origin by the amount cut on the left or top.
void ClipToRect(CopyRect& r, int64_t cx, int64_t cy, int64_t cw, int64_t ch) {
    // With Dx = -3, Sx = 0, W = 10 and a clip starting at 0, three columns go: Dx becomes 0, Sx 3
    // and W 7.
    if (r.Dx < cx) {
        r.Sx += cx - r.Dx;
        r.W -= cx - r.Dx;
        r.Dx = cx;
    }
    if (r.Dy < cy) {
        r.Sy += cy - r.Dy;
        r.H -= cy - r.Dy;
        r.Dy = cy;
    }
    // The right and bottom cuts use the origin as moved above, so they must come second. W and H
    // may turn negative here; callers test for that before drawing.
    r.W = std::min(r.W, cx + cw - r.Dx);
    r.H = std::min(r.H, cy + ch - r.Dy);
}

// Steps 3 and 4: clip to the destination's clip rectangle, then translate into
// the root surface level by level, clipping at every level.
Surface* ClipDestination(Surface* dest, CopyRect& r) {
    ClipToRect(r, dest->ClipX, dest->ClipY, dest->ClipWidth, dest->ClipHeight);
    Surface* level = dest;
    while (level->ParentSurface != nullptr) {
        // X and Y give the surface's place in its parent. They are added before the step up, so
        // that the parent's clip rectangle is compared in the parent's own coordinates.
        r.Dx += level->X;
        r.Dy += level->Y;
        level = level->ParentSurface;
        ClipToRect(r, level->ClipX, level->ClipY, level->ClipWidth, level->ClipHeight);
    }
    return level;
}

// Steps 1 and 2 for a surface source: keep the source rectangle inside the
// source, translate it into the source's root, trimming at every level.
const Surface* ClipSource(const Surface* source, CopyRect& r, int64_t& offsetX, int64_t& offsetY) {
    // Only the right and bottom are trimmed here. A negative source origin is left as it is, since
    // a later cut on the destination side may still raise it.
    r.W = std::min(r.W, static_cast<int64_t>(source->Width) - r.Sx);
    r.H = std::min(r.H, static_cast<int64_t>(source->Height) - r.Sy);
    offsetX = offsetY = 0;
    const Surface* level = source;
    while (level->ParentSurface != nullptr) {
        r.Sx += level->X;
        r.Sy += level->Y;
        // The offsets collect the whole shift from source to root, so that a caller can get back
        // to source coordinates.
        offsetX += level->X;
        offsetY += level->Y;
        level = level->ParentSurface;
        r.W = std::min(r.W, static_cast<int64_t>(level->Width) - r.Sx);
        r.H = std::min(r.H, static_cast<int64_t>(level->Height) - r.Sy);
    }
    return level;
}

// Step 5.
bool Empty(const CopyRect& r) {
    // A source origin still negative after clipping drops the whole copy; it is not trimmed to the
    // part inside.
    return r.Sx < 0 || r.Sy < 0 || r.W <= 0 || r.H <= 0;
}

// Neither version checks bounds: x and y must be root coordinates that have already been clipped.
uint8_t* PixelAt(Surface* root, int64_t x, int64_t y) {
    return root->Pixels() + y * root->Pitch() + x * BytesPerPixel(root->BitDepth());
}
const uint8_t* PixelAt(const Surface* root, int64_t x, int64_t y) {
    return root->Pixels() + y * root->Pitch() + x * BytesPerPixel(root->BitDepth());
}

// A clipped rectangle copy between two surfaces, ready for a pixel loop.
struct CopyPlan {
    // Both are root surfaces, not the ones the caller named, because a sub-surface holds no pixels
    // of its own.
    Surface* Dest = nullptr;
    const Surface* Source = nullptr;
    CopyRect Rect{};
    int64_t SourceOffsetX = 0;  // source root minus source coordinates
    int64_t SourceOffsetY = 0;
};

// False on failure; true with an empty Rect when nothing is to be drawn.
bool PlanCopy(Surface* dest, const Surface* source, int dx, int dy, int sx, int sy, int width,
              int height, CopyPlan& plan) {
    if (source == nullptr) return false;
    if (!RecoverLostSurfaces()) return false;
    plan.Rect = CopyRect{dx, dy, sx, sy, width, height};
    // The source limits still hold after the destination is clipped: a cut of k on the left adds k
    // to Sx and takes k from W, so the right edge Sx + W stays put.
    plan.Source = ClipSource(source, plan.Rect, plan.SourceOffsetX, plan.SourceOffsetY);
    plan.Dest = ClipDestination(dest, plan.Rect);
    // These tests come before any test for an empty rectangle, so a depth mismatch fails even when
    // nothing would be drawn.
    if (plan.Dest->Pixels() == nullptr || plan.Source->Pixels() == nullptr) return false;
    if (plan.Dest->BitDepth() != plan.Source->BitDepth()) return false;
    return true;
}

}  // namespace

Surface::Surface() {
    // The style values are copied at construction; later changes to the style do not reach
    // existing surfaces.
    const Style& style = GetStyle();
    TextColour = style.TextColour;
    TextBackColour = style.TextBackColour;
    Font = style.DefaultFont;
}

Surface::~Surface() = default;

bool Surface::Restore() {
    // The pixels live in ordinary memory, so there is nothing to bring back.
    return true;
}

void Surface::Free() {
    auto& list = GetDisplay().Surfaces;
    // Sub-surfaces that have this one as parent are not unlinked, so free them first or stop using
    // them.
    auto it =
        std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
    if (it != list.end()) list.erase(it);  // deletes this
}

void Surface::Move(int x, int y) {
    // No pixels move. For a sub-surface the new place takes effect at the next call that climbs to
    // the root.
    X = x;
    Y = y;
}

void Surface::SetTextColour(uint32_t pixel) {
    TextColour = pixel;
}

bool Surface::CreateOwnPixels(int width, int height) {
    const Display& display = GetDisplay();
    int bytes = BytesPerPixel(display.Format.BitDepth);
    // A depth without a known pixel size cannot be stored, so creation fails before anything is
    // changed.
    if (bytes == 0) return false;
    width = std::max(width, 1);
    height = std::max(height, 1);
    // The limit is tested before the pitch is computed, which keeps that multiplication in range.
    if (width > kMaxSurfaceSide || height > kMaxSurfaceSide) return false;
    // Rows are padded to four bytes, as a platform surface would be.
    int pitch = (width * bytes + 3) & ~3;
    // The buffer is allocated before any member changes, so if the allocation throws, the surface
    // keeps its old state. Five 24-bit pixels need 15 bytes and get a pitch of 16.
    std::vector<uint8_t> pixels(static_cast<size_t>(pitch) * height, 0);
    pixels_ = std::move(pixels);
    pitch_ = pitch;
    bitDepth_ = display.Format.BitDepth;
    OwnsSurface = true;
    ParentSurface = nullptr;
    Width = width;
    Height = height;
    ClipX = ClipY = 0;
    ClipWidth = width;
    ClipHeight = height;
    ColourKey = ConvertColour(0);
    return true;
}

bool Surface::CreateAsSubSurface(Surface* parent, int x, int y, int width, int height) {
    // A surface that was its own parent would make each climb to the root run forever.
    if (parent == nullptr || parent == this) return false;
    // clear alone would keep the capacity; shrink_to_fit asks for the old buffer to be released.
    pixels_.clear();
    pixels_.shrink_to_fit();
    pitch_ = 0;
    OwnsSurface = false;
    ParentSurface = parent;
    // Depth and colour key are copied from the root now and do not follow later changes there.
    bitDepth_ = parent->RootSurface()->BitDepth();
    X = x;
    Y = y;
    // The rectangle may reach outside the parent; drawing clips it at every level.
    Width = std::max(width, 1);
    Height = std::max(height, 1);
    ClipX = ClipY = 0;
    ClipWidth = Width;
    ClipHeight = Height;
    ColourKey = parent->RootSurface()->ColourKey;
    return true;
}

void Surface::SwapPixels(Surface& other) {
    // Only the buffers change hands, so size, depth and pitch must agree or the rows would be
    // misread. A mismatch leaves both surfaces as they were, without a report.
    if (!OwnsSurface || !other.OwnsSurface || Width != other.Width || Height != other.Height ||
        bitDepth_ != other.bitDepth_ || pitch_ != other.pitch_)
        return;
    pixels_.swap(other.pixels_);
}

Surface* Surface::RootSurface() {
    Surface* s = this;
    while (s->ParentSurface != nullptr) s = s->ParentSurface;
    return s;
}

const Surface* Surface::RootSurface() const {
    const Surface* s = this;
    while (s->ParentSurface != nullptr) s = s->ParentSurface;
    return s;
}

uint32_t Surface::GetPixel(int x, int y) const {
    int64_t rx = x, ry = y;
    const Surface* s = this;
    while (s->ParentSurface != nullptr) {
        rx += s->X;
        ry += s->Y;
        s = s->ParentSurface;
    }
    // The caller's coordinates are tested against this surface and the translated ones against the
    // root. The clip rectangle plays no part. Outside the surface the result is 0, which a real
    // pixel can also hold.
    if (x < 0 || y < 0 || x >= Width || y >= Height) return 0;
    if (rx < 0 || ry < 0 || rx >= s->Width || ry >= s->Height || s->Pixels() == nullptr) return 0;
    const uint8_t* p = PixelAt(s, rx, ry);
    switch (s->BitDepth()) {
        case 8:
            return p[0];
        case 15:
        case 16:
            return static_cast<uint32_t>(p[0] | (p[1] << 8));
        case 24:
            return static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16));
        case 32:
            // The bytes are widened to unsigned first, because a fourth byte of 0x80 or more
            // shifted by 24 would not fit in int.
            return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                   (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
        default:
            return 0;
    }
}

bool Surface::SetClip(int x, int y, int width, int height) {
    int64_t cx = x, cy = y, cw = width, ch = height;
    // A start left of the surface shortens the rectangle: x = -5 with width 20 becomes x = 0 with
    // width 15.
    if (cx < 0) {
        cw += cx;
        cx = 0;
    }
    if (cy < 0) {
        ch += cy;
        cy = 0;
    }
    // The far edges are cut to the surface. The size may end up zero or negative, and then drawing
    // through this clip rectangle has no effect.
    cw = std::min(cw, static_cast<int64_t>(Width) - cx);
    ch = std::min(ch, static_cast<int64_t>(Height) - cy);
    ClipX = static_cast<int32_t>(std::min<int64_t>(cx, INT32_MAX));
    ClipY = static_cast<int32_t>(std::min<int64_t>(cy, INT32_MAX));
    ClipWidth = static_cast<int32_t>(std::clamp<int64_t>(cw, INT32_MIN, INT32_MAX));
    ClipHeight = static_cast<int32_t>(std::clamp<int64_t>(ch, INT32_MIN, INT32_MAX));
    return true;
}

bool Surface::FillRect(int x, int y, int width, int height, uint32_t pixel) {
    if (!RecoverLostSurfaces()) return false;
    // A fill has no source; the zeros are there only so that the shared clipping code can be used.
    CopyRect r{x, y, 0, 0, width, height};
    Surface* root = ClipDestination(this, r);
    if (r.W <= 0 || r.H <= 0) return true;
    if (root->Pixels() == nullptr) return false;
    pixel_loops::Fill(root->BitDepth(), PixelAt(root, r.Dx, r.Dy), root->Pitch(),
                      static_cast<int>(r.W), static_cast<int>(r.H), pixel);
    return true;
}

bool Surface::ShadeRect(int x, int y, int width, int height, int level) {
    level &= 0xFF;
    // Level 127 would leave each pixel as it is, so the loop is skipped, but a failed recovery is
    // still reported.
    if (level == 127) return RecoverLostSurfaces();
    // Level 0 turns into a plain fill with pixel value 0.
    if (level == 0) return FillRect(x, y, width, height, 0);
    if (!RecoverLostSurfaces()) return false;
    CopyRect r{x, y, 0, 0, width, height};
    Surface* root = ClipDestination(this, r);
    if (r.W <= 0 || r.H <= 0) return true;
    if (root->Pixels() == nullptr) return false;
    const Display& display = GetDisplay();
    // Each level has its own row of 256 entries in the table, so the row for level 2 starts at
    // entry 512.
    pixel_loops::Shade(root->BitDepth(), PixelAt(root, r.Dx, r.Dy), root->Pitch(),
                       static_cast<int>(r.W), static_cast<int>(r.H),
                       display.ShadeTable.data() + level * 256, level, root->BitDepth() != 8);
    return true;
}

bool Surface::DrawFrame(int x, int y, int w, int h, int style) {
    struct Levels {
        // T1 shades the outer top and left edges, T2 the inner top and left, T3 the inner bottom
        // and right, T4 the outer bottom and right, and T5 the area inside both rings. A 127
        // leaves its part unchanged.
        int T1, T2, T3, T4, T5;
    };
    static constexpr Levels kStyles[8] = {{127, 165, 16, 50, 127}, {100, 16, 165, 127, 165},
                                          {165, 140, 16, 50, 127}, {100, 16, 165, 127, 165},
                                          {90, 16, 165, 110, 110}, {165, 140, 16, 50, 165},
                                          {90, 16, 165, 110, 127}, {90, 16, 165, 110, 80}};
    if (style < 0 || style > 7) return false;
    const Levels& t = kStyles[style];
    // The chain stops at the first failure, and strips already shaded stay. In a small frame some
    // sizes reach zero or less, such as the inside at w = 4; those calls draw nothing and succeed.
    return ShadeRect(x, y, w - 1, 1, t.T1) && ShadeRect(x, y + 1, 1, h - 2, t.T1) &&
           ShadeRect(x + 1, y + 1, w - 2, 1, t.T2) && ShadeRect(x + 1, y + 2, 1, h - 3, t.T2) &&
           ShadeRect(x + 1, y + h - 2, w - 3, 1, t.T3) &&
           ShadeRect(x + w - 2, y + 1, 1, h - 2, t.T3) && ShadeRect(x, y + h - 1, w, 1, t.T4) &&
           ShadeRect(x + w - 1, y, 1, h, t.T4) && ShadeRect(x + 2, y + 2, w - 4, h - 4, t.T5);
}

bool Surface::TileFill(Surface* image, int x, int y, int width, int height) {
    if (image == nullptr) return false;
    // The whole image at every step, left to right, top to bottom.
    const int64_t stepX = image->Width, stepY = image->Height;
    // The last tiles may reach past the requested area, and only the clip rectangle cuts them: a
    // width of 25 with a 10-pixel image draws at 0, 10 and 20 and ends at 30. The 64-bit counters
    // cannot wrap near the end of the int range.
    for (int64_t ty = y; ty < static_cast<int64_t>(y) + height; ty += stepY)
        for (int64_t tx = x; tx < static_cast<int64_t>(x) + width; tx += stepX)
            if (!Blit(image, static_cast<int>(tx), static_cast<int>(ty), 0, 0, image->Width,
                      image->Height))
                return false;
    return true;
}

bool Surface::Blit(Surface* source, int dx, int dy, int sx, int sy, int width, int height) {
    CopyPlan plan;
    if (!PlanCopy(this, source, dx, dy, sx, sy, width, height, plan)) return false;
    // This must come before PixelAt, since an empty rectangle may have an origin outside the
    // buffer.
    if (Empty(plan.Rect)) return true;
    const CopyRect& r = plan.Rect;
    pixel_loops::Copy(plan.Dest->BitDepth(), PixelAt(plan.Dest, r.Dx, r.Dy), plan.Dest->Pitch(),
                      PixelAt(plan.Source, r.Sx, r.Sy), plan.Source->Pitch(), static_cast<int>(r.W),
                      static_cast<int>(r.H));
    return true;
}

bool Surface::BlitKeyed(Surface* source, int dx, int dy, int sx, int sy, int width, int height) {
    CopyPlan plan;
    if (!PlanCopy(this, source, dx, dy, sx, sy, width, height, plan)) return false;
    if (Empty(plan.Rect)) return true;
    const CopyRect& r = plan.Rect;
    // The key is that of the source's root. When the source is a sub-surface, its own ColourKey is
    // not consulted.
    pixel_loops::CopyKeyed(plan.Dest->BitDepth(), PixelAt(plan.Dest, r.Dx, r.Dy),
                           plan.Dest->Pitch(), PixelAt(plan.Source, r.Sx, r.Sy),
                           plan.Source->Pitch(), static_cast<int>(r.W), static_cast<int>(r.H),
                           plan.Source->ColourKey);
    return true;
}

bool Surface::BlitStencil(Surface* source, int dx, int dy, int sx, int sy, int width, int height,
                          uint32_t pixel) {
    CopyPlan plan;
    if (!PlanCopy(this, source, dx, dy, sx, sy, width, height, plan)) return false;
    if (Empty(plan.Rect)) return true;
    const CopyRect& r = plan.Rect;
    pixel_loops::Stencil(plan.Dest->BitDepth(), PixelAt(plan.Dest, r.Dx, r.Dy), plan.Dest->Pitch(),
                         PixelAt(plan.Source, r.Sx, r.Sy), plan.Source->Pitch(),
                         static_cast<int>(r.W), static_cast<int>(r.H), pixel);
    return true;
}

bool Surface::BlitShadeMap(const ShadeMap* map, int dx, int dy, int sx, int sy, int width,
                           int height) {
    if (map == nullptr) return false;
    if (!RecoverLostSurfaces()) return false;
    CopyRect r{dx, dy, sx, sy, width, height};
    // A map has no parent, so one trim against its own size replaces ClipSource.
    r.W = std::min(r.W, static_cast<int64_t>(map->Width) - r.Sx);
    r.H = std::min(r.H, static_cast<int64_t>(map->Height) - r.Sy);
    Surface* root = ClipDestination(this, r);
    if (Empty(r)) return true;
    if (root->Pixels() == nullptr) return false;
    // Map rows are stored without padding, so the map's width is also its pitch.
    pixel_loops::ShadeMapped(root->BitDepth(), PixelAt(root, r.Dx, r.Dy), root->Pitch(),
                             map->Data.data() + r.Sy * map->Width + r.Sx, map->Width,
                             static_cast<int>(r.W), static_cast<int>(r.H),
                             GetDisplay().ShadeTable.data(), root->BitDepth() != 8);
    return true;
}

bool Surface::BlitAlpha(Surface* source, const ShadeMap* alphaMap, int dx, int dy, int sx, int sy,
                        int width, int height) {
    if (alphaMap == nullptr || source == nullptr) return false;
    // The alpha map is addressed with the source coordinates: keep inside it too.
    int64_t w = std::min<int64_t>(width, static_cast<int64_t>(alphaMap->Width) - sx);
    int64_t h = std::min<int64_t>(height, static_cast<int64_t>(alphaMap->Height) - sy);
    CopyPlan plan;
    // w and h cannot exceed the int arguments they came from, so only the lower end needs a clamp
    // before the conversion back to int.
    if (!PlanCopy(this, source, dx, dy, sx, sy, static_cast<int>(std::max<int64_t>(w, INT32_MIN)),
                  static_cast<int>(std::max<int64_t>(h, INT32_MIN)), plan))
        return false;
    const CopyRect& r = plan.Rect;
    // The plan's source origin is in root coordinates, but the map follows the source's own. For a
    // sub-surface at X = 40 and sx = 5, with three columns clipped on the left, r.Sx is 48 and ax
    // is 8.
    const int64_t ax = r.Sx - plan.SourceOffsetX, ay = r.Sy - plan.SourceOffsetY;
    // Empty looks at root coordinates, which can be positive while the map position is not: sx =
    // -2 in a sub-surface at X = 40 gives 38 in the root but -2 in the map.
    if (Empty(r) || ax < 0 || ay < 0) return true;
    pixel_loops::Alpha(plan.Dest->BitDepth(), PixelAt(plan.Dest, r.Dx, r.Dy), plan.Dest->Pitch(),
                       PixelAt(plan.Source, r.Sx, r.Sy), plan.Source->Pitch(),
                       alphaMap->Data.data() + ay * alphaMap->Width + ax, alphaMap->Width,
                       static_cast<int>(r.W), static_cast<int>(r.H),
                       GetDisplay().AlphaTable.data());
    return true;
}

bool Surface::AverageColour(int x, int y, int width, int height, int& red, int& green, int& blue) {
    if (!RecoverLostSurfaces()) return false;
    CopyRect r{x, y, 0, 0, width, height};
    Surface* root = ClipDestination(this, r);
    // An area clipped to nothing reports 0 for all three channels and succeeds, which also keeps
    // the division below from having a count of zero.
    if (r.W <= 0 || r.H <= 0) {
        red = green = blue = 0;
        return true;
    }
    if (root->Pixels() == nullptr) return false;
    // The sums are 64-bit because 25,000,000 pixels of value 255 already total 6,375,000,000, more
    // than 32 bits hold.
    uint64_t sums[3] = {0, 0, 0};
    const Display& display = GetDisplay();
    const Palette* palette = display.CurrentPalette ? &*display.CurrentPalette : nullptr;
    pixel_loops::Average(root->BitDepth(), PixelAt(root, r.Dx, r.Dy), root->Pitch(),
                         static_cast<int>(r.W), static_cast<int>(r.H), palette, sums);
    // The count is that of the clipped area, not the requested one, and the division rounds down:
    // values 10 and 13 average to 11.
    const uint64_t count = static_cast<uint64_t>(r.W) * static_cast<uint64_t>(r.H);
    red = static_cast<int>(sums[0] / count);
    green = static_cast<int>(sums[1] / count);
    blue = static_cast<int>(sums[2] / count);
    return true;
}

Surface* CreateSurface(int width, int height) {
    Display& display = GetDisplay();
    if (!display.Initialised) return nullptr;
    auto surface = std::make_unique<Surface>();
    // Until the list takes it, the unique_ptr owns the surface, so a failure here deletes it.
    if (!surface->CreateOwnPixels(width, height)) return nullptr;
    display.Surfaces.push_back(std::move(surface));
    // The local pointer is empty after the move, so the address is read from the list. It stays
    // valid while the list grows, because only the owning pointers are moved.
    return display.Surfaces.back().get();
}

Surface* CreateSubSurface(Surface* parent, int x, int y, int width, int height) {
    Display& display = GetDisplay();
    if (!display.Initialised || parent == nullptr) return nullptr;
    auto surface = std::make_unique<Surface>();
    if (!surface->CreateAsSubSurface(parent, x, y, width, height)) return nullptr;
    // The list owns the sub-surface just like any other surface; the parent gets no record of it.
    display.Surfaces.push_back(std::move(surface));
    return display.Surfaces.back().get();
}

}  // namespace tarn
