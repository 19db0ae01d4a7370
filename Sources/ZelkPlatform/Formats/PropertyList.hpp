#pragma once

#include <filesystem>
#include <optional>

#include "ZelkPlatform/Formats/Json.hpp"

// Property lists (XML and binary) on libplist, read into JSON values: dictionaries become
// objects, arrays arrays, strings strings, booleans booleans, integers integers, reals doubles,
// dates ISO-8601 text (whole seconds) and data base64 text.
namespace zelk::platform {

// Nothing for a path that is not a regular file, for a file beyond 16 MiB, and for a document
// that is damaged: unparsable, containers nested deeper than 512 levels, references that form a
// cycle, or more than 2^20 nodes once shared objects are counted at each place they appear.
std::optional<json::Value> readPropertyList(const std::filesystem::path& path);
std::optional<json::Value> parsePropertyList(std::string_view bytes);

// A bundle's Contents/Info.plist as an object; nullopt when missing, damaged or not a dictionary.
std::optional<json::Value> readBundleInfo(const std::filesystem::path& bundlePath);

// The program a bundle names in its Info.plist (CFBundleExecutable), as Contents/MacOS/<name>;
// nullopt when there is none. A name with a slash, "." or ".." is refused: it would point outside
// Contents/MacOS, at a program the bundle does not hold.
std::optional<std::filesystem::path> bundleExecutablePath(const std::filesystem::path& bundle);

// Writes an XML property list (used by the build and tests to make Info.plist files).
std::string xmlPropertyList(const json::Value& dictionary);

} // namespace zelk::platform
