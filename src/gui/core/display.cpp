/*
 * Brings up the graphics side of the single Display record and then shows frames from it.
 * InitGraphics runs the steps in a fixed order, because each needs the one before: pixel format,
 * surfaces, palette and tables, colour keys, control tree, font, images. Afterwards PresentFrame
 * hands the composed pixels and the current palette to the window, by copy or by flip. When the
 * window reports a loss, RestoreAll rebuilds the surfaces and the frame is tried again.
 */
#include "gui/core/display.h"

#include <cstdio>

#include "gui/core/control_tree.h"
#include "gui/core/sound_hooks.h"
#include "gui/core/standard_images.h"
#include "gui/core/style.h"

namespace tarn {

namespace {

// How often a present that fails for another reason than a loss is tried
// again before the frame is given up (a platform that never recovers must
// not hang the program).
constexpr int kPresentAttempts = 64;

bool CreateScreenSurfaces(Display& d, int& code) {
    // The pixel format comes first: our surfaces are allocated in it.
    platform::BackBufferFormat description = d.Window->DescribeBackBuffer(d.RequestedDepth);
    DetectPixelFormat(description, d.Format);
    // Returns success with both surfaces still null and code 0; SetUpPaletteAndTables then fails
    // on the depth, so InitGraphics never reaches the lines that use the surfaces.
    if (BytesPerPixel(d.Format.BitDepth) == 0) return true;  // refused by the depth step
    d.Primary = std::make_unique<Surface>();
    if (!d.Primary->CreateOwnPixels(d.Width, d.Height)) {
        d.Primary.reset();
        code = 5;
        return false;
    }
    d.BackBuffer = std::make_unique<Surface>();
    if (!d.BackBuffer->CreateOwnPixels(d.Width, d.Height)) {
        d.BackBuffer.reset();
        code = 6;
        return false;
    }
    return true;
}

// The RGB depths need only the linear shade table. The 8-bit depth also sets the palette, the
// finder that ConvertColour uses, and the fade palettes.
bool SetUpPaletteAndTables(Display& d, const std::string& palBitmapName,
                           const std::string& shadeFileName, const std::string& alphaFileName) {
    switch (d.Format.BitDepth) {
        case 15:
        case 16:
        case 24:
        case 32:
            FillLinearShadeTable(d.ShadeTable.data());
            return true;
        case 8:
            break;
        default:
            return false;
    }
    if (!palBitmapName.empty()) {
        d.CurrentPalette = MakePaletteFromBitmap(palBitmapName);
        // Points into the record's own optional, so it stays valid only while CurrentPalette holds
        // a value.
        d.PrimaryPalette = &*d.CurrentPalette;
        d.ColourFinder = std::make_unique<NearestColourFinder>(*d.CurrentPalette);
        if (!shadeFileName.empty() &&
            !LoadOrBuildShadeFile(shadeFileName, *d.CurrentPalette, d.ShadeTable.data(),
                                  d.ColourFinder.get()))
            return false;
        if (!alphaFileName.empty() &&
            !LoadOrBuildAlphaFile(alphaFileName, *d.CurrentPalette, d.AlphaTable.data(),
                                  d.ColourFinder.get()))
            return false;
        // Each fade level takes every eighth shade row: level 4 reads row 32, and level 15 reads
        // row 120, slightly darker than the unshaded row 127. A row holds palette indices, so each
        // is looked up in the palette again to get its colour. This must follow the loading of the
        // shade table.
        for (int level = 0; level < 16; ++level) {
            Palette fade{};
            const uint8_t* row = d.ShadeTable.data() + level * 8 * 256;
            for (int v = 0; v < 256; ++v)
                for (int c = 0; c < 3; ++c) fade[v * 3 + c] = (*d.CurrentPalette)[row[v] * 3 + c];
            d.FadePalettes[level] = fade;
        }
        return true;
    }
    // No palette bitmap: the generated palette, and shading maps everything to entry 255.
    d.CurrentPalette = MakeGeneratedPalette();
    d.PrimaryPalette = &*d.CurrentPalette;
    d.ColourFinder = std::make_unique<NearestColourFinder>(*d.CurrentPalette);
    d.ShadeTable.fill(255);
    std::fill(d.AlphaTable.begin(), d.AlphaTable.begin() + 65536, 0);
    // With no fade palettes, SetFadeLevel still records the level but leaves PrimaryPalette alone.
    for (auto& fade : d.FadePalettes) fade.reset();
    return true;
}

}  // namespace

// Built on the first call, so a control tree or sound system can be installed before any other
// set-up.
Display& GetDisplay() {
    static Display display;
    return display;
}

// Keeps a bare pointer and takes no ownership: the tree must outlive its use here.
void InstallControlTree(ControlTree* tree) {
    GetDisplay().Tree = tree;
}
ControlTree* InstalledControlTree() {
    return GetDisplay().Tree;
}
void InstallSoundSystem(SoundSystem* sound) {
    GetDisplay().Sound = sound;
}
SoundSystem* InstalledSoundSystem() {
    return GetDisplay().Sound;
}

// On failure, whatever was already created stays in the record. The code tells apart only a
// missing window (1) and the two surfaces (5 and 6); later failures return false with code 0.
bool InitGraphics(const std::string& palBitmapName, const std::string& shadeFileName,
                  const std::string& alphaFileName, int& code) {
    Display& d = GetDisplay();
    code = 0;
    if (d.Window == nullptr) {
        code = 1;
        return false;
    }
    if (!CreateScreenSurfaces(d, code)) return false;
    if (d.Sound != nullptr) {
        // Set before the call, so a start-up that fails halfway still counts as started.
        // TreeStarted below follows the same rule.
        d.SoundStarted = true;
        if (!d.Sound->StartUp()) return false;
    }
    if (!SetUpPaletteAndTables(d, palBitmapName, shadeFileName, alphaFileName)) return false;
    // The depth is known now: the screen surfaces get their colour key.
    d.Primary->SetColourKey(ConvertColour(0));
    d.BackBuffer->SetColourKey(ConvertColour(0));

    ClearScreen();
    SetStyleDefaults();
    if (d.Tree != nullptr) {
        d.TreeStarted = true;
        d.Screen = d.Tree->CreateScreen(*d.BackBuffer);
        if (d.Screen == nullptr) return false;
    } else {
        d.Screen = d.BackBuffer.get();
    }

    // Set before start-up is finished because CreateFontFromHandle returns null while it is false.
    // The failure paths below take it back.
    d.Initialised = true;
    d.SystemFont = CreateFontFromHandle(StockFixedFont(), 1, 0);
    if (d.SystemFont == nullptr) {
        d.Initialised = false;
        return false;
    }
    GetStyle().DefaultFont = d.SystemFont;
    d.Screen->Font = d.SystemFont;

    if (!CreateStandardImages()) {
        d.Initialised = false;
        return false;
    }
    d.HotSpotX = d.HotSpotY = 0;
    d.CurrentPointer = d.DefaultPointer;
    return true;
}

// Red is in the lowest byte on input. For 0x000080FF (red 255, green 128, blue 0) the result is
// 0x7E00 at 15 bits, 0xFC00 at 16 and 0xFF8000 at 24 or 32. The top byte is dropped at these
// depths.
uint32_t ConvertColour(uint32_t colour) {
    const Display& d = GetDisplay();
    const uint32_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    switch (d.Format.BitDepth) {
        case 8:
            if (d.ColourFinder)
                return d.ColourFinder->Find(static_cast<int>(r), static_cast<int>(g),
                                            static_cast<int>(b));
            return d.CurrentPalette ? NearestPaletteIndex(*d.CurrentPalette, static_cast<int>(r),
                                                          static_cast<int>(g), static_cast<int>(b))
                                    : 0;
        case 15:
            return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
        case 16:
            return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
        case 24:
        case 32:
            return (r << 16) | (g << 8) | b;
        default:
            return colour;
    }
}

// Succeeds once the primary surface is filled, whatever the window makes of the present. The fill
// value is a raw pixel, so in 8-bit mode it means palette entry 0.
bool ClearScreen() {
    Display& d = GetDisplay();
    if (!d.Primary) return false;
    d.Primary->FillRect(0, 0, d.Primary->Width, d.Primary->Height, 0);
    if (d.Window != nullptr && d.Window->IsOpen()) {
        platform::FrameView view{d.Primary->Pixels(), d.Primary->Pitch(),    d.Primary->Width,
                                 d.Primary->Height,   d.Primary->BitDepth(), d.PrimaryPalette};
        d.Window->Present(view);
    }
    return true;
}

bool SetFadeLevel(int level) {
    Display& d = GetDisplay();
    if (!d.Initialised || level < 0 || level > 15) return false;
    // While inactive the call succeeds but the level is not stored, so FadeLevel keeps its former
    // value.
    if (!d.Active) return true;
    d.FadeLevel = level;
    // Only the pointer changes here; the new colours appear with the next present, which passes
    // PrimaryPalette to the window.
    if (d.Format.BitDepth == 8 && d.FadePalettes[level]) d.PrimaryPalette = &*d.FadePalettes[level];
    return true;
}

bool PresentFrame() {
    Display& d = GetDisplay();
    if (!d.Primary || !d.BackBuffer || d.Window == nullptr) return false;
    // A control tree composes the whole back buffer again for every frame, so
    // in full-screen mode the two buffers trade places (a flip) instead of
    // copying the frame. Without a tree the back buffer keeps what was drawn
    // on it, and is copied.
    const bool flip = d.Fullscreen && d.Tree != nullptr && d.TreeStarted &&
                      d.Screen != d.BackBuffer.get() && d.Primary->Pitch() == d.BackBuffer->Pitch();
    // A loss uses up an attempt just as a failure does, so a surface that is lost again after
    // every restore also ends the loop.
    for (int attempt = 0; attempt < kPresentAttempts; ++attempt) {
        if (!flip && !d.Primary->Blit(d.BackBuffer.get(), 0, 0, 0, 0, d.BackBuffer->Width,
                                      d.BackBuffer->Height))
            return false;
        // The flip path draws nothing before the present, so it has to check for a loss itself.
        if (flip && !RecoverLostSurfaces()) return false;
        const Surface& shown = flip ? *d.BackBuffer : *d.Primary;
        platform::FrameView view{shown.Pixels(), shown.Pitch(),    shown.Width,
                                 shown.Height,   shown.BitDepth(), d.PrimaryPalette};
        switch (d.Window->Present(view)) {
            case platform::PresentResult::Ok:
                // Swapped only after success, so a retry still finds the finished frame in the
                // back buffer. The Surface objects stay in place and just their pixels change
                // hands, which keeps pointers to them valid.
                if (flip) d.Primary->SwapPixels(*d.BackBuffer);
                return true;
            case platform::PresentResult::Lost:
                if (!RestoreAll()) return false;
                break;
            case platform::PresentResult::Failed:
                break;
        }
    }
    return false;
}

// The window's surfaces must come back before anything is drawn: DrawChars calls
// RecoverLostSurfaces, which would enter this function again while the window still reports a
// loss. The listed surfaces follow, and the control tree comes last.
bool RestoreAll() {
    Display& d = GetDisplay();
    if (d.Window == nullptr || !d.Window->RestoreSurfaces()) return false;
    if (d.Primary && d.SystemFont != nullptr) {
        // DrawChars takes its font and colours from the surface, so the notice borrows these
        // fields and puts them back afterwards.
        tarn::Font* saved = d.Primary->Font;
        const uint32_t savedColour = d.Primary->TextColour, savedMode = d.Primary->TransparentText;
        d.Primary->Font = d.SystemFont;
        d.Primary->TextColour = ConvertColour(0x00FFFFFF);
        d.Primary->TransparentText = 1;
        d.Primary->DrawChars("Restoring interface ...", 23, 10, 10);
        d.Primary->Font = saved;
        d.Primary->TextColour = savedColour;
        d.Primary->TransparentText = savedMode;
    }
    // Stops at the first surface that fails; those after it stay unrestored and the tree is not
    // called.
    for (auto& surface : d.Surfaces) {
        if (!surface->Restore()) {
            d.Window->ShowMessageBox(d.WindowTitle, "Error Restoring Surfaces!");
            return false;
        }
    }
    if (d.Tree != nullptr && d.TreeStarted && d.Screen != nullptr) return d.Tree->RestoreScreen();
    return true;
}

// Without a window there is nothing to lose, so drawing goes ahead.
bool RecoverLostSurfaces() {
    Display& d = GetDisplay();
    if (d.Window != nullptr && d.Window->SurfacesLost()) return RestoreAll();
    return true;
}

}  // namespace tarn
