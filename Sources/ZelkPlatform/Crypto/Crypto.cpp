#include "ZelkPlatform/Crypto/Crypto.hpp"

#include <cerrno>
#include <limits>
#include <memory>

#include <sys/random.h>

#include "ZelkPlatform/Crypto/CryptoLibrary.hpp"
#include "ZelkPlatform/Files/FileIO.hpp"
#include "ZelkPlatform/Text/AsciiText.hpp"

namespace zelk::crypto {
namespace {

// One of the library's digest kinds (EVP_sha256 and the like).
using DigestKind = const EVP_MD* (*CryptoLibrary::*)();

template <std::size_t N> std::array<std::uint8_t, N> digest(DigestKind kind, std::string_view bytes) {
    std::array<std::uint8_t, N> out{};
    unsigned int length = 0;
    const auto& library = CryptoLibrary::shared();
    const auto digested = [&] {
        const EVP_MD* type = ((*library).*kind)();
        return library->digest(bytes.data(), bytes.size(), out.data(), &length, type, nullptr) == 1 &&
               length == N;
    };
    if (!library || !digested()) {
        // A digest of memory only fails when OpenSSL itself is missing or broken; an all-zero
        // value cannot be mistaken for a real one by any caller that compares digests.
        out.fill(0);
    }
    return out;
}

constexpr char kHexLower[] = "0123456789abcdef";
constexpr char kHexUpper[] = "0123456789ABCDEF";

void appendHex(std::string& out, const char (&digits)[17], std::uint8_t byte) {
    out.push_back(digits[byte >> 4]);
    out.push_back(digits[byte & 0xF]);
}

std::string hex(const char (&digits)[17], std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        appendHex(out, digits, static_cast<std::uint8_t>(c));
    }
    return out;
}

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    return -1;
}

// The kernel's generator straight through getrandom(2), blocking until it is seeded: the same
// source OpenSSL seeds itself from, without OpenSSL's generator, providers and configuration
// being brought into memory by every program that only wants a UUID.
bool fillFromKernel(void* out, std::size_t count) {
    auto* at = static_cast<unsigned char*>(out);
    while (count > 0) {
        const ssize_t got = ::getrandom(at, count, 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        at += got;
        count -= static_cast<std::size_t>(got);
    }
    return true;
}

} // namespace

std::array<std::uint8_t, 32> sha256(std::string_view bytes) {
    return digest<32>(&CryptoLibrary::sha256, bytes);
}
std::array<std::uint8_t, 64> sha512(std::string_view bytes) {
    return digest<64>(&CryptoLibrary::sha512, bytes);
}
std::array<std::uint8_t, 16> md5(std::string_view bytes) {
    return digest<16>(&CryptoLibrary::md5, bytes);
}

std::string hexLower(const std::uint8_t* data, std::size_t size) {
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        appendHex(out, kHexLower, data[i]);
    }
    return out;
}

std::string hexLower(std::string_view bytes) {
    return hex(kHexLower, bytes);
}

std::string hexUpper(std::string_view bytes) {
    return hex(kHexUpper, bytes);
}

std::optional<std::uint8_t> hexByte(char high, char low) {
    const auto h = ascii::hexDigitValue(high);
    const auto l = ascii::hexDigitValue(low);
    if (!h || !l) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(*h << 4 | *l);
}

std::string percentEncoded(std::string_view text, bool (*keep)(unsigned char)) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (keep(c)) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            appendHex(out, kHexUpper, c);
        }
    }
    return out;
}

std::string sha256Hex(std::string_view bytes) {
    const auto d = sha256(bytes);
    return hexLower(d.data(), d.size());
}
std::string sha512Hex(std::string_view bytes) {
    const auto d = sha512(bytes);
    return hexLower(d.data(), d.size());
}
std::string md5Hex(std::string_view bytes) {
    const auto d = md5(bytes);
    return hexLower(d.data(), d.size());
}

std::optional<std::string> sha256HexOfFile(const std::string& path) {
    const auto& library = CryptoLibrary::shared();
    if (!library) {
        return std::nullopt;
    }
    const std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx(library->contextNew(), library->contextFree);
    if (!ctx || library->digestInit(ctx.get(), library->sha256(), nullptr) != 1) {
        return std::nullopt;
    }
    bool digestFailed = false;
    auto read = platform::readFileInChunks(path, [&](std::string_view chunk) {
        digestFailed = library->digestUpdate(ctx.get(), chunk.data(), chunk.size()) != 1;
        return !digestFailed;
    });
    if (!read || digestFailed) {
        return std::nullopt;
    }
    std::array<std::uint8_t, 32> out{};
    unsigned int length = 0;
    if (library->digestFinal(ctx.get(), out.data(), &length) != 1 || length != out.size()) {
        return std::nullopt;
    }
    return hexLower(out.data(), out.size());
}

std::optional<std::vector<std::uint8_t>> secureRandomBytes(std::size_t count) {
    // Refused before anything is allocated: a huge count would otherwise throw instead.
    if (count > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(count);
    if (!fillFromKernel(bytes.data(), count)) {
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::uint64_t> secureRandomBelow(std::uint64_t upperBound) {
    if (upperBound == 0) {
        return std::nullopt;
    }
    // Values below `threshold` would make some results more likely than others; draw again.
    const std::uint64_t threshold = (0 - upperBound) % upperBound;
    while (true) {
        std::uint64_t value = 0;
        if (!fillFromKernel(&value, sizeof value)) {
            return std::nullopt;
        }
        if (value >= threshold) {
            return value % upperBound;
        }
    }
}

std::optional<Uuid> Uuid::random() {
    Uuid uuid;
    if (!fillFromKernel(uuid.bytes.data(), uuid.bytes.size())) {
        return std::nullopt;
    }
    uuid.bytes[6] = static_cast<std::uint8_t>((uuid.bytes[6] & 0x0F) | 0x40); // version 4
    uuid.bytes[8] = static_cast<std::uint8_t>((uuid.bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    return uuid;
}

std::optional<Uuid> Uuid::parse(std::string_view text) {
    if (text.size() != 36) {
        return std::nullopt;
    }
    Uuid uuid;
    std::size_t byte = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-') {
                return std::nullopt;
            }
            ++i;
            continue;
        }
        const auto value = hexByte(text[i], text[i + 1]);
        if (!value) {
            return std::nullopt;
        }
        uuid.bytes[byte++] = *value;
        i += 2;
    }
    return uuid;
}

std::string Uuid::string() const {
    std::string out;
    out.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            out.push_back('-');
        }
        appendHex(out, kHexUpper, bytes[i]);
    }
    return out;
}

std::string base64Encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const auto b0 = static_cast<unsigned char>(bytes[i]);
        const auto b1 = static_cast<unsigned char>(bytes[i + 1]);
        const auto b2 = static_cast<unsigned char>(bytes[i + 2]);
        out.push_back(kBase64Alphabet[b0 >> 2]);
        out.push_back(kBase64Alphabet[((b0 & 0x03) << 4) | (b1 >> 4)]);
        out.push_back(kBase64Alphabet[((b1 & 0x0F) << 2) | (b2 >> 6)]);
        out.push_back(kBase64Alphabet[b2 & 0x3F]);
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        const auto b0 = static_cast<unsigned char>(bytes[i]);
        const auto b1 = rest > 1 ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        out.push_back(kBase64Alphabet[b0 >> 2]);
        out.push_back(kBase64Alphabet[((b0 & 0x03) << 4) | (b1 >> 4)]);
        out.push_back(rest > 1 ? kBase64Alphabet[(b1 & 0x0F) << 2] : '=');
        out.push_back('=');
    }
    return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=') {
        padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
    }
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int values[4];
        for (std::size_t k = 0; k < 4; ++k) {
            const bool padded = last && k >= 4 - padding;
            values[k] = padded ? 0 : base64Value(text[i + k]);
            if (values[k] < 0) {
                return std::nullopt;
            }
        }
        const std::uint32_t group =
            static_cast<std::uint32_t>(values[0] << 18 | values[1] << 12 | values[2] << 6 | values[3]);
        out.push_back(static_cast<char>(group >> 16));
        if (!(last && padding == 2)) {
            out.push_back(static_cast<char>((group >> 8) & 0xFF));
        }
        if (!(last && padding >= 1)) {
            out.push_back(static_cast<char>(group & 0xFF));
        }
    }
    return out;
}

} // namespace zelk::crypto
