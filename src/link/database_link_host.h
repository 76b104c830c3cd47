// What the server link needs of the program around it: notices about its
// socket and the designer's attention. The editor implements it with its main
// window, progress window and message box; tests with a headless window.
#pragma once

#include <cstdint>
#include <string>

namespace tarn::link {

class DatabaseLinkHost {
public:
    virtual ~DatabaseLinkHost() = default;

    // Asks for notices of the given events (platform::kSocketEvent* bits) on
    // socket as window message `message`; events 0 asks for none any more.
    // False when notices cannot be given.
    virtual bool SelectSocket(int socket, std::uint32_t message, std::uint32_t events) = 0;
    // The connection attempt has ended: the progress window goes.
    virtual void HideProgress() = 0;
    // A message the designer must see; it may run a modal loop, so socket
    // notices can arrive before it returns.
    virtual void ShowMessage(const std::string& text) = 0;
};

}  // namespace tarn::link
