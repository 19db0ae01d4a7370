#include "ZelkoraCLI/TerminalText.hpp"

#include "ZelkPlatform/Text/UnicodeText.hpp"

namespace zelkora::ZelkoraCLI {
namespace {

constexpr char hexDigits[] = "0123456789abcdef";

void appendHex(std::string& out, std::string_view prefix, unsigned value) {
    out += prefix;
    out.push_back(hexDigits[(value >> 4) & 0xF]);
    out.push_back(hexDigits[value & 0xF]);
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
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

} // namespace zelkora::ZelkoraCLI
