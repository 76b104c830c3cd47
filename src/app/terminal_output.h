#pragma once

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

#include "database/resource_progress.h"

namespace tarn::cli {

// Progress on the command line: one status line rewritten in place on a
// terminal, nothing at all when the stream is not a terminal or --quiet was
// given. Work that ends within half a second shows nothing; after that the
// line is redrawn at most ten times a second, with the time taken so far,
// and erased at the end.
class StatusLine : public ResourceProgress {
public:
    explicit StatusLine(std::FILE* stream = stderr);
    ~StatusLine() override;
    StatusLine(const StatusLine&) = delete;
    StatusLine& operator=(const StatusLine&) = delete;

    // Sets the text (drawn when the throttle allows).
    void Show(const std::string& text);
    // "42%  TOWN" from a walk over resources.
    void Advance(std::size_t done, std::size_t total, std::string_view current) override;
    void Clear();
    bool Enabled() const { return enabled_; }

    // Set once from the command line's --quiet: no progress anywhere.
    static void SetQuiet(bool quiet);

private:
    void Draw(const std::string& text);

    std::FILE* stream_;
    bool enabled_ = false;
    bool showing_ = false;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDraw_{};
};

// Prints "tarnedit: <message>" on standard error.
void PrintError(const std::string& message);

}  // namespace tarn::cli
