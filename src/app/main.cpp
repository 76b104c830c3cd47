// tarnedit: the editor when started without a verb, a batch tool with one.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/command_registry.h"
#include "app/terminal_output.h"

#if defined(__SANITIZE_ADDRESS__)
// A verb keeps its database until the process ends (ProcessDatabase), and a
// map cell holds its attribute block's address at an unaligned offset: the
// leak checker must read every byte to see those blocks are still held.
extern "C" const char* __lsan_default_options() {
    return "use_unaligned=1";
}
#endif

namespace {

void PrintHelp() {
    std::puts("Usage: tarnedit [--fullscreen]          start the editor");
    std::puts("       tarnedit COMMAND [ARGUMENTS...]");
    std::puts("");
    std::puts("Commands:");
    for (const tarn::cli::Command* command : tarn::cli::AllCommands()) {
        std::string synopsis = command->Name + " " + command->Usage;
        std::printf("  %-44s %s\n", synopsis.c_str(), command->Summary.c_str());
    }
    std::puts("  --help                                       show this list");
    std::puts("  --version                                    show the program's version");
    std::puts("");
    std::puts("Every command takes --quiet: no progress line on a terminal.");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 ||
                      std::strcmp(argv[1], "help") == 0)) {
        PrintHelp();
        return 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("tarnedit %s\n", TARNEDIT_VERSION);
        return 0;
    }
    if (argc >= 2 && argv[1][0] != '-') {
        const tarn::cli::Command* command = tarn::cli::FindCommand(argv[1]);
        if (command == nullptr) {
            tarn::cli::PrintError(std::string("unknown command \"") + argv[1] +
                                  "\"; try tarnedit --help");
            return 1;
        }
        tarn::cli::CommandArgs args;
        for (int i = 2; i < argc; ++i) {
            // --quiet belongs to every verb: no progress line anywhere.
            if (std::strcmp(argv[i], "--quiet") == 0) {
                tarn::cli::StatusLine::SetQuiet(true);
            } else {
                args.emplace_back(argv[i]);
            }
        }
        return command->Run(args);
    }
    tarn::cli::EditorEntry editor = tarn::cli::GetEditorEntry();
    if (editor == nullptr) {
        tarn::cli::PrintError("this build has no editor window; try tarnedit --help");
        return 1;
    }
    return editor(argc, argv);
}
