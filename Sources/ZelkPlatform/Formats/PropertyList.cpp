#include "ZelkPlatform/Formats/PropertyList.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <system_error>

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
    plist_t root = nullptr;
    plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &root);
    PlistPtr owner(root);
    if (root == nullptr) {
        return std::nullopt;
    }
    return toJson(root, 0);
}

std::optional<json::Value> readPropertyList(const std::filesystem::path& path) {
    // Only a regular file: opening a FIFO in a bundle's place would block the reader for good.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        return std::nullopt;
    }
    std::string bytes;
    bool tooLarge = false;
    const auto read = readFileInChunks(path, [&](std::string_view piece) {
        tooLarge = piece.size() > kMaxFileBytes - bytes.size();
        if (!tooLarge) {
            bytes.append(piece);
        }
        return !tooLarge;
    });
    if (!read || tooLarge) {
        return std::nullopt;
    }
    return parsePropertyList(bytes);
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
