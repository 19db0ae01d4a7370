#include "ZelkbaseUI/Versions/ZelkVersionLogsText.hpp"

#include "ZelkPlatform/Text/UnicodeText.hpp"
#include "Zelkbase/Localization/ZelkText.hpp"

namespace zelk::ZelkVersionLogsText {
namespace {

// The first `count` characters (whole code points) of a text.
std::string prefix(std::string_view text, std::size_t count) {
    const std::u32string scalars = unicode::codePoints(text);
    return unicode::fromCodePoints(std::u32string_view(scalars).substr(0, count));
}

} // namespace

ZelkVersionLogsTexts texts(std::string_view appName, ZelkLanguage language) {
    ZelkVersionLogsTexts t;
    t.headerTitle = std::string(appName) + " · " + zelkText("Version & Logs", "Sürüm & Loglar", language);
    t.versionCardTitle = zelkText("Version & Release Info", "Sürüm Bilgileri", language);
    t.versionCardDescription = zelkText(
        "Application version details, full release changelog from initial release to latest, and runtime "
        "logs.",
        "Uygulama sürüm bilgileri, ilk sürümden son sürüme kadar tüm değişiklik geçmişi ve çalışma logları.",
        language);
    t.versionChipTitle = zelkText("Version", "Sürüm", language);
    t.buildChipTitle = "Build";
    t.releaseCardTitle = zelkText("Release History (CHANGELOG)", "Sürüm Geçmişi (Değişiklik Logu)", language);
    t.noReleases = zelkText("No release log records found for this build.",
                            "Bu derleme için sürüm geçmişi kaydı bulunamadı.", language);
    t.logCardTitle = zelkText("Rotating Runtime Logs", "Uygulama Çalışma Logları", language);
    t.filterOptions = {zelkText("All", "Tümü", language), "INFO+", "WARN+", "ERROR"};
    t.refreshTooltip = zelkText("Refresh logs", "Logları yenile", language);
    t.copy = zelkText("Copy", "Kopyala", language);
    t.copied = zelkText("Copied", "Kopyalandı", language);
    t.folder = zelkText("Folder", "Klasör", language);
    t.clear = zelkText("Clear", "Temizle", language);
    t.noEntries = zelkText("No runtime log entries match the filter yet.",
                           "Filtreye uyan çalışma logu henüz yok.", language);
    t.clearFailed =
        zelkText("Some log files could not be deleted:", "Bazı log dosyaları silinemedi:", language);
    return t;
}

std::string logTime(std::string_view timestamp) {
    const std::size_t t = timestamp.find('T');
    if (t == std::string_view::npos) {
        return prefix(timestamp, 8);
    }
    return prefix(timestamp.substr(t + 1), 8);
}

std::string versionChipValue(const ZelkAppVersion& version) {
    return "v" + version.shortVersion;
}

std::string buildChipValue(const ZelkAppVersion& version) {
    return "#" + version.buildNumber;
}

std::string releaseBuildLine(const ZelkReleaseLogRecord& record) {
    return "Build " + std::to_string(record.toBuild) + " · " + record.bumpKind + "/" + record.section;
}

std::string badgeTooltip(const ZelkAppVersion& version, ZelkLanguage language) {
    const std::string numbers = version.shortVersion + " (" + version.buildNumber + ")";
    return zelkText("Version " + numbers + " — Click to view Release History & Logs",
                    "Sürüm " + numbers + " — Sürüm Geçmişi ve Logları görmek için tıklayın", language);
}

} // namespace zelk::ZelkVersionLogsText
