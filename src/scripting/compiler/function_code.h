#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace tarn {

// The code of one script function, gathered while pass 2 compiles its body
// and read back when the assembler file is written. It lives in a temporary
// file "T<n>.TMP" of the compiler's work directory (deleted with this object),
// or in memory when the compiler has no work directory.
class FunctionCode {
public:
    // file: the code file to use, or none to keep the code in memory.
    explicit FunctionCode(std::optional<std::filesystem::path> file);
    ~FunctionCode();
    FunctionCode(const FunctionCode&) = delete;
    FunctionCode& operator=(const FunctionCode&) = delete;

    // The next code file name, "T<n>.TMP"; n counts up over the whole run.
    static std::string NextFileName();

    bool Open();  // creates the code empty; false when the file cannot be created
    bool IsOpen() const { return open_; }
    void Write(std::string_view text);
    void Close();
    // The whole code; false when it cannot be read back.
    bool ReadBack(std::string& code) const;

    const std::optional<std::filesystem::path>& File() const { return file_; }

private:
    std::optional<std::filesystem::path> file_;
    std::ofstream stream_;
    std::string memory_;
    bool open_ = false;
    bool created_ = false;
    bool failed_ = false;
};

}  // namespace tarn
