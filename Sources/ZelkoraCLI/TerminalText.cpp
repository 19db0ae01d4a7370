#include "ZelkoraCLI/TerminalText.hpp"

#include <utility>

#include "ZelkPlatform/Text/UnicodeText.hpp"

namespace zelkora::ZelkoraCLI {
namespace {

constexpr char hexDigits[] = "0123456789abcdef";

void appendHex(std::string& out, std::string_view prefix, unsigned value) {
    out += prefix;
    out.push_back(hexDigits[(value >> 4) & 0xF]);
    out.push_back(hexDigits[value & 0xF]);
}

// The scalar of the valid UTF-8 sequence at `at`, and its length.
std::pair<char32_t, std::size_t> scalarAt(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    char32_t scalar = lead & (length == 4 ? 0x07u : length == 3 ? 0x0Fu : 0x1Fu);
    for (std::size_t k = 1; k < length; ++k) {
        scalar = (scalar << 6) | (static_cast<unsigned char>(text[at + k]) & 0x3Fu);
    }
    return {scalar, length};
}

void appendScalarEscape(std::string& out, char32_t scalar) {
    const bool wide = scalar > 0xFFFF;
    out += wide ? "\\U" : "\\u";
    for (int shift = wide ? 28 : 12; shift >= 0; shift -= 4) {
        out.push_back(hexDigits[(scalar >> shift) & 0xF]);
    }
}

// The bidirectional embeddings, overrides and isolates: they hold their effect to the end of the
// line, so a name could show its characters in another order than they stand in. Joiners,
// variation selectors and soft hyphens are parts of ordinary emoji and words and stay.
bool reordersLine(char32_t scalar) {
    return (scalar >= 0x202A && scalar <= 0x202E) || (scalar >= 0x2066 && scalar <= 0x2069);
}

} // namespace

std::string terminalText(std::string_view text, bool keepLineBreaks) {
    const std::string valid = zelk::unicode::repairUtf8(text);
    std::string out;
    out.reserve(valid.size());
    for (std::size_t i = 0; i < valid.size(); ++i) {
        const auto c = static_cast<unsigned char>(valid[i]);
        if (keepLineBreaks && (c == '\n' || c == '\t')) {
            out.push_back(static_cast<char>(c));
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 0x20 || c == 0x7F) {
            appendHex(out, "\\x", c);
        } else if (c == 0xC2 && i + 1 < valid.size() && static_cast<unsigned char>(valid[i + 1]) <= 0x9F) {
            // Valid UTF-8 here, so the next byte is a continuation: U+0080..U+009F.
            appendHex(out, "\\u00", static_cast<unsigned char>(valid[i + 1]));
            ++i;
        } else if (c >= 0xC2) {
            const auto [scalar, length] = scalarAt(valid, i);
            if (reordersLine(scalar)) {
                appendScalarEscape(out, scalar);
            } else {
                out.append(valid, i, length);
            }
            i += length - 1;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

} // namespace zelkora::ZelkoraCLI
