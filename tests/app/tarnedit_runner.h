// Runs the tarnedit program as a designer's build script would, in a
// temporary directory of its own.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace tarn::test {

// A script text of one function for `run`: ADDTWO 2 3 prints "result: 5".
constexpr const char* kAddTwoScript =
    "FUNCTION ADDTWO(A AS LONG, B AS LONG) AS LONG\r\nADDTWO = A + B\r\nEND FUNCTION\r\n";

struct RunResult {
    int Status = -1;
    std::string Out;
    std::string Err;
};

inline std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A scratch directory, removed with the runner.
class TarneditRunner {
public:
    TarneditRunner() {
        std::random_device random;
        dir_ = std::filesystem::temp_directory_path() /
               ("tarn-cli-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
        std::filesystem::create_directories(dir_);
    }
    ~TarneditRunner() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    TarneditRunner(const TarneditRunner&) = delete;
    TarneditRunner& operator=(const TarneditRunner&) = delete;

    // Runs a shell command line with its output captured.
    RunResult Shell(const std::string& command) const {
        const std::filesystem::path out = dir_ / "stdout.txt";
        const std::filesystem::path err = dir_ / "stderr.txt";
        RunResult run;
        const int raw = std::system(
            ("(" + command + ") >'" + out.string() + "' 2>'" + err.string() + "'").c_str());
        run.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        run.Out = Slurp(out);
        run.Err = Slurp(err);
        return run;
    }
    // Runs the program under test with arguments (already quoted for the shell).
    RunResult Tarnedit(const std::string& arguments) const {
        return Shell(std::string("'") + TARNEDIT_EXECUTABLE + "' " + arguments);
    }
    std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }
    std::string Quoted(const std::string& name) const { return "'" + PathOf(name) + "'"; }
    const std::filesystem::path& Dir() const { return dir_; }

private:
    std::filesystem::path dir_;
};

}  // namespace tarn::test
