#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Digests on OpenSSL (loaded by the first digest); secure random bytes and UUIDs from the kernel.
namespace zelk::crypto {

std::array<std::uint8_t, 32> sha256(std::string_view bytes);
std::array<std::uint8_t, 64> sha512(std::string_view bytes);
std::array<std::uint8_t, 16> md5(std::string_view bytes);

// Lower-case hexadecimal of the digests above.
std::string sha256Hex(std::string_view bytes);
std::string sha512Hex(std::string_view bytes);
std::string md5Hex(std::string_view bytes);

// The one hexadecimal coding of the system: two digits a byte.
std::string hexLower(const std::uint8_t* data, std::size_t size);
std::string hexLower(std::string_view bytes);
std::string hexUpper(std::string_view bytes);
// The byte two hexadecimal digits (either case) stand for; nullopt for any other character.
std::optional<std::uint8_t> hexByte(char high, char low);

// `text` with every byte for which `keep` is false written as "%XX" (upper-case digits).
std::string percentEncoded(std::string_view text, bool (*keep)(unsigned char));

// Streaming SHA-256 of a file's bytes (read in chunks); nullopt when the file cannot be read.
std::optional<std::string> sha256HexOfFile(const std::string& path);

// `count` bytes from the operating system's secure source; nullopt when it fails (never a weaker
// source instead).
std::optional<std::vector<std::uint8_t>> secureRandomBytes(std::size_t count);

// A uniformly distributed integer in [0, upperBound) from the secure source, without modulo
// bias; nullopt when the source fails or upperBound is 0.
std::optional<std::uint64_t> secureRandomBelow(std::uint64_t upperBound);

struct Uuid {
    std::array<std::uint8_t, 16> bytes{};

    // A random (version 4) UUID; nullopt when the secure source fails.
    static std::optional<Uuid> random();
    // Parses "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" in either case.
    static std::optional<Uuid> parse(std::string_view text);
    // Upper-case canonical text, as the system's UUIDs are written.
    std::string string() const;

    friend bool operator==(const Uuid&, const Uuid&) = default;
};

// Base64 (standard alphabet, padded).
std::string base64Encode(std::string_view bytes);
std::optional<std::string> base64Decode(std::string_view text);

} // namespace zelk::crypto
