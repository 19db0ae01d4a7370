#include "ZelkbaseUI/Suite/ZelkSuiteQuickActionsStripModel.hpp"

#include <mutex>

#include <QColor>
#include <QCoreApplication>
#include <QMetaObject>
#include <QVariantMap>

#include "Zelkbase/Localization/ZelkText.hpp"
#include "ZelkbaseUI/Credits/ZelkCreditsMainThread.hpp"

namespace zelk::ui {
namespace {

QColor tintColor(ZelkSuiteQuickAction::Tint tint) {
    switch (tint) {
    case ZelkSuiteQuickAction::Tint::violet: return QColor(169, 139, 255);
    case ZelkSuiteQuickAction::Tint::rose: return QColor(255, 107, 129);
    case ZelkSuiteQuickAction::Tint::cyan: return QColor(56, 232, 255);
    case ZelkSuiteQuickAction::Tint::warning: return QColor(255, 184, 77);
    case ZelkSuiteQuickAction::Tint::danger: return QColor(255, 100, 124);
    }
    return QColor(169, 139, 255);
}

QString qtext(const std::string& text) { return QString::fromStdString(text); }

// The runners of strips that are gone, kept until their waits end so that a tap's outcome still
// reaches its host. Each hand-over drops the runners that have become idle; the rest are ended
// (cancelled and joined) with the program.
class LingeringRunners {
  public:
    void keep(std::unique_ptr<ZelkSuiteQuickActionRunner> runner) {
        std::lock_guard lock(mutex_);
        std::erase_if(runners_, [](const auto& kept) { return kept->idle(); });
        if (runner && !runner->idle()) {
            runners_.push_back(std::move(runner));
        }
    }

  private:
    std::mutex mutex_;
    std::vector<std::unique_ptr<ZelkSuiteQuickActionRunner>> runners_;
};

LingeringRunners& lingeringRunners() {
    static LingeringRunners runners;
    return runners;
}

} // namespace

ZelkSuiteQuickActionsStripModel::ZelkSuiteQuickActionsStripModel(QObject* parent)
    : QObject(parent), bus_(&ZelkSuiteCommandBus::shared()) {}

ZelkSuiteQuickActionsStripModel::~ZelkSuiteQuickActionsStripModel() {
    lingeringRunners().keep(std::move(runner_));
}

void ZelkSuiteQuickActionsStripModel::setFeedbackHandler(std::function<void(const QString&)> handler) {
    feedbackHandler_ = std::move(handler);
}

QString ZelkSuiteQuickActionsStripModel::currentApp() const {
    if (!currentApp_) {
        return {};
    }
    const auto raw = currentApp_->rawValue();
    return QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()));
}

void ZelkSuiteQuickActionsStripModel::setCurrentApp(const QString& raw) {
    const auto app = ZelkSuiteApp::fromRawValue(raw.toStdString());
    if (app != currentApp_) {
        currentApp_ = app;
        Q_EMIT inputsChanged();
    }
    // Every pass of the host rebuilds the chips, an unchanged value included: which tools and apps
    // are on the machine is asked again each time.
    rebuild();
}

void ZelkSuiteQuickActionsStripModel::setFrozenAppCount(int count) {
    if (count != frozenAppCount_) {
        frozenAppCount_ = count;
        Q_EMIT inputsChanged();
    }
    rebuild();
}

void ZelkSuiteQuickActionsStripModel::setProblematicCount(int count) {
    if (count != problematicCount_) {
        problematicCount_ = count;
        Q_EMIT inputsChanged();
    }
    rebuild();
}

QString ZelkSuiteQuickActionsStripModel::language() const {
    const auto code = language_.rawValue();
    return QString::fromUtf8(code.data(), static_cast<qsizetype>(code.size()));
}

void ZelkSuiteQuickActionsStripModel::setLanguage(const QString& code) {
    const ZelkLanguage language = ZelkLanguage::fromRawValue(code.toStdString()).value_or(ZelkLanguage::en);
    if (language != language_) {
        language_ = language;
        Q_EMIT inputsChanged();
    }
    rebuild();
}

void ZelkSuiteQuickActionsStripModel::setCompact(bool compact) {
    if (compact != compact_) {
        compact_ = compact;
        Q_EMIT inputsChanged();
    }
    rebuild();
}

void ZelkSuiteQuickActionsStripModel::setBus(ZelkSuiteCommandBus* bus) {
    // The waits under way belong to the old bus's commands: their outcomes still reach the
    // callbacks taken at their taps, so the old runner lingers like a gone strip's.
    lingeringRunners().keep(std::move(runner_));
    bus_ = bus ? bus : &ZelkSuiteCommandBus::shared();
}

void ZelkSuiteQuickActionsStripModel::setDropEnvironment(ZelkSuiteDropEnvironment environment) {
    dropEnvironment_ = std::move(environment);
}

void ZelkSuiteQuickActionsStripModel::setSiblingPresence(ZelkSuiteSiblingPresence presence) {
    presence_ = presence ? std::move(presence) : zelkSuiteSiblingIsPresent;
    rebuild();
}

ZelkSuiteQuickActionsInput ZelkSuiteQuickActionsStripModel::input() const {
    ZelkSuiteQuickActionsInput in{currentApp_.value_or(ZelkSuiteApp::zelkMoro), std::nullopt, std::nullopt, language_,
                                  compact_};
    if (frozenAppCount_ >= 0) {
        in.frozenAppCount = frozenAppCount_;
    }
    if (problematicCount_ >= 0) {
        in.problematicCount = problematicCount_;
    }
    return in;
}

void ZelkSuiteQuickActionsStripModel::rebuild() {
    if (!currentApp_) {
        actions_.clear();
    } else {
        actions_ = zelkSuiteQuickActions(input(), presence_);
    }
    Q_EMIT chipsChanged();
}

void ZelkSuiteQuickActionsStripModel::reload() { rebuild(); }

QVariantList ZelkSuiteQuickActionsStripModel::chips() const {
    QVariantList out;
    for (const auto& action : actions_) {
        out.append(QVariantMap{{QStringLiteral("number"), action.number},
                               {QStringLiteral("title"), qtext(action.title)},
                               {QStringLiteral("symbol"), qtext(action.symbol)},
                               {QStringLiteral("tint"), tintColor(action.tint)},
                               {QStringLiteral("emphasized"), action.emphasized},
                               {QStringLiteral("helpText"), qtext(action.helpText)}});
    }
    return out;
}

QString ZelkSuiteQuickActionsStripModel::captionText() const {
    return qtext(zelkText("Suite Actions", "Suite Hızlı İşlemler", std::nullopt, language_));
}

void ZelkSuiteQuickActionsStripModel::report(const std::string& message) {
    if (feedbackHandler_) {
        feedbackHandler_(QString::fromStdString(message));
    }
    Q_EMIT feedback(QString::fromStdString(message));
}

void ZelkSuiteQuickActionsStripModel::trigger(int number) {
    if (!currentApp_) {
        return;
    }
    const auto found = std::find_if(actions_.begin(), actions_.end(),
                                    [number](const ZelkSuiteQuickAction& action) { return action.number == number; });
    if (found == actions_.end()) {
        return;
    }
    const ZelkSuiteQuickAction action = *found;
    const ZelkLanguage language = language_;
    if (action.delivery != ZelkSuiteQuickAction::Delivery::awaited) {
        report(zelkSuiteDropCommand(action, *currentApp_, *bus_, language, dropEnvironment_).message);
        return;
    }
    if (!runner_) {
        runner_ = std::make_unique<ZelkSuiteQuickActionRunner>(*bus_);
    }
    runner_->run(action, *currentApp_,
                 [guard = zelkCreditsGuard(this), handler = feedbackHandler_, action,
                  language](const ZelkSuiteCommandResult& result) {
                     const QString message = qtext(zelkSuiteAwaitedFeedback(result, action, language));
                     // The host's callback is called whatever became of the strip; the strip's
                     // own signal only while it exists.
                     QMetaObject::invokeMethod(
                         QCoreApplication::instance(),
                         [guard, handler, message] {
                             if (handler) {
                                 handler(message);
                             }
                             if (QObject* view = guard->data()) {
                                 Q_EMIT static_cast<ZelkSuiteQuickActionsStripModel*>(view)->feedback(message);
                             }
                         },
                         Qt::QueuedConnection);
                 });
}

} // namespace zelk::ui
