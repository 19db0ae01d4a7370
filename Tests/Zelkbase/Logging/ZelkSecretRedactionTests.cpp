#include "Zelkbase/Logging/ZelkSecretRedaction.hpp"

#include <random>

#include <gtest/gtest.h>

namespace zelk {
namespace {

// The ASCII scanners must cut exactly where the expressions cut. Random texts built from the
// pieces the expressions care about find the corners (escapes, spacing, stray quotes) that a
// hand-picked table misses.
TEST(ZelkSecretRedaction, AsciiScannersAgreeWithTheExpressions) {
    const std::vector<std::string> pieces = {
        "token", "TOKEN", "Secret", "password", "api", "API", "key", "_", "-", "apikey", "api_key", "accessToken",
        "=", ":", " ", "\t", "\v", "\n", "\r", ",", ";", "\"", "'", "\\", "\\\"", "x", "42", "{", "}", "bearer ",
        "abcdefghij", "sk-", "AIza", "[REDACTED]", "monkey", "tokens", "Bearer\t", "BEARER", "a.b_c", "1234567",
    };
    std::mt19937 random(20261221);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(1, 14);
    int redacted = 0;
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        for (int n = length(random); n > 0; --n) {
            text += pieces[pick(random)];
        }
        const std::string result = ZelkSecretRedaction::redact(text);
        ASSERT_EQ(result, ZelkSecretRedaction::redactWithExpressions(text)) << "text: [" << text << "]";
        redacted += result != text;
    }
    // The texts must hit the rules often enough for the comparison to mean something.
    EXPECT_GT(redacted, 2000);
}

TEST(ZelkSecretRedaction, NonAsciiTextTakesTheExpressions) {
    // The Kelvin sign folds to "k", so this is an api key assignment for a case-insensitive match.
    const std::string kelvin = "api\u212Aey=hidden and токен token: v";
    EXPECT_EQ(ZelkSecretRedaction::redact(kelvin), "api\u212Aey=[REDACTED] and токен token: [REDACTED]");
    EXPECT_EQ(ZelkSecretRedaction::redact(kelvin), ZelkSecretRedaction::redactWithExpressions(kelvin));
}

} // namespace
} // namespace zelk
