#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace zelk::crypto {

// SHA-256 fed piece by piece, for data too large to hold at once.
class Sha256Stream {
public:
    // Throws std::runtime_error when the digest cannot be set up (out of memory, or libcrypto
    // cannot be loaded).
    Sha256Stream();
    ~Sha256Stream();
    Sha256Stream(const Sha256Stream&) = delete;
    Sha256Stream& operator=(const Sha256Stream&) = delete;

    void update(const void* data, std::size_t size);
    // The digest as 64 lower-case hexadecimal digits; the stream is used up afterwards.
    std::string finishHex();

private:
    struct Context;
    std::unique_ptr<Context> context_;
};

} // namespace zelk::crypto
