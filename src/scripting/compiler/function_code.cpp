/*
 * Stores code text through a cycle of Open, Write, Close and ReadBack, with the destination fixed
 * by whether a path was given. ReadBack on a file depends on Close having flushed the stream. A
 * failed open or close is remembered until the next Open and makes ReadBack return false.
 */
#include "scripting/compiler/function_code.h"

#include <atomic>
#include <iterator>
#include <system_error>

namespace tarn {

FunctionCode::FunctionCode(std::optional<std::filesystem::path> file) : file_(std::move(file)) {}

FunctionCode::~FunctionCode() {
    Close();
    // The file is closed first because some systems refuse to delete an open one. created_ keeps a
    // file that this object never opened from being removed.
    if (file_ && created_) {
        std::error_code ignored;
        std::filesystem::remove(*file_, ignored);
    }
}

std::string FunctionCode::NextFileName() {
    static std::atomic<unsigned long> counter{0};
    std::string name = "T";
    name += std::to_string(++counter);
    name += ".TMP";
    return name;
}

bool FunctionCode::Open() {
    Close();
    memory_.clear();
    failed_ = false;
    if (file_) {
        stream_.open(*file_, std::ios::binary | std::ios::trunc);
        if (!stream_) {
            failed_ = true;
            return false;
        }
        created_ = true;
    }
    open_ = true;
    return true;
}

void FunctionCode::Write(std::string_view text) {
    if (!open_) return;
    if (file_) {
        stream_.write(text.data(), static_cast<std::streamsize>(text.size()));
    } else {
        memory_ += text;
    }
}

void FunctionCode::Close() {
    if (!open_) return;
    open_ = false;
    if (file_) {
        stream_.close();
        // A failed write leaves its error bit set and close() does not clear it, so this one test
        // covers earlier writes as well.
        if (stream_.fail()) failed_ = true;
    }
}

bool FunctionCode::ReadBack(std::string& code) const {
    code.clear();
    if (failed_) return false;
    if (!file_) {
        code = memory_;
        return true;
    }
    if (!created_) return false;
    std::ifstream in(*file_, std::ios::binary);
    if (!in) return false;
    code.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace tarn
