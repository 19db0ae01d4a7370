// Editing snippets and web shortcuts, saving the state, and the settings actions.
#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <utility>

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>

#include "ZelkPlatform/Text/UnicodeText.hpp"
#include "ZelkoraApp/ViewModels/LaunchController.hpp"
#include "ZelkoraApp/ViewModels/LaunchVariants.hpp"
#include "ZelkoraCore/SystemCommands/SystemCommandService.hpp"

namespace zelkora {

namespace {

std::optional<zelk::crypto::Uuid> uuidFrom(const QString& text) {
    return zelk::crypto::Uuid::parse(LaunchVariants::stdText(text));
}

} // namespace

const TextExpansionSnippet* LaunchController::findSnippet(const zelk::crypto::Uuid& id) const {
    const auto it = std::find_if(snippets_.begin(), snippets_.end(),
                                 [&](const TextExpansionSnippet& s) { return s.id == id; });
    return it != snippets_.end() ? &*it : nullptr;
}

const WebSearchShortcut* LaunchController::findWebSearch(const zelk::crypto::Uuid& id) const {
    const auto it = std::find_if(webSearches_.begin(), webSearches_.end(),
                                 [&](const WebSearchShortcut& s) { return s.id == id; });
    return it != webSearches_.end() ? &*it : nullptr;
}

void LaunchController::setSnippets(std::vector<TextExpansionSnippet> snippets) {
    if (snippets != snippets_) {
        snippets_ = std::move(snippets);
        Q_EMIT snippetsChanged();
    }
}

void LaunchController::setWebSearches(std::vector<WebSearchShortcut> shortcuts) {
    if (shortcuts != webSearches_) {
        webSearches_ = std::move(shortcuts);
        Q_EMIT webSearchesChanged();
    }
}

bool LaunchController::persistState() {
    if (stateSettleTimer_.isActive() || reloadWaitsForSaver_ || stateChangeWhileSaving_) {
        // Another program may be writing the file: ours goes after what it wrote is read.
        saveWaitsForSettle_ = true;
        return true;
    }
    saveWaitsForSettle_ = false;
    // The copy is the main thread's whole share of a save; encoding and writing run on the saver.
    saver_->submit(LaunchPersistedState{config_, snippets_, webSearches_, frecency_});
    return true;
}

void LaunchController::flushPendingSaves() {
    // Taking in an outcome may hand over a save that waited for it.
    do {
        if (const auto last = saver_->flush()) {
            saveFinished(*last);
        }
    } while (!saver_->idle());
}

void LaunchController::saveFinished(const LaunchStateSaver::Outcome& outcome) {
    // Outcomes arrive in order; one already taken in by a flush is not told twice.
    if (outcome.generation > appliedSaveGeneration_) {
        appliedSaveGeneration_ = outcome.generation;
        applySaveResult(outcome.result);
    }
    if (saver_->idle()) {
        saverWentIdle();
    }
}

void LaunchController::applySaveResult(const LaunchStateSaver::Result& saved) {
    if (saved) {
        saveRetryTimer_.stop();
        saveRetryDelay_ = std::chrono::milliseconds(0);
        if (!unsavedChanges_.empty()) {
            logger_.info("The launcher state was saved after an earlier failure", "lifecycle");
        }
        setUnsavedChanges({});
        if (const auto& kept = saved->keptOutsideVersion) {
            // Another program saved in the same moment as we did: its version is not lost.
            const std::string name = kept->filename().string();
            logger_.warn(fmt::format("The state file was changed outside Zelkora while it saved; that version "
                                     "was kept as {}",
                                     kept->string()),
                         "lifecycle");
            showToast(text("The state file was also changed outside Zelkora; that version was kept as ",
                           "Durum dosyası Zelkora dışında da değiştirildi; o sürüm şu adla saklandı: ") +
                          name,
                      true);
        }
        return;
    }
    logger_.error(fmt::format("Saving the launcher state failed: {}", saved.error().what()), "lifecycle");
    const std::string why = saved.error().description(config_.language);
    showToast(text("Could not save your changes: ", "Değişiklikler kaydedilemedi: ") + why, true);
    setUnsavedChanges(text("Your changes are not saved yet (", "Değişiklikleriniz henüz kaydedilmedi (") + why +
                      text("); Zelkora keeps trying.", "); Zelkora denemeye devam ediyor."));
    // Tried again on a timer that backs off, at the next change and at quit.
    saveRetryDelay_ = saveRetryDelay_.count() == 0 ? env_.timings.saveRetry
                                                   : std::min(saveRetryDelay_ * 2, env_.timings.saveRetryLongest);
    saveRetryTimer_.start(saveRetryDelay_);
}

void LaunchController::saverWentIdle() {
    if (reloadWaitsForSaver_) {
        reloadStateFromDisk();
        return;
    }
    if (stateChangeWhileSaving_) {
        const zelk::Date seenAt = *stateChangeWhileSaving_;
        stateChangeWhileSaving_.reset();
        stateFileMayHaveChanged(seenAt);
    }
    if (saveWaitsForSettle_ && !stateSettleTimer_.isActive()) {
        (void)persistState();
    }
}

void LaunchController::saveBeforeQuit() {
    stateSettleTimer_.stop();
    saveRetryTimer_.stop();
    reloadWaitsForSaver_ = false;
    stateChangeWhileSaving_.reset();
    bool handedOver = false;
    if (!unsavedChanges_.empty() || saveWaitsForSettle_) {
        saveWaitsForSettle_ = false;
        saver_->submit(LaunchPersistedState{config_, snippets_, webSearches_, frecency_});
        handedOver = true;
    }
    auto last = saver_->flush();
    if (last && !last->result && !handedOver) {
        // The latest save failed and its outcome had not reached us yet: one more try.
        saver_->submit(LaunchPersistedState{config_, snippets_, webSearches_, frecency_});
        last = saver_->flush();
    }
    if (!last || last->result) {
        setUnsavedChanges({});
        return;
    }
    const std::string message =
        fmt::format("Zelkora quit without saving your latest changes: {}", last->result.error().what());
    logger_.error(message, "lifecycle");
    std::fprintf(stderr, "%s\n", message.c_str());
}

void LaunchController::setUnsavedChanges(std::string why) {
    if (why != unsavedChanges_) {
        unsavedChanges_ = std::move(why);
        Q_EMIT unsavedChangesChanged();
    }
}

void LaunchController::setStateFileNotice(std::string notice) {
    if (notice != stateFileNotice_) {
        stateFileNotice_ = std::move(notice);
        Q_EMIT stateFileNoticeChanged();
    }
}

void LaunchController::dismissStateFileNotice() {
    setStateFileNotice({});
}

void LaunchController::setAsideAndTell(const LaunchStoreError& problem, bool atStart) {
    const auto aside = store_.setAsideUnusableStateFile();
    const std::string reason = problem.description(config_.language);
    logger_.warn(fmt::format("{}: {}; {}",
                             atStart ? "State file unusable, starting from the defaults"
                                     : "State file changed outside Zelkora into one it cannot use",
                             problem.what(), aside ? "set aside as " + aside->string() : std::string("left as it is")),
                 "lifecycle");
    std::string notice = atStart ? text("Zelkora could not use its state file and started from the defaults: ",
                                        "Zelkora durum dosyasını kullanamadı ve varsayılanlarla başladı: ")
                                 : text("The state file was changed outside Zelkora into one it cannot use: ",
                                        "Durum dosyası Zelkora dışında kullanılamaz hâle getirildi: ");
    notice += reason;
    if (aside) {
        notice += text(". It was set aside as ", ". Dosya şu adla kenara ayrıldı: ") + aside->string();
    } else if (!atStart) {
        notice += text(". Zelkora keeps what it showed.", ". Zelkora gösterdiklerini koruyor.");
    }
    setStateFileNotice(std::move(notice));
}

bool LaunchController::refreshAfterSnippetChange() {
    expander_->setSnippets(snippets_);
    const bool saved = persistState();
    recomputePaletteResults(false);
    return saved;
}

bool LaunchController::refreshAfterWebSearchChange() {
    const bool saved = persistState();
    recomputePaletteResults(false);
    return saved;
}

void LaunchController::addSnippet(const QString& triggerText, const QString& titleText,
                                  const QString& templateText) {
    const std::string trigger =
        zelk::unicode::trimWhitespaceAndNewlines(LaunchVariants::stdText(triggerText));
    const std::string title = zelk::unicode::trimWhitespaceAndNewlines(LaunchVariants::stdText(titleText));
    const std::string body = LaunchVariants::stdText(templateText);
    if (trigger.empty() || body.empty()) {
        return;
    }
    if (std::any_of(snippets_.begin(), snippets_.end(),
                    [&](const auto& s) { return s.trigger == trigger; })) {
        reportTriggerTaken(trigger);
        return;
    }
    const auto id = newIdentifier();
    if (!id) {
        return;
    }
    TextExpansionSnippet snippet{*id, trigger, title.empty() ? trigger : title, body, 0, true};
    std::vector<TextExpansionSnippet> list = snippets_;
    list.insert(list.begin(), std::move(snippet));
    setSnippets(std::move(list));
    if (refreshAfterSnippetChange()) {
        showToast(config_.language == zelk::ZelkLanguage::tr ? trigger + " kısaltması eklendi"
                                                             : text("Added snippet ", "") + trigger,
                  false);
    }
}

bool LaunchController::updateSnippet(const TextExpansionSnippet& snippet) {
    const auto it = std::find_if(snippets_.begin(), snippets_.end(),
                                 [&](const TextExpansionSnippet& s) { return s.id == snippet.id; });
    if (it == snippets_.end()) {
        return false;
    }
    // An edit may give a snippet the trigger of another: both are kept as the user wrote them
    // (the expander takes the first of equal triggers), unlike an addition, which is refused.
    std::vector<TextExpansionSnippet> list = snippets_;
    list[static_cast<std::size_t>(it - snippets_.begin())] = snippet;
    setSnippets(std::move(list));
    if (refreshAfterSnippetChange()) {
        showToast(config_.language == zelk::ZelkLanguage::tr ? snippet.trigger + " güncellendi"
                                                             : text("Updated snippet ", "") + snippet.trigger,
                  false);
    }
    return true;
}

void LaunchController::updateSnippet(const QString& id, const QString& trigger, const QString& title,
                                     const QString& templateText) {
    const auto uuid = uuidFrom(id);
    const TextExpansionSnippet* found = uuid ? findSnippet(*uuid) : nullptr;
    if (found == nullptr) {
        return;
    }
    TextExpansionSnippet snippet = *found;
    snippet.trigger = zelk::unicode::trimWhitespaceAndNewlines(LaunchVariants::stdText(trigger));
    snippet.title = zelk::unicode::trimWhitespaceAndNewlines(LaunchVariants::stdText(title));
    snippet.templateText = LaunchVariants::stdText(templateText);
    updateSnippet(snippet);
}

void LaunchController::toggleSnippetEnabled(const zelk::crypto::Uuid& id) {
    const auto it = std::find_if(snippets_.begin(), snippets_.end(),
                                 [&](const TextExpansionSnippet& s) { return s.id == id; });
    if (it == snippets_.end()) {
        return;
    }
    std::vector<TextExpansionSnippet> list = snippets_;
    auto& target = list[static_cast<std::size_t>(it - snippets_.begin())];
    target.isEnabled = !target.isEnabled;
    setSnippets(std::move(list));
    refreshAfterSnippetChange();
}

void LaunchController::toggleSnippetEnabled(const QString& id) {
    if (const auto uuid = uuidFrom(id)) {
        toggleSnippetEnabled(*uuid);
    }
}

void LaunchController::deleteSnippet(const TextExpansionSnippet& snippet) {
    if (findSnippet(snippet.id) == nullptr) {
        showToast(config_.language == zelk::ZelkLanguage::tr
                      ? snippet.trigger + " kısaltması bulunamadı; zaten silinmiş olabilir"
                      : text("No snippet ", "") + snippet.trigger + " to delete; it may be gone already",
                  true);
        return;
    }
    std::vector<TextExpansionSnippet> list = snippets_;
    std::erase_if(list, [&](const TextExpansionSnippet& s) { return s.id == snippet.id; });
    setSnippets(std::move(list));
    if (refreshAfterSnippetChange()) {
        showToast(config_.language == zelk::ZelkLanguage::tr ? snippet.trigger + " silindi"
                                                             : text("Deleted snippet ", "") + snippet.trigger,
                  false);
    }
}

void LaunchController::deleteSnippet(const QString& id) {
    if (const auto uuid = uuidFrom(id)) {
        if (const TextExpansionSnippet* found = findSnippet(*uuid)) {
            const TextExpansionSnippet snippet = *found;
            deleteSnippet(snippet);
        }
    }
}

void LaunchController::copyExpandedSnippet(const TextExpansionSnippet& snippet) {
    copyExpansionOf(snippet, [](LaunchController& self) {
        self.showToast(self.text("Copied expanded snippet", "Genişletilmiş metin kopyalandı"), false);
    });
}

void LaunchController::copyExpandedSnippet(const QString& id) {
    if (const auto uuid = uuidFrom(id)) {
        if (const TextExpansionSnippet* found = findSnippet(*uuid)) {
            const TextExpansionSnippet snippet = *found;
            copyExpandedSnippet(snippet);
        }
    }
}

void LaunchController::recordSnippetExpanded(const TextExpansionSnippet& snippet) {
    const auto it = std::find_if(snippets_.begin(), snippets_.end(),
                                 [&](const TextExpansionSnippet& s) { return s.id == snippet.id; });
    if (it != snippets_.end()) {
        std::vector<TextExpansionSnippet> list = snippets_;
        auto& target = list[static_cast<std::size_t>(it - snippets_.begin())];
        if (target.usageCount < std::numeric_limits<std::int64_t>::max()) {
            ++target.usageCount;
        }
        setSnippets(std::move(list));
    }
    // The counted use and the recency entry go into one save.
    const zelk::Date now = std::chrono::system_clock::now();
    FrecencyMap table = frecency_;
    auto& record = table.try_emplace(snippet.frecencyKey(), FrecencyRecord{0, now}).first->second;
    if (record.count < std::numeric_limits<std::int64_t>::max()) {
        ++record.count;
    }
    record.lastUsedAt = now;
    setFrecency(std::move(table));
    refreshAfterSnippetChange();
}

void LaunchController::addWebSearch(const QString& keywordText, const QString& titleText,
                                    const QString& templateText) {
    tryAddWebSearch(keywordText, titleText, templateText);
}

LaunchController::WebSearchAddOutcome LaunchController::tryAddWebSearch(const QString& keywordText,
                                                                        const QString& titleText,
                                                                        const QString& templateText) {
    const std::string keyword = zelk::unicode::lowercased(
        zelk::unicode::trimWhitespaceAndNewlines(LaunchVariants::stdText(keywordText)));
    const std::string title = zelk::unicode::trimWhitespaceAndNewlines(LaunchVariants::stdText(titleText));
    const std::string urlTemplate =
        zelk::unicode::trimWhitespaceAndNewlines(LaunchVariants::stdText(templateText));
    // A keyword or template of only line breaks passes the page's check, which trims spaces and
    // tabs alone; such a call is ignored without a word.
    if (keyword.empty() || urlTemplate.empty()) {
        return WebSearchAddOutcome::incomplete;
    }
    if (std::any_of(webSearches_.begin(), webSearches_.end(),
                    [&](const auto& s) { return zelk::unicode::lowercased(s.keyword) == keyword; })) {
        showToast(config_.language == zelk::ZelkLanguage::tr
                      ? "'" + keyword + "' kısayolu zaten kayıtlı"
                      : text("Keyword '", "") + keyword + "' already exists",
                  true);
        return WebSearchAddOutcome::duplicate;
    }
    const auto id = newIdentifier();
    if (!id) {
        return WebSearchAddOutcome::incomplete;
    }
    std::vector<WebSearchShortcut> list = webSearches_;
    list.push_back(WebSearchShortcut{*id, keyword, title.empty() ? zelk::unicode::uppercased(keyword) : title,
                                     urlTemplate});
    setWebSearches(std::move(list));
    if (refreshAfterWebSearchChange()) {
        showToast(config_.language == zelk::ZelkLanguage::tr
                      ? "'" + keyword + "' web kısayolu eklendi"
                      : text("Added web shortcut '", "") + keyword + "'",
                  false);
    }
    return WebSearchAddOutcome::added;
}

void LaunchController::deleteWebSearch(const WebSearchShortcut& shortcut) {
    if (findWebSearch(shortcut.id) == nullptr) {
        showToast(config_.language == zelk::ZelkLanguage::tr
                      ? "'" + shortcut.keyword + "' web kısayolu bulunamadı; zaten kaldırılmış olabilir"
                      : text("No web shortcut '", "") + shortcut.keyword +
                            "' to remove; it may be gone already",
                  true);
        return;
    }
    std::vector<WebSearchShortcut> list = webSearches_;
    std::erase_if(list, [&](const WebSearchShortcut& s) { return s.id == shortcut.id; });
    setWebSearches(std::move(list));
    if (refreshAfterWebSearchChange()) {
        showToast(config_.language == zelk::ZelkLanguage::tr
                      ? "'" + shortcut.keyword + "' web kısayolu kaldırıldı"
                      : text("Removed web shortcut '", "") + shortcut.keyword + "'",
                  false);
    }
}

void LaunchController::deleteWebSearch(const QString& id) {
    if (const auto uuid = uuidFrom(id)) {
        if (const WebSearchShortcut* found = findWebSearch(*uuid)) {
            const WebSearchShortcut shortcut = *found;
            deleteWebSearch(shortcut);
        }
    }
}

void LaunchController::runWebSearch(const WebSearchShortcut& shortcut, const std::string& query) {
    const bool saved = recordFrecency(shortcut.frecencyKey());
    const auto address = shortcut.resolvedURL(query);
    if (!address) {
        showToast(text("Invalid URL template", "Geçersiz URL şablonu"), true);
        return;
    }
    if (!openWebAddress(*address)) {
        return;
    }
    if (saved) {
        showToast(config_.language == zelk::ZelkLanguage::tr ? shortcut.title + " üzerinde aranıyor…"
                                                             : text("Searching ", "") + shortcut.title + "…",
                  false);
    }
}

void LaunchController::runWebSearch(const QString& id, const QString& query) {
    if (const auto uuid = uuidFrom(id)) {
        if (const WebSearchShortcut* found = findWebSearch(*uuid)) {
            const WebSearchShortcut shortcut = *found;
            runWebSearch(shortcut, LaunchVariants::stdText(query));
        }
    }
}

void LaunchController::toggleLaunchAtLogin(bool enabled) {
    const auto changed = env_.setLaunchAtLogin(enabled);
    const bool now = env_.launchAtLoginEnabled();
    if (now != launchAtLogin_) {
        launchAtLogin_ = now;
        Q_EMIT launchAtLoginChanged();
    }
    if (!changed) {
        logger_.warn(changed.error().what(), "lifecycle");
        showToast(text("Launch at Login could not be changed: ", "Açılışta Başlatma değiştirilemedi: ") +
                      changed.error().description(config_.language),
                  true);
    }
}

void LaunchController::revealStorageFolder() {
    std::error_code ignored;
    std::filesystem::create_directories(store_.directoryURL(), ignored);
    const auto opened =
        env_.systemTools->open(store_.directoryURL().string(), SystemCommandService::toolTimeLimit);
    if (!opened) {
        logger_.warn(fmt::format("Could not open the storage folder: {}", opened.error().description()),
                     "lifecycle");
        showToast(text("Could not open the storage folder", "Depolama klasörü açılamadı"), true);
    }
}

void LaunchController::revealApplication(const QString& path) {
    const std::string target = LaunchVariants::stdText(path);
    if (target.empty()) {
        return;
    }
    if (!env_.revealInFileBrowser(target)) {
        logger_.warn(fmt::format("Could not show {} in the file manager", target), "lifecycle");
        showToast(text("Could not open the file manager", "Dosya yöneticisi açılamadı"), true);
    }
}

std::optional<zelk::crypto::Uuid> LaunchController::newIdentifier() {
    auto id = zelk::crypto::Uuid::random();
    if (!id) {
        showToast(text("Could not create an identifier", "Kimlik oluşturulamadı"), true);
    }
    return id;
}

void LaunchController::reportTriggerTaken(const std::string& trigger) {
    showToast(config_.language == zelk::ZelkLanguage::tr ? "'" + trigger + "' tetikleyicili bir kısaltma zaten var"
                                                         : "A snippet with trigger '" + trigger + "' already exists",
              true);
}

zelk::Date LaunchController::expansionMoment() const {
    return env_.expansionClock ? env_.expansionClock() : std::chrono::system_clock::now();
}

void LaunchController::copyExpansionOf(const TextExpansionSnippet& snippet,
                                       std::function<void(LaunchController&)> copied) {
    withClipboardText(
        templateQuotesClipboard(snippet.templateText),
        [snippet, copied = std::move(copied)](LaunchController& self, const std::string& clipboard) {
            const std::string expanded = typeableExpansion(TextExpanderEngine::expandPlaceholders(
                snippet.templateText, userPlaceholderContext(clipboard, self.expansionMoment())));
            if (!self.putOnClipboard(expanded)) {
                return;
            }
            self.recordSnippetExpanded(snippet);
            copied(self);
        });
}

} // namespace zelkora

namespace zelkora {

void LaunchController::watchStateFile() {
    stateWatcher_ = std::make_unique<QFileSystemWatcher>();
    const QString folder = QString::fromStdString(store_.directoryURL().string());
    const QString file = QString::fromStdString(store_.stateFileURL().string());
    // An atomic save replaces the file, which ends a watch on it: the folder sees every
    // replacement, the file's own watch sees writes in place.
    const auto watchFile = [this, file] {
        if (!stateWatcher_->files().contains(file) && QFileInfo::exists(file)) {
            stateWatcher_->addPath(file);
        }
    };
    if (QFileInfo(folder).isDir()) {
        stateWatcher_->addPath(folder);
    }
    watchFile();
    const auto changed = [this, watchFile] {
        watchFile();
        stateFileMayHaveChanged(std::chrono::system_clock::now());
    };
    connect(stateWatcher_.get(), &QFileSystemWatcher::fileChanged, this, changed);
    connect(stateWatcher_.get(), &QFileSystemWatcher::directoryChanged, this, changed);
}

void LaunchController::stateFileMayHaveChanged(zelk::Date seenAt) {
    if (!stateSettleTimer_.isActive()) {
        if (!saver_->idle()) {
            // The store is the saver's while it writes; a save still waiting goes after the look.
            if (saver_->withdrawPending()) {
                saveWaitsForSettle_ = true;
            }
            if (!stateChangeWhileSaving_) {
                stateChangeWhileSaving_ = seenAt;
            }
            return;
        }
        // Our own saves are reported too; they start no wait.
        if (!store_.mayHaveChangedSinceLastSeen()) {
            return;
        }
        outsideBurstStart_ = std::chrono::floor<std::chrono::seconds>(seenAt);
    }
    // A writer that writes in pieces, or an editor that truncates first, shows us half a file
    // now and then: the file is read once it has been still for a moment.
    stateSettleTimer_.start(env_.timings.stateFileSettle);
}

void LaunchController::reloadStateFromDisk() {
    stateSettleTimer_.stop();
    if (!saver_->idle()) {
        reloadWaitsForSaver_ = true;
        return;
    }
    reloadWaitsForSaver_ = false;
    auto reloaded = store_.reloadReporting();
    if (reloaded.unusableFile) {
        // Once per burst: the settle time gathers the writes of one edit.
        setAsideAndTell(*reloaded.unusableFile, false);
    }
    if (reloaded.state) {
        takeInOutsideState(std::move(*reloaded.state));
    }
    if (saveWaitsForSettle_) {
        (void)persistState();
    }
}

void LaunchController::takeInOutsideState(LaunchPersistedState outside) {
    logger_.info("The state file was changed outside Zelkora: read it again", "lifecycle");
    auto* state = &outside;
    // Uses recorded since the outside change began are the user's own and not in what the other
    // program wrote: they stay, and are saved with it.
    for (const auto& [key, record] : frecency_) {
        if (record.lastUsedAt < outsideBurstStart_) {
            continue;
        }
        const auto found = state->frecency.find(key);
        if (found == state->frecency.end() || found->second.lastUsedAt < record.lastUsedAt ||
            (found->second.lastUsedAt == record.lastUsedAt && found->second.count < record.count)) {
            state->frecency.insert_or_assign(key, record);
            saveWaitsForSettle_ = true;
        }
    }
    if (state->config != config_) {
        config_ = state->config;
        Q_EMIT configChanged();
        zelk::ZelkLanguage::setCurrent(config_.language);
        configureGlobalHotkeys();
        refreshPermissionsAndExpander();
    }
    setSnippets(std::move(state->snippets));
    expander_->setSnippets(snippets_);
    setWebSearches(std::move(state->webSearches));
    setFrecency(std::move(state->frecency));
    recomputePaletteResults(false);
}

} // namespace zelkora
