#include "ZelkoraApp/ViewModels/Studio/CommandsWebUIState.hpp"

#include <QVariantMap>

#include <chrono>

#include "ZelkPlatform/Base/PreferredLanguages.hpp"
#include "Zelkbase/Localization/ZelkText.hpp"
#include "ZelkoraApp/ViewModels/LaunchController.hpp"
#include "ZelkoraApp/ViewModels/LaunchVariants.hpp"
#include "ZelkoraApp/ViewModels/Studio/CommandsWebRules.hpp"

namespace zelkora {

using LaunchVariants::qtText;
using LaunchVariants::stdText;

CommandsWebUIState::CommandsWebUIState(QObject* parent) : QObject(parent) {}

QObject* CommandsWebUIState::controllerObject() const {
    return controller_.data();
}

void CommandsWebUIState::setControllerObject(QObject* controller) {
    setController(qobject_cast<LaunchController*>(controller));
}

void CommandsWebUIState::setController(LaunchController* controller) {
    if (controller_ != controller) {
        controller_ = controller;
        Q_EMIT controllerChanged();
    }
}

void CommandsWebUIState::setInput(QString& field, const QString& text) {
    if (field != text) {
        field = text;
        Q_EMIT inputsChanged();
    }
}

void CommandsWebUIState::setKeywordInput(const QString& text) {
    setInput(keywordInput_, text);
}
void CommandsWebUIState::setTitleInput(const QString& text) {
    setInput(titleInput_, text);
}
void CommandsWebUIState::setUrlTemplateInput(const QString& text) {
    setInput(urlTemplateInput_, text);
}
void CommandsWebUIState::setQuickTestQuery(const QString& text) {
    setInput(quickTestQuery_, text);
}

bool CommandsWebUIState::canAdd() const {
    return CommandsWebRules::canAdd(stdText(keywordInput_), stdText(urlTemplateInput_));
}

QVariantList CommandsWebUIState::commandTiles() {
    QVariantList tiles;
    for (const SystemCommandKind kind : SystemCommandKind::allCases()) {
        const auto texts = CommandsWebRules::tileTexts(kind);
        tiles << QVariantMap{
            {QStringLiteral("kind"), qtText(kind.rawValue())},
            {QStringLiteral("symbol"), qtText(kind.symbolName())},
            {QStringLiteral("titleEN"), qtText(texts.title.en)},
            {QStringLiteral("titleTR"), qtText(texts.title.tr)},
            {QStringLiteral("subtitleEN"), qtText(texts.subtitle.en)},
            {QStringLiteral("subtitleTR"), qtText(texts.subtitle.tr)},
            {QStringLiteral("destructive"), kind == SystemCommandKind::emptyTrash},
        };
    }
    return tiles;
}

QVariantList CommandsWebUIState::calculatorExamples() {
    QVariantList examples;
    for (const auto& example : CommandsWebRules::calculatorExamples()) {
        examples << QVariantMap{{QStringLiteral("expr"), qtText(example.expr)},
                                {QStringLiteral("en"), qtText(example.note.en)},
                                {QStringLiteral("tr"), qtText(example.note.tr)}};
    }
    return examples;
}

void CommandsWebUIState::add() {
    LaunchController* const controller = controller_.data();
    if (controller == nullptr || !canAdd()) {
        return;
    }
    // The fields are emptied whatever the controller made of them: added, refused as a duplicate
    // (its toast says so) or ignored as empty once line breaks are trimmed.
    (void)controller->tryAddWebSearch(keywordInput_, titleInput_, urlTemplateInput_);
    keywordInput_.clear();
    titleInput_.clear();
    urlTemplateInput_.clear();
    Q_EMIT inputsChanged();
}

void CommandsWebUIState::test(const QString& shortcutID) {
    if (LaunchController* const controller = controller_.data()) {
        controller->runWebSearch(shortcutID, qtText(CommandsWebRules::testQuery(stdText(quickTestQuery_))));
    }
}

QString CommandsWebUIState::exampleAnswer(const QString& expr) const {
    LaunchController* const controller = controller_.data();
    if (controller == nullptr) {
        return qtText(CommandsWebRules::exampleAnswer(std::nullopt));
    }
    return qtText(CommandsWebRules::exampleAnswer(controller->calculator().evaluate(
        stdText(expr), std::chrono::system_clock::now(), zelk::platform::currentTimeZoneIdentifier())));
}

int CommandsWebUIState::columnCount(double width, double minimumWidth, double spacing) {
    return CommandsWebRules::adaptiveColumnCount(width, minimumWidth, spacing);
}

QString CommandsWebUIState::text(const QString& en, const QString& tr) const {
    LaunchController* const controller = controller_.data();
    const auto language =
        controller != nullptr ? controller->config().language : zelk::ZelkLanguage::current();
    return qtText(zelk::zelkText(stdText(en), stdText(tr), language));
}

} // namespace zelkora
