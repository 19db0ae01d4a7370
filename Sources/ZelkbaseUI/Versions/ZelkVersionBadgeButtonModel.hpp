#pragma once

#include <optional>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include "Zelkbase/Appearance/ZelkProductPalette.hpp"
#include "Zelkbase/Localization/ZelkLanguage.hpp"
#include "Zelkbase/Logging/ZelkAppLogger.hpp"
#include "Zelkbase/Versions/ZelkAppVersion.hpp"
#include "Zelkbase/Versions/ZelkBundle.hpp"
#include "ZelkbaseUI/Versions/ZelkVersionLogsViewState.hpp"

namespace zelk {

// The version badge button: the badge's text and tooltip, and whether its version-and-logs
// sheet is shown. Each presentation gets a fresh window state, dropped when the sheet closes, so
// the window opens with the "All" filter and "Copy" every time.
class ZelkVersionBadgeButtonModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString badgeText READ badgeText CONSTANT)
    Q_PROPERTY(QString tooltip READ tooltip CONSTANT)
    Q_PROPERTY(bool showFeedbackButton READ showFeedbackButton CONSTANT)
    Q_PROPERTY(QVariantMap colors READ colors CONSTANT)
    Q_PROPERTY(bool isPresented READ isPresented WRITE setPresented NOTIFY isPresentedChanged)
    Q_PROPERTY(QObject* windowState READ windowState NOTIFY isPresentedChanged)
    // What the feedback button of the app is given.
    Q_PROPERTY(QString appName READ appName CONSTANT)
    Q_PROPERTY(QString shortVersion READ shortVersion CONSTANT)
    Q_PROPERTY(QString buildNumber READ buildNumber CONSTANT)
    Q_PROPERTY(QString languageCode READ languageCode CONSTANT)

  public:
    static constexpr int sheetMinimumWidth = 720;
    static constexpr int sheetMinimumHeight = 560;

    // Without a logger the app's shared logger is taken at once.
    ZelkVersionBadgeButtonModel(QString appName, ZelkAppVersion version, ZelkAppLogger* logger,
                                ZelkProductPalette palette, ZelkLanguage language, bool showBuild,
                                bool showFeedbackButton, std::optional<ZelkBundle> bundle = std::nullopt,
                                QObject* parent = nullptr);

    QString badgeText() const;
    QString tooltip() const;
    bool showFeedbackButton() const { return showFeedbackButton_; }
    QString appName() const { return appName_; }
    QString shortVersion() const { return QString::fromStdString(version_.shortVersion); }
    QString buildNumber() const { return QString::fromStdString(version_.buildNumber); }
    QString languageCode() const { return QString::fromUtf8(language_.rawValue()); }
    QVariantMap colors() const { return zelkGlassTokenColors(); }
    bool isPresented() const { return isPresented_; }
    void setPresented(bool presented);
    QObject* windowState() const { return windowState_.data(); }
    ZelkAppLogger& logger() const { return logger_; }

    Q_INVOKABLE void present() { setPresented(true); }
    Q_INVOKABLE void dismiss() { setPresented(false); }

  signals:
    void isPresentedChanged();

  private:
    QString appName_;
    ZelkAppVersion version_;
    ZelkAppLogger& logger_;
    ZelkProductPalette palette_;
    ZelkLanguage language_;
    bool showBuild_;
    bool showFeedbackButton_;
    std::optional<ZelkBundle> bundle_;
    bool isPresented_ = false;
    QPointer<ZelkVersionLogsViewState> windowState_;
};

} // namespace zelk
