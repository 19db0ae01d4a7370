#include "ZelkPlatform/Formats/PropertyList.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <system_error>
#include <vector>

#include <plist/plist.h>

#include "ZelkPlatform/Crypto/Crypto.hpp"
#include "ZelkPlatform/Files/FileIO.hpp"
#include "ZelkPlatform/Formats/Iso8601.hpp"
#include "ZelkPlatform/Text/UnicodeText.hpp"

namespace zelk::platform {
namespace {

// Property-list dates count seconds from 2001-01-01T00:00:00Z.
constexpr double kReferenceDateOffset = 978307200.0;
// Nested containers deeper than this are treated as damage rather than recursed into.
constexpr int kMaxDepth = 512;
// Property lists are a few kilobytes; bundles come from folders anyone may fill, so a file far
// beyond that is damage rather than something to hold in memory.
constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;

// libplist parses and frees by recursion and copies a binary list's shared objects once per
// reference, so a document is measured before it gets there: containers deeper than kMaxDepth
// (in XML, the <plist> element and a leaf element around them) or more nodes than a real
// property list holds (a few shared objects can otherwise expand without bound) are damage.
constexpr int kMaxXmlElementDepth = kMaxDepth + 3;
constexpr std::uint64_t kMaxExpandedNodes = std::uint64_t{1} << 20;

std::size_t endOf(std::string_view text, std::size_t from, std::string_view terminator) {
    const std::size_t at = text.find(terminator, from);
    return at == std::string_view::npos ? text.size() : at + terminator.size();
}

// Counts element depth without parsing: comments, CDATA, processing instructions and the
// DOCTYPE are skipped, quoted attribute values may hold '>'. Unterminated text is left to the
// parser, which refuses it.
bool xmlNestingWithinLimit(std::string_view text) {
    int depth = 0;
    std::size_t i = 0;
    while ((i = text.find('<', i)) != std::string_view::npos) {
        const std::string_view rest = text.substr(i);
        if (rest.starts_with("<!--")) {
            i = endOf(text, i + 4, "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            i = endOf(text, i + 9, "]]>");
        } else if (rest.starts_with("<?")) {
            i = endOf(text, i + 2, "?>");
        } else if (rest.starts_with("<!")) {
            int brackets = 0;
            for (i += 2; i < text.size() && !(text[i] == '>' && brackets <= 0); ++i) {
                brackets += text[i] == '[' ? 1 : text[i] == ']' ? -1 : 0;
            }
            ++i;
        } else if (rest.starts_with("</")) {
            depth = std::max(0, depth - 1);
            i = endOf(text, i + 2, ">");
        } else {
            char quote = 0;
            std::size_t j = i + 1;
            for (; j < text.size(); ++j) {
                const char c = text[j];
                if (quote != 0) {
                    quote = c == quote ? 0 : quote;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                }
            }
            if (j >= text.size()) {
                return true;
            }
            if (text[j - 1] != '/' && ++depth > kMaxXmlElementDepth) {
                return false;
            }
            i = j + 1;
        }
    }
    return true;
}

// The parts of a binary property list that its object graph hangs on.
class BinaryGraph {
  public:
    explicit BinaryGraph(std::string_view bytes) : bytes_(bytes) {}

    // False for a layout that cannot be walked; libplist refuses those too.
    bool readTrailer() {
        if (bytes_.size() < 8 + 32) {
            return false;
        }
        const std::uint64_t trailer = bytes_.size() - 32;
        offsetSize_ = static_cast<unsigned char>(bytes_[trailer + 6]);
        refSize_ = static_cast<unsigned char>(bytes_[trailer + 7]);
        const auto count = number(trailer + 8, 8);
        const auto top = number(trailer + 16, 8);
        const auto table = number(trailer + 24, 8);
        if (!count || !top || !table || offsetSize_ == 0 || offsetSize_ > 8 || refSize_ == 0 || refSize_ > 8) {
            return false;
        }
        count_ = *count;
        top_ = *top;
        table_ = *table;
        // Every object takes at least one byte, so more objects than bytes is damage.
        return count_ <= bytes_.size() && top_ < count_ && table_ < trailer &&
               (trailer - table_) / offsetSize_ >= count_;
    }

    std::uint64_t count() const { return count_; }
    std::uint64_t top() const { return top_; }

    // The objects a container refers to; empty for other objects. False when damaged.
    bool children(std::uint64_t object, std::vector<std::uint64_t>& out) const {
        out.clear();
        const auto offset = number(table_ + object * offsetSize_, offsetSize_);
        if (!offset || *offset >= bytes_.size()) {
            return false;
        }
        const auto marker = static_cast<unsigned char>(bytes_[*offset]);
        const unsigned kind = marker >> 4;
        if (kind != 0xA && kind != 0xC && kind != 0xD) {
            return true;
        }
        std::uint64_t at = *offset + 1;
        std::uint64_t entries = marker & 0xF;
        if (entries == 0xF) {
            if (at >= bytes_.size()) {
                return false;
            }
            const auto intMarker = static_cast<unsigned char>(bytes_[at]);
            const unsigned width = 1u << (intMarker & 0xF);
            const auto counted = (intMarker >> 4) == 0x1 && width <= 8 ? number(at + 1, width) : std::nullopt;
            if (!counted) {
                return false;
            }
            entries = *counted;
            at += 1 + width;
        }
        const std::uint64_t refs = kind == 0xD ? entries * 2 : entries;
        if (entries > bytes_.size() || refs > (bytes_.size() - std::min<std::uint64_t>(at, bytes_.size())) / refSize_) {
            return false;
        }
        out.reserve(refs);
        for (std::uint64_t r = 0; r < refs; ++r) {
            const auto ref = number(at + r * refSize_, refSize_);
            if (!ref || *ref >= count_) {
                return false;
            }
            out.push_back(*ref);
        }
        return true;
    }

  private:
    std::optional<std::uint64_t> number(std::uint64_t at, unsigned width) const {
        if (at > bytes_.size() || width > bytes_.size() - at) {
            return std::nullopt;
        }
        std::uint64_t value = 0;
        for (unsigned i = 0; i < width; ++i) {
            value = (value << 8) | static_cast<unsigned char>(bytes_[at + i]);
        }
        return value;
    }

    std::string_view bytes_;
    unsigned offsetSize_ = 0;
    unsigned refSize_ = 0;
    std::uint64_t count_ = 0;
    std::uint64_t top_ = 0;
    std::uint64_t table_ = 0;
};

// Walks the object graph without recursion, once per object: each object's height and expanded
// size are remembered, so shared objects cost nothing more, and a reference back to an object
// still being walked (a cycle) is damage.
bool binaryGraphWithinLimits(std::string_view bytes) {
    BinaryGraph graph(bytes);
    if (!graph.readTrailer()) {
        return false;
    }
    enum : std::uint8_t { unseen, walking, done };
    std::vector<std::uint8_t> state(graph.count(), unseen);
    std::vector<std::uint32_t> height(graph.count(), 0);
    std::vector<std::uint64_t> size(graph.count(), 0);
    struct Frame {
        std::uint64_t object;
        std::vector<std::uint64_t> children;
        std::size_t next = 0;
        std::uint32_t height = 0;
        std::uint64_t size = 1;
    };
    std::vector<Frame> stack;
    auto enter = [&](std::uint64_t object) {
        Frame frame{object, {}};
        if (!graph.children(object, frame.children)) {
            return false;
        }
        state[object] = walking;
        stack.push_back(std::move(frame));
        return true;
    };
    auto addChild = [](Frame& parent, std::uint32_t childHeight, std::uint64_t childSize) {
        parent.height = std::max(parent.height, childHeight + 1);
        parent.size = std::min(kMaxExpandedNodes + 1, parent.size + childSize);
        return parent.height <= static_cast<std::uint32_t>(kMaxDepth) && parent.size <= kMaxExpandedNodes;
    };
    if (!enter(graph.top())) {
        return false;
    }
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next < frame.children.size()) {
            const std::uint64_t child = frame.children[frame.next++];
            if (state[child] == walking) {
                return false;
            }
            if (state[child] == done) {
                if (!addChild(frame, height[child], size[child])) {
                    return false;
                }
            } else if (stack.size() > static_cast<std::size_t>(kMaxDepth) || !enter(child)) {
                return false;
            }
            continue;
        }
        const Frame finished = std::move(frame);
        stack.pop_back();
        state[finished.object] = done;
        height[finished.object] = finished.height;
        size[finished.object] = finished.size;
        if (!stack.empty() && !addChild(stack.back(), finished.height, finished.size)) {
            return false;
        }
    }
    return true;
}

struct PlistDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

std::optional<json::Value> toJson(plist_t node, int depth);

std::optional<json::Value> dictToJson(plist_t node, int depth) {
    json::Value object = json::Value::object();
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(node, &iterator);
    if (iterator == nullptr) {
        return object;
    }
    std::optional<json::Value> result = object;
    while (true) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(node, iterator, &key, &value);
        if (value == nullptr) {
            std::free(key);
            break;
        }
        std::string name = key ? unicode::repairUtf8(key) : std::string();
        std::free(key);
        auto converted = toJson(value, depth + 1);
        if (!converted) {
            result.reset();
            break;
        }
        (*result)[name] = std::move(*converted);
    }
    std::free(iterator);
    return result;
}

std::optional<json::Value> arrayToJson(plist_t node, int depth) {
    json::Value array = json::Value::array();
    const std::uint32_t size = plist_array_get_size(node);
    for (std::uint32_t i = 0; i < size; ++i) {
        auto converted = toJson(plist_array_get_item(node, i), depth + 1);
        if (!converted) {
            return std::nullopt;
        }
        array.push_back(std::move(*converted));
    }
    return array;
}

std::optional<json::Value> toJson(plist_t node, int depth) {
    if (node == nullptr || depth > kMaxDepth) {
        return std::nullopt;
    }
    switch (plist_get_node_type(node)) {
    case PLIST_DICT:
        return dictToJson(node, depth);
    case PLIST_ARRAY:
        return arrayToJson(node, depth);
    case PLIST_BOOLEAN: {
        std::uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return json::Value(value != 0);
    }
    case PLIST_UINT: {
        std::uint64_t value = 0;
        plist_get_uint_val(node, &value);
        // This libplist keeps every integer in 64 unsigned bits; negative ones come back in
        // two's complement.
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return json::Value(static_cast<std::int64_t>(value));
        }
        return json::Value(value);
    }
    case PLIST_UID: {
        std::uint64_t value = 0;
        plist_get_uid_val(node, &value);
        return json::Value(value);
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        if (!std::isfinite(value)) {
            return std::nullopt;
        }
        return json::Value(value);
    }
    case PLIST_STRING:
    case PLIST_KEY: {
        char* value = nullptr;
        if (plist_get_node_type(node) == PLIST_STRING) {
            plist_get_string_val(node, &value);
        } else {
            plist_get_key_val(node, &value);
        }
        std::string text = value ? unicode::repairUtf8(value) : std::string();
        std::free(value);
        return json::Value(std::move(text));
    }
    case PLIST_DATA: {
        char* bytes = nullptr;
        std::uint64_t length = 0;
        plist_get_data_val(node, &bytes, &length);
        std::string text = crypto::base64Encode(std::string_view(bytes ? bytes : "", bytes ? length : 0));
        std::free(bytes);
        return json::Value(std::move(text));
    }
    case PLIST_DATE: {
        std::int32_t seconds = 0, microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        const double unix = kReferenceDateOffset + seconds + microseconds / 1e6;
        return json::Value(iso8601::formatSeconds(dateFromSecondsSince1970(unix)));
    }
    default:
        return std::nullopt;
    }
}

void appendEscaped(std::string& out, std::string_view text) {
    for (const char c : unicode::repairUtf8(text)) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out.push_back(c);
        }
    }
}

void appendIndent(std::string& out, int depth) {
    out.append(static_cast<std::size_t>(depth), '\t');
}

void appendXml(std::string& out, const json::Value& value, int depth) {
    appendIndent(out, depth);
    switch (value.type()) {
    case json::Value::value_t::object:
        if (value.empty()) {
            out += "<dict/>\n";
            return;
        }
        out += "<dict>\n";
        for (const auto& [key, member] : value.items()) {
            if (member.is_null()) {
                continue; // a property list has no null
            }
            appendIndent(out, depth + 1);
            out += "<key>";
            appendEscaped(out, key);
            out += "</key>\n";
            appendXml(out, member, depth + 1);
        }
        appendIndent(out, depth);
        out += "</dict>\n";
        return;
    case json::Value::value_t::array:
        if (value.empty()) {
            out += "<array/>\n";
            return;
        }
        out += "<array>\n";
        for (const auto& element : value) {
            if (!element.is_null()) {
                appendXml(out, element, depth + 1);
            }
        }
        appendIndent(out, depth);
        out += "</array>\n";
        return;
    case json::Value::value_t::string:
        out += "<string>";
        appendEscaped(out, value.get_ref<const std::string&>());
        out += "</string>\n";
        return;
    case json::Value::value_t::boolean:
        out += value.get<bool>() ? "<true/>\n" : "<false/>\n";
        return;
    case json::Value::value_t::number_integer:
        out += "<integer>" + std::to_string(value.get<std::int64_t>()) + "</integer>\n";
        return;
    case json::Value::value_t::number_unsigned:
        out += "<integer>" + std::to_string(value.get<std::uint64_t>()) + "</integer>\n";
        return;
    case json::Value::value_t::number_float: {
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value.get<double>());
        out += "<real>" + std::string(buffer, result.ptr) + "</real>\n";
        return;
    }
    default:
        out += "<string></string>\n";
        return;
    }
}

} // namespace

std::optional<json::Value> parsePropertyList(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > std::numeric_limits<std::uint32_t>::max()) {
        return std::nullopt;
    }
    const bool binary = bytes.starts_with("bplist00");
    if (binary ? !binaryGraphWithinLimits(bytes) : !xmlNestingWithinLimit(bytes)) {
        return std::nullopt;
    }
    plist_t root = nullptr;
    plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &root);
    PlistPtr owner(root);
    if (root == nullptr) {
        return std::nullopt;
    }
    return toJson(root, 0);
}

std::optional<json::Value> readPropertyList(const std::filesystem::path& path) {
    // Only a regular file, opened without blocking: a FIFO in a bundle's place must not stall
    // the scan, nor a link to a device feed it without end.
    const auto bytes = readRegularFile(path, kMaxFileBytes);
    if (!bytes) {
        return std::nullopt;
    }
    return parsePropertyList(*bytes);
}

std::optional<json::Value> readBundleInfo(const std::filesystem::path& bundlePath) {
    auto info = readPropertyList(bundlePath / "Contents" / "Info.plist");
    if (!info || !info->is_object()) {
        return std::nullopt;
    }
    return info;
}

std::optional<std::filesystem::path> bundleExecutablePath(const std::filesystem::path& bundle) {
    const auto info = readBundleInfo(bundle);
    if (!info) {
        return std::nullopt;
    }
    const auto it = info->find("CFBundleExecutable");
    if (it == info->end() || !it->is_string()) {
        return std::nullopt;
    }
    const std::string name = it->get<std::string>();
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
        return std::nullopt;
    }
    return bundle / "Contents" / "MacOS" / name;
}

std::string xmlPropertyList(const json::Value& dictionary) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                      "<plist version=\"1.0\">\n";
    appendXml(out, dictionary.is_null() ? json::Value::object() : dictionary, 0);
    out += "</plist>\n";
    return out;
}

} // namespace zelk::platform
