#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace tarn {

class RegularFile;

// The bytes of a database file as the load walks them front to back: either
// all of them already in memory, or a regular file read in bounded pieces,
// so a load never holds more of the file than the largest record plus one
// piece. Nothing here throws.
class RecordWindow {
public:
    // The largest number of bytes Ensure is ever asked for at once.
    explicit RecordWindow(std::size_t largestRequest);
    // Over bytes held by the caller (which outlive the window).
    RecordWindow(const std::uint8_t* bytes, std::size_t size);

    // Reads from file from here on; false when there is no memory for the
    // buffer.
    bool Attach(RegularFile& file);

    // Makes up to n bytes from the cursor available at Data(): the number
    // available, less than n only at the end of the file (or after a read
    // error, see Failed()).
    std::size_t Ensure(std::size_t n);
    const std::uint8_t* Data() const { return data_ + cursor_; }
    void Advance(std::size_t n) { cursor_ += n; }

    // The number of records that start in the bytes held now, scaled to the
    // whole file: a guess of how many the file holds, for reserving.
    std::size_t EstimateRecords(std::size_t recordHeaderSize) const;

    // True after a read error; Problem() then says why.
    bool Failed() const { return failed_; }
    const std::string& Problem() const { return problem_; }

private:
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;            // bytes held at data_
    std::size_t cursor_ = 0;          // offset of the next byte at data_
    std::size_t consumedBefore_ = 0;  // file bytes dropped in front of data_
    std::uint64_t total_ = 0;         // the file's size
    struct FreeBuffer {
        void operator()(std::uint8_t* bytes) const noexcept;
    };
    std::unique_ptr<std::uint8_t[], FreeBuffer> buffer_;
    std::size_t capacity_ = 0;
    RegularFile* file_ = nullptr;
    bool atEnd_ = true;
    bool failed_ = false;
    std::string problem_;
};

}  // namespace tarn
