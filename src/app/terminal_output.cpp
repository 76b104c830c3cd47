#include "app/terminal_output.h"

#include <unistd.h>

#include <cstdio>

namespace tarn::cli {

StatusLine::StatusLine() : enabled_(isatty(STDERR_FILENO) == 1) {}

StatusLine::~StatusLine() {
    Clear();
}

void StatusLine::Show(const std::string& text) {
    if (!enabled_) return;
    std::fprintf(stderr, "\r\033[K%s", text.c_str());
    std::fflush(stderr);
    showing_ = true;
}

void StatusLine::Clear() {
    if (!enabled_ || !showing_) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    showing_ = false;
}

void PrintError(const std::string& message) {
    std::fprintf(stderr, "tarnedit: %s\n", message.c_str());
}

}  // namespace tarn::cli
