#include "ZelkPlatform/Crypto/Crypto.hpp"

#include <algorithm>
#include <limits>
#include <set>

#include <gtest/gtest.h>

#include "Support/TempHome.hpp"

namespace zelk::crypto {
namespace {

TEST(Digests, MatchKnownVectors) {
    struct Case {
        std::string input;
        std::string sha256, sha512, md5;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855",
         "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318d2877eec2f63b"
         "931bd47417a81a538327af927da3e",
         "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad",
         "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454"
         "d4423643ce80e2a9ac94fa54ca49f",
         "900150983cd24fb0d6963f7d28e17f72"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sha256Hex(c.input), c.sha256);
        EXPECT_EQ(sha512Hex(c.input), c.sha512);
        EXPECT_EQ(md5Hex(c.input), c.md5);
    }
}

TEST(Digests, FileDigestStreamsTheWholeFile) {
    zelk::testing::TempHome home;
    const std::string big(300000, 'q');
    const auto path = zelk::testing::writeTextFile(home.path() / "big.bin", big);
    EXPECT_EQ(sha256HexOfFile(path.string()), sha256Hex(big));
    EXPECT_EQ(sha256HexOfFile((home.path() / "missing").string()), std::nullopt);
}

TEST(SecureRandom, GivesFreshBytesAndUnbiasedRanges) {
    auto a = secureRandomBytes(32);
    auto b = secureRandomBytes(32);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->size(), 32u);
    EXPECT_NE(*a, *b);
    EXPECT_EQ(secureRandomBytes(0).value().size(), 0u);

    EXPECT_FALSE(secureRandomBelow(0));
    EXPECT_EQ(secureRandomBelow(1), 0u);
    std::set<std::uint64_t> seen;
    for (int i = 0; i < 2000; ++i) {
        const auto value = secureRandomBelow(10);
        ASSERT_TRUE(value);
        ASSERT_LT(*value, 10u);
        seen.insert(*value);
    }
    EXPECT_EQ(seen.size(), 10u);
}

// Large requests come back from the kernel in parts: every part must be filled, the last too.
TEST(SecureRandom, LargeRequestsAreFilledToTheEnd) {
    for (const std::size_t count : {std::size_t{257}, std::size_t{4096} + 3, std::size_t{1} << 20}) {
        const auto bytes = secureRandomBytes(count);
        ASSERT_TRUE(bytes) << count;
        ASSERT_EQ(bytes->size(), count);
        // 64 zero bytes in a row from a sound source are beyond chance; an unfilled tail is not.
        const std::size_t tail = 64;
        const bool tailAllZero = std::all_of(bytes->end() - static_cast<std::ptrdiff_t>(tail), bytes->end(),
                                             [](std::uint8_t b) { return b == 0; });
        EXPECT_FALSE(tailAllZero) << count;
    }
}

TEST(SecureRandom, CountBeyondOneRequestIsRefusedNotThrown) {
    EXPECT_EQ(secureRandomBytes(std::numeric_limits<std::size_t>::max()), std::nullopt);
}

TEST(Uuid, RandomHasVersionFourAndCanonicalText) {
    const auto uuid = Uuid::random();
    ASSERT_TRUE(uuid);
    const std::string text = uuid->string();
    ASSERT_EQ(text.size(), 36u);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            EXPECT_EQ(text[i], '-');
        } else {
            EXPECT_TRUE((text[i] >= '0' && text[i] <= '9') || (text[i] >= 'A' && text[i] <= 'F')) << text;
        }
    }
    EXPECT_EQ(text[14], '4');
    EXPECT_NE(std::string("89AB").find(text[19]), std::string::npos) << text;
    EXPECT_EQ(Uuid::parse(text), uuid);
    EXPECT_NE(Uuid::random(), uuid);
}

TEST(Uuid, ParsesEitherCaseAndRejectsMalformedText) {
    const auto upper = Uuid::parse("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    ASSERT_TRUE(upper);
    EXPECT_EQ(Uuid::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f"), upper);
    EXPECT_EQ(upper->bytes[0], 0xE6);
    EXPECT_EQ(upper->bytes[15], 0x5F);
    for (const char* bad : {"", "E621E1F8C36C495A93FC0C247A3E6E5F", "E621E1F8-C36C-495A-93FC-0C247A3E6E5",
                            "E621E1F8-C36C-495A-93FC-0C247A3E6E5FF", "G621E1F8-C36C-495A-93FC-0C247A3E6E5F",
                            "E621E1F8_C36C-495A-93FC-0C247A3E6E5F", "E621E1F-8C36C-495A-93FC-0C247A3E6E5F"}) {
        EXPECT_FALSE(Uuid::parse(bad)) << bad;
    }
}

TEST(Base64, EncodesRfcVectorsAndRoundTripsAllBytes) {
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xFF\xFE", "//4="},
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(base64Encode(plain), encoded);
        EXPECT_EQ(base64Decode(encoded), plain);
    }
    std::string all;
    for (int i = 0; i < 256; ++i) {
        all.push_back(static_cast<char>(i));
    }
    EXPECT_EQ(base64Decode(base64Encode(all)), all);
}

TEST(Base64, RejectsMalformedText) {
    for (const char* bad : {"Zg=", "Z===", "Zm9v!A==", "=Zg=", "Zg==Zg==", "Zm9", "Zm 9v", "Zm9v\n"}) {
        EXPECT_FALSE(base64Decode(bad)) << bad;
    }
}

TEST(Hex, EncodesEveryByteInBothCasesAndDecodesPairs) {
    std::string all;
    for (int i = 0; i < 256; ++i) {
        all.push_back(static_cast<char>(i));
    }
    const std::string lower = hexLower(all);
    const std::string upper = hexUpper(all);
    ASSERT_EQ(lower.size(), 512u);
    EXPECT_EQ(lower.substr(0, 6), "000102");
    EXPECT_EQ(lower.substr(506), "fdfeff");
    EXPECT_EQ(upper.substr(506), "FDFEFF");
    EXPECT_EQ(hexLower(reinterpret_cast<const std::uint8_t*>(all.data()), all.size()), lower);
    for (std::size_t i = 0; i < 256; ++i) {
        EXPECT_EQ(hexByte(lower[2 * i], lower[2 * i + 1]), static_cast<std::uint8_t>(i));
        EXPECT_EQ(hexByte(upper[2 * i], upper[2 * i + 1]), static_cast<std::uint8_t>(i));
    }
    for (const auto& [high, low] : {std::pair{'g', '0'}, {'0', 'G'}, {' ', '1'}, {'/', '0'}, {':', '0'}}) {
        EXPECT_FALSE(hexByte(high, low)) << high << low;
    }
}

TEST(PercentEncoding, KeepsOnlyWhatThePredicateAllowsAndWritesUpperCaseDigits) {
    const auto alnum = [](unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
    EXPECT_EQ(percentEncoded("a b/\xC3\xA9%", alnum), "a%20b%2F%C3%A9%25");
    EXPECT_EQ(percentEncoded("", alnum), "");
    EXPECT_EQ(percentEncoded(std::string_view("\0z", 2), alnum), "%00z");
}

} // namespace
} // namespace zelk::crypto
