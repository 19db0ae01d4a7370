#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "Support/ResourceBound.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIClient.hpp"

namespace zelk {
namespace {

using C = ZelkAIClient;
using E = ZelkAIClientError;

json::Value object(const char* text) {
    auto parsed = json::parse(text);
    EXPECT_TRUE(parsed.has_value()) << text;
    return parsed.value_or(json::Value::object());
}

TEST(ZelkAIClientParsing, ErrorAnswersMapToTheirCases) {
    struct Row {
        int status;
        std::string body;
        E expected;
    };
    const Row rows[] = {
        {402, R"({"error":{"code":"APP_BUDGET_EXCEEDED","app":"Zelkvito","message":"daily cap"}})",
         E::appBudgetExceeded(std::string("Zelkvito"), std::string("daily cap"))},
        {402, R"({"error":"app_budget_exceeded","app":" A ","message":" m "})",
         E::appBudgetExceeded(std::string(" A "), std::string(" m "))},
        {402, "Refused: APP_BUDGET_EXCEEDED for this app", E::appBudgetExceeded(std::nullopt, std::nullopt)},
        {402, R"({"message":"top up","code":"insufficient_credits"})",
         E::insufficientCredits(std::string("top up"))},
        {402, "", E::insufficientCredits(std::nullopt)},
        {500, R"({"error":{"type":"server_error"}})", E::httpError(500, "server_error")},
        {500, R"({"error":{"code":"c","type":"t","message":"boom"}})", E::httpError(500, "boom")},
        {400, R"({"message":"","code":"bad"})", E::httpError(400, "bad")},
        {404, "", E::httpError(404, "")},
        {503, "  down for maintenance \n", E::httpError(503, "down for maintenance")},
        {500, "\xff\xfe not text", E::httpError(500, "")},
        {401, R"([{"message":"array, not object"}])",
         E::httpError(401, R"([{"message":"array, not object"}])")},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(C::parseHTTPError(row.status, row.body), row.expected) << row.status << " " << row.body;
    }
}

TEST(ZelkAIClientParsing, ErrorDetailIsCutToThreeHundredCharacters) {
    EXPECT_EQ(C::parseHTTPError(500, std::string(1000, 'x')), E::httpError(500, std::string(300, 'x')));
    // Each "é" written as e + combining acute is one character of three bytes.
    std::string accented;
    for (int i = 0; i < 400; ++i) {
        accented += "e\xcc\x81";
    }
    const E error = C::parseHTTPError(500, accented);
    EXPECT_EQ(error.message(), accented.substr(0, 900));
}

// Long bodies from a hostile server: the cut reads only what it keeps (splitting a 16 MiB body
// into characters first took 560 MB), and the server's own details are cut as well. Bodies are
// made before measuring; the cheaper rows run first because the process's peak only grows. The
// JSON rows' bounds leave room for the sanitizers' own allocations.
TEST(ZelkAIClientParsing, LongErrorBodiesAreCutWithinTheirBounds) {
    const std::size_t sixteenMiB = test::mebibytes(16);
    std::string accented;
    accented.reserve(sixteenMiB);
    while (accented.size() + 3 <= sixteenMiB) {
        accented += "e\xcc\x81";
    }
    const std::string longMessage(2'000'000, 'm');
    struct Row {
        const char* name;
        int status;
        std::string body;
        E expected;
        std::size_t maxPeakGrowth;
    };
    const Row rows[] = {
        {"16 MiB of ASCII", 500, std::string(sixteenMiB, 'x'), E::httpError(500, std::string(300, 'x')),
         test::mebibytes(4)},
        {"16 MiB of combined characters", 500, accented, E::httpError(500, accented.substr(0, 900)),
         test::mebibytes(4)},
        {"a 2 MB credits detail", 402, R"({"message":")" + longMessage + R"("})",
         E::insufficientCredits(std::string(300, 'm')), test::mebibytes(48)},
        {"a 2 MB budget detail and app", 402,
         R"({"error":"app_budget_exceeded","app":")" + longMessage + R"(","message":")" + longMessage + R"("})",
         E::appBudgetExceeded(std::string(300, 'm'), std::string(300, 'm')), test::mebibytes(48)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::optional<E> error;
        const auto use = test::measureResources([&] { error = C::parseHTTPError(row.status, row.body); });
        EXPECT_EQ(error, row.expected);
        EXPECT_LT(use.seconds, test::boundSeconds(10.0));
        EXPECT_LT(use.peakGrowthBytes, test::boundBytes(row.maxPeakGrowth));
    }
}

TEST(ZelkAIClientParsing, BillingBalanceFromObjectThenHeaders) {
    platform::HttpResponse http;
    http.headers = {{"x-quorra-available-usd", " 7.25 "}, {"X-Quorra-Credits-Available", "7250"}};
    struct Row {
        const char* body;
        bool withHeaders;
        ZelkAIBillingBalance expected;
    };
    const Row rows[] = {
        {R"({"halvero_billing":{"available_micros":2500000}})", false, {2.5, std::nullopt}},
        {R"({"halvero_billing":{"available_usd":" 3.5 ","available_micros":1}})", false, {3.5, std::nullopt}},
        {R"({"halvero_billing":{"available_usd":"inf","credits_available":"nan"}})", true, {7.25, 7250}},
        {R"({"halvero_billing":{"credits_available":12}})", true, {7.25, 12}},
        {R"({"halvero_billing":{"available_usd":"1,5"}})", false, {}},
        {R"({"halvero_billing":"not an object"})", true, {7.25, 7250}},
        {R"({"halvero_billing":{"available_usd":true,"credits_available":"+4"}})", false, {std::nullopt, 4}},
        {"{}", false, {}},
    };
    for (const Row& row : rows) {
        const json::Value body = object(row.body);
        EXPECT_EQ(C::extractBillingBalance(row.withHeaders ? &http : nullptr, &body), row.expected)
            << row.body;
    }
    EXPECT_EQ(C::extractBillingBalance(&http, nullptr), (ZelkAIBillingBalance{7.25, 7250}));
    EXPECT_TRUE(C::extractBillingBalance(nullptr, nullptr).isEmpty());
    const json::Value huge(std::numeric_limits<double>::infinity());
    EXPECT_EQ(C::parseFiniteDouble(&huge), std::nullopt);
}

TEST(ZelkAIClientParsing, OneShotContent) {
    const std::pair<const char*, std::optional<std::string>> rows[] = {
        {R"({"choices":[{"message":{"content":"  Merhaba dünya \n"}}]})", "Merhaba dünya"},
        {R"({"choices":[{"message":{"content":"   "}}]})", ""},
        {R"({"choices":[{"message":{"content":[{"text":"a"},{"type":"image"},{"text":"b "}]}}]})", "a\nb"},
        {R"({"choices":[{"message":{"content":[{"type":"image"}]}}],"response":"r"})", "r"},
        {R"({"choices":[{"message":{"content":[]}}],"message":{"content":" m "}})", "m"},
        {R"({"choices":[{"message":{"content":[{"text":5}]}}]})", std::nullopt},
        {R"({"response":" ollama "})", "ollama"},
        {R"({"choices":[],"message":{"content":7}})", std::nullopt},
        {R"({"choices":[{"message":{"content":"first"}},{"message":{"content":"second"}}]})", "first"},
    };
    for (const auto& [text, expected] : rows) {
        EXPECT_EQ(C::extractNonStreamingContent(object(text)), expected) << text;
    }
}

TEST(ZelkAIClientParsing, StreamDeltasAreNeverTrimmed) {
    const std::pair<const char*, std::optional<std::string>> openAI[] = {
        {R"({"choices":[{"delta":{"content":" wor"}}]})", " wor"},
        {R"({"choices":[{"delta":{"content":""}}]})", ""},
        {R"({"choices":[{"delta":{"content":[{"text":"a "},{"x":1},{"text":"b"}]}}]})", "a b"},
        {R"({"choices":[{"delta":{"content":[{"x":1}]},"message":{"content":"skipped"}}]})", std::nullopt},
        {R"({"choices":[{"delta":{"role":"assistant"},"message":{"content":"m "}}]})", "m "},
        {R"({"choices":[{"delta":{},"text":" t"}]})", " t"},
        {R"({"choices":[{"text":3}]})", std::nullopt},
        {R"({"choices":"none"})", std::nullopt},
    };
    for (const auto& [text, expected] : openAI) {
        EXPECT_EQ(C::extractOpenAIStreamDelta(object(text)), expected) << text;
    }
    const std::pair<const char*, std::optional<std::string>> ollama[] = {
        {R"({"message":{"content":" He"},"response":"no"})", " He"},
        {R"({"message":{"content":1},"response":"llo "})", "llo "},
        {R"({"done":true})", std::nullopt},
    };
    for (const auto& [text, expected] : ollama) {
        EXPECT_EQ(C::extractOllamaStreamDelta(object(text)), expected) << text;
    }
}

} // namespace
} // namespace zelk
