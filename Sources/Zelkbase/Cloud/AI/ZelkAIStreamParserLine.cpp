// The two readings of a stream line's JSON object. Building a whole nlohmann document for every
// line of a long answer cost more than everything else in the stream together; the quick reading
// walks the bytes once, keeps only the few members the extractors look at, and leaves every line
// it is not sure of to the full reading.
#include "Zelkbase/Cloud/AI/ZelkAIStreamParserLine.hpp"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "ZelkPlatform/Text/UnicodeText.hpp"
#include "Zelkbase/Cloud/ZelkOutsideJson.hpp"

namespace zelk {
namespace {

// Deeper lines go to the full reading, which has its own, much higher, limit.
constexpr int maxQuickDepth = 32;

enum class Kind : std::uint8_t { absent, null, boolean, number, string, array, object };

// A member the quick reading looks at: its kind and, for a text or a boolean, its value.
struct Seen {
    Kind kind = Kind::absent;
    bool truth = false;
    std::string text;

    bool is(Kind wanted) const { return kind == wanted; }
};

// A strict JSON reader to the grammar the JSON module accepts: no comments, no trailing commas,
// only the four blanks, well-formed UTF-8 in strings and paired surrogates in \u escapes. Each
// call returns false at the first byte it does not accept, and nothing read after that counts.
class Scanner {
  public:
    explicit Scanner(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {}

    bool atEnd() {
        skipBlanks();
        return at_ == end_;
    }

    // The kind of the value that starts at the next byte that is not blank; absent at the end.
    Kind next() {
        skipBlanks();
        if (at_ == end_) {
            return Kind::absent;
        }
        switch (*at_) {
        case '"':
            return Kind::string;
        case '{':
            return Kind::object;
        case '[':
            return Kind::array;
        case 't':
        case 'f':
            return Kind::boolean;
        case 'n':
            return Kind::null;
        default:
            return Kind::number;
        }
    }

    // Reads any value and keeps nothing of it.
    bool skip(int depth) {
        switch (next()) {
        case Kind::string:
            return string(nullptr);
        case Kind::object:
            return object(depth, [this, depth](std::string_view) { return skip(depth + 1); });
        case Kind::array:
            return array(depth, [this, depth](std::size_t) { return skip(depth + 1); });
        case Kind::boolean: {
            bool ignored = false;
            return boolean(ignored);
        }
        case Kind::null:
            return literal("null");
        case Kind::number:
            return number();
        case Kind::absent:
            return false;
        }
        return false;
    }

    // Reads a member's value into `seen`. A key seen before fails: the full reading keeps the
    // last of repeated keys, and such lines are rare enough to leave to it.
    bool read(Seen& seen, int depth) {
        if (!seen.is(Kind::absent)) {
            return false;
        }
        seen.kind = next();
        switch (seen.kind) {
        case Kind::string:
            return string(&seen.text);
        case Kind::boolean:
            return boolean(seen.truth);
        default:
            return skip(depth);
        }
    }

    // As read(), for a member whose members matter when it is an object: `member` reads them.
    template <typename Member> bool readObject(Seen& seen, int depth, Member&& member) {
        if (!seen.is(Kind::absent)) {
            return false;
        }
        seen.kind = next();
        return seen.is(Kind::object) ? object(depth, std::forward<Member>(member)) : skip(depth);
    }

    // Reads an object; `member(key)` reads the value of each member in turn.
    template <typename Member> bool object(int depth, Member&& member) {
        skipBlanks();
        if (depth >= maxQuickDepth || !consume('{')) {
            return false;
        }
        skipBlanks();
        if (consume('}')) {
            return true;
        }
        do {
            skipBlanks();
            std::string_view key;
            if (!plainKey(key)) {
                return false;
            }
            skipBlanks();
            if (!consume(':') || !member(key)) {
                return false;
            }
            skipBlanks();
        } while (consume(','));
        return consume('}');
    }

    // Reads an array; `element(index)` reads each element in turn.
    template <typename Element> bool array(int depth, Element&& element) {
        skipBlanks();
        if (depth >= maxQuickDepth || !consume('[')) {
            return false;
        }
        skipBlanks();
        if (consume(']')) {
            return true;
        }
        std::size_t index = 0;
        do {
            if (!element(index++)) {
                return false;
            }
            skipBlanks();
        } while (consume(','));
        return consume(']');
    }

  private:
    void skipBlanks() {
        while (at_ != end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t')) {
            ++at_;
        }
    }

    bool consume(char c) {
        if (at_ != end_ && *at_ == c) {
            ++at_;
            return true;
        }
        return false;
    }

    bool literal(std::string_view word) {
        if (static_cast<std::size_t>(end_ - at_) < word.size() ||
            std::memcmp(at_, word.data(), word.size()) != 0) {
            return false;
        }
        at_ += word.size();
        return true;
    }

    bool boolean(bool& truth) {
        truth = literal("true");
        return truth || literal("false");
    }

    bool digits() {
        const char* start = at_;
        while (at_ != end_ && *at_ >= '0' && *at_ <= '9') {
            ++at_;
        }
        return at_ != start;
    }

    // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)? ; "01" stops after the 0 and the caller fails.
    bool number() {
        const char* start = at_;
        consume('-');
        if (!consume('0') && !(at_ != end_ && *at_ >= '1' && *at_ <= '9' && digits())) {
            return false;
        }
        if (consume('.') && !digits()) {
            return false;
        }
        bool exponent = false;
        if (consume('e') || consume('E')) {
            if (!consume('+')) {
                consume('-');
            }
            if (!digits()) {
                return false;
            }
            exponent = true;
        }
        // The full reading refuses a number too large for a double ("1e400"); only one with an
        // exponent or hundreds of digits can be. Those that even come near the limits (or under
        // them) are left to it.
        if (exponent || at_ - start > 300) {
            double value = 0;
            const auto [end, error] = std::from_chars(start, at_, value);
            return error == std::errc() && end == at_ && std::isfinite(value);
        }
        return true;
    }

    // Keys are compared as they stand, so one written with escapes goes to the full reading.
    bool plainKey(std::string_view& key) {
        if (at_ == end_ || *at_ != '"') {
            return false;
        }
        const char* begin = at_ + 1;
        if (!string(nullptr, false)) {
            return false;
        }
        key = std::string_view(begin, static_cast<std::size_t>(at_ - 1 - begin));
        return true;
    }

    // Reads a string, appending its text to `out` when one is given.
    bool string(std::string* out, bool escapes = true) {
        if (!consume('"')) {
            return false;
        }
        const char* run = at_; // the bytes since the last escape, copied as a block
        const char* firstHigh = nullptr;
        while (at_ != end_) {
            const auto c = static_cast<unsigned char>(*at_);
            if (c == '"') {
                // Escapes are ASCII and a multi-byte sequence cannot run through one, so checking
                // the raw bytes once accepts exactly what a byte-by-byte check accepts.
                if (firstHigh != nullptr && !unicode::isValidUtf8(std::string_view(firstHigh, at_))) {
                    return false;
                }
                if (out != nullptr) {
                    out->append(run, at_);
                }
                ++at_;
                return true;
            }
            if (c < 0x20) {
                return false;
            }
            if (c == '\\') {
                if (!escapes) {
                    return false;
                }
                if (out != nullptr) {
                    out->append(run, at_);
                }
                ++at_;
                if (!escape(out)) {
                    return false;
                }
                run = at_;
                continue;
            }
            if (c >= 0x80 && firstHigh == nullptr) {
                firstHigh = at_;
            }
            ++at_;
        }
        return false;
    }

    bool escape(std::string* out) {
        if (at_ == end_) {
            return false;
        }
        char plain = 0;
        switch (*at_++) {
        case '"':
            plain = '"';
            break;
        case '\\':
            plain = '\\';
            break;
        case '/':
            plain = '/';
            break;
        case 'b':
            plain = '\b';
            break;
        case 'f':
            plain = '\f';
            break;
        case 'n':
            plain = '\n';
            break;
        case 'r':
            plain = '\r';
            break;
        case 't':
            plain = '\t';
            break;
        case 'u':
            return unicodeEscape(out);
        default:
            return false;
        }
        if (out != nullptr) {
            out->push_back(plain);
        }
        return true;
    }

    // \uXXXX, a high surrogate only with the low one that must follow it.
    bool unicodeEscape(std::string* out) {
        char32_t scalar = 0;
        if (!hex4(scalar) || (scalar >= 0xDC00 && scalar <= 0xDFFF)) {
            return false;
        }
        if (scalar >= 0xD800 && scalar <= 0xDBFF) {
            char32_t low = 0;
            if (!consume('\\') || !consume('u') || !hex4(low) || low < 0xDC00 || low > 0xDFFF) {
                return false;
            }
            scalar = 0x10000 + ((scalar - 0xD800) << 10) + (low - 0xDC00);
        }
        if (out != nullptr) {
            out->append(unicode::fromCodePoints(std::u32string_view(&scalar, 1)));
        }
        return true;
    }

    bool hex4(char32_t& value) {
        if (end_ - at_ < 4) {
            return false;
        }
        for (int i = 0; i < 4; ++i) {
            const char c = *at_++;
            char32_t digit = 0;
            if (c >= '0' && c <= '9') {
                digit = static_cast<char32_t>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                digit = static_cast<char32_t>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                digit = static_cast<char32_t>(c - 'A' + 10);
            } else {
                return false;
            }
            value = (value << 4) | digit;
        }
        return true;
    }

    const char* at_;
    const char* end_;
};

std::optional<ZelkAIStreamLine> readOllamaQuickly(Scanner& scanner) {
    Seen message;
    Seen content;
    Seen response;
    Seen done;
    const bool read =
        scanner.object(0, [&scanner, &message, &content, &response, &done](std::string_view key) {
            if (key == "message") {
                return scanner.readObject(message, 1, [&scanner, &content](std::string_view inner) {
                    return inner == "content" ? scanner.read(content, 2) : scanner.skip(2);
                });
            }
            if (key == "response") {
                return scanner.read(response, 1);
            }
            if (key == "done") {
                return scanner.read(done, 1);
            }
            return scanner.skip(1);
        });
    if (!read || !scanner.atEnd()) {
        return std::nullopt;
    }
    ZelkAIStreamLine line;
    if (message.is(Kind::object) && content.is(Kind::string)) {
        line.fragment = std::move(content.text);
    } else if (response.is(Kind::string)) {
        line.fragment = std::move(response.text);
    }
    line.done = done.is(Kind::boolean) && done.truth;
    return line;
}

// The members of the first choice that its text may come from.
struct FirstChoice {
    Seen delta;
    Seen deltaContent;
    std::string joinedParts; // a content array's "text" members that are texts
    bool partsAllObjects = true;
    Seen message;
    Seen messageContent;
    Seen text;

    bool read(Scanner& scanner, int depth) {
        return scanner.object(depth, [this, &scanner, depth](std::string_view key) {
            if (key == "delta") {
                return scanner.readObject(delta, depth + 1, [this, &scanner, depth](std::string_view inner) {
                    if (inner != "content") {
                        return scanner.skip(depth + 2);
                    }
                    return scanner.next() == Kind::array ? readParts(scanner, depth + 2)
                                                         : scanner.read(deltaContent, depth + 2);
                });
            }
            if (key == "message") {
                return scanner.readObject(
                    message, depth + 1, [this, &scanner, depth](std::string_view inner) {
                        return inner == "content" ? scanner.read(messageContent, depth + 2)
                                                  : scanner.skip(depth + 2);
                    });
            }
            if (key == "text") {
                return scanner.read(text, depth + 1);
            }
            return scanner.skip(depth + 1);
        });
    }

    bool readParts(Scanner& scanner, int depth) {
        if (!deltaContent.is(Kind::absent)) {
            return false;
        }
        deltaContent.kind = Kind::array;
        return scanner.array(depth, [this, &scanner, depth](std::size_t) {
            if (scanner.next() != Kind::object) {
                partsAllObjects = false;
                return scanner.skip(depth + 1);
            }
            Seen partText;
            const bool read = scanner.object(depth + 1, [&scanner, &partText, depth](std::string_view key) {
                return key == "text" ? scanner.read(partText, depth + 2) : scanner.skip(depth + 2);
            });
            if (read && partText.is(Kind::string)) {
                joinedParts += partText.text;
            }
            return read;
        });
    }

    std::optional<std::string> fragment() && {
        if (delta.is(Kind::object) && deltaContent.is(Kind::string)) {
            return std::move(deltaContent.text);
        }
        if (delta.is(Kind::object) && deltaContent.is(Kind::array) && partsAllObjects) {
            // Parts without any text end the search: the message and "text" are not tried.
            if (joinedParts.empty()) {
                return std::nullopt;
            }
            return std::move(joinedParts);
        }
        if (message.is(Kind::object) && messageContent.is(Kind::string)) {
            return std::move(messageContent.text);
        }
        if (text.is(Kind::string)) {
            return std::move(text.text);
        }
        return std::nullopt;
    }
};

std::optional<ZelkAIStreamLine> readEventQuickly(Scanner& scanner, bool billed) {
    Seen choices;
    FirstChoice first;
    std::size_t count = 0;
    bool allObjects = true;
    const auto element = [&scanner, &first, &count, &allObjects](std::size_t index) {
        ++count;
        if (scanner.next() != Kind::object) {
            allObjects = false;
            return scanner.skip(2);
        }
        return index == 0 ? first.read(scanner, 2) : scanner.skip(2);
    };
    const bool read = scanner.object(0, [&](std::string_view key) {
        if (key == "choices") {
            if (!choices.is(Kind::absent)) {
                return false;
            }
            choices.kind = scanner.next();
            return choices.is(Kind::array) ? scanner.array(1, element) : scanner.skip(1);
        }
        // The balance is left to the full reading.
        if (billed && key == "halvero_billing") {
            return false;
        }
        return scanner.skip(1);
    });
    if (!read || !scanner.atEnd()) {
        return std::nullopt;
    }
    ZelkAIStreamLine line;
    if (choices.is(Kind::array) && count > 0 && allObjects) {
        line.fragment = std::move(first).fragment();
    }
    return line;
}

} // namespace

std::optional<ZelkAIStreamLine> readStreamLineFully(std::string_view payload, ZelkAIStreamLineForm form,
                                                    const platform::CancellationToken* cancellation) {
    json::ParseLimits limits;
    limits.cancellation = cancellation;
    const auto object = parseOutsideJson(payload, limits);
    if (!object || !object->is_object()) {
        return std::nullopt;
    }
    ZelkAIStreamLine line;
    if (form == ZelkAIStreamLineForm::ollama) {
        line.fragment = ZelkAIClient::extractOllamaStreamDelta(*object);
        const auto done = object->find("done");
        line.done = done != object->end() && done->is_boolean() && done->get<bool>();
        return line;
    }
    if (form == ZelkAIStreamLineForm::billedEvent) {
        line.balance = ZelkAIClient::extractBillingBalance(nullptr, &*object);
    }
    line.fragment = ZelkAIClient::extractOpenAIStreamDelta(*object);
    return line;
}

std::optional<ZelkAIStreamLine> readStreamLineQuickly(std::string_view payload, ZelkAIStreamLineForm form) {
    Scanner scanner(payload);
    if (form == ZelkAIStreamLineForm::ollama) {
        return readOllamaQuickly(scanner);
    }
    return readEventQuickly(scanner, form == ZelkAIStreamLineForm::billedEvent);
}

} // namespace zelk
