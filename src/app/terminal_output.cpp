#include "app/terminal_output.h"

#include <unistd.h>

#include <cstdlib>

namespace tarn::cli {
namespace {

bool quietEverywhere = false;

using Clock = std::chrono::steady_clock;

// Longest text shown, so the line never wraps on a narrow terminal (a
// wrapped line could not be rewritten in place).
constexpr std::size_t kWidth = 79;
constexpr auto kRedraw = std::chrono::milliseconds(100);

// How long work runs before its line appears; TARNEDIT_PROGRESS_DELAY_MS
// changes it, so that tests see the line without slow work.
Clock::duration FirstDelay() {
    if (const char* value = std::getenv("TARNEDIT_PROGRESS_DELAY_MS")) {
        return std::chrono::milliseconds(std::strtol(value, nullptr, 10));
    }
    return std::chrono::milliseconds(500);
}

}  // namespace

void StatusLine::SetQuiet(bool quiet) {
    quietEverywhere = quiet;
}

StatusLine::StatusLine(std::FILE* stream)
    : stream_(stream),
      enabled_(!quietEverywhere && stream != nullptr && isatty(fileno(stream)) == 1),
      start_(Clock::now()) {}

StatusLine::~StatusLine() {
    Clear();
}

void StatusLine::Show(const std::string& text) {
    if (!enabled_) return;
    const Clock::time_point now = Clock::now();
    if (now - start_ < FirstDelay() || (showing_ && now - lastDraw_ < kRedraw)) return;
    lastDraw_ = now;
    Draw(text);
}

void StatusLine::Advance(std::size_t done, std::size_t total, std::string_view current) {
    if (!enabled_) return;
    std::string text;
    text = total != 0 ? std::to_string(done * 100 / total) + "%  "
                      : std::to_string(done) + " resources  ";
    text += current;
    Show(text);
}

void StatusLine::Draw(const std::string& text) {
    const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
    char elapsed[32];
    std::snprintf(elapsed, sizeof elapsed, "  %.1f s", seconds);
    std::string shown = text.substr(0, kWidth - std::string_view(elapsed).size());
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';  // keep the line one line
    }
    std::fprintf(stream_, "\r\033[K%s%s", shown.c_str(), elapsed);
    std::fflush(stream_);
    showing_ = true;
}

void StatusLine::Clear() {
    if (!enabled_ || !showing_) return;
    std::fputs("\r\033[K", stream_);
    std::fflush(stream_);
    showing_ = false;
}

void PrintError(const std::string& message) {
    std::fprintf(stderr, "tarnedit: %s\n", message.c_str());
}

}  // namespace tarn::cli
