// Display: all toolkit state, one process-wide record, and the display-level
// operations of the graphics layer.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/core/colour_tables.h"
#include "gui/core/font.h"
#include "gui/core/nearest_colour.h"
#include "gui/core/palette.h"
#include "gui/core/pixel_format.h"
#include "gui/core/shade_map.h"
#include "gui/core/surface.h"
#include "gui/core/timer.h"
#include "platform/window/platform_window.h"

namespace tarn {

class ControlTree;
class SoundSystem;

using PostFrameHandler = std::function<void()>;
using MessageHook = std::function<void(platform::PlatformWindow* window, uint32_t message,
                                       uint32_t param1, int32_t param2)>;
// Runs when the window is asked to close (the close box, a logout's quit signal).
using CloseRequestHandler = std::function<void()>;

struct Display {
    // --- platform ---
    platform::PlatformWindow* Instance = nullptr;  // the back end; kept across shut-down
    platform::PlatformWindow* Window = nullptr;    // set while the window is open
    std::string WindowTitle;

    // --- requested set-up ---
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t RequestedDepth = 0;
    bool Fullscreen = true;
    bool SystemMemory = false;

    // --- screen surfaces, palette, fade ---
    std::unique_ptr<Surface> Primary;       // what the window shows
    std::unique_ptr<Surface> BackBuffer;    // where frames are composed
    std::optional<Palette> CurrentPalette;  // 8-bit only
    std::array<std::optional<Palette>, 16> FadePalettes;
    const Palette* PrimaryPalette = nullptr;  // the palette set on the primary surface
    int32_t FadeLevel = 15;
    std::unique_ptr<NearestColourFinder> ColourFinder;  // 8-bit ConvertColour

    PixelFormat Format;
    std::array<uint8_t, kShadeTableSize> ShadeTable{};
    std::vector<uint8_t> AlphaTable = std::vector<uint8_t>(kAlphaTableSize, 0);

    std::array<ShadeMap*, 32> StandardShadeMaps{};
    Surface* DefaultPointer = nullptr;
    Surface* CurrentPointer = nullptr;
    int32_t HotSpotX = 0;
    int32_t HotSpotY = 0;

    Surface* Screen = nullptr;  // the root control, as a surface (the back buffer without a tree)
    Font* SystemFont = nullptr;

    bool Initialised = false;
    bool Active = false;
    bool FatalPending = false;
    std::string FatalMessage;

    // --- frame and input ---
    bool PointerVisible = true;
    PostFrameHandler PostFrame = nullptr;
    MessageHook Hook = nullptr;
    CloseRequestHandler CloseRequest = nullptr;
    // A close of the window was asked for and the main loop has not run it
    // yet; every modal wait ends meanwhile (PumpFrame returns false).
    bool ClosePending = false;
    uint32_t TimerCounter = 0;
    int32_t PointerX = 0;
    int32_t PointerY = 0;
    uint32_t MouseButtons = 0;

    // --- sound flags (the sound library reads and clears them) ---
    bool SoundEnabled = false;
    bool MusicEnabled = false;
    bool CaptureEnabled = false;

    // --- owning lists (creation appends, freeing unlinks and deletes) ---
    std::list<std::unique_ptr<Surface>> Surfaces;
    std::list<std::unique_ptr<ShadeMap>> ShadeMaps;
    std::list<std::unique_ptr<Font>> Fonts;
    std::list<std::unique_ptr<Timer>> Timers;

    // --- wiring, kept across shut-down ---
    ControlTree* Tree = nullptr;
    SoundSystem* Sound = nullptr;
    bool TreeStarted = false;   // the Screen was asked for since the last shut-down
    bool SoundStarted = false;  // the sound start-up ran since the last shut-down
};

Display& GetDisplay();

// The graphics steps of start-up: screen surfaces, pixel format, palette and
// tables, Style defaults, Screen, system font, standard shade maps, pointer.
// The window must be open. Sets code to the start-up failure code (1-6) when
// the screen surfaces cannot be made, else 0.
bool InitGraphics(const std::string& palBitmapName, const std::string& shadeFileName,
                  const std::string& alphaFileName, int& code);

// 0x00BBGGRR to a device pixel of the current depth.
uint32_t ConvertColour(uint32_t colour);
// Fills the primary surface with pixel 0.
bool ClearScreen();
// 0..15; above 15 fails. In 8-bit mode selects the fade palette.
bool SetFadeLevel(int level);
// Shows the back buffer: flips it with the primary surface when a control
// tree composes every frame whole, else copies it to the primary surface.
bool PresentFrame();
// Restores every surface after a loss; false when that fails.
bool RestoreAll();
// Called by drawing operations: restores after a loss; false when that fails.
bool RecoverLostSurfaces();

}  // namespace tarn
