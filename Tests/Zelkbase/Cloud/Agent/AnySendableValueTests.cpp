#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

#include "Zelkbase/Cloud/Agent/AnySendableValue.hpp"
#include "Zelkbase/Cloud/Agent/ZelkAgentChatMessage.hpp"
#include "Zelkbase/Cloud/Agent/ZelkAgentToolDefinition.hpp"

namespace zelk {
namespace {

using V = AnySendableValue;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

TEST(AnySendableValue, ViewsFollowTheirTable) {
    struct Row {
        V value;
        std::optional<std::string> text;
        std::optional<std::int64_t> integer;
        std::optional<bool> flag;
    };
    const Row rows[] = {
        {V::number(3.0), "3", 3, std::nullopt},
        {V::number(-0.0), "0", 0, std::nullopt},
        {V::number(2.5), "2.5", 2, std::nullopt},
        {V::number(-2.9), "-2.9", -2, std::nullopt},
        {V::number(0.5), "0.5", 0, std::nullopt},
        {V::number(1e19), "1e+19", std::nullopt, std::nullopt},
        {V::number(0.0001), "0.0001", 0, std::nullopt},
        {V::number(0.00001), "1e-05", 0, std::nullopt},
        {V::number(123456.789), "123456.789", 123456, std::nullopt},
        {V::number(-9223372036854775808.0), "-9223372036854775808", std::numeric_limits<std::int64_t>::min(),
         std::nullopt},
        {V::number(9223372036854775808.0), "9.223372036854776e+18", std::nullopt, std::nullopt},
        {V::number(nan), "nan", std::nullopt, std::nullopt},
        {V::number(inf), "inf", std::nullopt, std::nullopt},
        {V::number(-inf), "-inf", std::nullopt, std::nullopt},
        {V::number(1), "1", 1, std::nullopt},
        {V::string("42"), "42", 42, false},
        {V::string("+42"), "+42", 42, false},
        {V::string("-42"), "-42", -42, false},
        {V::string(" 42"), " 42", std::nullopt, false},
        {V::string("42 "), "42 ", std::nullopt, false},
        {V::string("4.0"), "4.0", std::nullopt, false},
        {V::string(""), "", std::nullopt, false},
        {V::string("-"), "-", std::nullopt, false},
        {V::string("+-1"), "+-1", std::nullopt, false},
        {V::string("9223372036854775808"), "9223372036854775808", std::nullopt, false},
        {V::string("YES"), "YES", std::nullopt, true},
        {V::string("True"), "True", std::nullopt, true},
        {V::string("1"), "1", 1, true},
        {V::string("no"), "no", std::nullopt, false},
        {V::bool_(true), "true", std::nullopt, true},
        {V::bool_(false), "false", std::nullopt, false},
        {V::array({V::number(1)}), std::nullopt, std::nullopt, std::nullopt},
        {V::object({}), std::nullopt, std::nullopt, std::nullopt},
        {V::null(), std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value.toFoundation().dump());
        EXPECT_EQ(row.value.stringValue(), row.text);
        EXPECT_EQ(row.value.intValue(), row.integer);
        EXPECT_EQ(row.value.boolValue(), row.flag);
    }
}

TEST(AnySendableValue, NumberTextIgnoresTheProcessLocale) {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous != nullptr ? previous : "C";
    if (std::setlocale(LC_ALL, "tr_TR.UTF-8") == nullptr &&
        std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    EXPECT_EQ(V::number(1.5).stringValue(), "1.5");
    EXPECT_EQ(V::number(2.5e-7).stringValue(), "2.5e-07");
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(AnySendableValue, EqualityByCaseAndPayload) {
    EXPECT_NE(V::number(nan), V::number(nan));
    EXPECT_EQ(V::number(1), V::number(1.0));
    EXPECT_NE(V::number(1), V::string("1"));
    EXPECT_NE(V::number(1), V::bool_(true));
    EXPECT_EQ(V::object({{"a", V::number(1)}, {"b", V::null()}}),
              V::object({{"b", V::null()}, {"a", V::number(1)}}));
    EXPECT_NE(V::array({V::number(1), V::number(2)}), V::array({V::number(2), V::number(1)}));
}

TEST(AnySendableValue, FoundationConversions) {
    const json::Value tree =
        json::parse(R"({"s":"x","i":7,"f":2.5,"b":true,"l":[1,"a",null],"o":{"k":false},"n":null})").value();
    const V value = V::fromFoundation(tree);
    const auto* object = value.asObject();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->at("i"), V::number(7.0));
    EXPECT_EQ(object->at("b"), V::bool_(true)); // a boolean never comes out as a number
    EXPECT_EQ(object->at("l"), V::array({V::number(1), V::string("a"), V::null()}));
    EXPECT_EQ(object->at("n"), V::null());
    EXPECT_EQ(V::fromFoundation(json::Value::binary({1, 2, 3})), V::null());
    EXPECT_EQ(V::fromFoundation(value.toFoundation()), value);
    EXPECT_TRUE(value.toFoundation()["i"].is_number_float());
}

TEST(AnySendableValue, JsonFormTable) {
    struct Row {
        const char* document;
        std::optional<V> expected; // nullopt: decoding fails
        const char* error = nullptr;
    };
    const Row rows[] = {
        {R"({"null":{}})", V::null()},
        {R"({"null":{"_0":5}})", V::null()},
        {R"({"string":{"_0":"hi"},"extra":1})", V::string("hi")},
        {R"({"string":{"_0":"hi","other":2}})", V::string("hi")},
        {R"({"number":{"_0":7}})", V::number(7)},
        {R"({"bool":{"_0":false}})", V::bool_(false)},
        {R"({"array":{"_0":[{"number":{"_0":1}},{"null":{}}]}})", V::array({V::number(1), V::null()})},
        {R"({"object":{"_0":{"k":{"string":{"_0":"v"}}}}})", V::object({{"k", V::string("v")}})},
        {R"({})", std::nullopt, "Invalid number of keys found, expected one."},
        {R"({"string":{"_0":"a"},"number":{"_0":1}})", std::nullopt,
         "Invalid number of keys found, expected one."},
        {R"({"string":{}})", std::nullopt},
        {R"({"string":{"_0":1}})", std::nullopt},
        {R"({"string":"a"})", std::nullopt},
        {R"({"array":{"_0":[1]}})", std::nullopt},
        {R"({"object":{"_0":[]}})", std::nullopt},
        {R"([])", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.document);
        const auto document = json::parse(row.document).value();
        if (row.expected) {
            const V decoded = V::decode(document);
            EXPECT_EQ(decoded, *row.expected);
            EXPECT_EQ(V::decode(decoded.encode()), decoded);
        } else {
            try {
                V::decode(document);
                ADD_FAILURE() << "decoded";
            } catch (const json::DecodeError& error) {
                if (row.error != nullptr) {
                    EXPECT_EQ(error.message, row.error);
                }
            }
        }
    }
    EXPECT_EQ(json::write(V::null().encode(), json::Style::compactSorted), R"({"null":{}})");
    EXPECT_EQ(json::write(V::string("a/b").encode(), json::Style::compactSorted),
              R"({"string":{"_0":"a\/b"}})");
    EXPECT_THROW(V::number(inf).encode(), json::EncodeError);
    EXPECT_THROW(V::array({V::number(nan)}).encode(), json::EncodeError);
}

TEST(ZelkAgentToolDefinition, OpenAIEntry) {
    const ZelkAgentToolDefinition empty("click", "Click an element");
    EXPECT_EQ(
        json::write(empty.toOpenAIDictionary(), json::Style::compactSorted),
        R"({"function":{"description":"Click an element","name":"click","parameters":{}},"type":"function"})");
    const ZelkAgentToolDefinition schema(
        "fill", "Fill", {{"type", V::string("object")}, {"required", V::array({V::string("target")})}});
    EXPECT_EQ(schema.toOpenAIDictionary()["function"]["parameters"]["required"][0], "target");
}

TEST(ZelkAgentChatMessage, RoundTripAndStrictDecoding) {
    const Date at{std::chrono::milliseconds(1767225600125)};
    const ZelkAgentStepRecord step{crypto::Uuid::random().value(), "click", "click(target=@e1)", true, at};
    const ZelkAgentChatMessage message(crypto::Uuid::random().value(), ZelkAgentChatMessage::Role::assistant,
                                       "hi", {step}, false, at);
    const json::Value encoded = message.encode();
    EXPECT_EQ(encoded["role"], "assistant");
    EXPECT_EQ(encoded["id"].get<std::string>().size(), 36u);
    EXPECT_EQ(ZelkAgentChatMessage::decode(encoded), message);

    for (const char* key : {"id", "role", "text", "steps", "isError", "timestamp"}) {
        SCOPED_TRACE(key);
        json::Value broken = encoded;
        broken.erase(key);
        EXPECT_THROW(ZelkAgentChatMessage::decode(broken), json::DecodeError);
    }
    json::Value emptySteps = encoded;
    emptySteps["steps"] = json::Value::array();
    EXPECT_TRUE(ZelkAgentChatMessage::decode(emptySteps).steps.empty());
    json::Value badRole = encoded;
    badRole["role"] = "system";
    EXPECT_THROW(ZelkAgentChatMessage::decode(badRole), json::DecodeError);
    json::Value badStep = encoded;
    badStep["steps"][0].erase("ok");
    EXPECT_THROW(ZelkAgentChatMessage::decode(badStep), json::DecodeError);
}

} // namespace
} // namespace zelk
