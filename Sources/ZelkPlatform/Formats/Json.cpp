#include "ZelkPlatform/Formats/Json.hpp"
#include "ZelkPlatform/Formats/JsonBudget.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>

#include "ZelkPlatform/Crypto/Crypto.hpp"
#include "ZelkPlatform/Formats/Iso8601.hpp"
#include "ZelkPlatform/Text/UnicodeText.hpp"

namespace zelk::json {
namespace {

// 2^53: from here on not every integer is a double, and the number is written with an exponent.
constexpr double kExponentFrom = 9007199254740992.0;
constexpr double kFixedFrom = 1e-4;
// Parsed outside documents can nest arbitrarily deep; the writer recurses, so it refuses rather
// than running out of stack.
constexpr int kMaxDepth = maxNestingDepth;
// Values may take this many times the document's size, and at least kBudgetFloor bytes. With the
// text itself and the slack of growing arrays the peak stays within about eight times the size.
constexpr std::size_t kBudgetPerByte = 4;
constexpr std::size_t kBudgetFloor = std::size_t{1} << 20;

void appendHexEscape(std::string& out, unsigned char c) {
    out += "\\u00";
    out += crypto::hexLower(&c, 1);
}

void writeValidString(std::string& out, std::string_view text) {
    out.push_back('"');
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '/':
            out += "\\/";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                appendHexEscape(out, c);
            } else {
                out.push_back(ch);
            }
        }
    }
    out.push_back('"');
}

void writeString(std::string& out, const std::string& text, InvalidUtf8 invalidUtf8) {
    if (unicode::isValidUtf8(text)) {
        writeValidString(out, text);
    } else if (invalidUtf8 == InvalidUtf8::replace) {
        writeValidString(out, unicode::repairUtf8(text));
    } else {
        throw EncodeError("cannot write a JSON string that is not valid UTF-8");
    }
}

// The shortest text that reads back to the same double, in the layout of Swift's description
// with a trailing ".0" left off.
void writeDouble(std::string& out, double value) {
    if (!std::isfinite(value)) {
        throw EncodeError("cannot write a JSON number that is not finite");
    }
    if (value == 0.0 && std::signbit(value)) {
        // "-0" reads back as the integer 0; the fraction keeps it the negative zero it was.
        out += "-0.0";
        return;
    }
    const double magnitude = std::fabs(value);
    const bool fixed = magnitude == 0.0 || (magnitude >= kFixedFrom && magnitude < kExponentFrom);
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      fixed ? std::chars_format::fixed : std::chars_format::scientific);
    std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    if (text.ends_with(".0")) {
        text.remove_suffix(2);
    }
    out += text;
}

template <typename Integer> void writeInteger(std::string& out, Integer value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

class Writer {
  public:
    Writer(Style style, InvalidUtf8 invalidUtf8)
        : sorted_(style != Style::compactOrdered), pretty_(style == Style::prettySorted),
          invalidUtf8_(invalidUtf8) {}

    void write(const Value& value, int depth) {
        if (depth > kMaxDepth) {
            throw EncodeError("cannot write JSON nested deeper than " + std::to_string(kMaxDepth) +
                              " levels");
        }
        switch (value.type()) {
        case Value::value_t::null:
            out += "null";
            break;
        case Value::value_t::boolean:
            out += value.get<bool>() ? "true" : "false";
            break;
        case Value::value_t::number_integer:
            writeInteger(out, value.get<std::int64_t>());
            break;
        case Value::value_t::number_unsigned:
            writeInteger(out, value.get<std::uint64_t>());
            break;
        case Value::value_t::number_float:
            writeDouble(out, value.get<double>());
            break;
        case Value::value_t::string:
            writeString(out, value.get_ref<const std::string&>(), invalidUtf8_);
            break;
        case Value::value_t::array:
            writeArray(value, depth);
            break;
        case Value::value_t::object:
            writeObject(value, depth);
            break;
        case Value::value_t::binary:
        case Value::value_t::discarded:
            throw EncodeError("cannot write a JSON value of this kind");
        }
    }

    std::string out;

  private:
    void newline(int depth) {
        if (pretty_) {
            out.push_back('\n');
            out.append(static_cast<std::size_t>(depth) * 2, ' ');
        }
    }

    void writeArray(const Value& array, int depth) {
        if (array.empty()) {
            out += "[]";
            return;
        }
        out.push_back('[');
        bool first = true;
        for (const auto& element : array) {
            if (!first) {
                out.push_back(',');
            }
            first = false;
            newline(depth + 1);
            write(element, depth + 1);
        }
        newline(depth);
        out.push_back(']');
    }

    void writeObject(const Value& object, int depth) {
        if (object.empty()) {
            out += "{}";
            return;
        }
        std::vector<std::pair<const std::string*, const Value*>> members;
        members.reserve(object.size());
        for (const auto& [key, member] : object.items()) {
            members.emplace_back(&key, &member);
        }
        if (sorted_) {
            // std::string compares through char_traits<char>, i.e. as unsigned bytes: UTF-8 byte order.
            std::sort(members.begin(), members.end(),
                      [](const auto& a, const auto& b) { return *a.first < *b.first; });
        }
        out.push_back('{');
        bool first = true;
        for (const auto& [key, member] : members) {
            if (!first) {
                out.push_back(',');
            }
            first = false;
            newline(depth + 1);
            writeString(out, *key, invalidUtf8_);
            out += pretty_ ? " : " : ":";
            write(*member, depth + 1);
        }
        newline(depth);
        out.push_back('}');
    }

    bool sorted_;
    bool pretty_;
    InvalidUtf8 invalidUtf8_;
};

std::string inQuotes(std::string_view key) {
    // Appended, not `"\"" + std::string(key)`: GCC 12 at -O3 warns on that insert at the front
    // (a known false positive of its -Wrestrict).
    std::string quoted = "\"";
    quoted += key;
    quoted += '"';
    return quoted;
}

const Value& requireObjectSelf(const Value& object, std::string_view key) {
    if (!object.is_object()) {
        throw DecodeError("expected a JSON object holding key " + inQuotes(key));
    }
    return object;
}

// The member, or nullptr when it is missing or null.
const Value* member(const Value& object, std::string_view key) {
    const Value& self = requireObjectSelf(object, key);
    const auto found = self.find(key);
    if (found == self.end() || found->is_null()) {
        return nullptr;
    }
    return &*found;
}

const Value& required(const Value& object, std::string_view key) {
    const Value& self = requireObjectSelf(object, key);
    const auto found = self.find(key);
    if (found == self.end()) {
        throw DecodeError("missing key " + inQuotes(key));
    }
    if (found->is_null()) {
        throw DecodeError("key " + inQuotes(key) + " is null");
    }
    return *found;
}

[[noreturn]] void wrongType(std::string_view what, const char* expected) {
    throw DecodeError(std::string(what) + " must be " + expected);
}

std::string keyName(std::string_view key) {
    return "key " + inQuotes(key);
}

std::string stringOf(const Value& value, std::string_view what) {
    if (!value.is_string()) {
        wrongType(what, "a string");
    }
    return value.get<std::string>();
}

std::int64_t int64Of(const Value& value, std::string_view what) {
    if (value.is_number_unsigned()) {
        const auto raw = value.get<std::uint64_t>();
        if (raw > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            throw DecodeError(std::string(what) + " is out of range");
        }
        return static_cast<std::int64_t>(raw);
    }
    if (value.is_number_integer()) {
        return value.get<std::int64_t>();
    }
    wrongType(what, "an integer");
}

std::int32_t int32Of(const Value& value, std::string_view what) {
    const std::int64_t wide = int64Of(value, what);
    if (wide < std::numeric_limits<std::int32_t>::min() || wide > std::numeric_limits<std::int32_t>::max()) {
        throw DecodeError(std::string(what) + " is out of range");
    }
    return static_cast<std::int32_t>(wide);
}

double doubleOf(const Value& value, std::string_view what) {
    if (!value.is_number()) {
        wrongType(what, "a number");
    }
    return value.get<double>();
}

bool boolOf(const Value& value, std::string_view what) {
    if (!value.is_boolean()) {
        wrongType(what, "a boolean");
    }
    return value.get<bool>();
}

Date dateOf(const Value& value, std::string_view what, DateCoding coding) {
    const std::string text = stringOf(value, what);
    auto date = iso8601::parse(text, coding == DateCoding::iso8601Milliseconds);
    if (!date) {
        throw DecodeError(std::string(what) + " is not an ISO-8601 date: " + inQuotes(text));
    }
    return *date;
}

std::string nestingMessage() {
    return "nested deeper than " + std::to_string(kMaxDepth) + " levels";
}

// Finds a key among the members of one object as they are read. Small objects are searched in
// place; from kIndexFrom members on, an open-addressing table of member positions makes each
// key cost the same however many came before it.
class MemberIndex {
  public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // The position of `key` among `members`, or npos after noting that it is about to be added
    // at the end.
    std::size_t findOrAdd(const Value::object_t& members, std::string_view key) {
        const std::size_t count = members.size();
        if (slots_.empty()) {
            for (std::size_t i = 0; i < count; ++i) {
                if (members.begin()[static_cast<std::ptrdiff_t>(i)].first == key) {
                    return i;
                }
            }
            if (count + 1 < kIndexFrom) {
                return npos;
            }
            rehash(members, count, kIndexFrom * 4);
            place(key, count);
            return npos;
        }
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = hashOf(key) & mask; slots_[at] != 0; at = (at + 1) & mask) {
            const std::size_t position = slots_[at] - 1;
            if (members.begin()[static_cast<std::ptrdiff_t>(position)].first == key) {
                return position;
            }
        }
        if ((count + 1) * 2 > slots_.size()) {
            rehash(members, count, slots_.size() * 2);
        }
        place(key, count);
        return npos;
    }

  private:
    static constexpr std::size_t kIndexFrom = 16;

    static std::size_t hashOf(std::string_view key) { return std::hash<std::string_view>{}(key); }

    void place(std::string_view key, std::size_t position) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t at = hashOf(key) & mask;
        while (slots_[at] != 0) {
            at = (at + 1) & mask;
        }
        slots_[at] = position + 1;
    }

    void rehash(const Value::object_t& members, std::size_t count, std::size_t capacity) {
        slots_.assign(capacity, 0);
        for (std::size_t i = 0; i < count; ++i) {
            place(members.begin()[static_cast<std::ptrdiff_t>(i)].first, i);
        }
    }

    std::vector<std::size_t> slots_; // a member's position + 1; 0 for a free slot
};

// Builds the document from nlohmann's event parser, which reads in one pass without recursing.
// Its own document builder looks each key up with a linear search of the insertion-ordered
// object, so an object of n distinct keys took time in n squared.
class DocumentBuilder {
  public:
    enum class Refusal { none, syntax, depth, members, memory, cancelled };

    DocumentBuilder(const ParseLimits& limits, std::size_t textBytes) : limits_(limits), budget_(textBytes) {}

    bool null() { return add(Value(nullptr)); }
    bool boolean(bool value) { return add(Value(value)); }
    // "-0" is the integer 0 to nlohmann, signed; "0" is unsigned. One zero, one kind.
    bool number_integer(Value::number_integer_t value) {
        return value == 0 ? add(Value(Value::number_unsigned_t{0})) : add(Value(value));
    }
    bool number_unsigned(Value::number_unsigned_t value) { return add(Value(value)); }
    bool number_float(Value::number_float_t value, const std::string&) { return add(Value(value)); }
    bool string(std::string& value) {
        if (!budget_.string(value.size())) {
            return refuse(Refusal::memory);
        }
        return add(Value(std::move(value)), false);
    }
    bool binary(Value::binary_t&) { return refuse(Refusal::syntax); }

    bool start_object(std::size_t) { return open(Value::object()); }
    bool start_array(std::size_t) { return open(Value::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(std::string& key) {
        if (!tick()) {
            return false;
        }
        Frame& frame = frames_.back();
        if (++frame.members > limits_.maxMembersPerObject) {
            return refuse(Refusal::members);
        }
        auto& members = frame.container->get_ref<Value::object_t&>();
        const std::size_t found = frame.index.findOrAdd(members, key);
        if (found != MemberIndex::npos) {
            slot_ = &members.begin()[static_cast<std::ptrdiff_t>(found)].second;
            *slot_ = nullptr;
        } else {
            if (!budget_.key(key.size())) {
                return refuse(Refusal::memory);
            }
            members.emplace_back(std::move(key), nullptr);
            slot_ = &members.back().second;
        }
        return true;
    }

    std::size_t syntaxErrorAt() const { return syntaxErrorAt_; }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& error) {
        syntaxErrorAt_ = position;
        // "[json.exception.parse_error.101] parse error at line 1, column 3: ..." without the tag.
        std::string_view message = error.what();
        if (const auto tagEnd = message.find("] "); message.starts_with("[") && tagEnd != message.npos) {
            message.remove_prefix(tagEnd + 2);
        }
        syntaxMessage_ = message;
        return refuse(Refusal::syntax);
    }

    bool complete() const { return refusal_ == Refusal::none && frames_.empty() && hasRoot_; }
    Value document() && { return std::move(root_); }
    Refusal refusal() const { return refusal_; }

    std::string explanation() const {
        switch (refusal_) {
        case Refusal::depth:
            return nestingMessage();
        case Refusal::members:
            return "more than " + std::to_string(limits_.maxMembersPerObject) + " members in one object";
        case Refusal::memory:
            return budget_.refusal();
        case Refusal::cancelled:
            return "cancelled";
        case Refusal::syntax:
        case Refusal::none:
            break;
        }
        return syntaxMessage_.empty() ? std::string("not a JSON document") : syntaxMessage_;
    }

  private:
    struct Frame {
        Value* container;
        std::size_t members = 0;
        MemberIndex index;
    };

    // How many values are read between two looks at the caller's cancellation.
    static constexpr std::uint32_t kEventsPerCancellationCheck = 4096;

    bool refuse(Refusal refusal) {
        if (refusal_ == Refusal::none) {
            refusal_ = refusal;
        }
        return false;
    }

    bool tick() {
        if (limits_.cancellation != nullptr && ++events_ % kEventsPerCancellationCheck == 0 &&
            limits_.cancellation->isCancelled()) {
            return refuse(Refusal::cancelled);
        }
        return true;
    }

    // Where the next value goes: the root, the end of the open array, or the member whose key
    // was just read (no other member of that object is added before the value is complete, so
    // the place stays put).
    Value* place(Value&& value) {
        if (frames_.empty()) {
            root_ = std::move(value);
            hasRoot_ = true;
            return &root_;
        }
        Value& container = *frames_.back().container;
        if (container.is_array()) {
            auto& elements = container.get_ref<Value::array_t&>();
            elements.push_back(std::move(value));
            return &elements.back();
        }
        *slot_ = std::move(value);
        return slot_;
    }

    bool add(Value&& value, bool charge = true) {
        if (!tick()) {
            return false;
        }
        if (charge && !budget_.scalar()) {
            return refuse(Refusal::memory);
        }
        // Depth 0 is the top-level value, as for the writer: a value inside kMaxDepth + 1 open
        // brackets is one the writer would refuse.
        if (frames_.size() > static_cast<std::size_t>(kMaxDepth)) {
            return refuse(Refusal::depth);
        }
        place(std::move(value));
        return true;
    }

    bool open(Value&& container) {
        if (!tick()) {
            return false;
        }
        if (frames_.size() > static_cast<std::size_t>(kMaxDepth)) {
            return refuse(Refusal::depth);
        }
        if (!budget_.container()) {
            return refuse(Refusal::memory);
        }
        Value* placed = place(std::move(container));
        frames_.push_back(Frame{placed, 0, MemberIndex()});
        return true;
    }

    bool close() {
        frames_.pop_back();
        return true;
    }

    const ParseLimits& limits_;
    ValueBudget budget_;
    Value root_;
    bool hasRoot_ = false;
    std::vector<Frame> frames_;
    Value* slot_ = nullptr;
    std::uint32_t events_ = 0;
    Refusal refusal_ = Refusal::none;
    std::string syntaxMessage_;
    std::size_t syntaxErrorAt_ = 0;
};

// In the words of nlohmann's own syntax errors, so that both readers say the same.
std::string nulMessage(std::string_view text, std::size_t at) {
    const std::string_view before = text.substr(0, at);
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t lineStart = before.rfind('\n');
    const std::size_t column = at - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1;
    return "parse error at line " + std::to_string(line) + ", column " + std::to_string(column) +
           ": syntax error - invalid character NUL (byte " + std::to_string(at) + ")";
}

} // namespace

ValueBudget::ValueBudget(std::size_t textBytes)
    : textBytes_(textBytes), budget_(std::max(textBytes * kBudgetPerByte, kBudgetFloor)) {}

std::string ValueBudget::refusal() const {
    return "too many values for a document of " + std::to_string(textBytes_) + " bytes (they would take more than " +
           std::to_string(budget_) + " bytes in memory)";
}

std::string write(const Value& value, Style style, InvalidUtf8 invalidUtf8) {
    Writer writer(style, invalidUtf8);
    writer.write(value, 0);
    return std::move(writer.out);
}

std::optional<Value> parse(std::string_view text, const ParseLimits& limits) {
    auto parsed = parseExplained(text, limits);
    if (!parsed) {
        return std::nullopt;
    }
    return std::move(*parsed);
}

bool bracketNestingAtMost(std::string_view text, int maxOpen) {
    int open = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++open > maxOpen) {
                return false;
            }
        } else if ((c == ']' || c == '}') && open > 0) {
            --open;
        }
    }
    return true;
}

std::expected<Value, std::string> parseExplained(std::string_view text, const ParseLimits& limits) {
    if (text.size() > limits.maxBytes) {
        return std::unexpected("larger than " + std::to_string(limits.maxBytes) + " bytes");
    }
    // nlohmann's lexer takes a NUL byte for the end of the input, so "[1]<NUL>garbage" would read
    // as "[1]". No NUL belongs in JSON text (inside strings it must be escaped): the text before
    // the first one is read, and a document that reads, or one cut short there, is refused at
    // the NUL's place.
    const std::size_t nul = text.find('\0');
    const std::string_view before = text.substr(0, nul);
    DocumentBuilder builder(limits, text.size());
    const bool read = Value::sax_parse(before.begin(), before.end(), &builder);
    if (nul != std::string_view::npos &&
        (builder.refusal() == DocumentBuilder::Refusal::none ||
         (builder.refusal() == DocumentBuilder::Refusal::syntax && builder.syntaxErrorAt() > nul))) {
        return std::unexpected(nulMessage(text, nul));
    }
    if (read && builder.complete()) {
        return std::move(builder).document();
    }
    if (builder.refusal() == DocumentBuilder::Refusal::syntax &&
        !bracketNestingAtMost(text, kMaxDepth + 1)) {
        // Deep text that is also broken ("{{{{...") reads as broken first; its depth is the
        // better reason.
        return std::unexpected(nestingMessage());
    }
    return std::unexpected(builder.explanation());
}

const Value& requireObject(const Value& object, std::string_view key) {
    const Value& found = required(object, key);
    if (!found.is_object()) {
        wrongType(keyName(key), "an object");
    }
    return found;
}

const Value& requireArray(const Value& object, std::string_view key) {
    const Value& found = required(object, key);
    if (!found.is_array()) {
        wrongType(keyName(key), "an array");
    }
    return found;
}

std::string requireString(const Value& object, std::string_view key) {
    return stringOf(required(object, key), keyName(key));
}
std::int64_t requireInt64(const Value& object, std::string_view key) {
    return int64Of(required(object, key), keyName(key));
}
std::int32_t requireInt32(const Value& object, std::string_view key) {
    return int32Of(required(object, key), keyName(key));
}
bool requireBool(const Value& object, std::string_view key) {
    return boolOf(required(object, key), keyName(key));
}
double requireDouble(const Value& object, std::string_view key) {
    return doubleOf(required(object, key), keyName(key));
}

std::optional<std::string> optionalString(const Value& object, std::string_view key) {
    const Value* found = member(object, key);
    return found ? std::optional(stringOf(*found, keyName(key))) : std::nullopt;
}
std::optional<std::int64_t> optionalInt64(const Value& object, std::string_view key) {
    const Value* found = member(object, key);
    return found ? std::optional(int64Of(*found, keyName(key))) : std::nullopt;
}
std::optional<std::int32_t> optionalInt32(const Value& object, std::string_view key) {
    const Value* found = member(object, key);
    return found ? std::optional(int32Of(*found, keyName(key))) : std::nullopt;
}
std::optional<bool> optionalBool(const Value& object, std::string_view key) {
    const Value* found = member(object, key);
    return found ? std::optional(boolOf(*found, keyName(key))) : std::nullopt;
}
std::optional<double> optionalDouble(const Value& object, std::string_view key) {
    const Value* found = member(object, key);
    return found ? std::optional(doubleOf(*found, keyName(key))) : std::nullopt;
}
const Value* optionalObject(const Value& object, std::string_view key) {
    const Value* found = member(object, key);
    if (found && !found->is_object()) {
        wrongType(keyName(key), "an object");
    }
    return found;
}
const Value* optionalArray(const Value& object, std::string_view key) {
    const Value* found = member(object, key);
    if (found && !found->is_array()) {
        wrongType(keyName(key), "an array");
    }
    return found;
}

std::string asString(const Value& value, std::string_view what) {
    return stringOf(value, what);
}
std::int64_t asInt64(const Value& value, std::string_view what) {
    return int64Of(value, what);
}
double asDouble(const Value& value, std::string_view what) {
    return doubleOf(value, what);
}
bool asBool(const Value& value, std::string_view what) {
    return boolOf(value, what);
}

Date requireDate(const Value& object, std::string_view key, DateCoding coding) {
    return dateOf(required(object, key), keyName(key), coding);
}

std::optional<Date> optionalDate(const Value& object, std::string_view key, DateCoding coding) {
    const Value* found = member(object, key);
    return found ? std::optional(dateOf(*found, keyName(key), coding)) : std::nullopt;
}

Value encodeDate(Date date, DateCoding coding) {
    return coding == DateCoding::iso8601Seconds ? iso8601::formatSeconds(date)
                                                : iso8601::formatMilliseconds(date);
}

} // namespace zelk::json
