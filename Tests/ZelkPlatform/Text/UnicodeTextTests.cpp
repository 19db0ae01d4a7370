#include "ZelkPlatform/Text/UnicodeText.hpp"

#include <unicode/locid.h>

#include <gtest/gtest.h>

#include "Support/TempHome.hpp"

namespace zelk::unicode {
namespace {

using Strings = std::vector<std::string>;

TEST(Graphemes, SplitsWhatAUserSeesAsCharacters) {
    struct Case {
        std::string text;
        Strings expected;
    };
    const Case cases[] = {
        {"", {}},
        {"abc", {"a", "b", "c"}},
        {"a\r\nb", {"a", "\r\n", "b"}},
        {"e\xCC\x81x", {"e\xCC\x81", "x"}},                                  // e + combining acute
        {"ab\r\ne\xCC\x81\r\n", {"a", "b", "\r\n", "e\xCC\x81", "\r\n"}},
        {"\xF0\x9F\x87\xB9\xF0\x9F\x87\xB7\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA", // two flags
         {"\xF0\x9F\x87\xB9\xF0\x9F\x87\xB7", "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA"}},
        {"\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7!", // family ZWJ sequence
         {"\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7", "!"}},
        {"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", {"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"}}, // thumbs up + skin tone
        {"a\xFF"
         "b",
         {"a", "\xEF\xBF\xBD", "b"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(graphemes(c.text), c.expected) << c.text;
        EXPECT_EQ(graphemeCount(c.text), c.expected.size()) << c.text;
        // Every prefix is the clusters it keeps, and says whether any were left off.
        std::string kept;
        for (std::size_t count = 0; count <= c.expected.size() + 1; ++count) {
            const GraphemePrefix prefix = leadingGraphemes(c.text, count);
            EXPECT_EQ(prefix.text, kept) << c.text << " " << count;
            EXPECT_EQ(prefix.cut, count < c.expected.size()) << c.text << " " << count;
            if (count < c.expected.size()) {
                kept += c.expected[count];
            }
        }
    }
}

TEST(Trimming, RemovesUnicodeWhiteSpaceAtBothEnds) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"  hello \t\n", "hello"},
        {"\xC2\xA0"
         "a b\xE2\x80\xA8",
         "a b"},                                        // U+00A0, U+2028
        {"\xE3\x80\x80\xE3\x80\x80x\xE3\x80\x80", "x"}, // U+3000
        {"\xC2\x85x\xE2\x80\xA9", "x"},                 // U+0085, U+2029
        {" \t\r\n\v\f", ""},
        {"", ""},
        {"x\xE2\x80\x8B", "x\xE2\x80\x8B"}, // U+200B is not white space
        {" \xFF ", "\xFF"},                 // ill-formed bytes are kept, not trimmed
        {" \x80\x80", "\x80\x80"},
        {"\xC3\xA9 ", "\xC3\xA9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(trimWhitespaceAndNewlines(c.text), c.expected) << c.text;
    }
}

TEST(Trimming, TrimmedNonBlankTellsABlankValueFromAGivenOne) {
    struct Case {
        std::optional<std::string> text;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt},
        {"", std::nullopt},
        {" \t\r\n", std::nullopt},
        {"\xC2\xA0\xE2\x80\xA8\xE3\x80\x80", std::nullopt}, // only Unicode white space
        {"  Safari \n", "Safari"},
        {"a b", "a b"},                                          // inner space stays
        {"\xE2\x80\x8B", "\xE2\x80\x8B"},                     // U+200B is not white space
        {" 0 ", "0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(trimmedNonBlank(c.text), c.expected) << c.text.value_or("(none)");
    }
}

TEST(CaseMapping, IsLocaleIndependentAndFull) {
    // Even with a Turkish process and ICU default, "I" lowers to "i".
    zelk::testing::ScopedEnv lang("LANG", "tr_TR.UTF-8");
    const icu::Locale previous = icu::Locale::getDefault();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("tr", "TR"), status);
    EXPECT_EQ(lowercased("I"), "i");
    EXPECT_EQ(lowercased("IŞIK"), "işik");
    EXPECT_EQ(uppercased("i"), "I");
    EXPECT_EQ(uppercased("stra\xC3\x9F"
                         "e"),
              "STRASSE");
    EXPECT_EQ(lowercased("\xC4\xB0"), "i\xCC\x87");                                // İ -> i + combining dot
    EXPECT_EQ(lowercased("\xCE\xA3\xCE\x9F\xCE\xA3"), "\xCF\x83\xCE\xBF\xCF\x82"); // final sigma
    icu::Locale::setDefault(previous, status);
}

TEST(Folding, RemovesCaseAndMarks) {
    struct Case {
        std::string text;
        bool caseInsensitive;
        bool diacriticInsensitive;
        std::string expected;
    };
    const Case cases[] = {
        {"Caf\xC3\xA9", true, true, "cafe"},
        {"CAF\xC3\x89", true, false, "caf\xC3\xA9"},
        {"Caf\xC3\xA9", false, true, "Cafe"},
        {"Cafe\xCC\x81", false, false, "Caf\xC3\xA9"}, // result is NFC
        {"Stra\xC3\x9F"
         "e",
         true, false, "strasse"},
        {"\xC4\xB0stanbul", true, true, "istanbul"},
        {"ABC", true, true, "abc"},
        {"ABC", false, false, "ABC"},
        {"\xC3\x85ngstr\xC3\xB6m", true, true, "angstrom"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fold(c.text, c.caseInsensitive, c.diacriticInsensitive), c.expected) << c.text;
    }
    EXPECT_TRUE(containsFolded("Cr\xC3\xA8me Br\xC3\xBBl\xC3\xA9"
                               "e",
                               "BRULEE"));
    EXPECT_FALSE(containsFolded("Cr\xC3\xA8me", "brulee"));
}

TEST(Normalization, CanonicalEquivalence) {
    EXPECT_EQ(nfd("\xC3\xA9"), "e\xCC\x81");
    EXPECT_EQ(nfc("e\xCC\x81"), "\xC3\xA9");
    EXPECT_TRUE(canonicallyEquivalent("\xC3\xA9", "e\xCC\x81"));
    EXPECT_TRUE(canonicallyEquivalent("\xE1\xBB\x87", "e\xCC\xA3\xCC\x82")); // ệ, marks reordered
    EXPECT_FALSE(canonicallyEquivalent("e", "\xC3\xA9"));
    EXPECT_FALSE(canonicallyEquivalent("\xEF\xAC\x81", "fi")); // compatibility only
}

TEST(Utf8Repair, ReplacesEachMaximalIllFormedSubsequence) {
    const std::string r = "\xEF\xBF\xBD";
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"abc", "abc"},
        {"a\xC3", "a" + r},
        {"\xF0\x9F\x98", r},         // truncated four-byte sequence: one replacement
        {"\xE0\x80\x80", r + r + r}, // overlong
        {"\xED\xA0\x80", r + r + r}, // surrogate
        {"\xC0\xAF", r + r},
        {"\xF4\x90\x80\x80", r + r + r + r},
        {"\xE2\x82"
         "a",
         r + "a"},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(repairUtf8(c.text), c.expected);
        EXPECT_EQ(isValidUtf8(c.text), c.text == c.expected);
    }
}

TEST(CodePoints, RoundTripAndReplaceInvalidScalars) {
    const std::string text = "a\xC3\xA9\xF0\x9F\x98\x80";
    EXPECT_EQ(codePoints(text), (std::u32string{U'a', U'\u00E9', U'\U0001F600'}));
    EXPECT_EQ(fromCodePoints(codePoints(text)), text);
    EXPECT_EQ(fromCodePoints(std::u32string{0xD800, 0x110000}), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(CharacterProperties, FollowUnicodeCategories) {
    EXPECT_TRUE(isWhitespace(U'\u3000'));
    EXPECT_FALSE(isWhitespace(U'\u200B'));
    EXPECT_TRUE(isLetter(U'\u015F'));
    EXPECT_FALSE(isLetter(U'1'));
    EXPECT_TRUE(isDigit(U'\u0663')); // Arabic-Indic three
    EXPECT_FALSE(isDigit(U'\u00BD'));
    EXPECT_TRUE(isAlphanumeric(U'\u0301'));
    EXPECT_TRUE(isAlphanumeric(U'\u00BD'));
    EXPECT_FALSE(isAlphanumeric(U'-'));
    EXPECT_TRUE(isUppercase(U'\u0130'));
    EXPECT_FALSE(isUppercase(U'a'));
    EXPECT_TRUE(isPunctuation(U'\u00BF'));
    EXPECT_FALSE(isPunctuation(U'+'));
}

TEST(LocalizedCompare, IgnoresCaseButNotAccents) {
    EXPECT_EQ(localizedCaseInsensitiveCompare("abc", "ABC", "en"), 0);
    EXPECT_LT(localizedCaseInsensitiveCompare("apple", "Banana", "en"), 0);
    EXPECT_GT(localizedCaseInsensitiveCompare("Zebra", "apple", "en"), 0);
    EXPECT_NE(localizedCaseInsensitiveCompare("\xC3\xA9", "e", "en"), 0);
    // In Turkish, dotless ı is the lower case of I, and i is a different letter.
    EXPECT_EQ(localizedCaseInsensitiveCompare("\xC4\xB1", "I", "tr"), 0);
    EXPECT_NE(localizedCaseInsensitiveCompare("i", "I", "tr"), 0);
    EXPECT_EQ(localizedCaseInsensitiveCompare("i", "I", "en"), 0);
}

TEST(LocalizedCompare, DefaultsToTheProcessLocale) {
    {
        zelk::testing::ScopedEnv all("LC_ALL", "tr_TR.UTF-8");
        EXPECT_EQ(localizedCaseInsensitiveCompare("\xC4\xB1", "I"), 0);
    }
    zelk::testing::ScopedEnv all("LC_ALL", "C");
    EXPECT_NE(localizedCaseInsensitiveCompare("\xC4\xB1", "I"), 0);
    EXPECT_EQ(localizedCaseInsensitiveCompare("Zelkora", "zelkora"), 0);
}

} // namespace
} // namespace zelk::unicode
