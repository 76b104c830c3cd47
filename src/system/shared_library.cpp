/*
 * Opens a library through the dynamic loader and looks up functions in it. Both steps clear the
 * loader's pending error before they start, so the reason appended to a failure message belongs to
 * the call that failed.
 */
#include "system/shared_library.h"

#include <dlfcn.h>

namespace tarn::system {

namespace {

std::string LoaderReason() {
    const char* reason = dlerror();
    return reason != nullptr ? reason : "unknown reason";
}

}  // namespace

std::optional<SharedLibrary> SharedLibrary::Open(const std::string& name, std::string& error) {
    dlerror();  // a stale reason would be taken for this call's
    // RTLD_NOW makes a library with unresolved functions fail here, with a reason, and not at some
    // later call into it.
    void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        error = "cannot open the library " + name + ": " + LoaderReason();
        return std::nullopt;
    }
    return SharedLibrary(name, handle);
}

void* SharedLibrary::Find(const char* symbol, std::string& error) const {
    dlerror();
    void* address = dlsym(handle_, symbol);
    if (address == nullptr) {
        error = "the library " + name_ + " has no function " + symbol + ": " + LoaderReason();
        return nullptr;
    }
    return address;
}

}  // namespace tarn::system
