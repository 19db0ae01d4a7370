#pragma once

#include <cstddef>
#include <expected>
#include <string>

#include <openssl/evp.h>

namespace zelk::crypto {

// OpenSSL's digest entry points, resolved at run time. Loading libcrypto costs a resident program
// well over a megabyte from its start (its relocations and symbol tables), while digests come only
// from what the user does: the library is loaded by the first digest and stays loaded until the
// process ends.
struct CryptoLibrary {
    const EVP_MD* (*sha256)() = nullptr;
    const EVP_MD* (*sha512)() = nullptr;
    const EVP_MD* (*md5)() = nullptr;
    int (*digest)(const void* data, std::size_t size, unsigned char* out, unsigned int* length,
                  const EVP_MD* type, ENGINE* engine) = nullptr;
    EVP_MD_CTX* (*contextNew)() = nullptr;
    void (*contextFree)(EVP_MD_CTX* context) = nullptr;
    int (*digestInit)(EVP_MD_CTX* context, const EVP_MD* type, ENGINE* engine) = nullptr;
    int (*digestUpdate)(EVP_MD_CTX* context, const void* data, std::size_t size) = nullptr;
    int (*digestFinal)(EVP_MD_CTX* context, unsigned char* out, unsigned int* length) = nullptr;

    // The library under `fileName` with every entry point above; the reason in plain words when
    // it is missing or lacks one of them.
    static std::expected<CryptoLibrary, std::string> load(const char* fileName);

    // The system's libcrypto, loaded once by the first caller of any thread; the others wait for
    // it and share the same result, failure included.
    static const std::expected<CryptoLibrary, std::string>& shared();
};

// The run-time name of libcrypto, as its -dev package links it.
inline constexpr const char* cryptoLibraryFileName = "libcrypto.so.3";

} // namespace zelk::crypto
