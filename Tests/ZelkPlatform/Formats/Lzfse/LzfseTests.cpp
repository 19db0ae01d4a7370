#include "ZelkPlatform/Formats/Lzfse/Lzfse.hpp"

#include "Support/TempHome.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace zelk::platform {
namespace {

std::filesystem::path fixturePath(const std::string& name) {
    return testing::sharedFixturesDir() / "lzfse" / name;
}

std::string readFixture(const std::string& name) {
    const auto path = fixturePath(name);
    EXPECT_TRUE(std::filesystem::exists(path)) << path;
    return testing::readTextFile(path);
}

std::string le32(std::uint32_t v) {
    std::string s(4, '\0');
    for (std::size_t i = 0; i < 4; ++i) {
        s[i] = static_cast<char>((v >> (8 * i)) & 0xff);
    }
    return s;
}

std::string le16(std::uint16_t v) {
    return le32(v).substr(0, 2);
}

std::string rawBlock(const std::string& bytes) {
    return "bvx-" + le32(static_cast<std::uint32_t>(bytes.size())) + bytes;
}

// Bytes that differ from their neighbours, so that a copy from the wrong place shows.
std::string history(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        s += static_cast<char>(i * 7 % 251);
    }
    return s;
}

const std::string kLzvnEnd("\x06\0\0\0\0\0\0\0", 8);

std::string lzvnBlock(std::uint32_t rawBytes, const std::string& payload) {
    return "bvxn" + le32(rawBytes) + le32(static_cast<std::uint32_t>(payload.size())) + payload;
}

// ---------------------------------------------------------------------------------------------
// The shared fixtures, written by a reference encoder.

class LzfseValidFixture : public ::testing::TestWithParam<std::string> {};

TEST_P(LzfseValidFixture, DecodesToTheOriginalByteForByte) {
    const std::string compressed = readFixture(GetParam() + ".json.lzfse");
    const std::string original = readFixture(GetParam() + ".json");
    ASSERT_FALSE(compressed.empty());
    ASSERT_FALSE(original.empty());

    const auto decoded = lzfseDecode(compressed);

    ASSERT_TRUE(decoded.has_value());
    ASSERT_EQ(decoded->size(), original.size());
    EXPECT_TRUE(*decoded == original) << "decoded bytes differ from " << GetParam() << ".json";
}

std::string paramName(const ::testing::TestParamInfo<std::string>& info) {
    return info.param;
}

INSTANTIATE_TEST_SUITE_P(LzfseFixtures, LzfseValidFixture,
                         ::testing::Values("empty", "tiny", "small", "medium", "large", "repetitive"),
                         paramName);

class LzfseDamagedFixture : public ::testing::TestWithParam<std::string> {};

TEST_P(LzfseDamagedFixture, IsRejected) {
    const std::string compressed = readFixture("medium-" + GetParam() + ".json.lzfse");
    ASSERT_FALSE(compressed.empty());
    EXPECT_EQ(lzfseDecode(compressed), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(LzfseFixtures, LzfseDamagedFixture,
                         ::testing::Values("truncated", "bitflip", "noend"), paramName);

// ---------------------------------------------------------------------------------------------
// Stream structure, on small hand-made streams.

struct StreamCase {
    const char* name;
    std::string stream;
    std::optional<std::string> expected;
};

std::vector<StreamCase> streamCases() {
    return {
        {"only the end block is an empty stream", "bvx$", std::string()},
        {"empty input has no end block", "", std::nullopt},
        {"a cut end block", "bvx", std::nullopt},
        {"raw block without end block", rawBlock("abc"), std::nullopt},
        {"raw block", rawBlock("abc") + "bvx$", "abc"},
        {"blocks append", rawBlock("ab") + rawBlock("") + rawBlock("cd") + "bvx$", "abcd"},
        {"bytes after the end block", rawBlock("abc") + "bvx$" + "x", std::nullopt},
        {"a second stream after the end block", "bvx$" + rawBlock("a") + "bvx$", std::nullopt},
        {"unknown block magic", "bvx9" + le32(0) + "bvx$", std::nullopt},
        {"raw size beyond the input", "bvx-" + le32(10) + "abc" + "bvx$", std::nullopt},
        {"raw size near 4 GiB", "bvx-" + le32(0xffffffffu) + "abc" + "bvx$", std::nullopt},
        {"raw header cut short", "bvx-" + std::string("\x03\x00", 2), std::nullopt},

        {"lzvn literals",
         lzvnBlock(3, "\xe3"
                      "abc" +
                          kLzvnEnd) +
             "bvx$",
         "abc"},
        {"lzvn long literal run",
         lzvnBlock(20, std::string("\xe0\x04", 2) + std::string(20, 'q') + kLzvnEnd) + "bvx$",
         std::string(20, 'q')},
        // A small-distance match (4 bytes, distance 4) that reaches into the raw block before it.
        {"lzvn match into the previous block",
         rawBlock("abcd") + lzvnBlock(4, std::string("\x08\x04", 2) + kLzvnEnd) + "bvx$", "abcdabcd"},
        // Distance 1, length 10, then a repeat of that distance: the copy overlaps its output.
        {"lzvn overlapping match and previous distance",
         lzvnBlock(15, "\xe1"
                       "z" +
                           std::string("\x38\x01", 2) + "\xf4" + kLzvnEnd) +
             "bvx$",
         std::string(15, 'z')},
        // Medium distance: no literals, length 34, distance 70 (its high bits in the third byte).
        {"lzvn medium distance", rawBlock(history(100)) + lzvnBlock(34, "\xa7\x1b\x01" + kLzvnEnd) + "bvx$",
         history(100) + history(100).substr(30, 34)},
        // Large distance 300 (length 5), a long match of 20 with that distance, a no-op, then one
        // literal and a match of 3 that both reuse the distance.
        {"lzvn large distance and the distance it leaves",
         rawBlock(history(400)) + lzvnBlock(29, std::string("\x17\x2c\x01\xf0\x04\x0e\x46Z", 8) + kLzvnEnd) +
             "bvx$",
         history(400) + history(400).substr(100, 25) + "Z" + history(400).substr(126, 3)},
        {"lzvn distance past the output",
         rawBlock("ab") + lzvnBlock(4, std::string("\x08\x04", 2) + kLzvnEnd) + "bvx$", std::nullopt},
        {"lzvn distance zero",
         lzvnBlock(5, "\xe1"
                      "a" +
                          std::string("\x08\x00", 2) + kLzvnEnd) +
             "bvx$",
         std::nullopt},
        {"lzvn previous distance before any match",
         lzvnBlock(4, "\xe1"
                      "a\xf3" +
                          kLzvnEnd) +
             "bvx$",
         std::nullopt},
        {"lzvn undefined opcode",
         lzvnBlock(3, "\xe3"
                      "abc\x70" +
                          kLzvnEnd) +
             "bvx$",
         std::nullopt},
        {"lzvn produces less than declared",
         lzvnBlock(4, "\xe3"
                      "abc" +
                          kLzvnEnd) +
             "bvx$",
         std::nullopt},
        {"lzvn produces more than declared",
         lzvnBlock(2, "\xe3"
                      "abc" +
                          kLzvnEnd) +
             "bvx$",
         std::nullopt},
        {"lzvn literals cut off by the payload end",
         lzvnBlock(3, "\xe3"
                      "ab") +
             "bvx$",
         std::nullopt},
        {"lzvn without its end marker",
         lzvnBlock(3, "\xe3"
                      "abc") +
             "bvx$",
         std::nullopt},
        {"lzvn bytes after its end marker",
         lzvnBlock(3, "\xe3"
                      "abc" +
                          kLzvnEnd + "x") +
             "bvx$",
         std::nullopt},
        {"lzvn end marker with non-zero padding",
         lzvnBlock(3, "\xe3"
                      "abc" +
                          std::string("\x06\0\0\0\0\0\0\x01", 8)) +
             "bvx$",
         std::nullopt},
        {"lzvn payload size beyond the input",
         "bvxn" + le32(3) + le32(100) +
             "\xe3"
             "abc" +
             kLzvnEnd + "bvx$",
         std::nullopt},
        {"lzvn raw size no payload can reach",
         lzvnBlock(1u << 30, "\xe3"
                             "abc" +
                                 kLzvnEnd) +
             "bvx$",
         std::nullopt},
    };
}

TEST(LzfseStream, HandMadeStreams) {
    for (const auto& c : streamCases()) {
        EXPECT_EQ(lzfseDecode(c.stream), c.expected) << c.name;
    }
}

// ---------------------------------------------------------------------------------------------
// LZFSE blocks with plain 16-bit tables. No encoder writes them any more, so this one is made by
// hand: literals "abc" (plus one group-padding literal), then one match of 20 bytes at distance
// 3, whose length needs three extra bits (100) in an otherwise empty match stream.

struct V1Block {
    std::uint32_t rawBytes = 23;
    std::uint32_t literalCount = 4;
    std::uint32_t matchCount = 1;
    std::int32_t literalBits = -7;
    std::array<std::uint16_t, 4> literalStates = {0, 256, 512, 0};
    std::int32_t lmdBits = -5;
    std::uint16_t lState = 0;
    std::uint16_t mState = 0;
    std::uint16_t dState = 0;
    std::string literalStream = std::string(8, '\0');
    std::string lmdStream = std::string(7, '\0') + "\x04";
    std::uint16_t aFreq = 256; // literals 'a' to 'd' get a quarter of the states each

    std::string encode() const {
        std::string h = "bvx1" + le32(rawBytes) +
                        le32(static_cast<std::uint32_t>(literalStream.size() + lmdStream.size())) +
                        le32(literalCount) + le32(matchCount) +
                        le32(static_cast<std::uint32_t>(literalStream.size())) +
                        le32(static_cast<std::uint32_t>(lmdStream.size())) +
                        le32(static_cast<std::uint32_t>(literalBits));
        for (auto s : literalStates) {
            h += le16(s);
        }
        h += le32(static_cast<std::uint32_t>(lmdBits)) + le16(lState) + le16(mState) + le16(dState);
        std::array<std::uint16_t, 20> l{};
        std::array<std::uint16_t, 20> m{};
        std::array<std::uint16_t, 64> d{};
        std::array<std::uint16_t, 256> lit{};
        l[3] = 64;  // every match has 3 literals
        m[16] = 64; // lengths 16..23 (three extra bits)
        d[3] = 256; // distance 3
        lit['a'] = aFreq;
        lit['b'] = lit['c'] = lit['d'] = 256;
        for (const std::span<const std::uint16_t> table :
             {std::span<const std::uint16_t>(l), std::span<const std::uint16_t>(m),
              std::span<const std::uint16_t>(d), std::span<const std::uint16_t>(lit)}) {
            for (const auto f : table) {
                h += le16(f);
            }
        }
        h += std::string(2, '\0'); // the header's padding to a multiple of four bytes
        return h + literalStream + lmdStream;
    }
};

TEST(LzfseV1Block, DecodesHandMadeBlock) {
    EXPECT_EQ(lzfseDecode(V1Block{}.encode() + "bvx$"), "abcabcabcabcabcabcabcab");
}

TEST(LzfseV1Block, RejectsBrokenHeaders) {
    struct Case {
        const char* name;
        std::function<void(V1Block&)> damage;
    };
    const std::vector<Case> cases = {
        {"literal frequencies short of the state count", [](V1Block& b) { b.aFreq = 255; }},
        {"literal frequencies beyond the state count", [](V1Block& b) { b.aFreq = 257; }},
        {"literal state out of range", [](V1Block& b) { b.literalStates[1] = 1024; }},
        {"match state out of range", [](V1Block& b) { b.mState = 64; }},
        {"distance state out of range", [](V1Block& b) { b.dState = 256; }},
        {"literal stream padding bits set", [](V1Block& b) { b.literalStream.back() = '\x80'; }},
        {"stream bit count out of range", [](V1Block& b) { b.lmdBits = -8; }},
        {"stream bit count positive", [](V1Block& b) { b.literalBits = 1; }},
        {"match stream shorter than a word", [](V1Block& b) { b.lmdStream = "\x04"; }},
        {"declared size larger than decoded", [](V1Block& b) { b.rawBytes = 24; }},
        {"declared size smaller than decoded", [](V1Block& b) { b.rawBytes = 22; }},
        {"more literals than the matches use",
         [](V1Block& b) {
             b.literalCount = 8;
             b.literalStream = std::string(8, '\0');
         }},
        {"second match needs literals the block lacks",
         [](V1Block& b) {
             b.matchCount = 2;
             b.rawBytes = 46;
         }},
        {"match stream with unread bits",
         [](V1Block& b) { b.lmdStream = std::string(6, '\0') + "\x01\x04"; }},
        {"final state not zero", [](V1Block& b) { b.literalStates[0] = 1; }},
    };
    for (const auto& c : cases) {
        V1Block block;
        c.damage(block);
        EXPECT_EQ(lzfseDecode(block.encode() + "bvx$"), std::nullopt) << c.name;
    }
}

// ---------------------------------------------------------------------------------------------
// LZFSE blocks with packed tables, damaged at known places of medium.json.lzfse (one block:
// 183-byte header, then literal and match payloads).

void setBits(std::string& s, std::size_t byteOffset, unsigned bit, unsigned width, std::uint64_t value) {
    std::uint64_t word = 0;
    for (std::size_t i = 8; i-- > 0;) {
        word = word << 8 | static_cast<unsigned char>(s[byteOffset + i]);
    }
    const std::uint64_t mask = ((std::uint64_t{1} << width) - 1) << bit;
    word = (word & ~mask) | ((value << bit) & mask);
    for (std::size_t i = 0; i < 8; ++i) {
        s[byteOffset + i] = static_cast<char>((word >> (8 * i)) & 0xff);
    }
}

TEST(LzfseV2Block, RejectsDamagedHeaderFields) {
    const std::string valid = readFixture("medium.json.lzfse");
    ASSERT_EQ(valid.size(), 15920u);
    ASSERT_TRUE(lzfseDecode(valid).has_value());
    struct Case {
        const char* name;
        std::size_t word; // offset of the 64-bit packed field
        unsigned bit;
        unsigned width;
        std::uint64_t value;
    };
    const std::vector<Case> cases = {
        {"declared size one larger", 4, 0, 32, 64505},
        {"declared size one smaller", 4, 0, 32, 64503},
        {"literal count beyond what the stream holds", 8, 0, 20, 2616},
        {"literal payload size changed", 8, 20, 20, 1714},
        {"match count one larger", 8, 40, 20, 5906},
        {"match count one smaller", 8, 40, 20, 5904},
        {"literal stream bit count", 8, 60, 3, 3},
        {"reserved top bit of the first field", 8, 63, 1, 1},
        {"first literal state", 16, 0, 10, 1},
        {"match payload size beyond the input", 16, 40, 20, 14025},
        {"match stream bit count", 16, 60, 3, 1},
        {"header size one larger", 24, 0, 32, 184},
        {"header size one smaller", 24, 0, 32, 182},
        {"header size beyond the input", 24, 0, 32, 0x7fffffff},
        {"length state out of range", 24, 32, 10, 64},
        {"distance state out of range", 24, 52, 10, 256},
        {"reserved top bits of the last field", 24, 62, 2, 1},
    };
    for (const auto& c : cases) {
        std::string damaged = valid;
        setBits(damaged, c.word, c.bit, c.width, c.value);
        ASSERT_NE(damaged, valid) << c.name;
        EXPECT_EQ(lzfseDecode(damaged), std::nullopt) << c.name;
    }
}

TEST(LzfseV2Block, RejectsChangedFrequencyTables) {
    // Every single-bit change inside the packed tables changes a count (or the code lengths
    // after it), so the counts no longer fill their state ranges or the header's length.
    const std::string valid = readFixture("medium.json.lzfse");
    ASSERT_EQ(valid.size(), 15920u);
    for (std::size_t offset = 32; offset < 183; ++offset) {
        for (int bit = 0; bit < 8; ++bit) {
            std::string damaged = valid;
            damaged[offset] = static_cast<char>(damaged[offset] ^ (1 << bit));
            EXPECT_EQ(lzfseDecode(damaged), std::nullopt) << "offset " << offset << " bit " << bit;
        }
    }
}

// Blocks share one match window: the second block of large.json.lzfse copies from the first.
TEST(LzfseV2Block, MatchesReachIntoEarlierBlocks) {
    const std::string large = readFixture("large.json.lzfse");
    const std::string original = readFixture("large.json");
    ASSERT_EQ(large.size(), 344012u);
    constexpr std::size_t kSecondBlock = 25574;
    constexpr std::size_t kThirdBlock = 49278;
    constexpr std::size_t kFirstBlockOutput = 107937;
    constexpr std::size_t kSecondBlockOutput = 108082;
    const std::string secondBlock = large.substr(kSecondBlock, kThirdBlock - kSecondBlock);

    EXPECT_EQ(lzfseDecode(secondBlock + "bvx$"), std::nullopt);

    const std::string history = original.substr(0, kFirstBlockOutput);
    const auto decoded = lzfseDecode(rawBlock(history) + secondBlock + "bvx$");
    ASSERT_TRUE(decoded.has_value());
    EXPECT_TRUE(*decoded == original.substr(0, kFirstBlockOutput + kSecondBlockOutput));
}

// ---------------------------------------------------------------------------------------------
// The output cap.

TEST(LzfseOutputCap, RejectsStreamsThatDecodeBeyondTheCap) {
    struct Case {
        const char* fixture;
        std::size_t originalBytes;
    };
    for (const Case c :
         {Case{"tiny", 39}, Case{"small", 2087}, Case{"repetitive", 311614}, Case{"large", 1573096}}) {
        const std::string compressed = readFixture(std::string(c.fixture) + ".json.lzfse");
        const auto exact = lzfseDecode(compressed, c.originalBytes);
        ASSERT_TRUE(exact.has_value()) << c.fixture;
        EXPECT_EQ(exact->size(), c.originalBytes) << c.fixture;
        EXPECT_EQ(lzfseDecode(compressed, c.originalBytes - 1), std::nullopt) << c.fixture;
    }
    EXPECT_EQ(lzfseDecode("bvx$", 0), std::string());
    EXPECT_EQ(lzfseDecode(rawBlock("a") + "bvx$", 0), std::nullopt);
    // The cap counts the whole stream, not each block.
    EXPECT_EQ(lzfseDecode(rawBlock("abc") + rawBlock("def") + "bvx$", 5), std::nullopt);
}

// ---------------------------------------------------------------------------------------------
// Damaged input of every kind must come back (nullopt or output within the cap) without touching
// memory it does not own; the sanitizer build runs this.

constexpr std::size_t kMutationCap = 4u << 20;

void expectContained(const std::string& stream, const std::string& what) {
    const auto decoded = lzfseDecode(stream, kMutationCap);
    if (decoded) {
        EXPECT_LE(decoded->size(), kMutationCap) << what;
    }
}

class LzfseMutation : public ::testing::TestWithParam<std::pair<std::string, int>> {};

TEST_P(LzfseMutation, DamagedStreamsComeBack) {
    const auto& [name, rounds] = GetParam();
    const std::string valid = readFixture(name + ".json.lzfse");
    ASSERT_FALSE(valid.empty());
    std::mt19937 random(0x5eed0000u + static_cast<unsigned>(valid.size()));
    const auto below = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };

    for (int i = 0; i < rounds; ++i) {
        std::string flipped = valid;
        const std::size_t at = below(valid.size());
        flipped[at] = static_cast<char>(static_cast<unsigned char>(flipped[at]) ^ (1 + below(255)));
        expectContained(flipped, "flip at " + std::to_string(at));

        std::string overwritten = valid;
        const std::size_t from = below(valid.size());
        for (std::size_t j = from; j < std::min(valid.size(), from + 1 + below(8)); ++j) {
            overwritten[j] = static_cast<char>(random());
        }
        expectContained(overwritten, "overwrite at " + std::to_string(from));

        std::string inserted = valid;
        const std::size_t where = below(valid.size() + 1);
        inserted.insert(where, 1, static_cast<char>(random()));
        expectContained(inserted, "insert at " + std::to_string(where));

        const std::size_t cut = below(valid.size());
        EXPECT_EQ(lzfseDecode(valid.substr(0, cut), kMutationCap), std::nullopt) << "cut at " << cut;
    }
}

INSTANTIATE_TEST_SUITE_P(LzfseFixtures, LzfseMutation,
                         ::testing::Values(std::pair<std::string, int>{"tiny", 300},
                                           std::pair<std::string, int>{"small", 1500},
                                           std::pair<std::string, int>{"medium", 1500},
                                           std::pair<std::string, int>{"repetitive", 1500},
                                           std::pair<std::string, int>{"large", 60}),
                         [](const auto& info) { return info.param.first; });

TEST(LzfseMutation, EveryTruncationIsRejected) {
    for (const char* name : {"tiny", "small", "medium"}) {
        const std::string valid = readFixture(std::string(name) + ".json.lzfse");
        ASSERT_FALSE(valid.empty());
        for (std::size_t cut = 0; cut < valid.size(); ++cut) {
            EXPECT_EQ(lzfseDecode(valid.substr(0, cut), kMutationCap), std::nullopt)
                << name << " cut at " << cut;
        }
    }
}

// Every single-bit flip across a window of payload: LZVN opcodes in small, FSE literals in medium.
TEST(LzfseMutation, EveryBitFlipInAPayloadWindowComesBack) {
    for (const char* name : {"small", "medium"}) {
        const std::string valid = readFixture(std::string(name) + ".json.lzfse");
        ASSERT_GT(valid.size(), 600u);
        for (std::size_t offset = 500; offset < 564; ++offset) {
            for (int bit = 0; bit < 8; ++bit) {
                std::string damaged = valid;
                damaged[offset] = static_cast<char>(damaged[offset] ^ (1 << bit));
                expectContained(damaged, std::string(name) + " offset " + std::to_string(offset));
            }
        }
    }
}

} // namespace
} // namespace zelk::platform
