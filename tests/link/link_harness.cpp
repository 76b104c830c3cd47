#include "link_harness.h"

namespace tarn::test {

void LinkHarness::Pump() {
    platform::WindowMessage message;
    while (window.PeekMessage(message))
        link.OnWindowMessage(message.Message, message.Param1, message.Param2);
}

bool LinkHarness::PumpUntil(const std::function<bool()>& done) {
    // Passes with socket activity are never counted; the bound on idle ones
    // is a guard against a broken link, not a timing expectation.
    for (int idle = 0, pass = 0; idle < 400 && pass < 1000000; ++pass) {
        Pump();
        if (done()) return true;
        if (!window.WaitForSockets(25)) ++idle;
    }
    return done();
}

bool LinkHarness::ConnectTo(const std::string& address) {
    const int hidden = host.ProgressHidden;
    if (!link.Connect(address, "DESIGNER", "secret")) return false;
    return PumpUntil([&] { return host.ProgressHidden > hidden; });
}

}  // namespace tarn::test
