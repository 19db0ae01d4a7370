#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ZelkoraCore/Calculator/CalculatorTestSupport.hpp"
#include "ZelkPlatform/Text/UnicodeText.hpp"
#include "ZelkoraCore/QuickTools/DeveloperQuickToolsEngine.hpp"

namespace zelkora {
namespace {

using testing::AnswerRow;
using testing::describe;
using testing::none;

constexpr auto tool = CalculationKind::developerTool;

const zelk::Date fixedNow = testing::utc(2026, 12, 20, 14, 35, 24);

std::string fixedUuid() {
    return "0f8e2c4a-1b3d-4e5f-8a9b-0c1d2e3f4a5b";
}

TEST(DeveloperQuickTools, AnswersEveryCommandByTheTable) {
    const std::vector<AnswerRow> rows{
        {"UUID", fixedUuid(), fixedUuid(), tool, "UUID v4 (RFC 4122)"},
        {"uuid4", fixedUuid(), fixedUuid(), tool, "UUID v4 (RFC 4122)"},
        {"epoch", "1797777324", "1797777324", tool, "Unix Epoch (s) · 2026-12-20T14:35:24Z"},
        {"iso", "2026-12-20T14:35:24Z", "2026-12-20T14:35:24Z", tool, "ISO-8601 UTC · epoch 1797777324"},
        {"b64 hello", "aGVsbG8=", "aGVsbG8=", tool, "Base64 Encode (5 B → 8 chars)"},
        {"base64 héllo wörld", "aMOpbGxvIHfDtnJsZA==", "aMOpbGxvIHfDtnJsZA==", tool,
         "Base64 Encode (13 B → 20 chars)"},
        {"unb64 aGVsbG8", "hello", "hello", tool, "Base64 Decode (5 bytes UTF-8)"},
        {"b64d aGVsbG8=", "hello", "hello", tool, "Base64 Decode (5 bytes UTF-8)"},
        {"base64decode Pz8-", "\?\?>", "\?\?>", tool, "Base64 Decode (3 bytes UTF-8)"},
        {"sha256 hello", "2cf24dba5fb0a30e26e83b2ac5b9e29e1b161e5c1fa7425e73043362938b9824",
         "2cf24dba5fb0a30e26e83b2ac5b9e29e1b161e5c1fa7425e73043362938b9824", tool,
         "SHA-256 Digest (64 hex chars)"},
        {"sha512 hello",
         "9b71d224bd62f3785d96d46ad3ea3d73319bfbc2890caadae2dff72519673ca72323c3d99ba5c11d7c7acc6e14b8c5da0c4"
         "663475c2e5c3adef46f73bcdec043",
         "9b71d224bd62f3785d96d46ad3ea3d73319bfbc2890caadae2dff72519673ca72323c3d99ba5c11d7c7acc6e14b8c5da0c4"
         "663475c2e5c3adef46f73bcdec043",
         tool, "SHA-512 Digest (128 hex chars)"},
        {"MD5 hello", "5d41402abc4b2a76b9719d911017c592", "5d41402abc4b2a76b9719d911017c592", tool,
         "MD5 Checksum (32 hex chars)"},
        {"url a b&c", "a%20b%26c", "a%20b%26c", tool, "URL Percent-Encode"},
        {"urlencode ç/~-._", "%C3%A7%2F~-._", "%C3%A7%2F~-._", tool, "URL Percent-Encode"},
        {"unurl a+b%20c", "a b c", "a b c", tool, "URL Percent-Decode"},
        {"urldecode %C3%A7", "ç", "ç", tool, "URL Percent-Decode"},
        {"color abc", "rgb(170, 187, 204) · hsl(210°, 25%, 73%)", "rgb(170, 187, 204)", tool,
         "#AABBCC · Color(red: 0.667, green: 0.733, blue: 0.800)"},
        {"color #ABC", "rgb(170, 187, 204) · hsl(210°, 25%, 73%)", "rgb(170, 187, 204)", tool,
         "#AABBCC · Color(red: 0.667, green: 0.733, blue: 0.800)"},
        {"hex 0xaabbcc", "rgb(170, 187, 204) · hsl(210°, 25%, 73%)", "rgb(170, 187, 204)", tool,
         "#AABBCC · Color(red: 0.667, green: 0.733, blue: 0.800)"},
        {"color #7C3AED", "rgb(124, 58, 237) · hsl(262°, 83%, 58%)", "rgb(124, 58, 237)", tool,
         "#7C3AED · Color(red: 0.486, green: 0.227, blue: 0.929)"},
        {"color #808080", "rgb(128, 128, 128) · hsl(0°, 0%, 50%)", "rgb(128, 128, 128)", tool,
         "#808080 · Color(red: 0.502, green: 0.502, blue: 0.502)"},
        {"color 00ff00", "rgb(0, 255, 0) · hsl(120°, 100%, 50%)", "rgb(0, 255, 0)", tool,
         "#00FF00 · Color(red: 0.000, green: 1.000, blue: 0.000)"},
        {"slug İstanbul Çarşı!", "istanbul-carsi", "istanbul-carsi", tool, "URL Slug"},
        {"slug  --Héllo,   Wörld-- ", "hello-world", "hello-world", tool, "URL Slug"},
        {"len héllo wörld", "11 chars · 2 words · 13 bytes", "11", tool, "Text Length & UTF-8 Byte Counter"},
        {"count 👍🏽 ok", "4 chars · 2 words · 11 bytes", "4", tool, "Text Length & UTF-8 Byte Counter"},
        {"json 42", "42", "42", tool, "Valid JSON (2 B minified)"},
        {"json {\"b\": 1, \"a\": [1, 2]}", "{\"a\":[1,2],\"b\":1}", "{\"a\":[1,2],\"b\":1}", tool,
         "Valid JSON (17 B minified)"},
        {"json {\"u\": \"a/b\"}", "{\"u\":\"a\\/b\"}", "{\"u\":\"a\\/b\"}", tool,
         "Valid JSON (12 B minified)"},
        none("uuid now"),
        none("epoch 5"),
        none("iso x"),
        none("b64"),
        none("unb64 /w=="), // the byte 0xFF is no UTF-8
        none("unurl %zz"),
        none("unurl 100%"),
        none("unurl %ff"),
        none("color 12345"),
        none("color #12345g"),
        none("slug !!!"),
        none("json nope"),
        none("json 1e400"),
        none("json {\"a\":}"),
        none("json " + std::string(100000, '[') + std::string(100000, ']')),
        none("pass 7"),
        none("pass 65"),
        none("pass abc"),
        none("pass 12.5"),
        none("hello world"),
        none("sha256"),
    };
    const UuidProvider provider = fixedUuid;
    for (const AnswerRow& row : rows) {
        const auto result = DeveloperQuickToolsEngine::evaluate(row.query, fixedNow, provider);
        EXPECT_EQ(describe(result), describe(row, zelk::unicode::trimWhitespaceAndNewlines(row.query)))
            << "query: " << row.query;
    }
}

TEST(DeveloperQuickTools, ArgumentKeepsItsCaseAndInnerLineBreaks) {
    const auto result = DeveloperQuickToolsEngine::evaluate("B64 \t Hi\nThere \t", fixedNow);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->expression, "B64 \t Hi\nThere");
    EXPECT_EQ(result->formattedAnswer, "SGkKVGhlcmU=");
}

TEST(DeveloperQuickTools, DefaultUuidsAreFreshLowerCaseVersionFour) {
    const auto first = DeveloperQuickToolsEngine::evaluate("uuid", fixedNow);
    const auto second = DeveloperQuickToolsEngine::evaluate("UUID", fixedNow);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->formattedAnswer, second->formattedAnswer);
    const std::string& text = first->formattedAnswer;
    ASSERT_EQ(text.size(), 36u);
    EXPECT_EQ(text[14], '4');
    EXPECT_NE(std::string("89ab").find(text[19]), std::string::npos);
    EXPECT_EQ(text.find_first_not_of("0123456789abcdef-"), std::string::npos);
}

bool hasEveryPool(const std::string& password) {
    const auto has = [&](std::string_view pool) { return password.find_first_of(pool) != std::string::npos; };
    return has("ABCDEFGHJKLMNPQRSTUVWXYZ") && has("abcdefghijkmnopqrstuvwxyz") && has("23456789") &&
           has("!@#$%^&*-_=+");
}

TEST(DeveloperQuickTools, PasswordsHoldEveryPoolAndOnlyPoolCharacters) {
    const std::string alphabet = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789!@#$%^&*-_=+";
    for (const auto& [query, length] : std::vector<std::pair<std::string, std::size_t>>{
             {"pass", 20}, {"pw", 20}, {"password 8", 8}, {"pass 64", 64}, {"pass +12", 12}}) {
        const auto result = DeveloperQuickToolsEngine::evaluate(query, fixedNow);
        ASSERT_TRUE(result.has_value()) << query;
        EXPECT_EQ(result->formattedAnswer.size(), length) << query;
        EXPECT_EQ(result->detail,
                  "CSPRNG Password (" + std::to_string(length) + " chars · SecRandomCopyBytes)");
        EXPECT_EQ(result->formattedAnswer.find_first_not_of(alphabet), std::string::npos) << query;
        EXPECT_TRUE(hasEveryPool(result->formattedAnswer)) << result->formattedAnswer;
    }
    // Eight characters leave four free places: the four pools must still all be there, every time.
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const auto password = DeveloperQuickToolsEngine::generateSecurePassword(8);
        ASSERT_TRUE(password.has_value());
        EXPECT_TRUE(hasEveryPool(*password)) << *password;
        seen.insert(*password);
    }
    EXPECT_GT(seen.size(), 190u);
    // Every character of the joined pools is reachable, the last ones of each pool included.
    std::set<char> used;
    for (int i = 0; i < 300; ++i) {
        const auto password = DeveloperQuickToolsEngine::generateSecurePassword(64);
        ASSERT_TRUE(password.has_value());
        used.insert(password->begin(), password->end());
    }
    EXPECT_EQ(used.size(), alphabet.size());
    EXPECT_EQ(DeveloperQuickToolsEngine::generateSecurePassword(3)->size(), 8u);
    EXPECT_EQ(DeveloperQuickToolsEngine::generateSecurePassword(1000)->size(), 64u);
}

TEST(DeveloperQuickTools, HelpTableListsTheNineCommands) {
    const auto commands = DeveloperQuickToolsEngine::availableCommands();
    ASSERT_EQ(commands.size(), 9u);
    EXPECT_EQ(commands.front().syntax, "uuid");
    EXPECT_EQ(commands.back().syntax, "json <raw>");
    EXPECT_EQ(commands[4].descriptionTR, "Hex rengi RGB, HSL ve SwiftUI Color'a çevir");
}

TEST(DeveloperQuickTools, SlugifyFoldsAndCollapses) {
    EXPECT_EQ(DeveloperQuickToolsEngine::slugify("Ğüşöç ĞÜŞÖÇ ıİ"), "gusoc-gusoc-ii");
    EXPECT_EQ(DeveloperQuickToolsEngine::slugify("Crème Brûlée 2025"), "creme-brulee-2025");
    EXPECT_EQ(DeveloperQuickToolsEngine::slugify("---"), "");
}

} // namespace
} // namespace zelkora
