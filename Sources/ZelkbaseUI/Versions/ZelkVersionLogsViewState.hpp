#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include "Zelkbase/Appearance/ZelkProductPalette.hpp"
#include "Zelkbase/Localization/ZelkLanguage.hpp"
#include "Zelkbase/Logging/ZelkAppLogger.hpp"
#include "Zelkbase/Logging/ZelkLogLevel.hpp"
#include "Zelkbase/Versions/ZelkAppVersion.hpp"
#include "Zelkbase/Versions/ZelkBundle.hpp"
#include "Zelkbase/Versions/ZelkReleaseLogRecord.hpp"

namespace zelk {

// What the version-and-logs window shows and does: its texts, the release history, the newest
// entries of the app's log and the log card's actions. Main thread only; it reads and deletes
// through the logger and copies through the clipboard, nothing else.
class ZelkVersionLogsViewState final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString appName READ appName CONSTANT)
    Q_PROPERTY(QString shortVersion READ shortVersion CONSTANT)
    Q_PROPERTY(QString buildNumber READ buildNumber CONSTANT)
    Q_PROPERTY(QString languageCode READ languageCode CONSTANT)
    Q_PROPERTY(QVariantMap texts READ texts CONSTANT)
    Q_PROPERTY(QVariantMap colors READ colors CONSTANT)
    Q_PROPERTY(QColor accentColor READ accentColor CONSTANT)
    Q_PROPERTY(QString paletteName READ paletteName CONSTANT)
    Q_PROPERTY(QString headerEmblem READ headerEmblem CONSTANT)
    Q_PROPERTY(QString versionBadgeText READ versionBadgeText CONSTANT)
    Q_PROPERTY(QString versionChipValue READ versionChipValue CONSTANT)
    Q_PROPERTY(QString buildChipValue READ buildChipValue CONSTANT)
    Q_PROPERTY(QString logFileName READ logFileName CONSTANT)
    Q_PROPERTY(int selectedMinLevel READ selectedMinLevel NOTIFY selectedMinLevelChanged)
    Q_PROPERTY(QVariantList entries READ entries NOTIFY entriesChanged)
    Q_PROPERTY(QVariantList releases READ releases NOTIFY releasesChanged)
    Q_PROPERTY(bool copiedToast READ copiedToast NOTIFY copiedToastChanged)
    Q_PROPERTY(QString clearError READ clearError NOTIFY clearErrorChanged)

  public:
    static constexpr std::int64_t listedEntries = 120;
    static constexpr std::int64_t copiedEntries = 250;

    using ClipboardWriter = std::function<void(const QString&)>;

    // `bundle` holds the app's release log (the running program's when none is given); the
    // clipboard writer replaces the whole clipboard with plain text (the application clipboard
    // when none is given).
    ZelkVersionLogsViewState(QString appName, ZelkAppVersion version, ZelkAppLogger& logger,
                             ZelkProductPalette palette, ZelkLanguage language,
                             std::vector<ZelkReleaseLogRecord> fallbackReleases,
                             std::optional<ZelkBundle> bundle = std::nullopt, ClipboardWriter clipboard = {},
                             QObject* parent = nullptr);

    QString appName() const { return appName_; }
    QString shortVersion() const { return QString::fromStdString(version_.shortVersion); }
    QString buildNumber() const { return QString::fromStdString(version_.buildNumber); }
    QString languageCode() const { return QString::fromUtf8(language_.rawValue()); }
    QVariantMap texts() const { return texts_; }
    QVariantMap colors() const;
    QColor accentColor() const;
    // The palette's raw name, as the backdrop takes it.
    QString paletteName() const;
    // The raw id of the app name's identity, or empty when the name resolves to none (the header's
    // brand mark then shows the running app).
    QString headerEmblem() const;
    QString versionBadgeText() const;
    QString versionChipValue() const;
    QString buildChipValue() const;
    QString logFileName() const;
    int selectedMinLevel() const { return static_cast<int>(selectedMinLevel_.value); }
    QVariantList entries() const { return entries_; }
    QVariantList releases() const { return releases_; }
    bool copiedToast() const { return copiedToast_; }
    QString clearError() const { return clearError_; }

    // Each time the window is shown: the release history (or the fallback) and the log list.
    Q_INVOKABLE void reloadAll();
    // A level's ordinal (0 debug … 3 error); anything else is ignored.
    Q_INVOKABLE void chooseFilter(int level);
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void copyLogs();
    Q_INVOKABLE void revealFolder();
    // Deletes the log at once; files that stay are named in clearError.
    Q_INVOKABLE void clearLogs();

  Q_SIGNALS:
    void selectedMinLevelChanged();
    void entriesChanged();
    void releasesChanged();
    void copiedToastChanged();
    void clearErrorChanged();

  private:
    void reloadEntries();
    void setClearError(const QString& text);

    QString appName_;
    ZelkAppVersion version_;
    ZelkAppLogger& logger_;
    ZelkProductPalette palette_;
    ZelkLanguage language_;
    std::vector<ZelkReleaseLogRecord> fallbackReleases_;
    ZelkBundle bundle_;
    ClipboardWriter clipboard_;
    QVariantMap texts_;

    ZelkLogLevel selectedMinLevel_ = ZelkLogLevel::debug;
    QVariantList entries_;
    QVariantList releases_;
    bool copiedToast_ = false;
    QString clearError_;
};

// The glass tokens as QML colours, by token name ("textSecondary", "surface2", …).
QVariantMap zelkGlassTokenColors();
QColor zelkQColor(const ZelkRGBA& rgba);

} // namespace zelk
