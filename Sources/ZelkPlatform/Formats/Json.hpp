#pragma once

#include <cstdint>
#include <exception>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "ZelkPlatform/Base/CancellationToken.hpp"
#include "ZelkPlatform/Base/Date.hpp"

// The one JSON module of the system. Values are nlohmann's insertion-ordered JSON; the writer
// produces the three styles byte for byte, and the decoding helpers are strict.
namespace zelk::json {

using Value = nlohmann::ordered_json;

enum class Style {
    compactSorted,  // sorted keys, no spaces, "/" as "\/": CLI lines, log lines, developer tools
    prettySorted,   // sorted keys, two-space indent, "key" : value, "\/": state file and backups
    compactOrdered, // declaration (insertion) order, no spaces, "\/": status and command files
};

// What the writer does with a string (value or key) that is not valid UTF-8.
enum class InvalidUtf8 {
    reject,  // throw EncodeError: the text was ours and a broken one is a fault
    replace, // write each ill-formed sequence as U+FFFD: for documents that carry outside text
};

// Writes a value. Strings must be valid UTF-8 unless `invalidUtf8` says to replace what is not.
// Non-ASCII is written as UTF-8, control characters as \uXXXX (with the short forms \b \f \n \r
// \t). Integral numbers are written without a fraction; other doubles in the shortest form that
// reads back exactly; NaN and infinity throw EncodeError, as does nesting deeper than 1000 levels.
// Empty arrays and objects are written "[]" and "{}".
std::string write(const Value& value, Style style, InvalidUtf8 invalidUtf8 = InvalidUtf8::reject);

struct DecodeError : std::exception {
    explicit DecodeError(std::string message) : message(std::move(message)) {}
    const char* what() const noexcept override { return message.c_str(); }
    std::string message;
};

struct EncodeError : std::exception {
    explicit EncodeError(std::string message) : message(std::move(message)) {}
    const char* what() const noexcept override { return message.c_str(); }
    std::string message;
};

// What one parse may take. The defaults hold every document the system reads (the state file
// is the largest, up to 64 MiB); a caller that reads less may say so.
struct ParseLimits {
    std::size_t maxBytes = std::size_t{64} << 20;
    // Members of one object, repeated keys included.
    std::size_t maxMembersPerObject = std::size_t{1} << 20;
    // Watched while the document is read: a cancelled parse ends soon with no document.
    const platform::CancellationToken* cancellation = nullptr;
};

// Parses a document in time linear in its size; nullopt for anything that is not valid JSON
// (including invalid UTF-8), for arrays and objects nested deeper than the writer's limit
// (whatever the writer writes reads back; deeper text is refused without recursing, so no input
// can exhaust the stack), for text beyond `limits` and for a cancelled parse. Of a repeated key
// the last value counts, in the place of the first.
std::optional<Value> parse(std::string_view text, const ParseLimits& limits = {});
// The same, saying why a text is not a document: the syntax error with its place, the nesting,
// the limit passed, or the cancellation.
std::expected<Value, std::string> parseExplained(std::string_view text, const ParseLimits& limits = {});

// Whether `text` never has more than `maxOpen` brackets open at once outside strings: a cheap
// check before anything recurses into a hostile document. Brackets in text that is not JSON may
// be miscounted; a parser refuses such text anyway.
bool bracketNestingAtMost(std::string_view text, int maxOpen);

// Strict decoding. `object` must be a JSON object (DecodeError otherwise). A required key that is
// missing, null or of the wrong type throws DecodeError naming the key. Integers must be JSON
// integers (no fraction, no exponent) within the target's range. The optional forms return nullopt
// for a missing or null key and throw for a present value of the wrong type. Unknown keys are
// ignored by all of them.
const Value& requireObject(const Value& object, std::string_view key);
const Value& requireArray(const Value& object, std::string_view key);
std::string requireString(const Value& object, std::string_view key);
std::int64_t requireInt64(const Value& object, std::string_view key);
std::int32_t requireInt32(const Value& object, std::string_view key);
bool requireBool(const Value& object, std::string_view key);
double requireDouble(const Value& object, std::string_view key);

std::optional<std::string> optionalString(const Value& object, std::string_view key);
std::optional<std::int64_t> optionalInt64(const Value& object, std::string_view key);
std::optional<std::int32_t> optionalInt32(const Value& object, std::string_view key);
std::optional<bool> optionalBool(const Value& object, std::string_view key);
std::optional<double> optionalDouble(const Value& object, std::string_view key);
const Value* optionalObject(const Value& object, std::string_view key);
const Value* optionalArray(const Value& object, std::string_view key);

// Values that are not inside an object (array elements, top-level values).
std::string asString(const Value& value, std::string_view what);
std::int64_t asInt64(const Value& value, std::string_view what);
double asDouble(const Value& value, std::string_view what);
bool asBool(const Value& value, std::string_view what);

enum class DateCoding {
    iso8601Seconds,      // "2026-01-02T03:04:05Z"; a fraction is rejected when decoding
    iso8601Milliseconds, // "2026-01-02T03:04:05.678Z" (the logger's form)
};

Date requireDate(const Value& object, std::string_view key, DateCoding coding = DateCoding::iso8601Seconds);
std::optional<Date> optionalDate(const Value& object, std::string_view key,
                                 DateCoding coding = DateCoding::iso8601Seconds);
Value encodeDate(Date date, DateCoding coding = DateCoding::iso8601Seconds);

// An enumeration decodes only from one of its exact raw values.
template <typename Enum, std::size_t N>
Enum requireEnum(const Value& object, std::string_view key,
                 const std::pair<std::string_view, Enum> (&table)[N]) {
    const std::string raw = requireString(object, key);
    for (const auto& [name, value] : table) {
        if (name == raw) {
            return value;
        }
    }
    throw DecodeError("unknown value \"" + raw + "\" for key \"" + std::string(key) + "\"");
}

} // namespace zelk::json
