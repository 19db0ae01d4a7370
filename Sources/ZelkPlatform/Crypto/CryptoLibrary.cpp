#include "ZelkPlatform/Crypto/CryptoLibrary.hpp"

#include "ZelkPlatform/Base/RuntimeLibrary.hpp"

namespace zelk::crypto {

std::expected<CryptoLibrary, std::string> CryptoLibrary::load(const char* fileName) {
    const auto handle = platform::openRuntimeLibrary(fileName, "libcrypto");
    if (!handle) {
        return std::unexpected(handle.error());
    }
    CryptoLibrary library;
    platform::RuntimeSymbols resolve{*handle, {}};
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
        return resolve.refuse(fileName, "libcrypto");
    }
    return library;
}

const std::expected<CryptoLibrary, std::string>& CryptoLibrary::shared() {
    static const std::expected<CryptoLibrary, std::string> library = load(cryptoLibraryFileName);
    return library;
}

} // namespace zelk::crypto
