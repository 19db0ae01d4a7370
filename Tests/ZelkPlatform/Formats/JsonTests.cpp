#include "ZelkPlatform/Formats/Json.hpp"

#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "Support/JsonDocuments.hpp"
#include "Support/ResourceBound.hpp"
#include "ZelkPlatform/Formats/Iso8601.hpp"

namespace zelk::json {
namespace {

using test::emptyObjects;
using test::objectOfMembers;

Value doc(std::string_view text) {
    auto parsed = parse(text);
    EXPECT_TRUE(parsed.has_value()) << text;
    return parsed.value_or(Value());
}

TEST(JsonWriter, WritesEachStyleByteForByte) {
    const Value value = doc(R"({"b":1,"a":[1,{"y":true,"x":null}],"c":"x/y","e":[],"o":{}})");
    struct Case {
        Style style;
        std::string expected;
    };
    const Case cases[] = {
        {Style::compactSorted, R"({"a":[1,{"x":null,"y":true}],"b":1,"c":"x\/y","e":[],"o":{}})"},
        {Style::compactOrdered, R"({"b":1,"a":[1,{"y":true,"x":null}],"c":"x\/y","e":[],"o":{}})"},
        {Style::prettySorted, "{\n"
                              "  \"a\" : [\n"
                              "    1,\n"
                              "    {\n"
                              "      \"x\" : null,\n"
                              "      \"y\" : true\n"
                              "    }\n"
                              "  ],\n"
                              "  \"b\" : 1,\n"
                              "  \"c\" : \"x\\/y\",\n"
                              "  \"e\" : [],\n"
                              "  \"o\" : {}\n"
                              "}"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(write(value, c.style), c.expected) << static_cast<int>(c.style);
    }
}

TEST(JsonWriter, EmptyTopLevelContainersAndScalars) {
    EXPECT_EQ(write(Value::array(), Style::prettySorted), "[]");
    EXPECT_EQ(write(Value::object(), Style::prettySorted), "{}");
    EXPECT_EQ(write(Value(false), Style::prettySorted), "false");
    EXPECT_EQ(write(Value(nullptr), Style::compactSorted), "null");
}

TEST(JsonWriter, SortsKeysByUtf8Bytes) {
    Value value = Value::object();
    for (const char* key : {"\xC3\xA9", "z", "a", "B", "aa", ""}) {
        value[key] = 0;
    }
    EXPECT_EQ(write(value, Style::compactSorted), "{\"\":0,\"B\":0,\"a\":0,\"aa\":0,\"z\":0,\"\xC3\xA9\":0}");
}

TEST(JsonWriter, EscapesStrings) {
    struct Case {
        std::string input;
        std::string expected;
    };
    const Case cases[] = {
        {"\"\\/", R"("\"\\\/")"},
        {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {std::string("\x00\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
        {"\x7f", "\"\x7f\""},
        {"caf\xC3\xA9 \xF0\x9F\x87\xB9\xF0\x9F\x87\xB7 \xE2\x80\xA8",
         "\"caf\xC3\xA9 \xF0\x9F\x87\xB9\xF0\x9F\x87\xB7 \xE2\x80\xA8\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(write(Value(c.input), Style::compactSorted), c.expected);
    }
}

TEST(JsonWriter, InvalidUtf8ThrowsInValuesAndKeys) {
    for (const char* bad : {"\xff", "a\xC3", "\xED\xA0\x80", "\xC0\xAF", "\xF4\x90\x80\x80"}) {
        EXPECT_THROW(write(Value(bad), Style::compactSorted), EncodeError) << bad;
        Value object = Value::object();
        object[bad] = 1;
        EXPECT_THROW(write(object, Style::prettySorted), EncodeError) << bad;
    }
}

TEST(JsonWriter, ReplacingModeWritesEachIllFormedSequenceAsReplacementCharacter) {
    struct Case {
        const char* input;
        const char* expected; // the string as written, quotes included
    };
    const Case cases[] = {
        {"\xff", "\"\uFFFD\""},
        {"a\xC3", "\"a\uFFFD\""},
        {"\xC0\xAFx", "\"\uFFFD\uFFFDx\""},
        {"ok/\xED\xA0\x80", "\"ok\\/\uFFFD\uFFFD\uFFFD\""},
        {"caf\xC3\xA9", "\"caf\xC3\xA9\""}, // valid text is left alone
    };
    for (const auto& c : cases) {
        EXPECT_EQ(write(Value(c.input), Style::compactSorted, InvalidUtf8::replace), c.expected) << c.input;
        Value object = Value::object();
        object[c.input] = Value::array({Value(c.input)});
        const std::string expected = std::string("{") + c.expected + ":[" + c.expected + "]}";
        EXPECT_EQ(write(object, Style::compactOrdered, InvalidUtf8::replace), expected) << c.input;
    }
}

TEST(JsonWriter, WritesNumbersInTheirShortestExactForm) {
    struct Case {
        Value value;
        std::string expected;
    };
    const Case cases[] = {
        {0.1, "0.1"},
        {1e16, "1e+16"},
        {2.0, "2"},
        {-0.0, "-0.0"},
        {0.0, "0"},
        {1e-5, "1e-05"},
        {1.5e-5, "1.5e-05"},
        {0.0001, "0.0001"},
        {-2.5, "-2.5"},
        {100.0, "100"},
        {1.0 / 3.0, "0.3333333333333333"},
        {123456.789, "123456.789"},
        {1e15, "1000000000000000"},
        {9007199254740991.0, "9007199254740991"},
        {9007199254740992.0, "9.007199254740992e+15"},
        {1e300, "1e+300"},
        {5e-324, "5e-324"},
        {std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
        {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
        {std::numeric_limits<std::uint64_t>::max(), "18446744073709551615"},
        {-42, "-42"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(write(c.value, Style::compactSorted), c.expected);
    }
}

TEST(JsonWriter, NonFiniteNumbersThrow) {
    for (double bad :
         {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
        Value array = Value::array({1, bad});
        EXPECT_THROW(write(array, Style::compactOrdered), EncodeError);
    }
}

// Arrays nested `levels` deep, built in memory (the parser refuses such text).
Value nestedArrays(int levels) {
    Value value = Value::array();
    for (int i = 1; i < levels; ++i) {
        Value outer = Value::array();
        outer.push_back(std::move(value));
        value = std::move(outer);
    }
    return value;
}

TEST(JsonWriter, RefusesNestingThatWouldExhaustTheStack) {
    EXPECT_THROW(write(nestedArrays(100000), Style::compactSorted), EncodeError);
    const std::string fine = std::string(500, '[') + std::string(500, ']');
    EXPECT_EQ(write(*parse(fine), Style::compactOrdered), fine);
}

TEST(JsonWriter, WrittenTextParsesBackToTheSameValue) {
    const Value value =
        doc(R"({"z":[0.1,-0.5,1e-7,12345678901234567890,-9],"s":"\u0001/\"\n\u00e9","t":{"k":[[],{}]}})");
    for (Style style : {Style::compactSorted, Style::prettySorted, Style::compactOrdered}) {
        auto back = parse(write(value, style));
        ASSERT_TRUE(back);
        EXPECT_EQ(write(*back, Style::compactSorted), write(value, Style::compactSorted));
    }
}

// The parser reads back the deepest document the writer writes and refuses one level more, and
// brackets inside strings do not count.
TEST(JsonParse, RefusesNestingDeeperThanTheWriterWrites) {
    const std::string deepest = write(nestedArrays(1001), Style::compactSorted);
    EXPECT_TRUE(parse(deepest).has_value());
    EXPECT_THROW(write(nestedArrays(1002), Style::compactSorted), EncodeError);
    const std::string brackets = "[\"" + std::string(5000, '[') + "\\\"{\"]";
    EXPECT_TRUE(parse(brackets).has_value()) << brackets.substr(0, 20);
    struct Case {
        std::string text;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"[" + deepest + "]", "nested deeper than 1000 levels"},
        {std::string(50000, '[') + std::string(50000, ']'), "nested deeper than 1000 levels"},
        {std::string(200000, '{'), "nested deeper than 1000 levels"},
        {"{\"a\":" + std::string(2000, '[') + std::string(2000, ']') + "}", "nested deeper than 1000 levels"},
        {"{ n", "parse error at line 1, column 4"},
    };
    for (const auto& c : cases) {
        const auto parsed = parseExplained(c.text);
        ASSERT_FALSE(parsed.has_value()) << c.text.substr(0, 20);
        EXPECT_NE(parsed.error().find(c.reason), std::string::npos) << parsed.error();
        EXPECT_FALSE(parse(c.text).has_value());
    }
}

// A value one level deeper than the writer writes is refused whether it is a container or a plain
// value, so whatever reads can be written back.
TEST(JsonParse, WhatReadsCanBeWrittenBack) {
    const auto wrapped = [](int levels, std::string_view inner) {
        return std::string(static_cast<std::size_t>(levels), '[') + std::string(inner) +
               std::string(static_cast<std::size_t>(levels), ']');
    };
    for (const std::string_view inner : {"1", "\"x\"", "null", "{}", "[]"}) {
        SCOPED_TRACE(inner);
        const std::string deepest = wrapped(1000, inner);
        const auto read = parse(deepest);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(write(*read, Style::compactOrdered), deepest);
        const auto deeper = parseExplained(wrapped(1001, inner));
        ASSERT_FALSE(deeper.has_value());
        EXPECT_EQ(deeper.error(), "nested deeper than 1000 levels");
    }
}

// "-0" is the same zero as "0"; "-0.0" stays a negative zero through a write and a read.
TEST(JsonParse, NegativeZeroKeepsItsKind) {
    const Value zeros = doc("[0,-0,-0.0,0.0]");
    EXPECT_TRUE(zeros[0].is_number_unsigned());
    EXPECT_TRUE(zeros[1].is_number_unsigned());
    EXPECT_TRUE(zeros[2].is_number_float());
    EXPECT_TRUE(std::signbit(zeros[2].get<double>()));
    const std::string written = write(zeros, Style::compactOrdered);
    EXPECT_EQ(written, "[0,0,-0.0,0]");
    const Value back = doc(written);
    EXPECT_TRUE(back[2].is_number_float());
    EXPECT_TRUE(std::signbit(back[2].get<double>()));
}

// Nothing but white space may follow the document; a NUL byte does not end the text. Each
// refusal names the place.
TEST(JsonParse, RefusesAnyByteAfterTheDocument) {
    using namespace std::string_literals;
    struct Case {
        std::string text;
        const char* reason;
    };
    const Case cases[] = {
        {"[1]\0garbage"s, "parse error at line 1, column 4: syntax error - invalid character NUL (byte 3)"},
        {"{\"a\":1}\0{\"b\":2}"s, "line 1, column 8"},
        {"[1]\n \0"s, "parse error at line 2, column 2"},
        {"\0"s, "line 1, column 1"},
        {"[1,\0 2]"s, "line 1, column 4"},
        {"[x\0]"s, "invalid literal"},
        {"[1] x", "parse error at line 1, column 5"},
        {"[1]\f", "parse error at line 1, column 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        const auto parsed = parseExplained(c.text);
        ASSERT_FALSE(parsed.has_value());
        EXPECT_NE(parsed.error().find(c.reason), std::string::npos) << parsed.error();
        EXPECT_FALSE(parse(c.text).has_value());
    }
    EXPECT_TRUE(parse("[1] \t\r\n").has_value());
    EXPECT_EQ(doc("[\"\\u0000\"]")[0].get<std::string>(), "\0"s);
}

TEST(JsonParse, RejectsAnythingThatIsNotJson) {
    for (const char* bad :
         {"", "{", "[1,]", "{\"a\":1} x", "\"\xff\"", "// c\n1", "{'a':1}", "[NaN]", "\"\\ud800\""}) {
        EXPECT_FALSE(parse(bad).has_value()) << bad;
    }
}

// Hostile documents, each with the answer and what it may cost. Times and memory are generous
// fault guards (the quadratic reader took 73 s for the 100,000 keys); the rows run cheapest first
// because the process's peak only grows.
TEST(JsonParse, HostileDocumentsStayWithinTheirBounds) {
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
         "nested deeper than 1000 levels", 5, test::mebibytes(16)},
        {"a cancelled caller", [] { return objectOfMembers(100'000); }, cancelling, nullptr, "cancelled", 5,
         test::mebibytes(32)},
        // 16 MiB of "{}," once took 23 times its size; refused within eight, the text included.
        {"empty objects by the million", [] { return emptyObjects(std::size_t{16} << 20); }, {}, nullptr,
         "too many values for a document of", 10, test::mebibytes(8 * 16)},
        {"one key repeated 100,000 times", [] { return objectOfMembers(100'000, true); }, {},
         [](const Value& value) {
             ASSERT_EQ(value.size(), 1u);
             EXPECT_EQ(value.at("k"), 99'999);
         },
         nullptr, 10, test::mebibytes(32)},
        {"100,000 distinct keys", [] { return objectOfMembers(100'000); }, {},
         [](const Value& value) {
             ASSERT_EQ(value.size(), 100'000u);
             EXPECT_EQ(value.begin().key(), "k0");
             EXPECT_EQ(value.at("k99999"), 99'999);
         },
         nullptr, 10, test::mebibytes(96)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string text = row.text();
        std::expected<Value, std::string> parsed;
        const auto use = test::measureResources([&] { parsed = parseExplained(text, row.limits); });
        if (row.check) {
            ASSERT_TRUE(parsed.has_value()) << parsed.error();
            row.check(*parsed);
        } else {
            ASSERT_FALSE(parsed.has_value());
            EXPECT_NE(parsed.error().find(row.refusal), std::string::npos) << parsed.error();
        }
        EXPECT_LT(use.seconds, test::boundSeconds(row.maxSeconds));
        EXPECT_LT(use.peakGrowthBytes, test::boundBytes(row.maxPeakGrowth));
    }
}

// Of a repeated key the last value counts, in the place of the first, in small objects and in
// those large enough to be indexed.
TEST(JsonParse, RepeatedKeysKeepTheFirstPlaceAndTheLastValue) {
    EXPECT_EQ(write(doc(R"({"a":1,"b":2,"a":{"x":3}})"), Style::compactOrdered), R"({"a":{"x":3},"b":2})");
    std::string large = objectOfMembers(40);
    large.back() = ',';
    large += R"("k3":"again","k39":[],"new":1})";
    const Value value = doc(large);
    ASSERT_EQ(value.size(), 41u);
    auto at = value.begin();
    std::advance(at, 3);
    EXPECT_EQ(at.key(), "k3");
    EXPECT_EQ(*at, "again");
    EXPECT_EQ(value.at("k39"), Value::array());
    EXPECT_EQ((--value.end()).key(), "new");
}

TEST(JsonParse, KeepsInsertionOrder) {
    EXPECT_EQ(write(doc(R"({"z":1,"a":2,"m":3})"), Style::compactOrdered), R"({"z":1,"a":2,"m":3})");
}

const Value kRecord = doc(R"({"s":"x","i":5,"neg":-3,"f":3.0,"exp":1e2,"big":4294967296,
    "huge":18446744073709551615,"b":true,"n":null,"d":2.5,"arr":[1],"obj":{},
    "date":"2026-01-02T03:04:05Z","dateFrac":"2026-01-02T03:04:05.678Z","kind":"beta"})");

void expectDecodeError(const std::function<void()>& decode, const std::string& fragment) {
    try {
        decode();
        ADD_FAILURE() << "no DecodeError; expected one mentioning " << fragment;
    } catch (const DecodeError& error) {
        EXPECT_NE(error.message.find(fragment), std::string::npos) << error.message;
    }
}

TEST(JsonStrictDecoding, FailuresNameTheKey) {
    struct Case {
        std::function<void()> decode;
        std::string fragment;
    };
    const Case cases[] = {
        {[] { requireString(kRecord, "missing"); }, "missing key \"missing\""},
        {[] { requireString(kRecord, "n"); }, "\"n\" is null"},
        {[] { requireString(kRecord, "i"); }, "\"i\" must be a string"},
        {[] { requireInt64(kRecord, "f"); }, "\"f\" must be an integer"},
        {[] { requireInt64(kRecord, "exp"); }, "\"exp\" must be an integer"},
        {[] { requireInt64(kRecord, "s"); }, "\"s\" must be an integer"},
        {[] { requireInt64(kRecord, "huge"); }, "\"huge\" is out of range"},
        {[] { requireInt32(kRecord, "big"); }, "\"big\" is out of range"},
        {[] { requireBool(kRecord, "i"); }, "\"i\" must be a boolean"},
        {[] { requireDouble(kRecord, "s"); }, "\"s\" must be a number"},
        {[] { requireObject(kRecord, "arr"); }, "\"arr\" must be an object"},
        {[] { requireArray(kRecord, "obj"); }, "\"obj\" must be an array"},
        {[] { optionalString(kRecord, "i"); }, "\"i\" must be a string"},
        {[] { optionalInt32(kRecord, "d"); }, "\"d\" must be an integer"},
        {[] { optionalObject(kRecord, "s"); }, "\"s\" must be an object"},
        {[] { requireString(Value::array(), "s"); }, "\"s\""},
        {[] { requireDate(kRecord, "dateFrac"); }, "\"dateFrac\" is not an ISO-8601 date"},
        {[] { requireDate(kRecord, "s"); }, "\"s\" is not an ISO-8601 date"},
        {[] { asInt64(Value(1.5), "element 3"); }, "element 3 must be an integer"},
    };
    for (const auto& c : cases) {
        expectDecodeError(c.decode, c.fragment);
    }
}

TEST(JsonStrictDecoding, ReadsWellTypedValues) {
    EXPECT_EQ(requireString(kRecord, "s"), "x");
    EXPECT_EQ(requireInt64(kRecord, "big"), 4294967296);
    EXPECT_EQ(requireInt32(kRecord, "neg"), -3);
    EXPECT_EQ(requireDouble(kRecord, "i"), 5.0);
    EXPECT_EQ(requireDouble(kRecord, "d"), 2.5);
    EXPECT_TRUE(requireBool(kRecord, "b"));
    EXPECT_EQ(requireArray(kRecord, "arr").size(), 1u);
    EXPECT_FALSE(optionalString(kRecord, "missing"));
    EXPECT_FALSE(optionalInt64(kRecord, "n"));
    EXPECT_EQ(optionalInt64(kRecord, "i"), 5);
    EXPECT_EQ(optionalObject(kRecord, "missing"), nullptr);
    EXPECT_NE(optionalObject(kRecord, "obj"), nullptr);
    EXPECT_EQ(requireDate(kRecord, "date"), dateFromSecondsSince1970(1767323045));
    EXPECT_EQ(requireDate(kRecord, "dateFrac", DateCoding::iso8601Milliseconds),
              Date(std::chrono::milliseconds(1767323045678)));
    EXPECT_FALSE(optionalDate(kRecord, "n"));
}

enum class Kind { alpha, beta };
constexpr std::pair<std::string_view, Kind> kKinds[] = {{"alpha", Kind::alpha}, {"beta", Kind::beta}};

TEST(JsonStrictDecoding, EnumerationsDecodeOnlyFromExactRawValues) {
    EXPECT_EQ(requireEnum(kRecord, "kind", kKinds), Kind::beta);
    for (const char* raw : {"Beta", "beta ", "", "gamma"}) {
        Value object = Value::object();
        object["kind"] = raw;
        expectDecodeError([&] { requireEnum(object, "kind", kKinds); }, "for key \"kind\"");
    }
}

TEST(JsonDates, EncodeInBothCodings) {
    const Date date = Date(std::chrono::milliseconds(1767323045678));
    EXPECT_EQ(encodeDate(date), "2026-01-02T03:04:05Z");
    EXPECT_EQ(encodeDate(date, DateCoding::iso8601Milliseconds), "2026-01-02T03:04:05.678Z");
}

} // namespace
} // namespace zelk::json
