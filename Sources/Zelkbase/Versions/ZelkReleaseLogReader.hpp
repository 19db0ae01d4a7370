#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Zelkbase/Versions/ZelkBundle.hpp"
#include "Zelkbase/Versions/ZelkReleaseLogRecord.hpp"

namespace zelk {

// Reads an app's release history (release-log.jsonl: one record per line, newest last).
namespace ZelkReleaseLogReader {

// The decodable records of the file (of one app when a name is given, compared ignoring case),
// newest first. Never fails: what cannot be read is left out.
std::vector<ZelkReleaseLogRecord> load(const std::filesystem::path& file, const std::optional<std::string>& forApp);

// The same from the bundle's "release-log.jsonl" resource; empty when it has none.
std::vector<ZelkReleaseLogRecord> loadBundled(const std::optional<std::string>& forApp, const ZelkBundle& bundle);

} // namespace ZelkReleaseLogReader

} // namespace zelk
