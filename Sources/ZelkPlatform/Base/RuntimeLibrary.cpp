#include "ZelkPlatform/Base/RuntimeLibrary.hpp"

#include <dlfcn.h>

#include <fmt/format.h>

namespace zelk::platform {

std::expected<void*, std::string> openRuntimeLibrary(const char* fileName, std::string_view what) {
    ::dlerror();
    void* handle = ::dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = ::dlerror();
        return std::unexpected(fmt::format("{} ({}) could not be loaded: {}", what, fileName,
                                           reason != nullptr ? reason : "no reason given"));
    }
    return handle;
}

void* RuntimeSymbols::find(const char* symbol) const {
    ::dlerror();
    return ::dlsym(handle, symbol);
}

std::unexpected<std::string> RuntimeSymbols::refuse(const char* fileName, std::string_view what) {
    ::dlclose(handle);
    handle = nullptr;
    return std::unexpected(
        fmt::format("{} ({}) could not be used: it has no entry point {}", what, fileName, missing));
}

} // namespace zelk::platform
