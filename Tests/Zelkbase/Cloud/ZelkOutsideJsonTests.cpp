#include "Zelkbase/Cloud/ZelkOutsideJson.hpp"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Support/JsonDocuments.hpp"
#include "Support/ResourceBound.hpp"

namespace zelk {
namespace {

using test::objectOfMembers;

using json::ParseLimits;
using json::Value;

// The value with each element's exact kind spelled out: the module tells unsigned, signed and
// floating numbers apart, and so must the outside reader.
std::string typed(const Value& value) {
    switch (value.type()) {
    case Value::value_t::object: {
        std::string out = "{";
        for (const auto& [key, member] : value.items()) {
            out += Value(key).dump() + ":" + typed(member) + ",";
        }
        return out + "}";
    }
    case Value::value_t::array: {
        std::string out = "[";
        for (const auto& element : value) {
            out += typed(element) + ",";
        }
        return out + "]";
    }
    case Value::value_t::number_unsigned:
        return "u" + value.dump();
    case Value::value_t::number_integer:
        return "i" + value.dump();
    case Value::value_t::number_float:
        return "f" + value.dump();
    default:
        return value.dump();
    }
}

std::string nested(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

// Each document reads to the same values, or is refused with the same explanation, by both readers.
TEST(OutsideJson, AnswersAsTheModuleDoes) {
    const std::vector<std::string> documents = {
        // Documents that read.
        R"({"z":1,"a":{"b":[true,false,null]},"m":"text"})",
        R"([])",
        R"({})",
        R"([[],{},[{}],""])",
        R"(  "a string at the top"  )",
        "42",
        R"([0,-0,-0.0,0.0,1.5,-1.5,1e2,1E-2,-1e+2,123456789.125])",
        R"([9223372036854775807,-9223372036854775808,9223372036854775808,18446744073709551615])",
        R"([18446744073709551616,-9223372036854775809,123456789012345678901234567890])",
        R"([1.7976931348623157e308,4.9e-324,2.2250738585072014e-308,0.1])",
        R"(["\u00e9\u4e2d\ud83d\ude00","\n\t\"\\\/\b\f\r","\u0000","é中😀"])",
        R"({"a":1,"b":2,"a":{"x":3}})",
        R"({"k0":0,"k1":1,"k2":2,"k3":3,"k4":4,"k5":5,"k6":6,"k7":7,"k8":8,"k9":9,"k10":10,"k11":11,)"
        R"("k12":12,"k13":13,"k14":14,"k15":15,"k16":16,"k3":"again","k16":[],"new":1})",
        "\xEF\xBB\xBF{\"bom\":true}",
        " \t\r\n[1]\n",
        nested(1001),
        "{\"a\":" + nested(1000) + "}",
        // Documents that do not.
        "",
        "   ",
        "\xEF\xBB\xBF",
        "\xEF\xBB\xBF\xEF\xBB\xBF{}",
        "{",
        "[1,]",
        "{\"a\":1,}",
        "{\"a\":1} x",
        "[1] [2]",
        "\"\xff\"",
        "\"\xC3\"",
        "\"\xED\xA0\x80\"",
        "// c\n1",
        "{'a':1}",
        "[NaN]",
        "[Infinity]",
        "[01]",
        "[1.]",
        "[.5]",
        "[-]",
        "[+1]",
        "[1e]",
        "[1e400]",
        "[-1e400]",
        R"("\ud800")",
        R"("\udc00")",
        R"("\ud800\u0041")",
        R"("\x41")",
        R"("\u12")",
        "\"a\tb\"",
        "\"unterminated",
        "[tru]",
        "[nul]",
        "{\"a\" 1}",
        "{1:2}",
        "{ n",
        nested(1002),
        "{\"a\":" + nested(1001) + "}",
        std::string(2000, '['),
        std::string(200000, '{'),
        "[1,2" + std::string(3000, ']'),
        std::string(1001, '[') + "1" + std::string(1001, ']'),
        std::string("[1]\0garbage", 11),
        std::string("{\"a\":1}\0{\"b\":2}", 15),
        std::string("[1,\0 2]", 7),
        std::string("\0", 1),
        test::emptyObjects(std::size_t{4} << 20),
    };
    for (const std::string& text : documents) {
        SCOPED_TRACE(text.substr(0, 60));
        const auto expected = json::parseExplained(text);
        const auto actual = parseOutsideJsonExplained(text);
        ASSERT_EQ(actual.has_value(), expected.has_value()) << (expected ? "" : expected.error());
        if (expected) {
            EXPECT_EQ(typed(*actual), typed(*expected));
            EXPECT_EQ(json::write(*actual, json::Style::compactOrdered),
                      json::write(*expected, json::Style::compactOrdered));
        } else {
            EXPECT_EQ(actual.error(), expected.error());
        }
        EXPECT_EQ(parseOutsideJson(text).has_value(), expected.has_value());
    }
}

// Hostile documents, each with its answer and what it may cost (generous fault guards; the rows
// run cheapest first because the process's peak only grows).
TEST(OutsideJson, HostileDocumentsStayWithinTheirBounds) {
    platform::CancellationToken cancelled;
    cancelled.cancel();
    ParseLimits smallObjects;
    smallObjects.maxMembersPerObject = 1000;
    ParseLimits smallText;
    smallText.maxBytes = std::size_t{1} << 20;
    ParseLimits cancelling;
    cancelling.cancellation = &cancelled;
    struct Row {
        const char* name;
        std::function<std::string()> text;
        ParseLimits limits;
        std::function<void(const Value&)> check; // for a document that reads
        const char* refusal;                     // or the reason it does not
        double maxSeconds;
        std::size_t maxPeakGrowth;
    };
    const std::vector<Row> rows = {
        {"more members than the caller allows", [] { return objectOfMembers(1001); }, smallObjects, nullptr,
         "more than 1000 members in one object", 2, test::mebibytes(8)},
        {"more text than the caller allows", [] { return "[\"" + std::string(2u << 20, 'x') + "\"]"; }, smallText,
         nullptr, "larger than 1048576 bytes", 2, test::mebibytes(8)},
        {"a million open brackets", [] { return std::string(1'000'000, '['); }, {}, nullptr,
         "nested deeper than 1000 levels", 5, test::mebibytes(32)},
        {"deep nesting inside a large document", [] { return "[" + objectOfMembers(50'000) + "," + nested(1500) + "]"; },
         {}, nullptr, "nested deeper than 1000 levels", 5, test::mebibytes(48)},
        {"a cancelled caller", [] { return objectOfMembers(100'000); }, cancelling, nullptr, "cancelled", 5,
         test::mebibytes(48)},
        {"empty objects by the million", [] { return test::emptyObjects(std::size_t{8} << 20); }, {}, nullptr,
         "too many values for a document of", test::boundSeconds(10), test::boundBytes(test::mebibytes(8 * 8))},
        {"one key repeated 100,000 times", [] { return objectOfMembers(100'000, true); }, {},
         [](const Value& value) {
             ASSERT_EQ(value.size(), 1u);
             EXPECT_EQ(value.at("k"), 99'999);
         },
         nullptr, 10, test::mebibytes(48)},
        {"100,000 distinct keys", [] { return objectOfMembers(100'000); }, {},
         [](const Value& value) {
             ASSERT_EQ(value.size(), 100'000u);
             EXPECT_EQ(value.begin().key(), "k0");
             EXPECT_EQ(value.at("k99999"), 99'999);
         },
         nullptr, 10, test::mebibytes(128)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string text = row.text();
        std::expected<Value, std::string> parsed;
        const auto use = test::measureResources([&] { parsed = parseOutsideJsonExplained(text, row.limits); });
        if (row.check) {
            ASSERT_TRUE(parsed.has_value()) << parsed.error();
            row.check(*parsed);
        } else {
            ASSERT_FALSE(parsed.has_value());
            EXPECT_NE(parsed.error().find(row.refusal), std::string::npos) << parsed.error();
        }
        EXPECT_LT(use.seconds, row.maxSeconds);
        EXPECT_LT(use.peakGrowthBytes, row.maxPeakGrowth);
    }
}

} // namespace
} // namespace zelk
