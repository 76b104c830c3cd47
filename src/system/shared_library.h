// A library opened at run time rather than linked: the command-line verbs
// start without mapping the window, audio and synthesiser libraries (and
// everything those pull in) or the emulator; only the code that needs one
// opens it.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace tarn::system {

class SharedLibrary {
public:
    // Opens a library by its path, or by its file name (a soname, looked up
    // like a linked one). On failure, none, and error names the library and
    // the loader's reason.
    static std::optional<SharedLibrary> Open(const std::string& name, std::string& error);

    const std::string& Name() const { return name_; }

    // The address of a function; null when the library has none of that name,
    // with error naming the library, the function and the loader's reason.
    void* Find(const char* symbol, std::string& error) const;

    // Fills a function pointer of the type its declaration gives.
    template <typename Function>
    bool Resolve(const char* symbol, Function*& slot, std::string& error) const {
        void* address = Find(symbol, error);
        slot = reinterpret_cast<Function*>(address);
        return address != nullptr;
    }

private:
    SharedLibrary(std::string name, void* handle) : name_(std::move(name)), handle_(handle) {}

    std::string name_;
    // Never closed: the library's threads and callbacks may outlive any owner.
    void* handle_ = nullptr;
};

// A table of a library's functions (a type with a static
// Open(name, error) that returns it in a unique_ptr), opened on the first
// call from any thread and kept for the life of the process.
template <class Table>
struct ProcessLibraryTable {
    std::unique_ptr<Table> Functions;
    std::string Error;

    static const ProcessLibraryTable& Get(const char* name) {
        static const ProcessLibraryTable loaded = [name] {
            ProcessLibraryTable result;
            result.Functions = Table::Open(name, result.Error);
            return result;
        }();
        return loaded;
    }
};

}  // namespace tarn::system

// The members of a table of a library's functions, declared from a list of
// function names (LIST(X) names each function through X): one pointer per
// function, typed by the function's declaration in the library's own
// header, and
// - Open(name, error): opens the library of that name and finds every
//   function; none, with the reason, when the library or one of its
//   functions is missing;
// - Load(): the program's table, opened on the first call from any thread;
//   null when it cannot be opened, and LoadError() says why.
#define TARN_LIBRARY_POINTER(function) decltype(&::function) function = nullptr;
#define TARN_LIBRARY_TABLE_MEMBERS(Table, LIST)                                      \
    LIST(TARN_LIBRARY_POINTER)                                                       \
    static std::unique_ptr<Table> Open(const std::string& name, std::string& error); \
    static const Table* Load();                                                      \
    static const std::string& LoadError();

// Defines Open, Load and LoadError of a table declared from a list of
// function names (see TARN_LIBRARY_TABLE_MEMBERS):
// Open fills every pointer from the library of that name, Load and LoadError
// give the process's table of the library named by SONAME.
#define TARN_LIBRARY_RESOLVE(function) \
    if (!library->Resolve(#function, table->function, error)) return nullptr;
#define TARN_DEFINE_LIBRARY_TABLE(Table, LIST, SONAME)                                  \
    std::unique_ptr<Table> Table::Open(const std::string& name, std::string& error) {   \
        auto library = ::tarn::system::SharedLibrary::Open(name, error);                \
        if (!library) return nullptr;                                                   \
        auto table = std::make_unique<Table>();                                         \
        LIST(TARN_LIBRARY_RESOLVE)                                                      \
        return table;                                                                   \
    }                                                                                   \
    const Table* Table::Load() {                                                        \
        return ::tarn::system::ProcessLibraryTable<Table>::Get(SONAME).Functions.get(); \
    }                                                                                   \
    const std::string& Table::LoadError() {                                             \
        return ::tarn::system::ProcessLibraryTable<Table>::Get(SONAME).Error;           \
    }
