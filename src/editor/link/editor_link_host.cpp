#include "editor/link/editor_link_host.h"

#include "editor/framework/progress_window.h"
#include "gui/controls/message_box.h"
#include "gui/core/display.h"
#include "platform/window/platform_window.h"

namespace tarn {

bool EditorLinkHost::SelectSocket(int socket, std::uint32_t message, std::uint32_t events) {
    platform::PlatformWindow* window = GetDisplay().Window;
    // Once the window has gone it watches nothing, so stopping always succeeds.
    if (window == nullptr) return events == 0;
    return window->SelectSocket(socket, message, events);
}

void EditorLinkHost::HideProgress() {
    progress_.Hide();
}

void EditorLinkHost::ShowMessage(const std::string& text) {
    tarn::ShowMessage(text.c_str(), kMessageOk);
}

}  // namespace tarn
