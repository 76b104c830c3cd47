#pragma once

#include <cstdint>
#include <string>

#include "link/database_link_host.h"

namespace tarn {

class ProgressWindow;

// The server link's host in the editor: socket notices from the display's
// window, the shared progress window and the message box.
class EditorLinkHost : public link::DatabaseLinkHost {
public:
    explicit EditorLinkHost(ProgressWindow& progress) : progress_(progress) {}

    bool SelectSocket(int socket, std::uint32_t message, std::uint32_t events) override;
    void HideProgress() override;
    void ShowMessage(const std::string& text) override;

private:
    ProgressWindow& progress_;
};

}  // namespace tarn
