#include "scripting/build/nasm_assembler.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>
#include <vector>

#include "scripting/build/private_directory.h"

namespace tarn {

namespace {

bool ReadText(const std::filesystem::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool IsHex(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

enum class RunOutcome { Succeeded, Failed, NotStarted };

// Runs argv[0] with the given arguments in directory, its output discarded.
// The child is spawned (posix_spawn shares the parent's memory until the
// exec) rather than forked: a fork copies the page tables of an editor that
// may hold hundreds of megabytes, for a child that only execs NASM.
RunOutcome RunProgram(const std::vector<std::string>& args,
                      const std::filesystem::path& directory) {
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const std::string dir = directory.string();
    const bool searchPath = args[0].find('/') == std::string::npos;

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return RunOutcome::NotStarted;
    bool prepared =
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0 &&
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0) == 0 &&
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO) == 0;
    if (prepared && !dir.empty())
        prepared = posix_spawn_file_actions_addchdir_np(&actions, dir.c_str()) == 0;
    pid_t pid = -1;
    // A failed chdir or exec comes back as the spawn's own error.
    const int spawned =
        prepared
            ? (searchPath ? posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ)
                          : posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ))
            : -1;
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return RunOutcome::NotStarted;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return RunOutcome::Failed;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? RunOutcome::Succeeded
                                                         : RunOutcome::Failed;
}

}  // namespace

NasmAssembler::NasmAssembler(std::filesystem::path executable)
    : executable_(std::move(executable)) {}

std::filesystem::path NasmAssembler::DefaultExecutable() {
#ifdef TARN_NASM_EXECUTABLE
    return TARN_NASM_EXECUTABLE;
#else
    return "nasm";
#endif
}

std::unordered_map<std::string, std::uint32_t> NasmAssembler::ParseMapFile(
    const std::string& text) {
    // Section symbol lines read "<real> <virtual> <name>", both values in hex.
    std::unordered_map<std::string, std::uint32_t> labels;
    std::istringstream lines(text);
    std::string line;
    bool inSymbols = false;
    while (std::getline(lines, line)) {
        if (line.rfind("-- Symbols", 0) == 0) {
            inSymbols = true;
            continue;
        }
        if (!inSymbols) continue;
        std::istringstream words(line);
        std::string real;
        std::string virt;
        std::string name;
        std::string extra;
        if (!(words >> real >> virt >> name) || (words >> extra)) continue;
        if (!IsHex(real) || !IsHex(virt) || real.size() > 8) continue;
        labels.try_emplace(name, static_cast<std::uint32_t>(std::stoul(real, nullptr, 16)));
    }
    return labels;
}

std::optional<std::uint64_t> NasmAssembler::ParseImageSize(const std::string& text) {
    // "-- Program origin --" is followed by the origin in hex; the summary's
    // lines read "<vstart> <start> <stop> <length> <class> <name>".
    std::istringstream lines(text);
    std::string line;
    enum class Part { Other, Origin, Summary } part = Part::Other;
    std::optional<std::uint64_t> origin;
    bool haveSummary = false;
    std::uint64_t end = 0;
    auto hex = [](const std::string& word) { return std::stoull(word, nullptr, 16); };
    while (std::getline(lines, line)) {
        if (line.rfind("--", 0) == 0) {
            part = line.rfind("-- Program origin", 0) == 0       ? Part::Origin
                   : line.rfind("-- Sections (summary)", 0) == 0 ? Part::Summary
                                                                 : Part::Other;
            if (part == Part::Summary) haveSummary = true;
            continue;
        }
        std::istringstream words(line);
        if (part == Part::Origin) {
            std::string value;
            if (words >> value && IsHex(value) && value.size() <= 16) origin = hex(value);
            if (origin) part = Part::Other;
            continue;
        }
        if (part != Part::Summary) continue;
        std::string vstart, start, stop, length, kind, name;
        if (!(words >> vstart >> start >> stop >> length >> kind >> name)) continue;
        if (!IsHex(start) || !IsHex(length) || start.size() > 16 || length.size() > 16) continue;
        if (kind != "progbits") continue;
        end = std::max<std::uint64_t>(end, hex(start) + hex(length));
    }
    if (!origin || !haveSummary) return std::nullopt;
    if (end == 0) return 0;  // nothing assembled: an empty image
    if (end < *origin) return std::nullopt;
    return end - *origin;
}

AssemblyResult NasmAssembler::Assemble(const std::filesystem::path& assemblerFile,
                                       const std::filesystem::path& binaryFile,
                                       const std::filesystem::path& logFile) const {
    AssemblyResult result;
    std::error_code ignored;
    const std::filesystem::path binary = std::filesystem::absolute(binaryFile, ignored);
    const std::string stem = binary.stem().string();
    std::filesystem::remove(binary, ignored);

    // The wrapper and the map file live in a scratch directory of their own,
    // so that no file of the build directory (the editor's working directory)
    // is overwritten or deleted beyond the build's own temporary files. NASM
    // runs there so that the map directive can name its file without a path.
    PrivateDirectory scratch;
    if (!scratch.Valid()) return result;
    const std::string wrapperName = stem + ".nasm";
    const std::string mapName = stem + ".map";
    const std::filesystem::path mapFile = scratch.Path() / mapName;

    std::string text;
    if (!ReadText(assemblerFile, text)) return result;
    {
        std::ofstream out(scratch.Path() / wrapperName, std::ios::binary | std::ios::trunc);
        out << "[BITS 32]\n[map symbols sections " << mapName << "]\n" << text;
        out.close();
        if (out.fail()) return result;
    }
    const std::vector<std::string> args = {executable_.string(),
                                           "-a",
                                           "-Z",
                                           std::filesystem::absolute(logFile, ignored).string(),
                                           "-o",
                                           binary.string(),
                                           wrapperName};
    const RunOutcome outcome = RunProgram(args, scratch.Path());
    std::string map;
    const bool haveMap = ReadText(mapFile, map);
    if (outcome != RunOutcome::Succeeded || !haveMap || !std::filesystem::exists(binary, ignored)) {
        result.AssemblerMissing = outcome == RunOutcome::NotStarted;
        std::filesystem::remove(binary, ignored);
        return result;
    }
    result.Labels = ParseMapFile(map);
    result.ImageSize = ParseImageSize(map);
    result.Succeeded = true;
    return result;
}

}  // namespace tarn
