#pragma once

#include <string>

namespace tarn::cli {

// Progress on the command line: one status line rewritten in place on a
// terminal, nothing at all when standard error is not a terminal.
class StatusLine {
public:
    StatusLine();
    ~StatusLine();
    StatusLine(const StatusLine&) = delete;
    StatusLine& operator=(const StatusLine&) = delete;

    void Show(const std::string& text);
    void Clear();
    bool Enabled() const { return enabled_; }

private:
    bool enabled_ = false;
    bool showing_ = false;
};

// Prints "tarnedit: <message>" on standard error.
void PrintError(const std::string& message);

}  // namespace tarn::cli
