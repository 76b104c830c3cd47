// A DatabaseLink on an open headless window, with a host that records what
// the designer would have seen, and a pump that hands every message to the
// link as the editor's message hook does.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "link/database_link.h"
#include "platform/window/headless_window.h"

namespace tarn::test {

class RecordingLinkHost : public link::DatabaseLinkHost {
public:
    explicit RecordingLinkHost(platform::HeadlessWindow& window) : window_(window) {}

    bool SelectSocket(int socket, std::uint32_t message, std::uint32_t events) override {
        return window_.SelectSocket(socket, message, events);
    }
    void HideProgress() override {
        ++ProgressHidden;
        Seen.push_back("progress hidden");
    }
    void ShowMessage(const std::string& text) override {
        Messages.push_back(text);
        Seen.push_back(text);
        if (DuringMessage) DuringMessage();
    }

    int ProgressHidden = 0;
    std::vector<std::string> Messages;
    std::vector<std::string> Seen;  // both, in order
    std::function<void()> DuringMessage;

private:
    platform::HeadlessWindow& window_;
};

class LinkHarness {
public:
    LinkHarness() { window.Open("Link Test", 800, 600); }

    // One pass: every pending message to the link.
    void Pump();
    // Pumps, waiting on the sockets between passes, until done() holds;
    // false after a long time without any socket activity.
    bool PumpUntil(const std::function<bool()>& done);
    // Connects and pumps until the connect notice has been handled.
    bool ConnectTo(const std::string& address);

    platform::HeadlessWindow window;
    RecordingLinkHost host{window};
    link::DatabaseLink link{host};
};

}  // namespace tarn::test
