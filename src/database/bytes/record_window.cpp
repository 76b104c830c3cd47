#include "database/bytes/record_window.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "database/media/regular_file.h"

namespace tarn {
namespace {

// Each refill reads at least this much, so a file of small records costs few
// system calls.
constexpr std::size_t kPiece = std::size_t{1} << 19;
// The buffer is whole huge pages: the kernel then hands it over in a fault or
// two, where ordinary pages cost one fault per 4 KiB, more than the reading
// of a small file itself.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

}  // namespace

void RecordWindow::FreeBuffer::operator()(std::uint8_t* bytes) const noexcept {
    std::free(bytes);
}

RecordWindow::RecordWindow(std::size_t largestRequest) {
    // Never value-initialised: every byte is read from the file before use.
    capacity_ = (largestRequest + kPiece + kHugePage - 1) / kHugePage * kHugePage;
    buffer_.reset(static_cast<std::uint8_t*>(std::aligned_alloc(kHugePage, capacity_)));
    if (buffer_ == nullptr) {
        capacity_ = 0;
        failed_ = true;
        problem_ = "out of memory";
        return;
    }
    // A hint only: without huge pages the buffer works the same.
    madvise(buffer_.get(), capacity_, MADV_HUGEPAGE);
}

RecordWindow::RecordWindow(const std::uint8_t* bytes, std::size_t size)
    : data_(bytes), size_(size), total_(size) {}

bool RecordWindow::Attach(RegularFile& file) {
    if (failed_) return false;
    file_ = &file;
    total_ = file.Size();
    atEnd_ = false;
    data_ = buffer_.get();
    return true;
}

std::size_t RecordWindow::Ensure(std::size_t n) {
    std::size_t held = size_ - cursor_;
    if (held >= n || atEnd_) return std::min(held, n);
    // Keep the unread tail, then fill the buffer to its capacity (at least
    // the largest request plus one piece).
    if (cursor_ > 0) {
        std::memmove(buffer_.get(), buffer_.get() + cursor_, held);
        consumedBefore_ += cursor_;
        cursor_ = 0;
    }
    data_ = buffer_.get();
    while (held < capacity_) {
        const ssize_t got = file_->Read(buffer_.get() + held, capacity_ - held);
        if (got < 0) {
            failed_ = true;
            problem_ = file_->Problem();
            atEnd_ = true;
            break;
        }
        if (got == 0) {
            atEnd_ = true;
            break;
        }
        held += static_cast<std::size_t>(got);
    }
    size_ = held;
    return std::min(held, n);
}

std::size_t RecordWindow::EstimateRecords(std::size_t recordHeaderSize) const {
    std::size_t records = 0;
    std::size_t at = cursor_;
    while (size_ - at >= recordHeaderSize) {
        const std::uint8_t* p = data_ + at + 3;
        const std::size_t length = static_cast<std::size_t>(p[0]) | (std::size_t{p[1]} << 8) |
                                   (std::size_t{p[2]} << 16) | (std::size_t{p[3]} << 24);
        if (length > size_ - at - recordHeaderSize) break;
        at += recordHeaderSize + length;
        ++records;
    }
    const std::size_t seen = at - cursor_;
    const std::uint64_t rest = total_ - consumedBefore_ - cursor_;
    if (records == 0 || seen == 0) return 0;
    // Capped at one record in 32 bytes of the rest, so a few small records in
    // front of large ones cannot make the guess absurd.
    const std::uint64_t scaled = rest / seen * records + records;
    return static_cast<std::size_t>(std::min<std::uint64_t>(scaled, rest / 32 + records));
}

}  // namespace tarn
