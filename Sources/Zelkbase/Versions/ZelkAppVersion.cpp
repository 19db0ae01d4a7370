#include "Zelkbase/Versions/ZelkAppVersion.hpp"

#include "ZelkPlatform/Text/UnicodeText.hpp"

namespace zelk {
namespace {

std::string infoText(const std::optional<json::Value>& info, const char* key, const std::string& fallback) {
    if (!info) {
        return fallback;
    }
    const auto found = info->find(key);
    if (found == info->end() || !found->is_string()) {
        return fallback;
    }
    std::string trimmed = unicode::trimWhitespaceAndNewlines(found->get<std::string>());
    return trimmed.empty() ? fallback : trimmed;
}

} // namespace

std::string ZelkAppVersion::tag() const { return "v" + shortVersion; }

std::string ZelkAppVersion::detailedDisplay() const { return tag() + " (" + buildNumber + ")"; }

std::optional<ZelkSemVer> ZelkAppVersion::semVer() const { return ZelkSemVer::parsing(shortVersion); }

ZelkAppVersion ZelkAppVersion::current(const ZelkBundle& bundle, const std::string& fallbackVersion,
                                       const std::string& fallbackBuild) {
    const auto info = bundle.infoDictionary();
    return ZelkAppVersion{infoText(info, "CFBundleShortVersionString", fallbackVersion),
                          infoText(info, "CFBundleVersion", fallbackBuild)};
}

} // namespace zelk
