// tarnedit git-setup [DIR] [--pattern P]: tells the git repository holding
// DIR to show database files as text in diffs and to merge them by meaning.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/command_registry.h"
#include "app/terminal_output.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// This name links the two halves of the setup: the configuration defines diff.tarnedit and
// merge.tarnedit, and .gitattributes refers to them as diff=tarnedit and merge=tarnedit. If they
// differed, git would not find the drivers.
constexpr const char* kDriver = "tarnedit";
constexpr const char* kDriverName = "Tarnwick Rodir database merge";

// Status is git's exit status, or -1 when git could not be started or was ended by a signal.
struct GitRun {
    int Status = -1;
    std::string Out;
};

// Runs git with arguments (no shell), its standard output captured and its
// standard error left to the terminal.
GitRun RunGit(const std::vector<std::string>& arguments) {
    GitRun run;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the write end of the pipe; both original descriptors are
    // then closed in the child, as it needs neither.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    std::vector<std::string> all{"git"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers refer to the strings in all, which must not change or grow until the child has
    // been spawned.
    for (std::string& argument : all) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, "git", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to close its own write end, or the read loop below would never reach end of
    // file.
    close(pipeEnds[1]);
    if (spawned == 0) {
        char buffer[4096];
        // The pipe is emptied before waitpid is called. In the other order, a child with more
        // output than the pipe holds would block on writing while the parent waited for it to
        // exit.
        for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
            if (n < 0) {
                if (errno == EINTR) continue;
                break;
            }
            run.Out.append(buffer, static_cast<std::size_t>(n));
        }
    }
    close(pipeEnds[0]);
    if (spawned != 0) return run;
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Quotes a word for the shell, because git runs the configured commands through one. Plain paths
// stay as they are, and an empty text becomes two quotes so that it still counts as a word.
std::string ShellQuoted(const std::string& text) {
    bool plain = !text.empty();
    for (char c : text) {
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '/' || c == '.' || c == '_' || c == '-';
        plain = plain && safe;
    }
    if (plain) return text;
    std::string quoted = "'";
    // A single quote cannot stand inside single quotes, so the quoting is closed, an escaped quote
    // added and the quoting reopened: it's becomes 'it'\''s'.
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The program as git should start it: this very executable.
std::string ProgramCommand() {
    std::error_code code;
    const fs::path self = fs::read_symlink("/proc/self/exe", code);
    // If the link cannot be read, the bare name is used and the shell has to find the program on
    // the PATH.
    return code ? std::string("tarnedit") : ShellQuoted(self.string());
}

std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// The first word of a .gitattributes line: the pattern it sets attributes for.
std::string PatternOf(const std::string& line) {
    const std::size_t start = line.find_first_not_of(" \t");
    // Blank lines and comments give an empty pattern. From "*.dat diff=tarnedit" the result is
    // "*.dat".
    if (start == std::string::npos || line[start] == '#') return "";
    const std::size_t end = line.find_first_of(" \t", start);
    return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

int RunGitSetup(const tarn::cli::CommandArgs& args) {
    std::string directory = ".";
    std::vector<std::string> patterns{"*.dat", "*.tdb"};
    bool directoryGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--pattern" && i + 1 < args.size()) {
            // Adds to the two default patterns and does not replace them. Without a value the
            // option falls through to the usage error.
            patterns.push_back(args[++i]);
        } else if (!args[i].starts_with("-") && !directoryGiven) {
            directory = args[i];
            directoryGiven = true;
        } else {
            tarn::cli::PrintError("usage: tarnedit git-setup [DIR] [--pattern PATTERN]...");
            return 2;
        }
    }
    // Finds the top of the working tree, so that DIR may be any directory inside it; the steps
    // below then work from that root.
    const GitRun top = RunGit({"-C", directory, "rev-parse", "--show-toplevel"});
    if (top.Status != 0 || Trimmed(top.Out).empty()) {
        tarn::cli::PrintError("\"" + directory + "\" is not inside a git working tree");
        return 1;
    }
    const std::string root = Trimmed(top.Out);

    const std::string program = ProgramCommand();
    // Git replaces the % marks when it merges: %O is the common ancestor, %A the current version,
    // %B the other one and %P the path in the repository. For diffs it appends the file name to
    // the textconv command.
    const std::vector<std::pair<std::string, std::string>> entries{
        {std::string("diff.") + kDriver + ".textconv", program + " dump"},
        {std::string("merge.") + kDriver + ".name", kDriverName},
        {std::string("merge.") + kDriver + ".driver", program + " merge %O %A %B --path %P"},
    };
    for (const auto& [key, value] : entries) {
        // Looks only at the repository's own configuration. A key that already has a value keeps
        // it, even if it differs from the one proposed here, so running the verb again changes
        // nothing.
        const GitRun current = RunGit({"-C", root, "config", "--local", "--get", key});
        if (current.Status == 0) {
            std::printf("already set: %s = %s\n", key.c_str(), Trimmed(current.Out).c_str());
            continue;
        }
        if (RunGit({"-C", root, "config", "--local", key, value}).Status != 0) {
            tarn::cli::PrintError("git config " + key + " failed");
            return 1;
        }
        std::printf("git config %s %s\n", key.c_str(), ShellQuoted(value).c_str());
    }

    const fs::path attributesPath = fs::path(root) / ".gitattributes";
    std::string attributes;
    {
        std::ifstream in(attributesPath, std::ios::binary);
        // A file that does not exist reads as empty, and the append below then creates it.
        attributes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::vector<std::string> present;
    std::size_t start = 0;
    while (start < attributes.size()) {
        std::size_t end = attributes.find('\n', start);
        if (end == std::string::npos) end = attributes.size();
        present.push_back(PatternOf(attributes.substr(start, end - start)));
        start = end + 1;
    }
    std::string added;
    for (const std::string& pattern : patterns) {
        bool found = false;
        // Patterns are compared as text, and a match counts whatever attributes its line sets.
        for (const std::string& p : present) found = found || p == pattern;
        if (found) {
            std::printf("already set: %s has attributes in .gitattributes\n", pattern.c_str());
            continue;
        }
        const std::string line = pattern + " diff=" + kDriver + " merge=" + kDriver;
        added += line + "\n";
        // Remembered so that a pattern given twice on the command line is added only once.
        present.push_back(pattern);
        std::printf(".gitattributes: %s\n", line.c_str());
    }
    if (!added.empty()) {
        // When the last line has no line end, one is put first; otherwise the new entry would be
        // joined to that line and change its meaning.
        if (!attributes.empty() && attributes.back() != '\n') added.insert(0, "\n");
        std::ofstream out(attributesPath, std::ios::binary | std::ios::app);
        out << added;
        // Flushing brings out errors that buffering would hide, and a file that could not be
        // opened fails here too.
        if (!out.flush()) {
            tarn::cli::PrintError("cannot write \"" + attributesPath.string() + "\"");
            return 1;
        }
    }
    return 0;
}

tarn::cli::CommandRegistration gitSetupCommand{
    {"git-setup", "[DIR] [--pattern P]",
     "make the git repository holding DIR diff and merge database files by meaning", &RunGitSetup}};

}  // namespace
