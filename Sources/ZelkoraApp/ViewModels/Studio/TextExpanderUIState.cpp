#include "ZelkoraApp/ViewModels/Studio/TextExpanderUIState.hpp"

#include <QVariantMap>

#include <chrono>
#include <limits>
#include <utility>

#include "ZelkPlatform/Text/UnicodeText.hpp"
#include "Zelkbase/Localization/ZelkText.hpp"
#include "Zelkbase/Permissions/ZelkPermissionCenter.hpp"
#include "ZelkoraApp/ViewModels/LaunchController.hpp"
#include "ZelkoraApp/ViewModels/LaunchVariants.hpp"
#include "ZelkoraApp/ViewModels/Studio/SandboxExpansion.hpp"
#include "ZelkoraApp/ViewModels/Studio/TextExpanderRules.hpp"

namespace zelkora {

using LaunchVariants::qtText;
using LaunchVariants::stdText;

namespace {

std::string openDesktopAccessibilitySettings() {
    // X11 has no trust prompt; asking still re-reads what the display offers.
    (void)zelk::ZelkPermissionCenter::isAccessibilityGranted(true);
    const auto opened =
        zelk::ZelkPermissionCenter::openSystemSettings(zelk::ZelkSystemPermissionKind::accessibility);
    return opened ? std::string() : opened.error().description(zelk::ZelkLanguage::current());
}

} // namespace

TextExpanderUIState::TextExpanderUIState(QObject* parent)
    : QObject(parent), openAccessibilitySettings(openDesktopAccessibilitySettings),
      sandboxText_(qtText(TextExpanderRules::starterSandboxText)) {}

QObject* TextExpanderUIState::controllerObject() const {
    return controller_.data();
}

void TextExpanderUIState::setControllerObject(QObject* controller) {
    setController(qobject_cast<LaunchController*>(controller));
}

void TextExpanderUIState::setController(LaunchController* controller) {
    if (controller_ != controller) {
        if (controller_) {
            disconnect(controller_, nullptr, this, nullptr);
        }
        controller_ = controller;
        if (controller_) {
            connect(controller_, &LaunchController::snippetsChanged, this,
                    [this] { resumeSandboxExpansion(); });
        }
        resumeSandboxExpansion();
        Q_EMIT controllerChanged();
    }
}

void TextExpanderUIState::setTriggerInput(const QString& text) {
    setEditor(editingSnippetID_, text, titleInput_, templateInput_);
}

void TextExpanderUIState::setTitleInput(const QString& text) {
    setEditor(editingSnippetID_, triggerInput_, text, templateInput_);
}

void TextExpanderUIState::setTemplateInput(const QString& text) {
    if (text != templateInput_) {
        resumeSandboxExpansion();
    }
    setEditor(editingSnippetID_, triggerInput_, titleInput_, text);
}

QString TextExpanderUIState::templateInputShown() const {
    return qtText(TextExpanderRules::withVisibleControls(stdText(templateInput_)));
}

void TextExpanderUIState::setTemplateInputShown(const QString& text) {
    setTemplateInput(qtText(TextExpanderRules::withoutVisibleControls(stdText(text))));
}

void TextExpanderUIState::setEditor(QString id, QString trigger, QString title, QString templateText) {
    if (id == editingSnippetID_ && trigger == triggerInput_ && title == titleInput_ &&
        templateText == templateInput_) {
        return;
    }
    editingSnippetID_ = std::move(id);
    triggerInput_ = std::move(trigger);
    titleInput_ = std::move(title);
    templateInput_ = std::move(templateText);
    Q_EMIT editorChanged();
}

bool TextExpanderUIState::canCommit() const {
    return TextExpanderRules::canCommit(stdText(triggerInput_), stdText(templateInput_));
}

void TextExpanderUIState::saveEditor() {
    LaunchController* const controller = controller_.data();
    if (controller == nullptr || !canCommit()) {
        return;
    }
    if (isEditing()) {
        const auto id = zelk::crypto::Uuid::parse(stdText(editingSnippetID_));
        const auto& list = controller->snippets();
        const auto it =
            std::find_if(list.begin(), list.end(), [&](const auto& s) { return id && s.id == *id; });
        if (it != list.end()) {
            TextExpansionSnippet edited = *it;
            edited.trigger = zelk::unicode::trimWhitespaceAndNewlines(stdText(triggerInput_));
            edited.title = zelk::unicode::trimWhitespaceAndNewlines(stdText(titleInput_));
            edited.templateText = stdText(templateInput_);
            (void)controller->updateSnippet(edited);
            clearEditor();
            return;
        }
    }
    controller->addSnippet(triggerInput_, titleInput_, templateInput_);
    clearEditor();
}

void TextExpanderUIState::clearEditor() {
    setEditor({}, {}, {}, {});
}

void TextExpanderUIState::editSnippet(const QString& id) {
    LaunchController* const controller = controller_.data();
    if (controller == nullptr) {
        return;
    }
    const auto uuid = zelk::crypto::Uuid::parse(stdText(id));
    for (const auto& snippet : controller->snippets()) {
        if (uuid && snippet.id == *uuid) {
            setEditor(qtText(snippet.id.string()), qtText(snippet.trigger), qtText(snippet.title),
                      qtText(snippet.templateText));
            return;
        }
    }
}

void TextExpanderUIState::appendPlaceholder(const QString& token) {
    setTemplateInput(templateInput_ + token);
}

void TextExpanderUIState::setExpanderEnabled(bool enabled) {
    // The controller runs the whole configuration-change sequence once the value differs.
    if (LaunchController* const controller = controller_.data()) {
        controller->setExpanderEnabled(enabled);
    }
}

void TextExpanderUIState::grantAccess() {
    LaunchController* const controller = controller_.data();
    if (controller == nullptr) {
        return;
    }
    const std::string failure = openAccessibilitySettings ? openAccessibilitySettings() : std::string();
    controller->refreshPermissionsAndExpander();
    if (!failure.empty()) {
        controller->showToast(failure, true);
    }
}

void TextExpanderUIState::setSandboxText(const QString& text) {
    if (text == sandboxText_ || expandingSandbox_) {
        return;
    }
    if (sandboxExpansionStopped_ && !text.isEmpty()) {
        // The last expansion stopped at the bound, and nothing that decides it has changed since:
        // expanding again would only run into the bound again, at a cost of a second per key. The
        // text is taken as typed until the snippets, the template, Clear or an emptied text start
        // afresh.
        sandboxText_ = text;
        Q_EMIT sandboxTextChanged();
        return;
    }
    std::string next = stdText(text);
    std::size_t matches = 0;
    bool stopped = false;
    if (LaunchController* const controller = controller_.data()) {
        // One change, one publication: the passes run here, so the editor never sees the
        // intermediate texts and a template holding its own trigger cannot recurse.
        expandingSandbox_ = true;
        TextExpanderEngine& engine = controller->expander();
        const auto now = std::chrono::system_clock::now();
        // Each pass takes the last one's result as its text, so every replacement counts.
        auto result =
            SandboxExpansion::expandToRest(std::move(next), [&](std::string_view t, std::size_t maxAdded) {
                return engine.expandInText(t, now, maxAdded, InTextExpansion::BoundScope::everything);
            });
        expandingSandbox_ = false;
        next = std::move(result.text);
        matches = result.matches;
        stopped = result.stoppedAtResultBound || result.reachedBound;
    }
    sandboxText_ = qtText(next);
    Q_EMIT sandboxTextChanged();
    if (stopped != sandboxExpansionStopped_) {
        sandboxExpansionStopped_ = stopped;
        Q_EMIT sandboxExpansionStoppedChanged();
    }
    if (matches > 0) {
        const auto limit = static_cast<std::size_t>(std::numeric_limits<int>::max() - sandboxLastMatches_);
        sandboxLastMatches_ += static_cast<int>(std::min(matches, limit));
        Q_EMIT sandboxLastMatchesChanged();
    }
}

void TextExpanderUIState::appendToSandbox(const QString& text) {
    setSandboxText(sandboxText_ + text);
}

void TextExpanderUIState::resumeSandboxExpansion() {
    if (sandboxExpansionStopped_) {
        sandboxExpansionStopped_ = false;
        Q_EMIT sandboxExpansionStoppedChanged();
    }
}

void TextExpanderUIState::clearSandbox() {
    resumeSandboxExpansion();
    setSandboxText(QString());
    if (sandboxLastMatches_ != 0) {
        sandboxLastMatches_ = 0;
        Q_EMIT sandboxLastMatchesChanged();
    }
}

QStringList TextExpanderUIState::placeholders() {
    QStringList tokens;
    for (const auto token : TextExpanderRules::placeholders) {
        tokens << qtText(token);
    }
    return tokens;
}

QVariantList TextExpanderUIState::placeholderReference() {
    QVariantList rows;
    for (const auto& row : TextExpanderRules::placeholderReference()) {
        rows << QVariantMap{{QStringLiteral("token"), qtText(row.token)},
                            {QStringLiteral("en"), qtText(row.explanation.en)},
                            {QStringLiteral("tr"), qtText(row.explanation.tr)}};
    }
    return rows;
}

QString TextExpanderUIState::text(const QString& en, const QString& tr) const {
    LaunchController* const controller = controller_.data();
    const auto language =
        controller != nullptr ? controller->config().language : zelk::ZelkLanguage::current();
    return qtText(zelk::zelkText(stdText(en), stdText(tr), language));
}

QString TextExpanderUIState::bannerTitle(bool expanderActive, bool accessibilityGranted) const {
    const TextPair pair = TextExpanderRules::bannerTitle(expanderActive, accessibilityGranted);
    return text(qtText(pair.en), qtText(pair.tr));
}

QString TextExpanderUIState::bannerExplanation() const {
    const TextPair pair = TextExpanderRules::bannerExplanation();
    return text(qtText(pair.en), qtText(pair.tr));
}

QString TextExpanderUIState::previewLine(const QString& templateText) {
    return qtText(TextExpanderRules::previewLine(stdText(templateText)));
}

QString TextExpanderUIState::usageLabel(qint64 usageCount) {
    return qtText(TextExpanderRules::usageLabel(usageCount));
}

} // namespace zelkora
