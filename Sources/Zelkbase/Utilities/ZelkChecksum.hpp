#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <string>

#include "Zelkbase/Localization/ZelkLanguage.hpp"
#include "ZelkPlatform/Files/FileIO.hpp"

namespace zelk {

// A file could not be examined, opened, positioned or read while being hashed.
class ZelkChecksumError : public std::exception {
public:
    explicit ZelkChecksumError(platform::FileError error) : error_(std::move(error)) {}

    const platform::FileError& fileError() const { return error_; }
    int code() const { return error_.code; }
    std::string description(ZelkLanguage language) const;
    const char* what() const noexcept override { return error_.message.c_str(); }

private:
    platform::FileError error_;
};

// SHA-256 digests of files as 64 lower-case hexadecimal digits.
namespace ZelkChecksum {

// Streams the file through SHA-256 holding one chunk at a time. Throws ZelkChecksumError.
std::string sha256(const std::filesystem::path& file, std::int64_t chunkSize);

// A cheap identity of a large file: SHA-256 over its size (8 bytes, little-endian), its first
// `sampleBytes` bytes and, when the file is longer, its last `sampleBytes` bytes. Not a digest of
// the content. Throws ZelkChecksumError.
std::string partialFingerprint(const std::filesystem::path& file, std::int64_t sampleBytes);

} // namespace ZelkChecksum

} // namespace zelk
