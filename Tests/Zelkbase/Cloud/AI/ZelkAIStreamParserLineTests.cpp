#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Support/ResourceBound.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIStreamParser.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIStreamParserLine.hpp"

namespace zelk {

// Found by GoogleTest beside the type, so failures show the readings.
void PrintTo(const ZelkAIStreamLine& line, std::ostream* out);
void PrintTo(const ZelkAIStreamLine& line, std::ostream* out) {
    *out << "{fragment: " << (line.fragment ? "\"" + *line.fragment + "\"" : "none")
         << ", done: " << line.done << ", usd: " << line.balance.availableUSD.value_or(-1)
         << ", credits: " << line.balance.creditsAvailable.value_or(-1) << "}";
}

namespace {

using F = ZelkAIStreamLineForm;
using Line = std::optional<ZelkAIStreamLine>;

Line text(std::string fragment, bool done = false) {
    return ZelkAIStreamLine{std::move(fragment), done, {}};
}
Line nothing(bool done = false) {
    return ZelkAIStreamLine{std::nullopt, done, {}};
}
const Line notAnObject = std::nullopt;

struct Case {
    F form;
    std::string payload;
    bool quick; // whether the quick reading takes the line rather than leaving it to the full one
    Line expected;
};

std::string nested(int depth, const std::string& inside) {
    return std::string(static_cast<std::size_t>(depth), '[') + inside +
           std::string(static_cast<std::size_t>(depth), ']');
}

const std::vector<Case>& cases() {
    static const std::vector<Case> table = {
        // The usual shapes.
        {F::event,
         R"({"id":"chatcmpl-1","object":"chat.completion.chunk","choices":[{"index":0,"delta":{"content":" token7"},"finish_reason":null}]})",
         true, text(" token7")},
        {F::event, R"({"choices":[{"delta":{"role":"assistant"},"finish_reason":null}]})", true, nothing()},
        {F::event, R"({"choices":[{"delta":{},"finish_reason":"stop"}],"usage":{"total_tokens":9}})", true,
         nothing()},
        {F::event, R"({"choices":[{"delta":{"content":null}}]})", true, nothing()},
        {F::event, R"({"choices":[{"delta":{"content":""}}]})", true, text("")},
        // Escapes, surrogates and raw UTF-8.
        {F::event, R"({"choices":[{"delta":{"content":"a\"b\\c\/d\b\f\n\r\tz"}}]})", true,
         text("a\"b\\c/d\b\f\n\r\tz")},
        {F::event, R"({"choices":[{"delta":{"content":"\u00e9\u20AC\ud83d\ude00\u0041\uD83D\uDE00"}}]})",
         true,
         text("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"
              "A\xF0\x9F\x98\x80")},
        {F::event, R"({"choices":[{"delta":{"content":"a\u0000b"}}]})", true, text(std::string("a\0b", 3))},
        {F::event,
         "{\"choices\":[{\"delta\":{\"content\":\"\xC3\xA7"
         "a\xC4\x9F \xE6\x97\xA5 \xF0\x9F\x98\x80\\n\xC3\xA9\"}}]}",
         true,
         text("\xC3\xA7"
              "a\xC4\x9F \xE6\x97\xA5 \xF0\x9F\x98\x80\n\xC3\xA9")},
        {F::event, R"({"choices":[{"delta":{"content":"\ud83d"}}]})", false, notAnObject},
        {F::event, R"({"choices":[{"delta":{"content":"\ude00x"}}]})", false, notAnObject},
        {F::event, R"({"choices":[{"delta":{"content":"\ud83d\u0041"}}]})", false, notAnObject},
        {F::event, R"({"choices":[{"delta":{"content":"\ud83dx"}}]})", false, notAnObject},
        {F::event, "{\"choices\":[{\"delta\":{\"content\":\"\xC3\x28\"}}]}", false, notAnObject},
        {F::event, "{\"choices\":[{\"delta\":{\"content\":\"\xC0\xAF\"}}]}", false, notAnObject},
        {F::event, "{\"choices\":[{\"delta\":{\"content\":\"\xED\xA0\x80\"}}]}", false, notAnObject},
        {F::event, "{\"choices\":[{\"delta\":{\"content\":\"a\xC3\"}}]}", false, notAnObject},
        {F::event, "{\"skipped\":\"\xFF\",\"choices\":[{\"delta\":{\"content\":\"a\"}}]}", false,
         notAnObject},
        {F::event, "{\"choices\":[{\"delta\":{\"content\":\"tab\tinside\"}}]}", false, notAnObject},
        // Extra keys, nested objects, white space, other orders.
        {F::event,
         R"({"choices":[{"delta":{"role":"assistant","content":"hi","tool_calls":[{"id":"t","function":{"arguments":"{\"a\":[1,2]}"}}]},"logprobs":{"content":[{"token":"hi","top":[]}]}}],"usage":{"n":[true,false,null,-1.5e+3,0,-0,2E-2,1e300,-4.5E+2,123456789012345678901234567890]}})",
         true, text("hi")},
        {F::event, " \t{ \"choices\" :\t[ { \"delta\" : { \"content\" : \"sp\" } } ] } \t", true, text("sp")},
        {F::event, R"({"id":"x","choices":[{"finish_reason":null,"delta":{"content":"late"},"index":0}]})",
         true, text("late")},
        {F::event, R"({"choices":[{"message":{"content":"m"},"delta":{"content":"d"}}]})", true, text("d")},
        {F::event, R"({"choices":[{"delta":{"content":5},"message":{"content":"m"}}]})", true, text("m")},
        {F::event, R"({"choices":[{"delta":{"content":{"text":"x"}},"text":"t"}]})", true, text("t")},
        {F::event, R"({"choices":[{"delta":"d","text":"t"}]})", true, text("t")},
        {F::event, R"({"choices":[{"text":"legacy"}]})", true, text("legacy")},
        {F::event, R"({"choices":[{"text":7,"message":"not an object"}]})", true, nothing()},
        {F::event, R"({"choices":[{"delta":{"content":"a"}},{"delta":{"content":"b"}}]})", true, text("a")},
        {F::event, R"({"choices":[{"delta":{"content":"a"}},3]})", true, nothing()},
        {F::event, R"({"choices":[null,{"delta":{"content":"a"}}]})", true, nothing()},
        {F::event, R"({"choices":[]})", true, nothing()},
        {F::event, R"({"choices":{"0":{"delta":{"content":"a"}}}})", true, nothing()},
        {F::event, R"({})", true, nothing()},
        {F::event, R"({"delta":{"content":"top level"}})", true, nothing()},
        // Content as an array of parts.
        {F::event,
         R"({"choices":[{"delta":{"content":[{"type":"text","text":"a"},{"text":"b"},{"image":1},{"text":2}]}}]})",
         true, text("ab")},
        {F::event, R"({"choices":[{"delta":{"content":[{"image":1}]},"message":{"content":"m"}}]})", true,
         nothing()},
        {F::event, R"({"choices":[{"delta":{"content":[]},"text":"t"}]})", true, nothing()},
        {F::event, R"({"choices":[{"delta":{"content":[{"text":"a"},"b"]},"message":{"content":"m"}}]})",
         true, text("m")},
        {F::event, R"({"choices":[{"delta":{"content":[{"text":"a","text":"b"}]}}]})", false, text("b")},
        // Shapes left to the full reading.
        {F::event, R"({"choices":[{"delta":{"content":"first","content":"second"}}]})", false,
         text("second")},
        {F::event, R"({"choices":[],"choices":[{"delta":{"content":"x"}}]})", false, text("x")},
        {F::event, R"({"choices":[{"delta":{"\u0063ontent":"esc"}}]})", false, text("esc")},
        {F::event, "{\"x\":" + nested(40, "1") + ",\"choices\":[{\"delta\":{\"content\":\"deep\"}}]}", false,
         text("deep")},
        {F::event, R"({"n":1e-400,"choices":[{"text":"tiny"}]})", false, text("tiny")},
        {F::event, "\xEF\xBB\xBF{\"choices\":[{\"text\":\"bom\"}]}", false, text("bom")},
        // The account gateway's balance.
        {F::billedEvent,
         R"({"choices":[{"delta":{"content":"b"}}],"halvero_billing":{"credits_available":"12.5","available_micros":2500000}})",
         false, ZelkAIStreamLine{std::string("b"), false, {2.5, 12.5}}},
        {F::event,
         R"({"choices":[{"delta":{"content":"b"}}],"halvero_billing":{"credits_available":"12.5","available_micros":2500000}})",
         true, text("b")},
        {F::billedEvent, R"({"choices":[{"delta":{"content":"b"}}]})", true, text("b")},
        // Lines that are not JSON objects, and broken JSON.
        {F::event, "[DONE]", false, notAnObject},
        {F::event, ": keep-alive", false, notAnObject},
        {F::event, "event: message", false, notAnObject},
        {F::event, "", false, notAnObject},
        {F::event, R"("text")", false, notAnObject},
        {F::event, R"([{"choices":[]}])", false, notAnObject},
        {F::event, "42", false, notAnObject},
        {F::event, R"({"choices":[{"delta":{"content":"cut)", false, notAnObject},
        {F::event, R"({"choices":[{"delta":{"content":"a"}}]}})", false, notAnObject},
        {F::event, R"({"choices":[{"delta":{"content":"a"}}]} x)", false, notAnObject},
        {F::event, R"({}{})", false, notAnObject},
        {F::event, R"({"choices":[],})", false, notAnObject},
        {F::event, R"({"choices":[1,]})", false, notAnObject},
        {F::event, R"({"a":01})", false, notAnObject},
        {F::event, R"({"a":1.})", false, notAnObject},
        {F::event, R"({"a":.5})", false, notAnObject},
        {F::event, R"({"a":-})", false, notAnObject},
        {F::event, R"({"a":1e})", false, notAnObject},
        {F::event, R"({"a":+1})", false, notAnObject},
        {F::event, R"({"a":tru})", false, notAnObject},
        {F::event, R"({"a":nul})", false, notAnObject},
        {F::event, R"({"a":NaN})", false, notAnObject},
        {F::event, R"({'a':1})", false, notAnObject},
        {F::event, R"({"a" 1})", false, notAnObject},
        {F::event, R"({"a":1 /* note */})", false, notAnObject},
        {F::event, R"({"a":"\x"})", false, notAnObject},
        {F::event, R"({"a":"\u12G4"})", false, notAnObject},
        {F::event, R"({"a":"\u12"})", false, notAnObject},
        {F::event, "{\"a\":1}\v", false, notAnObject},
        // Too large for a double.
        {F::event, R"({"n":1e400,"choices":[{"text":"x"}]})", false, notAnObject},
        {F::event, R"({"n":-2.5E+309,"choices":[{"text":"x"}]})", false, notAnObject},
        {F::event, "{\"n\":1" + std::string(400, '0') + ",\"choices\":[{\"text\":\"x\"}]}", false,
         notAnObject},
        // Ollama's lines.
        {F::ollama,
         R"({"model":"llama3","created_at":"2024-01-01T00:00:00Z","message":{"role":"assistant","content":"Mer"},"done":false})",
         true, text("Mer")},
        {F::ollama, R"({"message":{"role":"assistant","content":""},"done":true,"total_duration":123})", true,
         text("", true)},
        {F::ollama, R"({"response":"gen\u00e9","done":true})", true, text("gen\xC3\xA9", true)},
        {F::ollama, R"({"done":true,"message":{"content":"m"},"response":"r"})", true, text("m", true)},
        {F::ollama, R"({"message":{"content":5},"response":"r"})", true, text("r")},
        {F::ollama, R"({"message":"m","response":"r"})", true, text("r")},
        {F::ollama, R"({"message":{"content":"m"},"response":7})", true, text("m")},
        {F::ollama, R"({"response":"x","done":"true"})", true, text("x")},
        {F::ollama, R"({"done":1})", true, nothing()},
        {F::ollama, R"({"choices":[{"delta":{"content":"not ollama"}}]})", true, nothing()},
        {F::ollama, R"({"done":false,"done":true})", false, nothing(true)},
        {F::ollama, R"({"message":{"content":"a","content":"b"}})", false, text("b")},
        {F::ollama, R"({"message":{"content":"a"},"done":tru})", false, notAnObject},
        {F::ollama, R"(["done",true])", false, notAnObject},
    };
    return table;
}

TEST(ZelkAIStreamParserLine, QuickAndFullReadingsAgreeOnTrickyLines) {
    for (const Case& c : cases()) {
        const Line full = readStreamLineFully(c.payload, c.form);
        const Line quick = readStreamLineQuickly(c.payload, c.form);
        EXPECT_EQ(full, c.expected) << c.payload;
        EXPECT_EQ(quick.has_value(), c.quick) << c.payload;
        if (quick) {
            EXPECT_EQ(quick, full) << c.payload;
        }
    }
}

// A broken line the quick reading took would put text in the answer that was never sent: every
// prefix and every one-byte change of the table's lines must read the same both ways.
TEST(ZelkAIStreamParserLine, CutAndAlteredLinesReadTheSameBothWays) {
    const std::string replacements = "\"\\{}[],: u0e-.\x80\xBF\x01/";
    std::size_t quicklyRead = 0;
    std::size_t tried = 0;
    const auto compare = [&quicklyRead, &tried](const std::string& payload, F form) {
        ++tried;
        if (const Line quick = readStreamLineQuickly(payload, form)) {
            ++quicklyRead;
            EXPECT_EQ(quick, readStreamLineFully(payload, form)) << payload;
        }
    };
    for (const Case& c : cases()) {
        for (std::size_t at = 0; at < c.payload.size(); ++at) {
            compare(c.payload.substr(0, at), c.form);
            for (const char replacement : replacements) {
                std::string altered = c.payload;
                altered[at] = replacement;
                compare(altered, c.form);
            }
        }
    }
    // Some changes leave valid lines (a different letter in a text, a blank for a blank), so the
    // comparison above has met lines the quick reading took, not only refusals.
    EXPECT_GT(quicklyRead, tried / 50);
}

TEST(ZelkAIStreamParserLine, LinesLeftToTheFullReadingStillReachTheAnswer) {
    const std::string events = ": keep-alive\nevent: message\n"
                               "data: {\"choices\":[{\"delta\":{\"content\":\"a\"}}]}\n"
                               "data: {\"choices\":[{\"delta\":{\"content\":\"b\",\"content\":\"c\"}}]}\n"
                               "data: {\"choices\":[{\"delta\":{\"\\u0063ontent\":\"d\"}}]}\n"
                               "data: {\"choices\":[{\"delta\":{\"content\":\"\\ud83d\"}}]}\n"
                               "data: {\"choices\":[{\"delta\":{\"content\":\"e\\u00e9\"}}]}\n"
                               "data: [DONE]\n"
                               "data: {\"choices\":[{\"delta\":{\"content\":\"after\"}}]}\n";
    ZelkAIStreamParser parser(ZelkAIProvider::openAI);
    std::vector<std::string> seen;
    const auto sink = [&seen](std::string fragment) { seen.push_back(std::move(fragment)); };
    EXPECT_FALSE(parser.feed(events, sink));
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "c", "d", "e\xC3\xA9"}));

    ZelkAIStreamParser ollama(ZelkAIProvider::ollamaLocal);
    seen.clear();
    EXPECT_FALSE(ollama.feed("{\"message\":{\"content\":\"x\"},\"done\":false}\n"
                             "{\"response\":\"y\",\"done\":false,\"done\":true}\n"
                             "{\"response\":\"z\"}\n",
                             sink));
    EXPECT_EQ(seen, (std::vector<std::string>{"x", "y"}));

    ZelkAIStreamParser billed(ZelkAIProvider::halveroCredits);
    seen.clear();
    billed.feed(
        "data: {\"choices\":[{\"delta\":{\"content\":\"p\"}}],\"halvero_billing\":{\"available_usd\":3}}\n"
        "data: {\"choices\":[{\"delta\":{\"content\":\"q\"}}]}\n",
        sink);
    EXPECT_EQ(seen, (std::vector<std::string>{"p", "q"}));
    EXPECT_EQ(billed.balance(), (ZelkAIBillingBalance{3.0, std::nullopt}));
}

// Hostile lines that the quick reading leaves to the full one (an escaped key sends it there):
// 100,000 keys took minutes through the quadratic document builder, and a cancelled stream waited
// for it. Each row has its answer and a generous bound; cheaper rows first.
TEST(ZelkAIStreamParserLine, HostileLinesStayWithinTheirBounds) {
    const auto manyKeys = [](const std::string& first) {
        std::string line = "data: {\"\\u0061\":0";
        for (int i = 0; i < 100'000; ++i) {
            line += ",\"k" + std::to_string(i) + "\":" + std::to_string(i);
        }
        return line + R"(,"choices":[{"delta":{"content":")" + first + "\"}}]}\n";
    };
    platform::CancellationToken cancelled;
    cancelled.cancel();
    struct Row {
        const char* name;
        std::string bytes;
        const platform::CancellationToken* cancellation;
        std::vector<std::string> fragments;
        std::size_t maxPeakGrowth;
    };
    const std::vector<Row> rows = {
        {"100,000 keys in a cancelled stream", manyKeys("never"), &cancelled, {}, test::mebibytes(48)},
        {"100,000 keys", manyKeys("kept"), nullptr, {"kept"}, test::mebibytes(96)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ZelkAIStreamParser parser(ZelkAIProvider::openAI, row.cancellation);
        std::vector<std::string> seen;
        const auto use = test::measureResources([&] {
            parser.feed(row.bytes, [&seen](std::string fragment) { seen.push_back(std::move(fragment)); });
        });
        EXPECT_EQ(seen, row.fragments);
        EXPECT_LT(use.seconds, test::boundSeconds(10.0));
        EXPECT_LT(use.peakGrowthBytes, test::boundBytes(row.maxPeakGrowth));
    }
}

} // namespace
} // namespace zelk
