#include "ZelkPlatform/Text/AsciiText.hpp"

#include <gtest/gtest.h>

namespace zelk::ascii {
namespace {

TEST(AsciiText, EqualsIgnoringCaseFoldsOnlyTheAsciiLetters) {
    struct Row {
        std::string_view a;
        std::string_view b;
        bool equal;
    };
    const Row rows[] = {
        {"Content-Type", "content-type", true},
        {"EXPECT", "expect", true},
        {"", "", true},
        {"system", "System", true},
        {"abc", "abcd", false},   // a prefix is not equal
        {"abcd", "abc", false},
        {"a-b", "a_b", false},    // only letters fold: '-' and '_' stay apart
        {"@", "`", false},        // the bytes just before 'A' and 'a'
        {"[", "{", false},        // and just after 'Z' and 'z'
        {"\xc3\x87", "\xc3\xa7", false}, // "Ç" and "ç": letters outside ASCII keep their case
        {"tr-\xc3\x87", "TR-\xc3\x87", true},
        {std::string_view("a\0b", 3), std::string_view("A\0B", 3), true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.a) + " / " + std::string(row.b));
        EXPECT_EQ(equalsIgnoringCase(row.a, row.b), row.equal);
        EXPECT_EQ(equalsIgnoringCase(row.b, row.a), row.equal);
    }
}

TEST(AsciiText, LowercasedLeavesEveryOtherByteAsItIs) {
    struct Row {
        std::string_view text;
        std::string_view lowered;
    };
    const Row rows[] = {
        {"", ""},
        {"EN-us", "en-us"},
        {"AZaz09@[`{", "azaz09@[`{"},
        {"\xc4\xb0STANBUL", "\xc4\xb0stanbul"}, // "İ" is two bytes outside ASCII and stays
        {"\xff\x80Q", "\xff\x80q"},              // bytes that are no UTF-8 pass through
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.text));
        EXPECT_EQ(lowercased(row.text), row.lowered);
    }
}

TEST(AsciiText, HexDigitValueOfEveryByte) {
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        std::optional<int> expected;
        if (byte >= '0' && byte <= '9') {
            expected = byte - '0';
        } else if (byte >= 'a' && byte <= 'f') {
            expected = byte - 'a' + 10;
        } else if (byte >= 'A' && byte <= 'F') {
            expected = byte - 'A' + 10;
        }
        EXPECT_EQ(hexDigitValue(c), expected) << "byte " << byte;
    }
    struct Row {
        char digit;
        std::optional<int> value;
    };
    const Row rows[] = {{'0', 0}, {'9', 9}, {'a', 10}, {'F', 15}, {'g', std::nullopt},
                        {'G', std::nullopt}, {'/', std::nullopt}, {':', std::nullopt}, {'@', std::nullopt},
                        {'`', std::nullopt}};
    for (const auto& row : rows) {
        EXPECT_EQ(hexDigitValue(row.digit), row.value) << row.digit;
    }
}

} // namespace
} // namespace zelk::ascii
