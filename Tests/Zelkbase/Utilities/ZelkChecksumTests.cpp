#include "Zelkbase/Utilities/ZelkChecksum.hpp"

#include <cerrno>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "Support/TempHome.hpp"
#include "ZelkPlatform/Crypto/Crypto.hpp"

namespace zelk {
namespace {

namespace fs = std::filesystem;
using testing::TempHome;
using testing::writeTextFile;

std::string littleEndianSize(std::int64_t size) {
    std::string bytes;
    for (int i = 0; i < 8; ++i) {
        bytes += static_cast<char>((static_cast<std::uint64_t>(size) >> (8 * i)) & 0xFF);
    }
    return bytes;
}

std::string pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 131 + 7) % 251);
    }
    return bytes;
}

TEST(ZelkChecksum, Sha256IsTheSameForEveryChunkSize) {
    TempHome home;
    const auto empty = writeTextFile(home.path() / "empty", "");
    EXPECT_EQ(ZelkChecksum::sha256(empty, 4096), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");

    const std::string content = pattern(100'003);
    const auto file = writeTextFile(home.path() / "data", content);
    const std::string expected = crypto::sha256Hex(content);
    for (std::int64_t chunk : {1, 7, 4096, 100'003, 1 << 20}) {
        EXPECT_EQ(ZelkChecksum::sha256(file, chunk), expected) << chunk;
    }
    EXPECT_EQ(ZelkChecksum::sha256(file, 0), expected);
    EXPECT_EQ(ZelkChecksum::sha256(testing::sharedFixturesDir() / "lzfse/medium.json", 65536),
              "77091d0301f46fe25b5291e224310f53ea6b7019fd6d8fa9c095d6a64eaa5e70");
}

TEST(ZelkChecksum, HugeChunkSizeStillGivesTheDigest) {
    TempHome home;
    const std::string content = pattern(5000);
    const auto file = writeTextFile(home.path() / "data", content);
    EXPECT_EQ(ZelkChecksum::sha256(file, std::numeric_limits<std::int64_t>::max()),
              crypto::sha256Hex(content));
}

TEST(ZelkChecksum, FileErrorsReachTheCaller) {
    TempHome home;
    const auto missing = home.path() / "missing";
    for (const auto& run : {std::function<void()>([&] { ZelkChecksum::sha256(missing, 16); }),
                            std::function<void()>([&] { ZelkChecksum::partialFingerprint(missing, 16); })}) {
        try {
            run();
            ADD_FAILURE() << "no error";
        } catch (const ZelkChecksumError& error) {
            EXPECT_EQ(error.code(), ENOENT);
            EXPECT_NE(std::string(error.what()).find(missing.string()), std::string::npos);
            EXPECT_NE(error.description(ZelkLanguage::tr), error.description(ZelkLanguage::en));
        }
    }
    // A folder opens but cannot be read.
    EXPECT_THROW(ZelkChecksum::sha256(home.path(), 16), ZelkChecksumError);
}

TEST(ZelkChecksum, FingerprintCoversSizeHeadAndTail) {
    TempHome home;
    const std::int64_t k = 64;

    const std::string small = pattern(40);
    const auto smallFile = writeTextFile(home.path() / "small", small);
    EXPECT_EQ(ZelkChecksum::partialFingerprint(smallFile, k), crypto::sha256Hex(littleEndianSize(40) + small));

    // Head and tail overlap: the shared bytes are hashed twice.
    const std::string overlapping = pattern(100);
    const auto overlappingFile = writeTextFile(home.path() / "overlap", overlapping);
    EXPECT_EQ(ZelkChecksum::partialFingerprint(overlappingFile, k),
              crypto::sha256Hex(littleEndianSize(100) + overlapping.substr(0, 64) + overlapping.substr(36)));

    std::string large = pattern(1000);
    const auto largeFile = writeTextFile(home.path() / "large", large);
    const std::string before = ZelkChecksum::partialFingerprint(largeFile, k);
    EXPECT_EQ(before, crypto::sha256Hex(littleEndianSize(1000) + large.substr(0, 64) + large.substr(936)));
    large[500] = static_cast<char>(large[500] ^ 0xFF);
    writeTextFile(largeFile, large);
    EXPECT_EQ(ZelkChecksum::partialFingerprint(largeFile, k), before);
    writeTextFile(largeFile, large + "x");
    EXPECT_NE(ZelkChecksum::partialFingerprint(largeFile, k), before);

    const auto empty = writeTextFile(home.path() / "empty", "");
    EXPECT_EQ(ZelkChecksum::partialFingerprint(empty, k), crypto::sha256Hex(littleEndianSize(0)));
}

} // namespace
} // namespace zelk
