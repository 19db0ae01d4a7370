#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace zelk::platform {

// A shared library opened while the program runs rather than linked into it, for libraries whose
// pages a resident program should not carry until something needs them.

// Opens `fileName` now and privately. On failure, the loader's reason, naming the library as
// `what` ("libcurl (libcurl.so.4) could not be loaded: ...").
std::expected<void*, std::string> openRuntimeLibrary(const char* fileName, std::string_view what);

// Looks up entry points one by one; after the first one missing, it looks up nothing more and
// names that one in `missing`.
struct RuntimeSymbols {
    void* handle = nullptr;
    std::string missing;

    template <typename Function> void operator()(Function& target, const char* symbol) {
        if (!missing.empty()) {
            return;
        }
        void* address = find(symbol);
        if (address == nullptr) {
            missing = symbol;
            return;
        }
        // POSIX guarantees that a data pointer from dlsym converts to the function's type.
        target = reinterpret_cast<Function>(address);
    }

    // Closes the library after a missing entry point and says which one it was.
    std::unexpected<std::string> refuse(const char* fileName, std::string_view what);

  private:
    void* find(const char* symbol) const;
};

} // namespace zelk::platform
