#include "ZelkPlatform/Crypto/Sha256Stream.hpp"

#include <array>
#include <cstdint>
#include <stdexcept>

#include "ZelkPlatform/Crypto/Crypto.hpp"
#include "ZelkPlatform/Crypto/CryptoLibrary.hpp"

namespace zelk::crypto {

struct Sha256Stream::Context {
    explicit Context(const CryptoLibrary& library) : library(library), digest(library.contextNew()) {}
    ~Context() { library.contextFree(digest); }
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    const CryptoLibrary& library;
    EVP_MD_CTX* digest;
};

namespace {

const CryptoLibrary& loadedLibrary() {
    const auto& library = CryptoLibrary::shared();
    if (!library) {
        throw std::runtime_error("cannot start a SHA-256 digest: " + library.error());
    }
    return *library;
}

} // namespace

Sha256Stream::Sha256Stream() : context_(std::make_unique<Context>(loadedLibrary())) {
    const CryptoLibrary& library = context_->library;
    if (!context_->digest || library.digestInit(context_->digest, library.sha256(), nullptr) != 1) {
        throw std::runtime_error("cannot start a SHA-256 digest");
    }
}

Sha256Stream::~Sha256Stream() = default;

void Sha256Stream::update(const void* data, std::size_t size) {
    if (size > 0) {
        context_->library.digestUpdate(context_->digest, data, size);
    }
}

std::string Sha256Stream::finishHex() {
    std::array<std::uint8_t, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    context_->library.digestFinal(context_->digest, digest.data(), &length);
    return hexLower(digest.data(), length);
}

} // namespace zelk::crypto
