#pragma once

#include <functional>
#include <string>

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include "Zelkbase/Localization/ZelkLanguage.hpp"
#include "Zelkbase/Memory/ZelkVirtualMemorySummary.hpp"
#include "Zelkbase/Suite/ZelkSuiteApp.hpp"

namespace zelk {
class ZelkSuiteCommandBus;
}

namespace zelk::ui {

// What the virtual-memory header pill and gauge card show, for the QML views
// ZelkVirtualMemoryHeaderPill and ZelkVirtualMemoryGaugeCard. The host hands in the summary it
// read from the telemetry service; the model keeps nothing else and rebuilds both maps on every
// change. Button outcomes go to the feedback callback captured when the button was pressed.
class ZelkVirtualMemoryWidgetModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY contentChanged)
    Q_PROPERTY(QColor accentColor READ accentColor WRITE setAccentColor NOTIFY contentChanged)
    Q_PROPERTY(QVariantMap pill READ pill NOTIFY contentChanged)
    Q_PROPERTY(QVariantMap card READ card NOTIFY contentChanged)
  public:
    using Feedback = std::function<void(const std::string&)>;

    // Commands go through `bus`, the shared bus when none is given.
    explicit ZelkVirtualMemoryWidgetModel(QObject* parent = nullptr, ZelkSuiteCommandBus* bus = nullptr);

    void setSummary(const ZelkVirtualMemorySummary& summary);
    void setSourceApp(ZelkSuiteApp app);
    void setOnTap(std::function<void()> onTap);
    void setOnFeedback(Feedback onFeedback);

    QString language() const;
    void setLanguage(const QString& code);
    QColor accentColor() const { return accent_; }
    void setAccentColor(const QColor& colour);
    QVariantMap pill() const { return pill_; }
    QVariantMap card() const { return card_; }

    // Looks again whether the memory app is installed, running or has a tool.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void tapPill();
    Q_INVOKABLE void smartOffload();
    Q_INVOKABLE void thawAll();
    Q_INVOKABLE void openDiskLab();
    // A gauge's fill for the bar's width: at least 4 wide when anything is used.
    Q_INVOKABLE double fillWidth(double fraction, double available) const;

  Q_SIGNALS:
    void contentChanged();

  private:
    void rebuild();
    void runAwaited(bool thaw);
    void report(const std::string& message) const;

    ZelkSuiteCommandBus& bus_;
    ZelkVirtualMemorySummary summary_;
    ZelkLanguage language_ = ZelkLanguage::en;
    QColor accent_;
    ZelkSuiteApp sourceApp_ = ZelkSuiteApp::zelkMoro;
    std::function<void()> onTap_;
    Feedback onFeedback_;
    bool hasTool_ = false;
    bool installed_ = false;
    bool running_ = false;
    QVariantMap pill_;
    QVariantMap card_;
};

} // namespace zelk::ui
