#include "ZelkPlatform/Crypto/CryptoLibrary.hpp"

#include <dlfcn.h>

#include <fmt/format.h>

namespace zelk::crypto {
namespace {

struct Resolver {
    void* handle;
    std::string missing;

    template <typename Function> void operator()(Function& target, const char* symbol) {
        if (!missing.empty()) {
            return;
        }
        void* address = ::dlsym(handle, symbol);
        if (address == nullptr) {
            missing = symbol;
            return;
        }
        // POSIX guarantees that a data pointer from dlsym converts to the function's type.
        target = reinterpret_cast<Function>(address);
    }
};

} // namespace

std::expected<CryptoLibrary, std::string> CryptoLibrary::load(const char* fileName) {
    ::dlerror();
    void* handle = ::dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = ::dlerror();
        return std::unexpected(fmt::format("libcrypto ({}) could not be loaded: {}", fileName,
                                           reason != nullptr ? reason : "no reason given"));
    }
    CryptoLibrary library;
    Resolver resolve{handle, {}};
    resolve(library.sha256, "EVP_sha256");
    resolve(library.sha512, "EVP_sha512");
    resolve(library.md5, "EVP_md5");
    resolve(library.digest, "EVP_Digest");
    resolve(library.contextNew, "EVP_MD_CTX_new");
    resolve(library.contextFree, "EVP_MD_CTX_free");
    resolve(library.digestInit, "EVP_DigestInit_ex");
    resolve(library.digestUpdate, "EVP_DigestUpdate");
    resolve(library.digestFinal, "EVP_DigestFinal_ex");
    if (!resolve.missing.empty()) {
        ::dlclose(handle);
        return std::unexpected(fmt::format("libcrypto ({}) could not be used: it has no entry point {}",
                                           fileName, resolve.missing));
    }
    return library;
}

const std::expected<CryptoLibrary, std::string>& CryptoLibrary::shared() {
    static const std::expected<CryptoLibrary, std::string> library = load(cryptoLibraryFileName);
    return library;
}

} // namespace zelk::crypto
