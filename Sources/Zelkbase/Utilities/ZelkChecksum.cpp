#include "Zelkbase/Utilities/ZelkChecksum.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <stdexcept>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Zelkbase/Localization/ZelkText.hpp"
#include "ZelkPlatform/Crypto/Sha256Stream.hpp"
#include "ZelkPlatform/Files/FileIO.hpp"
#include "ZelkPlatform/Files/UniqueFd.hpp"

namespace zelk {
namespace {

namespace fs = std::filesystem;

// A caller that passes no usable chunk size still gets a correct digest.
constexpr std::int64_t kDefaultChunk = 64 * 1024;
// A bigger chunk would not change the digest, only what the buffer costs: a huge requested size
// must not become a huge (or impossible) allocation.
constexpr std::int64_t kMaxChunk = 16 * 1024 * 1024;

[[noreturn]] void fail(const char* verb, const fs::path& file, int code) {
    throw ZelkChecksumError(platform::FileError{
        std::string("cannot ") + verb + " " + file.string() + ": " + platform::systemErrorText(code), code});
}

// The digest's own set-up failure (out of memory) reaches callers as the one error type they expect.
template <typename Body>
std::string withDigest(Body body) {
    try {
        crypto::Sha256Stream hash;
        return body(hash);
    } catch (const std::runtime_error& error) {
        throw ZelkChecksumError(platform::FileError{error.what(), ENOMEM});
    }
}

platform::UniqueFd openForReading(const fs::path& file) {
    int fd = -1;
    do {
        fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        fail("open", file, errno);
    }
    return platform::UniqueFd(fd);
}

// 0 at the end of the file.
std::size_t readSome(int fd, char* buffer, std::size_t size, const fs::path& file) {
    const ssize_t count = platform::readSome(fd, buffer, size);
    if (count < 0) {
        fail("read", file, errno);
    }
    return static_cast<std::size_t>(count);
}

// Feeds up to `limit` bytes from the current position; stops early at the end of the file.
void feed(int fd, std::int64_t limit, crypto::Sha256Stream& hash, const fs::path& file) {
    std::vector<char> buffer(static_cast<std::size_t>(std::min<std::int64_t>(limit, kDefaultChunk)));
    std::int64_t left = limit;
    while (left > 0) {
        const std::size_t want = static_cast<std::size_t>(std::min(left, static_cast<std::int64_t>(buffer.size())));
        const std::size_t got = readSome(fd, buffer.data(), want, file);
        if (got == 0) {
            return;
        }
        hash.update(buffer.data(), got);
        left -= static_cast<std::int64_t>(got);
    }
}

} // namespace

std::string ZelkChecksumError::description(ZelkLanguage language) const {
    return zelkText("The file could not be read for its checksum.", "Dosya sağlama toplamı için okunamadı.",
                    language) +
           " (" + error_.message + ")";
}

std::string ZelkChecksum::sha256(const std::filesystem::path& file, std::int64_t chunkSize) {
    platform::UniqueFd fd = openForReading(file);
    return withDigest([&](crypto::Sha256Stream& hash) {
        const std::int64_t chunk = chunkSize > 0 ? std::min(chunkSize, kMaxChunk) : kDefaultChunk;
        std::vector<char> buffer(static_cast<std::size_t>(chunk));
        for (;;) {
            const std::size_t got = readSome(fd.get(), buffer.data(), buffer.size(), file);
            if (got == 0) {
                break;
            }
            hash.update(buffer.data(), got);
        }
        return hash.finishHex();
    });
}

std::string ZelkChecksum::partialFingerprint(const std::filesystem::path& file, std::int64_t sampleBytes) {
    struct stat attributes {};
    if (::stat(file.c_str(), &attributes) != 0) {
        fail("read the attributes of", file, errno);
    }
    const std::int64_t size = static_cast<std::int64_t>(attributes.st_size);
    const std::int64_t k = sampleBytes > 0 ? sampleBytes : 0;
    platform::UniqueFd fd = openForReading(file);
    return withDigest([&](crypto::Sha256Stream& hash) {
        std::array<std::uint8_t, 8> sizeBytes{};
        for (std::size_t i = 0; i < sizeBytes.size(); ++i) {
            sizeBytes[i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(size) >> (8 * i));
        }
        hash.update(sizeBytes.data(), sizeBytes.size());
        feed(fd.get(), k, hash, file);
        if (k < size) {
            if (::lseek(fd.get(), static_cast<off_t>(size - k), SEEK_SET) < 0) {
                fail("seek in", file, errno);
            }
            feed(fd.get(), k, hash, file);
        }
        return hash.finishHex();
    });
}

} // namespace zelk
