#include <gtest/gtest.h>

#include <stdexcept>

#include "ZelkPlatform/Crypto/Crypto.hpp"
#include "ZelkPlatform/Net/HttpError.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIClientError.hpp"
#include "Zelkbase/Cloud/Agent/ZelkAgentChatEngine.hpp"

namespace zelk {
namespace {

using V = AnySendableValue;
using Engine = ZelkAgentChatEngine;

json::Value parsed(const char* text) {
    return json::parse(text).value();
}

bool isUuidText(const std::string& text) {
    return text.size() == 36 && crypto::Uuid::parse(text).has_value();
}

TEST(ZelkAgentToolCallParsing, NativeCallsTable) {
    struct Row {
        const char* message;
        std::size_t raw;
        std::vector<std::pair<std::string, V::Object>> calls; // name and arguments
    };
    const Row rows[] = {
        {R"({"tool_calls":[{"id":"c1","function":{"name":"click","arguments":"{\"target\":\"@e1\"}"}}]})",
         1,
         {{"click", {{"target", V::string("@e1")}}}}},
        {R"({"tool_calls":[{"id":"c1","function":{"name":"click","arguments":{"n":2}}}]})",
         1,
         {{"click", {{"n", V::number(2)}}}}},
        {R"({"tool_calls":[{"id":"c1","function":{"name":"click","arguments":"not json"}}]})",
         1,
         {{"click", {}}}},
        {R"({"tool_calls":[{"id":"c1","function":{"name":"click","arguments":"[1,2]"}}]})",
         1,
         {{"click", {}}}},
        {R"({"tool_calls":[{"id":"c1","function":{"name":"","arguments":null}}]})", 1, {{"", {}}}},
        // Entries that name no tool are neither run nor echoed back.
        {R"({"tool_calls":[{"id":"c1"},{"function":{"name":7}},{"function":{"name":"ok"}}]})",
         1,
         {{"ok", {}}}},
        {R"({"tool_calls":[{"id":"c1"},{"id":"c2","function":{}}]})", 0, {}},
        {R"({"tool_calls":[{"function":{"name":"a"}}, 5]})", 0, {}},
        {R"({"tool_calls":null})", 0, {}},
        {R"({"tool_calls":{"function":{"name":"a"}}})", 0, {}},
        {R"({"content":"hi"})", 0, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.message);
        const auto result = Engine::parseNativeToolCalls(parsed(row.message));
        EXPECT_EQ(result.raw.size(), row.raw);
        ASSERT_EQ(result.calls.size(), row.calls.size());
        for (std::size_t i = 0; i < row.calls.size(); ++i) {
            EXPECT_EQ(result.calls[i].name, row.calls[i].first);
            EXPECT_EQ(result.calls[i].arguments, row.calls[i].second);
        }
    }
    const auto withId =
        Engine::parseNativeToolCalls(parsed(R"({"tool_calls":[{"id":"","function":{"name":"a"}}]})"));
    EXPECT_EQ(withId.calls.at(0).id, "");
    const auto withoutId =
        Engine::parseNativeToolCalls(parsed(R"({"tool_calls":[{"function":{"name":"a"}}]})"));
    EXPECT_TRUE(isUuidText(withoutId.calls.at(0).id));
    // The echoed entry carries the id the tool answer names, made up or not.
    ASSERT_EQ(withoutId.raw.size(), 1u);
    EXPECT_EQ(withoutId.raw[0]["id"], withoutId.calls[0].id);
    EXPECT_EQ(withoutId.raw[0]["function"]["name"], "a");
}

TEST(ZelkAgentToolCallParsing, WrittenOutCallTable) {
    struct Row {
        const char* text;
        std::optional<std::string> name;
        V::Object arguments;
    };
    const Row rows[] = {
        {R"({"tool":"search","arguments":{"q":"x"}})", "search", {{"q", V::string("x")}}},
        {" \n\t{\"tool\":\"search\",\"arguments\":{\"q\":\"x\"}}\n ", "search", {{"q", V::string("x")}}},
        {"Let me look.\n```json\n{\"tool\":\"search\",\"arguments\":{\"n\":1}}\n```\nThen more.",
         "search",
         {{"n", V::number(1)}}},
        {"Let me look.\n```\n{\"tool\":\"search\"}\n```", std::nullopt, {}},
        {"```JSON\n{\"tool\":\"search\"}\n```", std::nullopt, {}},
        {R"({"name":"search","note":"the \"tool\" word"})", std::nullopt, {}},
        {R"({"tool":"   "})", std::nullopt, {}},
        {R"({"tool":"  search  "})", "search", {}},
        {R"({"tool":"search","arguments":[1]})", "search", {}},
        {R"({"tool":5})", std::nullopt, {}},
        {R"({"tool":"a",})", std::nullopt, {}},
        {"{\"tool\":\"a\"} and prose", std::nullopt, {}},
        {"no call at all", std::nullopt, {}},
        {"```json\n{\"tool\":\"first\"}\n```\n```json\n{\"tool\":\"second\"}\n```", "first", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const auto call = Engine::parseFallbackJSONToolCall(row.text);
        ASSERT_EQ(call.has_value(), row.name.has_value());
        if (call) {
            EXPECT_EQ(call->name, *row.name);
            EXPECT_EQ(call->arguments, row.arguments);
            EXPECT_TRUE(isUuidText(call->id));
        }
    }
}

TEST(ZelkAgentToolCallParsing, SummariesTable) {
    const std::string bullets = "\u2022\u2022\u2022\u2022";
    struct Row {
        V::Object arguments;
        std::string summary;
        bool maskAll = false;
    };
    const std::string forty(40, 'x');
    const Row rows[] = {
        {{}, "tool"},
        {{{"b", V::number(2)}, {"a", V::number(1)}, {"c", V::number(3)}}, "tool(a=1, b=2)"},
        {{{"myToken", V::string("abc")}}, "tool(myToken=" + bullets + ")"},
        {{{"TOKEN", V::number(5)}}, "tool(TOKEN=" + bullets + ")"},
        {{{"api_key", V::string("k")}, {"apiKey", V::string("k")}},
         "tool(apiKey=" + bullets + ", api_key=" + bullets + ")"},
        {{{"Authorization", V::string("Bearer x")}, {"Cookie", V::string("c")}},
         "tool(Authorization=" + bullets + ", Cookie=" + bullets + ")"},
        {{{"credentials", V::string("c")}, {"sessionId", V::string("s")}},
         "tool(credentials=" + bullets + ", sessionId=" + bullets + ")"},
        {{{"clientSecret", V::null()}}, "tool(clientSecret=" + bullets + ")"},
        {{{"text", V::string(forty)}}, "tool(text=" + std::string(36, 'x') + "\u2026)"},
        {{{"text", V::string(std::string(36, 'y'))}}, "tool(text=" + std::string(36, 'y') + ")"},
        // Graphemes, not bytes: 37 flags are cut to 36 and the ellipsis.
        {{{"e", V::string([] {
               std::string s;
               for (int i = 0; i < 37; ++i)
                   s += "\U0001F1F9\U0001F1F7";
               return s;
           }())}},
         "tool(e=" +
             [] {
                 std::string s;
                 for (int i = 0; i < 36; ++i)
                     s += "\U0001F1F9\U0001F1F7";
                 return s;
             }() +
             "\u2026)"},
        {{{"n", V::number(3.0)}}, "tool(n=3)"},
        {{{"o", V::object({})}, {"l", V::array({})}}, "tool(l=\u2026, o=\u2026)"},
        {{{"target", V::string("@e3")}, {"value", V::string("hunter2")}},
         "tool(target=" + bullets + ", value=" + bullets + ")",
         true},
        {{{"target", V::string("input[type=password]")}, {"value", V::string("hunter2")}},
         "tool(target=input[type=password], value=" + bullets + ")"},
    };
    for (const auto& row : rows) {
        const ZelkAgentToolCall call{"id", "tool", row.arguments};
        EXPECT_EQ(Engine::summarizeCall(call, row.maskAll), row.summary);
    }
}

struct DescribedError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

TEST(ZelkAgentToolCallParsing, FriendlyErrorsTable) {
    const std::string local =
        "Could not reach your local AI server (Ollama / LM Studio). Start it or switch to "
        "Halvero Credits in AI Settings.";
    const std::string auth =
        "Authentication failed. Check your Halvero sign-in or API key in Settings → AI Assistant.";
    struct Row {
        std::string description;
        std::string expected;
    };
    const Row rows[] = {
        {"Could Not Connect to the server", local},
        {"connection refused", local},
        {"request to 127.0.0.1:11434 timed out", local},
        {"POST http://localhost:1234/v1/chat/completions failed", local},
        {"failed to connect on port 1234", local},
        {"Your balance is 1234 credits", "Your balance is 1234 credits"},
        {"order 12345 was not found", "order 12345 was not found"},
        {"HTTP 401 from the gateway", auth},
        {"Unauthorized", auth},
        {"error: invalid_api_key", auth},
        {"something else", "something else"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(Engine::friendlyErrorMessage(DescribedError(row.description), ZelkLanguage::en),
                  row.expected);
    }
    EXPECT_EQ(
        Engine::friendlyErrorMessage(DescribedError("connection refused"), ZelkLanguage::tr),
        "Yerel AI motoruna (Ollama / LM Studio) ulaşılamadı. Uygulamanın açık olduğundan emin olun veya AI "
        "Ayarları'ndan Halvero Kredisi seçin.");
    const platform::HttpError refused(platform::HttpErrorKind::couldNotConnect, "127.0.0.1",
                                      "request to 127.0.0.1 failed: Couldn't connect to server");
    EXPECT_EQ(Engine::friendlyErrorMessage(refused, ZelkLanguage::en), local);
    // The chat client reports a failed transfer as its own error; its cause still tells an
    // unreachable local server, whatever the text says, and any other cause is shown as it is.
    const auto timedOut = ZelkAIClientError::transferFailed(
        platform::HttpError(platform::HttpErrorKind::connectTimedOut, "localhost", "request to localhost timed out"));
    EXPECT_EQ(Engine::friendlyErrorMessage(timedOut, ZelkLanguage::en), local);
    const auto remote = ZelkAIClientError::transferFailed(
        platform::HttpError(platform::HttpErrorKind::connectTimedOut, "api.example.com",
                            "request to api.example.com timed out after 10 s"));
    EXPECT_EQ(Engine::friendlyErrorMessage(remote, ZelkLanguage::en), "request to api.example.com timed out after 10 s");
    // A Turkish interface gets the same failure in Turkish, not the transport's English.
    EXPECT_EQ(Engine::friendlyErrorMessage(remote, ZelkLanguage::tr),
              "api.example.com sunucusuna zamanında bağlanılamadı.");
    // The chat client's own errors describe themselves, even when they mention 401.
    const auto unauthorized = ZelkAIClientError::httpError(401, "Unauthorized");
    EXPECT_EQ(Engine::friendlyErrorMessage(unauthorized, ZelkLanguage::en), "HTTP 401: Unauthorized");
    const auto missingKey = ZelkAIClientError::missingAPIKey();
    EXPECT_EQ(Engine::friendlyErrorMessage(missingKey, ZelkLanguage::tr),
              missingKey.localizedDescription(ZelkLanguage::tr));
}

} // namespace
} // namespace zelk
