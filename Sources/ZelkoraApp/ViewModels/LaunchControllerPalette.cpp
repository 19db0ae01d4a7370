// The palette half of the controller: showing and hiding, the search, the keyboard and copying.
#include <utility>

#include <fmt/format.h>

#include "ZelkoraApp/ViewModels/LaunchController.hpp"
#include "ZelkoraApp/ViewModels/LaunchVariants.hpp"
#include "ZelkoraApp/ViewModels/PaletteKeyMonitor.hpp"
#include "ZelkoraCore/Search/PaletteInteractionLogic.hpp"

namespace zelkora {

bool LaunchController::shouldShowCategoryFilterBar() const {
    return PaletteInteractionLogic::shouldShowCategoryFilterBar(paletteQuery_, paletteFilter_,
                                                                paletteCalculation_.has_value());
}

void LaunchController::emitFilterBarIfChanged(bool before) {
    if (shouldShowCategoryFilterBar() != before) {
        Q_EMIT categoryFilterBarChanged();
    }
}

bool LaunchController::storePaletteQuery(const std::string& query) {
    if (query == paletteQuery_) {
        return false;
    }
    const bool bar = shouldShowCategoryFilterBar();
    paletteQuery_ = query;
    Q_EMIT paletteQueryChanged();
    emitFilterBarIfChanged(bar);
    return true;
}

void LaunchController::setPaletteQuery(const std::string& query) {
    if (storePaletteQuery(query) && !suppressPaletteRecompute_) {
        recomputePaletteResults(true);
    }
}

void LaunchController::typePaletteQuery(const std::string& query) {
    if (!storePaletteQuery(query) || paletteSearchPending_) {
        return;
    }
    // Posted, so that it runs after every input event already queued: the window system's events
    // are all delivered before the posted ones.
    paletteSearchPending_ = true;
    QMetaObject::invokeMethod(this, [this] { runPendingPaletteSearch(); }, Qt::QueuedConnection);
}

void LaunchController::runPendingPaletteSearch() {
    if (palettePanel_) {
        palettePanel_->flushTypedText();
    }
    if (paletteSearchPending_) {
        recomputePaletteResults(true);
    }
}

void LaunchController::setPaletteFilter(std::optional<LaunchCategory> filter) {
    if (filter == paletteFilter_) {
        return;
    }
    const bool bar = shouldShowCategoryFilterBar();
    paletteFilter_ = filter;
    Q_EMIT paletteFilterChanged();
    emitFilterBarIfChanged(bar);
    if (!suppressPaletteRecompute_) {
        recomputePaletteResults(true);
    }
}

void LaunchController::setSelectedResultIndex(int index) {
    if (index != selectedResultIndex_) {
        selectedResultIndex_ = index;
        Q_EMIT selectedResultIndexChanged();
    }
}

void LaunchController::setPaletteVisible(bool visible) {
    if (visible != isPaletteVisible_) {
        isPaletteVisible_ = visible;
        Q_EMIT isPaletteVisibleChanged();
    }
}

void LaunchController::recomputePaletteResults(bool resetSelection) {
    // A typed query still due starts at the first row, whichever search takes it in.
    resetSelection = resetSelection || paletteSearchPending_;
    paletteSearchPending_ = false;
    ++paletteSearchCount_;
    PaletteSearchOutput output = PaletteSearchCoordinator::search(
        paletteQuery_, paletteFilter_, applications_->list, snippets_, webSearches_, frecency_, config_,
        *calculator_, suiteCatalog_, std::chrono::system_clock::now(), paletteRowLimit, {},
        &applications_->searchIndex);
    const bool bar = shouldShowCategoryFilterBar();
    if (output.calculation != paletteCalculation_) {
        paletteCalculation_ = std::move(output.calculation);
        Q_EMIT paletteCalculationChanged();
        emitFilterBarIfChanged(bar);
    }
    if (output.items != paletteResults_) {
        paletteResults_ = std::move(output.items);
        Q_EMIT paletteResultsChanged();
    }
    const int count = static_cast<int>(paletteResults_.size());
    int selection = 0;
    if (!resetSelection) {
        selection = selectedResultIndex_ < count ? selectedResultIndex_ : (count > 0 ? count - 1 : 0);
        // A negative index set from outside falls back to the first row.
        selection = selection < 0 ? 0 : selection;
    }
    setSelectedResultIndex(selection);
}

void LaunchController::toggleCommandPalette() {
    if (isPaletteVisible_) {
        hidePaletteSteps();
    } else {
        openCommandPalette(std::nullopt);
        awaitTypeAhead();
    }
}

// The palette's hot key holds the keyboard, so that what is typed before the palette has the
// focus lands in its field rather than in the window the user came from.
void LaunchController::armTypeAhead() {
    if (auto* backend = hotkeyManager_->backend()) {
        backend->holdKeyboardOnPress(paletteHotkeyID_ ? std::optional(zelk::platform::HotkeyChord{
                                                            spaceKeyCode, paletteHotkeyModifiers})
                                                      : std::nullopt);
    }
}

void LaunchController::awaitTypeAhead() {
    auto* backend = hotkeyManager_->backend();
    if (!backend || !backend->isHoldingKeyboard()) {
        return;
    }
    // Counted from the showing: building the view at a first opening takes its own time.
    typeAheadDeadline_ = std::chrono::steady_clock::now() + typeAheadLimit;
    if (!typeAheadTimer_) {
        typeAheadTimer_ = std::make_unique<QTimer>();
        typeAheadTimer_->setInterval(5);
        connect(typeAheadTimer_.get(), &QTimer::timeout, this, [this] { deliverTypeAhead(); });
    }
    typeAheadTimer_->start();
    deliverTypeAhead();
}

void LaunchController::deliverTypeAhead() {
    if (!isPaletteVisible_ || !palettePanel_) {
        endTypeAhead();
        return;
    }
    // Not the toolkit's word alone: it may count the palette active before the server sends it the
    // keyboard, and a key let go then would go on to the window that had the focus.
    if (palettePanel_->receivesKeyboard()) {
        typeAheadTimer_->stop();
        // Given back first: from here on keys reach the palette by themselves, after these.
        const std::vector<zelk::platform::HeldKey> keys = hotkeyManager_->backend()->releaseHeldKeyboard();
        if (!keys.empty()) {
            palettePanel_->typeKeys(keys);
        }
        return;
    }
    if (std::chrono::steady_clock::now() >= typeAheadDeadline_) {
        endTypeAhead();
    }
}

// The keyboard goes back to whoever has the focus, and whatever it held is dropped.
void LaunchController::endTypeAhead() {
    if (typeAheadTimer_) {
        typeAheadTimer_->stop();
    }
    if (auto* backend = hotkeyManager_->backend()) {
        const auto dropped = backend->releaseHeldKeyboard();
        if (!dropped.empty()) {
            logger_.info(fmt::format("{} key(s) typed after the hot key were dropped: the palette did not "
                                     "take the focus",
                                     dropped.size()),
                         "palette");
        }
    }
}

void LaunchController::openCommandPalette(const std::optional<std::string>& prefill) {
    if (prefill) {
        suppressPaletteRecompute_ = true;
        setPaletteFilter(std::nullopt);
        setPaletteQuery(*prefill);
        suppressPaletteRecompute_ = false;
    }
    recomputePaletteResults(true);
    ++paletteFocusNonce_;
    Q_EMIT paletteFocusNonceChanged();
    setPaletteVisible(true);
    installPaletteKeyMonitor();
    if (palettePanel_) {
        palettePanel_->show();
    }
}

void LaunchController::openCommandPaletteWith(const QString& prefill) {
    openCommandPalette(LaunchVariants::stdText(prefill));
}

void LaunchController::hidePalette() {
    hidePaletteSteps();
}

void LaunchController::hidePaletteSteps() {
    endTypeAhead();
    removePaletteKeyMonitor();
    if (palettePanel_) {
        palettePanel_->hide();
    }
    setPaletteVisible(false);
}

void LaunchController::paletteDidDismiss() {
    endTypeAhead();
    removePaletteKeyMonitor();
    setPaletteVisible(false);
}

void LaunchController::installPaletteKeyMonitor() {
    removePaletteKeyMonitor();
    keyMonitor_ = std::make_unique<PaletteKeyMonitor>(
        [weak = std::weak_ptr<Alive>(alive_), this](const std::optional<std::string>& characters,
                                                    bool onlyCommand) {
            if (!weak.lock()) {
                return false;
            }
            return handlePaletteKeyDown(characters, onlyCommand);
        });
}

void LaunchController::removePaletteKeyMonitor() {
    if (!keyMonitor_) {
        return;
    }
    // A key the monitor handles often hides the palette, which removes the monitor from inside
    // its own filter call: it stops filtering now and is deleted once that call has returned.
    keyMonitor_->stopFiltering();
    keyMonitor_.release()->deleteLater();
}

bool LaunchController::handlePaletteKeyDown(const std::optional<std::string>& charactersIgnoringModifiers,
                                            bool hasOnlyCommand) {
    // Only Ctrl chords are the palette's own; every other key (each letter of a burst among them)
    // goes on to the field untouched.
    if (!hasOnlyCommand || !isPaletteVisible_ || !palettePanel_ || !palettePanel_->isKeyWindow()) {
        return false;
    }
    // The keys typed before this one may still be on their way into the field.
    palettePanel_->flushTypedText();
    const bool hasSelection = palettePanel_->hasTextSelection();
    std::optional<std::string_view> characters;
    if (charactersIgnoringModifiers) {
        characters = *charactersIgnoringModifiers;
    }
    const auto action =
        PaletteInteractionLogic::resolveCommandShortcut(characters, hasOnlyCommand, hasSelection);
    if (!action) {
        return false;
    }
    // Not before: every key passes here, and a burst of them must not search key by key.
    runPendingPaletteSearch();
    if (const auto* execute = std::get_if<PaletteShortcutAction::ExecuteIndex>(&action->payload)) {
        executeResult(execute->index);
    } else {
        copyActivePaletteResult(true);
    }
    return true;
}

void LaunchController::moveSelection(int delta) {
    runPendingPaletteSearch();
    const int count = static_cast<int>(paletteResults_.size());
    if (count == 0) {
        setSelectedResultIndex(0);
        return;
    }
    // Wraps in both directions, also for steps longer than the list.
    int next = (selectedResultIndex_ + delta % count + count) % count;
    setSelectedResultIndex(next);
}

void LaunchController::executeSelectedResult() {
    runPendingPaletteSearch();
    if (selectedResultIndex_ >= 0 && selectedResultIndex_ < static_cast<int>(paletteResults_.size())) {
        const LaunchResultItem item = paletteResults_[static_cast<std::size_t>(selectedResultIndex_)];
        executeResult(item);
    } else if (paletteCalculation_) {
        const CalculationResult calculation = *paletteCalculation_;
        copyCalculationToClipboard(calculation, true);
    }
}

void LaunchController::executeResult(int index) {
    runPendingPaletteSearch();
    if (index < 0 || index >= static_cast<int>(paletteResults_.size())) {
        return;
    }
    setSelectedResultIndex(index);
    // A copy: running the row may recompute the list it came from.
    const LaunchResultItem item = paletteResults_[static_cast<std::size_t>(index)];
    executeResult(item);
}

void LaunchController::copyActivePaletteResult(bool dismissPalette) {
    runPendingPaletteSearch();
    std::optional<LaunchResultItem> selected;
    if (selectedResultIndex_ >= 0 && selectedResultIndex_ < static_cast<int>(paletteResults_.size())) {
        selected = paletteResults_[static_cast<std::size_t>(selectedResultIndex_)];
    }
    // Only a snippet that quotes the clipboard waits for it; every other copy is done at once.
    bool needsClipboard = false;
    if (selected) {
        if (const auto* expand = selected->action.as<LaunchResultAction::ExpandSnippet>()) {
            const TextExpansionSnippet* snippet = findSnippet(expand->snippetID);
            needsClipboard = snippet != nullptr && templateQuotesClipboard(snippet->templateText);
        }
    }
    // What was active when the user asked is copied, even if the palette has changed since.
    withClipboardText(needsClipboard, [calculation = paletteCalculation_, selected = std::move(selected),
                                       dismissPalette](LaunchController& self, const std::string& clipboard) {
        const PlaceholderContext context = userPlaceholderContext(clipboard, self.expansionMoment());
        const auto payload = PaletteInteractionLogic::resolveCopyPayload(
            calculation, selected, self.snippets_, context.now, context.clipboard, self.placeholderExpander_,
            context.locale, context.timeZone);
        if (!payload) {
            return;
        }
        if (!self.putOnClipboard(payload->expandedSnippetID ? typeableExpansion(payload->text)
                                                            : payload->text)) {
            return;
        }
        if (payload->expandedSnippetID) {
            if (const TextExpansionSnippet* snippet = self.findSnippet(*payload->expandedSnippetID)) {
                const TextExpansionSnippet copy = *snippet;
                self.recordSnippetExpanded(copy);
            }
        }
        if (dismissPalette) {
            self.hidePaletteSteps();
        }
        self.showToast(self.text("Copied: ", "Kopyalandı: ") + payload->displayLabel, false);
    });
}

void LaunchController::copyCalculationToClipboard(const CalculationResult& calculation, bool dismissPalette) {
    if (!putOnClipboard(calculation.rawCopyValue)) {
        return;
    }
    if (dismissPalette) {
        hidePaletteSteps();
    }
    showToast(config_.language == zelk::ZelkLanguage::tr ? calculation.formattedAnswer + " kopyalandı"
                                                         : text("Copied ", "") + calculation.formattedAnswer,
              false);
}

void LaunchController::copyPaletteCalculation(bool dismissPalette) {
    runPendingPaletteSearch();
    if (paletteCalculation_) {
        const CalculationResult calculation = *paletteCalculation_;
        copyCalculationToClipboard(calculation, dismissPalette);
    }
}

void LaunchController::openSuiteHubFromHotkey() {
    hidePaletteSteps();
    setSelectedTab(LaunchStudioTab::suiteHub);
    if (onRequestOpenStudioWindow_) {
        onRequestOpenStudioWindow_();
        return;
    }
    zelk::platform::NotificationCenter::shared().post("com.halvero.reopenStudioWindow");
    env_.bringStudioWindowToFront();
}

QString LaunchController::shortcutLabel(int rowIndex) const {
    return LaunchVariants::shortcutLabel(rowIndex);
}

} // namespace zelkora
