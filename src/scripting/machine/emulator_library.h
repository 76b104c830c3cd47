// The x86 emulator, opened the first time a script runs. The emulator carries
// every processor it can emulate, about a megabyte of pointer tables that the
// loader must fix up page by page; in a module of its own, a process that
// runs no script (every command-line verb but `run`, the editor until a
// script is tested) never maps or relocates it.
#pragma once

#include <unicorn/unicorn.h>

#include <cstddef>
#include <memory>
#include <string>

#include "system/shared_library.h"

// Every emulator function the program calls. A new call site adds its function here.
#define TARN_EMULATOR_FUNCTIONS(X) \
    X(uc_close)                    \
    X(uc_ctl)                      \
    X(uc_emu_start)                \
    X(uc_emu_stop)                 \
    X(uc_hook_add)                 \
    X(uc_mem_map)                  \
    X(uc_mem_read)                 \
    X(uc_mem_write)                \
    X(uc_open)                     \
    X(uc_reg_read)                 \
    X(uc_reg_write)                \
    X(uc_strerror)

namespace tarn {

// The emulator's functions, each typed by its declaration in the emulator's
// header. The module exports one constant of this type, filled when it is
// linked, so the program and its module agree on every function by type.
struct EmulatorLibrary {
    // The size of the table the module was built with: a module of another
    // build is refused instead of being called through the wrong slots.
    std::size_t Size = 0;
    TARN_EMULATOR_FUNCTIONS(TARN_LIBRARY_POINTER)

    // Opens the module at that path and takes its table; none, with the
    // reason, when the module or its table is missing or of another build.
    static std::unique_ptr<EmulatorLibrary> Open(const std::string& path, std::string& error);

    // The program's emulator, opened on the first call from any thread: an
    // installed program's own module, else the one of the build tree. Null
    // when it cannot be opened, and LoadError() says why.
    static const EmulatorLibrary* Load();
    static const std::string& LoadError();
};

}  // namespace tarn

// The one symbol the module exports.
extern "C" const tarn::EmulatorLibrary tarn_emulator_functions;
