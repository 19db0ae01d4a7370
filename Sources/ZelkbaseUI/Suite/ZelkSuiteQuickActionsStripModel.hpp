#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QObject>
#include <QString>
#include <QVariantList>

#include "Zelkbase/Suite/ZelkSuiteQuickActions.hpp"

namespace zelk::ui {

// The suite quick actions strip for QML: the chips for the host's inputs, and the taps. Each
// tap sends exactly one command; its outcome comes back on the main thread as feedback(message)
// while the strip exists, and to the host's feedback handler (captured at the tap) even after
// the strip is gone.
class ZelkSuiteQuickActionsStripModel : public QObject {
    Q_OBJECT
    // The embedding app's raw value ("ZelkVito"); unknown names embed nothing of the three.
    Q_PROPERTY(QString currentApp READ currentApp WRITE setCurrentApp NOTIFY inputsChanged)
    // -1 when the host has no memory summary or no live status of the process app.
    Q_PROPERTY(int frozenAppCount READ frozenAppCount WRITE setFrozenAppCount NOTIFY inputsChanged)
    Q_PROPERTY(int problematicCount READ problematicCount WRITE setProblematicCount NOTIFY inputsChanged)
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY inputsChanged)
    Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY inputsChanged)
    // One map per chip: number, title, symbol, tint (a colour), emphasized, helpText.
    Q_PROPERTY(QVariantList chips READ chips NOTIFY chipsChanged)
    Q_PROPERTY(QString captionText READ captionText NOTIFY inputsChanged)

  public:
    explicit ZelkSuiteQuickActionsStripModel(QObject* parent = nullptr);
    ~ZelkSuiteQuickActionsStripModel() override;

    QString currentApp() const;
    void setCurrentApp(const QString& raw);
    int frozenAppCount() const { return frozenAppCount_; }
    void setFrozenAppCount(int count);
    int problematicCount() const { return problematicCount_; }
    void setProblematicCount(int count);
    QString language() const;
    void setLanguage(const QString& code);
    bool compact() const { return compact_; }
    void setCompact(bool compact);
    QVariantList chips() const;
    QString captionText() const;

    // Tests point the strip at their own bus, drop environment and sibling presence.
    void setBus(ZelkSuiteCommandBus* bus);
    void setDropEnvironment(ZelkSuiteDropEnvironment environment);
    void setSiblingPresence(ZelkSuiteSiblingPresence presence);

    // The host's callback for each tap's outcome; the one set at a tap receives its message on
    // the main thread, whether or not the strip still exists then.
    void setFeedbackHandler(std::function<void(const QString&)> handler);

    // The chip with that number, as shown now; nothing happens for a chip that is not shown.
    Q_INVOKABLE void trigger(int number);
    // Asks the machine again (tools found, apps installed) and rebuilds the chips.
    Q_INVOKABLE void reload();

  Q_SIGNALS:
    void inputsChanged();
    void chipsChanged();
    void feedback(const QString& message);

  private:
    ZelkSuiteQuickActionsInput input() const;
    void rebuild();
    void report(const std::string& message);

    std::optional<ZelkSuiteApp> currentApp_;
    int frozenAppCount_ = -1;
    int problematicCount_ = -1;
    ZelkLanguage language_ = ZelkLanguage::en;
    bool compact_ = false;
    std::vector<ZelkSuiteQuickAction> actions_;
    ZelkSuiteCommandBus* bus_;
    ZelkSuiteDropEnvironment dropEnvironment_;
    ZelkSuiteSiblingPresence presence_ = zelkSuiteSiblingIsPresent;
    std::function<void(const QString&)> feedbackHandler_;
    // Waits under way outlive the strip: at its end they are handed to the process's keeper,
    // which ends them at exit. They reach the strip only through a guard.
    std::unique_ptr<ZelkSuiteQuickActionRunner> runner_;
};

} // namespace zelk::ui
