/*
 * Opens the emulator's shared library and hands out a checked copy of its function table. Open
 * does this for a given path, while Load and LoadError ask one process-wide table for the
 * functions or the error text, both with the path that ModulePath settles on. A table is accepted
 * when its size matches and none of its functions is null.
 */
#include "scripting/machine/emulator_library.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "system/shared_library.h"

namespace tarn {

std::unique_ptr<EmulatorLibrary> EmulatorLibrary::Open(const std::string& path,
                                                       std::string& error) {
    auto library = system::SharedLibrary::Open(path, error);
    if (!library) return nullptr;
    std::string reason;
    const auto* table =
        static_cast<const EmulatorLibrary*>(library->Find("tarn_emulator_functions", reason));
    if (table == nullptr) {
        error = "the emulator module " + path + " has no function table";
        return nullptr;
    }
    // Compared before a function slot is read, because a table of another size may hold its slots
    // at other offsets.
    if (table->Size != sizeof(EmulatorLibrary)) {
        error = "the emulator module " + path + " belongs to another build of the program";
        return nullptr;
    }
    auto copy = std::make_unique<EmulatorLibrary>(*table);
// Expands to one null check per listed function, so an empty slot is reported by name here instead
// of crashing at its first call.
#define TARN_EMULATOR_CHECK(name)                                                         \
    if (copy->name == nullptr) {                                                          \
        error = "the emulator module " + path + " has no function " + std::string(#name); \
        return nullptr;                                                                   \
    }
    TARN_EMULATOR_FUNCTIONS(TARN_EMULATOR_CHECK)
#undef TARN_EMULATOR_CHECK
    return copy;
}

namespace {

// An installed program's module is in its library folder, found from where
// the program is (so an installed tree can move); a program run from the
// build tree takes the module built beside it.
const char* ModulePath() {
    // Worked out once per process; being static, the string also keeps the returned c_str()
    // pointer valid.
    static const std::string path = [] {
        namespace fs = std::filesystem;
        std::error_code failed;
        const fs::path program = fs::read_symlink("/proc/self/exe", failed);
        const fs::path installed =
            (program.parent_path() / TARN_EMULATOR_FROM_PROGRAM / TARN_EMULATOR_FILE)
                .lexically_normal();
        // At this point failed still holds the outcome of read_symlink, so the installed path
        // counts only if the program's own location was found.
        if (!failed && fs::exists(installed, failed)) return installed.string();
        if (fs::exists(TARN_EMULATOR_MODULE, failed)) return std::string(TARN_EMULATOR_MODULE);
        return installed.string();
    }();
    return path.c_str();
}

}  // namespace

const EmulatorLibrary* EmulatorLibrary::Load() {
    return system::ProcessLibraryTable<EmulatorLibrary>::Get(ModulePath()).Functions.get();
}

const std::string& EmulatorLibrary::LoadError() {
    return system::ProcessLibraryTable<EmulatorLibrary>::Get(ModulePath()).Error;
}

}  // namespace tarn
