/*
 * Moves text between the desktop's clipboard, with line feeds, and the toolkit's own, with
 * carriage returns. Copying fills both; pasting prefers the desktop's, so text copied in another
 * program wins.
 */
#include "gui/controls/clipboard_text.h"

#include "gui/controls/control_state.h"
#include "gui/core/display.h"
#include "platform/window/platform_window.h"

namespace tarn {

std::string ToDesktopText(std::string_view areaText) {
    std::string out;
    out.reserve(areaText.size());
    for (std::size_t i = 0; i < areaText.size(); ++i) {
        if (areaText[i] == '\r') {
            // Skips the LF of a pair, so "a\r\nb" gives one break and not two.
            if (i + 1 < areaText.size() && areaText[i + 1] == '\n') ++i;
            out += '\n';
        } else {
            out += areaText[i];
        }
    }
    return out;
}

std::string FromDesktopText(std::string_view desktopText) {
    std::string out;
    out.reserve(desktopText.size());
    for (std::size_t i = 0; i < desktopText.size(); ++i) {
        const auto c = static_cast<unsigned char>(desktopText[i]);
        if (c == '\r') {
            if (i + 1 < desktopText.size() && desktopText[i + 1] == '\n') ++i;
            out += '\r';
        } else if (c == '\n') {
            out += '\r';
        } else if (c == '\t' || (c >= 32 && c <= 127)) {
            out += static_cast<char>(c);
        }
    }
    return out;
}

void PutOnClipboard(std::string text) {
    if (platform::PlatformWindow* window = GetDisplay().Window)
        window->SetClipboardText(ToDesktopText(text));
    // Comes last because the move empties the text that the conversion above still reads.
    GetControlState().Clipboard = std::move(text);
}

std::string ClipboardPasteText() {
    std::string desktop;
    if (platform::PlatformWindow* window = GetDisplay().Window) {
        if (window->GetClipboardText(desktop) && !desktop.empty()) return FromDesktopText(desktop);
    }
    return GetControlState().Clipboard;
}

}  // namespace tarn
