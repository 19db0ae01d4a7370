#include "Zelkbase/Versions/ZelkReleaseLogReader.hpp"

#include <algorithm>

#include "ZelkPlatform/Files/FileIO.hpp"
#include "ZelkPlatform/Formats/Json.hpp"
#include "ZelkPlatform/Text/UnicodeText.hpp"

namespace zelk {
namespace {

// Years of release notes are a few hundred kilobytes; a FIFO, a device or a file past this is
// unreadable, which reads as no records.
constexpr std::size_t maxReleaseLogBytes = std::size_t{16} << 20;

std::optional<ZelkReleaseLogRecord> decodeLine(std::string_view line) {
    const auto document = json::parse(line);
    if (!document) {
        return std::nullopt;
    }
    try {
        return ZelkReleaseLogRecord::fromJson(*document);
    } catch (const json::DecodeError&) {
        return std::nullopt;
    }
}

} // namespace

std::vector<ZelkReleaseLogRecord> ZelkReleaseLogReader::load(const std::filesystem::path& file,
                                                             const std::optional<std::string>& forApp) {
    std::vector<ZelkReleaseLogRecord> records;
    const auto text = platform::readRegularFile(file, maxReleaseLogBytes);
    if (!text || text->empty() || !unicode::isValidUtf8(*text)) {
        return records;
    }
    const std::optional<std::string> wanted =
        forApp ? std::optional<std::string>(unicode::lowercased(*forApp)) : std::nullopt;
    std::string_view rest = *text;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        // Files edited on other systems end their lines with CR LF.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty()) {
            continue;
        }
        auto record = decodeLine(line);
        if (record && (!wanted || unicode::lowercased(record->app) == *wanted)) {
            records.push_back(std::move(*record));
        }
    }
    std::reverse(records.begin(), records.end());
    return records;
}

std::vector<ZelkReleaseLogRecord> ZelkReleaseLogReader::loadBundled(const std::optional<std::string>& forApp,
                                                                    const ZelkBundle& bundle) {
    const auto resource = bundle.urlForResource("release-log", "jsonl");
    return resource ? load(*resource, forApp) : std::vector<ZelkReleaseLogRecord>{};
}

} // namespace zelk
