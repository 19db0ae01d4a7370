#include "ZelkbaseUI/Suite/ZelkSuiteQuickActionsStripModel.hpp"

#include <QColor>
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

} // namespace

ZelkSuiteQuickActionsStripModel::ZelkSuiteQuickActionsStripModel(QObject* parent)
    : QObject(parent), bus_(&ZelkSuiteCommandBus::shared()) {}

ZelkSuiteQuickActionsStripModel::~ZelkSuiteQuickActionsStripModel() = default;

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
    // The waits under way belong to the old bus's commands; they end with the old runner.
    runner_.reset();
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
                 [this, guard = zelkCreditsGuard(this), action, language](const ZelkSuiteCommandResult& result) {
                     const std::string message = zelkSuiteAwaitedFeedback(result, action, language);
                     zelkCreditsPostToView(guard, [this, message] { report(message); });
                 });
}

} // namespace zelk::ui
