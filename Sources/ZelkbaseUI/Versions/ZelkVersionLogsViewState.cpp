#include "ZelkbaseUI/Versions/ZelkVersionLogsViewState.hpp"

#include <utility>

#include <QClipboard>
#include <QGuiApplication>

#include "Zelkbase/Identity/ZelkAppIdentity.hpp"
#include "Zelkbase/Versions/ZelkReleaseLogReader.hpp"
#include "Zelkbase/Versions/ZelkVersionBadge.hpp"
#include "ZelkbaseUI/Versions/ZelkVersionLogsText.hpp"

namespace zelk {
namespace {

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

QVariantMap textMap(const ZelkVersionLogsTexts& t) {
    QVariantList filters;
    for (const std::string& option : t.filterOptions) {
        filters << q(option);
    }
    return {
        {QStringLiteral("headerTitle"), q(t.headerTitle)},
        {QStringLiteral("versionCardTitle"), q(t.versionCardTitle)},
        {QStringLiteral("versionCardDescription"), q(t.versionCardDescription)},
        {QStringLiteral("versionChipTitle"), q(t.versionChipTitle)},
        {QStringLiteral("buildChipTitle"), q(t.buildChipTitle)},
        {QStringLiteral("releaseCardTitle"), q(t.releaseCardTitle)},
        {QStringLiteral("noReleases"), q(t.noReleases)},
        {QStringLiteral("logCardTitle"), q(t.logCardTitle)},
        {QStringLiteral("filterOptions"), filters},
        {QStringLiteral("refreshTooltip"), q(t.refreshTooltip)},
        {QStringLiteral("copy"), q(t.copy)},
        {QStringLiteral("copied"), q(t.copied)},
        {QStringLiteral("folder"), q(t.folder)},
        {QStringLiteral("clear"), q(t.clear)},
        {QStringLiteral("noEntries"), q(t.noEntries)},
        {QStringLiteral("clearFailed"), q(t.clearFailed)},
    };
}

QVariantMap entryRow(const ZelkLogEntry& entry) {
    return {
        {QStringLiteral("id"), q(entry.id)},
        {QStringLiteral("time"), q(ZelkVersionLogsText::logTime(entry.timestamp))},
        {QStringLiteral("level"), static_cast<int>(entry.level.value)},
        {QStringLiteral("label"), q(entry.level.label())},
        {QStringLiteral("category"), q("[" + entry.category + "]")},
        {QStringLiteral("message"), q(entry.message)},
    };
}

QVariantMap releaseRow(const ZelkReleaseLogRecord& record, ZelkLanguage language) {
    QVariantList details;
    for (const std::string& line : record.localizedDetails(language)) {
        details << q("\u2022 " + line);
    }
    return {
        {QStringLiteral("id"), q(record.id())},
        {QStringLiteral("version"), q("v" + record.toVersion)},
        {QStringLiteral("buildLine"), q(ZelkVersionLogsText::releaseBuildLine(record))},
        {QStringLiteral("date"), q(record.shortDate())},
        {QStringLiteral("summary"), q(record.localizedSummary(language))},
        {QStringLiteral("details"), details},
    };
}

void writeApplicationClipboard(const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

} // namespace

QColor zelkQColor(const ZelkRGBA& rgba) {
    return QColor::fromRgbF(static_cast<float>(rgba.red), static_cast<float>(rgba.green),
                            static_cast<float>(rgba.blue), static_cast<float>(rgba.alpha));
}

QVariantMap zelkGlassTokenColors() {
    using namespace ZelkGlassTokens;
    return {
        {QStringLiteral("surface1"), zelkQColor(surface1())},
        {QStringLiteral("surface2"), zelkQColor(surface2())},
        {QStringLiteral("surface3"), zelkQColor(surface3())},
        {QStringLiteral("borderSubtle"), zelkQColor(borderSubtle())},
        {QStringLiteral("borderStrong"), zelkQColor(borderStrong())},
        {QStringLiteral("textPrimary"), zelkQColor(textPrimary())},
        {QStringLiteral("textSecondary"), zelkQColor(textSecondary())},
        {QStringLiteral("textMuted"), zelkQColor(textMuted())},
        {QStringLiteral("success"), zelkQColor(success())},
        {QStringLiteral("warning"), zelkQColor(warning())},
        {QStringLiteral("danger"), zelkQColor(danger())},
    };
}

ZelkVersionLogsViewState::ZelkVersionLogsViewState(QString appName, ZelkAppVersion version,
                                                   ZelkAppLogger& logger, ZelkProductPalette palette,
                                                   ZelkLanguage language,
                                                   std::vector<ZelkReleaseLogRecord> fallbackReleases,
                                                   std::optional<ZelkBundle> bundle,
                                                   ClipboardWriter clipboard, QObject* parent)
    : QObject(parent), appName_(std::move(appName)), version_(std::move(version)), logger_(logger),
      palette_(palette), language_(language), fallbackReleases_(std::move(fallbackReleases)),
      bundle_(bundle ? std::move(*bundle) : ZelkBundle::main()),
      clipboard_(clipboard ? std::move(clipboard) : ClipboardWriter(writeApplicationClipboard)),
      texts_(textMap(ZelkVersionLogsText::texts(appName_.toStdString(), language_))) {}

QVariantMap ZelkVersionLogsViewState::colors() const {
    return zelkGlassTokenColors();
}

QColor ZelkVersionLogsViewState::accentColor() const {
    return zelkQColor(palette_.accentColor());
}

QString ZelkVersionLogsViewState::paletteName() const {
    return q(std::string(palette_.rawValue()));
}

QString ZelkVersionLogsViewState::headerEmblem() const {
    const auto identity = ZelkAppIdentity::resolve(appName_.toStdString());
    return identity ? q(std::string(identity->rawValue())) : QString();
}

QString ZelkVersionLogsViewState::versionBadgeText() const {
    return q(ZelkVersionBadge{version_, true}.text());
}

QString ZelkVersionLogsViewState::versionChipValue() const {
    return q(ZelkVersionLogsText::versionChipValue(version_));
}

QString ZelkVersionLogsViewState::buildChipValue() const {
    return q(ZelkVersionLogsText::buildChipValue(version_));
}

QString ZelkVersionLogsViewState::logFileName() const {
    return q(logger_.currentLogFileURL().filename().string());
}

void ZelkVersionLogsViewState::reloadAll() {
    auto records = ZelkReleaseLogReader::loadBundled(appName_.toStdString(), bundle_);
    if (records.empty()) {
        records = fallbackReleases_;
    }
    QVariantList rows;
    for (const ZelkReleaseLogRecord& record : records) {
        rows << releaseRow(record, language_);
    }
    if (rows != releases_) {
        releases_ = rows;
        emit releasesChanged();
    }
    reloadEntries();
}

void ZelkVersionLogsViewState::chooseFilter(int level) {
    if (level < 0 || level >= static_cast<int>(ZelkLogLevel::allCases().size())) {
        return;
    }
    const ZelkLogLevel chosen = ZelkLogLevel::allCases()[static_cast<std::size_t>(level)];
    if (chosen != selectedMinLevel_) {
        selectedMinLevel_ = chosen;
        emit selectedMinLevelChanged();
    }
    reloadEntries();
}

void ZelkVersionLogsViewState::refresh() {
    reloadEntries();
}

void ZelkVersionLogsViewState::copyLogs() {
    clipboard_(q(logger_.exportPlainText(copiedEntries, selectedMinLevel_)));
    if (!copiedToast_) {
        copiedToast_ = true;
        emit copiedToastChanged();
    }
}

void ZelkVersionLogsViewState::revealFolder() {
    logger_.revealInFinder();
}

void ZelkVersionLogsViewState::clearLogs() {
    QStringList failures;
    for (const std::string& failure : logger_.clear()) {
        failures << q(failure);
    }
    setClearError(failures.join(QLatin1Char('\n')));
    reloadEntries();
}

void ZelkVersionLogsViewState::reloadEntries() {
    QVariantList rows;
    for (const ZelkLogEntry& entry : logger_.recentEntries(listedEntries, selectedMinLevel_)) {
        rows << entryRow(entry);
    }
    if (rows != entries_) {
        entries_ = rows;
        emit entriesChanged();
    }
}

void ZelkVersionLogsViewState::setClearError(const QString& text) {
    if (text != clearError_) {
        clearError_ = text;
        emit clearErrorChanged();
    }
}

} // namespace zelk
