#pragma once

#include <chrono>

#include <functional>
#include <optional>

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include "ZelkoraCore/Models/CalculationResult.hpp"

namespace zelkora {

class LaunchController;

// The menu-bar popover's state: its one input (the quick calculator's query) and what it shows
// of the launcher controller, rebuilt whenever the controller publishes a change. Every action is
// a call on the controller or on the callbacks the app shell hands in. Main thread only.
class MenuBarPopoverModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString quickMathQuery READ quickMathQuery WRITE setQuickMathQuery NOTIFY quickMathQueryChanged)
    Q_PROPERTY(bool hasResult READ hasResult NOTIFY resultChanged)
    Q_PROPERTY(QString formattedAnswer READ formattedAnswer NOTIFY resultChanged)
    Q_PROPERTY(QString detail READ detail NOTIFY resultChanged)
    Q_PROPERTY(int suiteAppCount READ suiteAppCount NOTIFY suiteAppsChanged)
    Q_PROPERTY(QVariantList suiteApps READ suiteApps NOTIFY suiteAppsChanged)
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY textsChanged)
    Q_PROPERTY(QString appVersionLabel READ appVersionLabel CONSTANT)
    Q_PROPERTY(QString paletteHotkeyLabel READ paletteHotkeyLabel CONSTANT)
    // What the header's feedback button is given.
    Q_PROPERTY(QString shortVersion READ shortVersion CONSTANT)
    Q_PROPERTY(QString buildNumber READ buildNumber CONSTANT)
    Q_PROPERTY(QString languageCode READ languageCode NOTIFY textsChanged)

  public:
    static constexpr int listedSuiteApps = 6;

    explicit MenuBarPopoverModel(LaunchController& controller, QObject* parent = nullptr);

    QString quickMathQuery() const { return query_; }
    void setQuickMathQuery(const QString& query);
    const std::optional<CalculationResult>& result() const { return result_; }
    bool hasResult() const { return result_.has_value(); }
    QString formattedAnswer() const;
    QString detail() const;
    int suiteAppCount() const;
    QVariantList suiteApps() const;
    QVariantMap texts() const;
    QString appVersionLabel() const;
    QString paletteHotkeyLabel() const;
    QString shortVersion() const;
    QString buildNumber() const;
    QString languageCode() const;

    // Called as the popover is shown: an answer that depends on the time ("now", a date) is worked
    // out again rather than shown as it was when typed.
    void willShow() { reevaluate(); }

    Q_INVOKABLE void openCommandPalette();
    // Copies the shown result; the query and the card stay.
    Q_INVOKABLE void copyResult();
    Q_INVOKABLE void launchApp(const QString& path);
    Q_INVOKABLE void openStudio();
    Q_INVOKABLE void quit();

    // Set by the app shell; absent, the studio button does nothing.
    std::function<void()> onOpenStudio;
    // The time answers are worked out at; replaceable so tests can move it.
    std::function<std::chrono::system_clock::time_point()> clock = [] { return std::chrono::system_clock::now(); };
    // Ends the app at once, without asking; replaceable so tests can watch it.
    std::function<void()> onQuit;

  Q_SIGNALS:
    void quickMathQueryChanged();
    void resultChanged();
    void suiteAppsChanged();
    void textsChanged();

  private:
    // The popover is rebuilt on every published change: the result follows the query and the
    // exchange rates the controller holds.
    void reevaluate();

    LaunchController& controller_;
    QString query_;
    std::optional<CalculationResult> result_;
};

} // namespace zelkora
