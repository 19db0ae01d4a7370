#include "ZelkoraCore/Expander/TextExpanderEngine.hpp"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <deque>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "ZelkPlatform/Base/MainExecutor.hpp"
#include "ZelkPlatform/Base/PreferredLanguages.hpp"
#include "ZelkPlatform/Desktop/DesktopInput.hpp"
#include "ZelkoraCore/Expander/ClipboardWorker.hpp"
#include "ZelkoraCore/Expander/DelayedMainTasks.hpp"
#include "ZelkoraCore/Expander/InTextExpansion.hpp"
#include "ZelkoraCore/Expander/PlaceholderDateFormatters.hpp"
#include "ZelkoraCore/Expander/SnippetCharacters.hpp"
#include "ZelkoraCore/Models/TextReplacing.hpp"

namespace zelkora {
namespace {

constexpr std::string_view kDateToken = "{{date}}";
constexpr std::string_view kIsoDateToken = "{{isoDate}}";
constexpr std::string_view kTimeToken = "{{time}}";
constexpr std::string_view kWeekdayToken = "{{weekday}}";
constexpr std::string_view kClipboardToken = "{{clipboard}}";
constexpr std::string_view kUuidToken = "{{uuid}}";

bool contains(std::string_view text, std::string_view token) {
    return text.find(token) != std::string_view::npos;
}

// A trigger split into characters once, when the snippets are set, so that a key press costs
// no Unicode work for them.
struct PreparedTrigger {
    std::vector<SnippetCharacter> characters;
    std::size_t keyBytes = 0;
    bool needsWordBoundary = false;
    bool usable = false; // enabled, non-empty
};

PreparedTrigger prepareTrigger(const TextExpansionSnippet& snippet) {
    PreparedTrigger prepared;
    if (!snippet.isEnabled || snippet.trigger.empty()) {
        return prepared;
    }
    prepared.characters = SnippetCharacters::split(snippet.trigger);
    for (const auto& character : prepared.characters) {
        prepared.keyBytes += character.key.size();
    }
    prepared.needsWordBoundary =
        !prepared.characters.empty() && prepared.characters.front().isLetterOrNumber();
    prepared.usable = !prepared.characters.empty();
    return prepared;
}

// The last typed characters, at most the engine's limit.
class TypingBuffer {
  public:
    explicit TypingBuffer(std::size_t limit) : limit_(limit) {}

    void clear() {
        characters_.clear();
        keyBytes_ = 0;
    }

    bool empty() const { return characters_.empty(); }

    void removeLast() {
        if (!characters_.empty()) {
            keyBytes_ -= characters_.back().key.size();
            characters_.pop_back();
        }
    }

    void append(const std::string& text) {
        if (SnippetCharacters::isPlainAscii(text) &&
            (characters_.empty() || SnippetCharacters::isPlainAscii(characters_.back().text))) {
            for (char c : text) {
                push({std::string(1, c), std::string(1, c)});
            }
        } else {
            // The new text may join the last character (a combining mark after a letter).
            std::string joined;
            if (!characters_.empty()) {
                joined = characters_.back().text;
                removeLast();
            }
            joined += text;
            for (auto& character : SnippetCharacters::split(joined)) {
                push(std::move(character));
            }
        }
        while (characters_.size() > limit_) {
            keyBytes_ -= characters_.front().key.size();
            characters_.pop_front();
        }
    }

    // Which prepared trigger ends the buffer: the longest, the first of equally long ones.
    std::optional<std::size_t> suffixMatch(const std::vector<PreparedTrigger>& triggers) const {
        std::optional<std::size_t> best;
        std::size_t bestLength = 0;
        for (std::size_t index = 0; index < triggers.size(); ++index) {
            const PreparedTrigger& trigger = triggers[index];
            const std::size_t length = trigger.characters.size();
            if (!trigger.usable || length <= bestLength || keyBytes_ < trigger.keyBytes ||
                characters_.size() < length) {
                continue;
            }
            const std::size_t start = characters_.size() - length;
            bool equal = true;
            for (std::size_t i = 0; i < length; ++i) {
                if (characters_[start + i].key != trigger.characters[i].key) {
                    equal = false;
                    break;
                }
            }
            if (!equal) {
                continue;
            }
            if (trigger.needsWordBoundary && start > 0 && characters_[start - 1].isLetterOrNumber()) {
                continue;
            }
            best = index;
            bestLength = length;
        }
        return best;
    }

  private:
    void push(SnippetCharacter character) {
        keyBytes_ += character.key.size();
        characters_.push_back(std::move(character));
    }

    std::size_t limit_;
    std::deque<SnippetCharacter> characters_;
    std::size_t keyBytes_ = 0;
};

bool clearsBuffer(zelk::platform::KeyboardKey key) {
    using zelk::platform::KeyboardKey;
    switch (key) {
    case KeyboardKey::returnKey:
    case KeyboardKey::tab:
    case KeyboardKey::escape:
    case KeyboardKey::keypadEnter:
    case KeyboardKey::home:
    case KeyboardKey::pageUp:
    case KeyboardKey::forwardDelete:
    case KeyboardKey::end:
    case KeyboardKey::pageDown:
    case KeyboardKey::leftArrow:
    case KeyboardKey::rightArrow:
    case KeyboardKey::downArrow:
    case KeyboardKey::upArrow:
        return true;
    case KeyboardKey::deleteBackward:
    case KeyboardKey::other:
        return false;
    }
    return false;
}

constexpr auto kBeforeDeleting = std::chrono::milliseconds(18);
constexpr auto kBeforeRestoring = std::chrono::milliseconds(240);

// Whether a press seen while an expansion waits moves the caret or changes the text there, so
// that erasing the trigger afterwards would erase something else.
bool movesTheTyping(const zelk::platform::CapturedKeyboardEvent& event) {
    using Type = zelk::platform::CapturedKeyboardEvent::Type;
    if (event.type == Type::leftMouseDown || event.type == Type::rightMouseDown) {
        return true;
    }
    return event.type == Type::keyDown &&
           (!event.text.empty() || event.key != zelk::platform::KeyboardKey::other);
}

// Plain text typed on after a trigger: it lands behind the trigger, so it is erased with it and
// pasted again behind the expansion, which keeps the order the user typed in.
bool typesPlainText(const zelk::platform::CapturedKeyboardEvent& event) {
    using zelk::platform::KeyModifiers;
    return event.type == zelk::platform::CapturedKeyboardEvent::Type::keyDown && !event.text.empty() &&
           event.key == zelk::platform::KeyboardKey::other &&
           (event.modifiers & (KeyModifiers::control | KeyModifiers::super)) == 0;
}

// Text typed on during one expansion that is folded into it; beyond this the user has gone on
// writing and the trigger is left as typed.
constexpr std::size_t kFoldLimit = 64;

// The clipboard holding the expansion, as the clipboard thread left it.
struct ClipboardTaken {
    bool taken = false;
    // The filled template, and what the clipboard holds: the template and the text folded in.
    std::string expansion;
    std::string replacement;
    zelk::platform::PasteboardSnapshotStatus snapshotStatus = zelk::platform::PasteboardSnapshotStatus::read;
    // What the clipboard held before, every format of every item.
    std::vector<zelk::platform::PasteboardItem> snapshot;
    std::int64_t changeCount = 0;
};

void restorePasteboard(zelk::platform::Pasteboard& pasteboard,
                       const std::vector<zelk::platform::PasteboardItem>& snapshot) {
    pasteboard.clearContents();
    if (!snapshot.empty()) {
        pasteboard.writeItems(snapshot);
    }
}

// Clipboard thread. Puts the filled template on the clipboard; when the clipboard cannot be
// taken, its old content goes back (clearing may already have dropped it).
// The snapshot comes first: an owner that answered nothing within its limit holds no text either,
// so it is not asked again and the expansion goes ahead with nothing to restore.
ClipboardTaken takeClipboard(zelk::platform::Pasteboard& pasteboard, const std::string& templateText,
                             PlaceholderContext context) {
    ClipboardTaken result;
    if (auto snapshot = pasteboard.itemsWithin(kClipboardSnapshotCap)) {
        result.snapshot = std::move(*snapshot);
        result.snapshotStatus = pasteboard.lastSnapshotStatus();
    } else {
        result.snapshotStatus = zelk::platform::PasteboardSnapshotStatus::aboveCap;
    }
    // An expansion adds at most 64 KiB, so a clipboard above the cap is not read for its text either.
    context.clipboard = result.snapshot.empty() ? std::string() : pasteboard.string().value_or(std::string());
    result.expansion = typeableExpansion(TextExpanderEngine::expandPlaceholders(templateText, context));
    result.replacement = result.expansion;
    pasteboard.clearContents();
    result.taken = pasteboard.setString(result.replacement);
    if (!result.taken) {
        restorePasteboard(pasteboard, result.snapshot);
    }
    result.changeCount = pasteboard.changeCount();
    return result;
}

// What only the clipboard thread touches, and the one flag the main thread sets for it.
struct ClipboardSide {
    std::atomic<bool> closing{false};
    // The expansion that sits on the clipboard and is still to be undone.
    std::optional<ClipboardTaken> outstanding;
};

void restoreIfStillOurs(zelk::platform::Pasteboard& pasteboard, const ClipboardTaken& taken) {
    if (pasteboard.changeCount() == taken.changeCount && pasteboard.string() == taken.replacement) {
        restorePasteboard(pasteboard, taken.snapshot);
    }
}

// One trigger match on its way to a paste. The first delay and the clipboard thread's answer
// come in either order; the BackSpaces wait for both.
struct ExpansionAttempt {
    TextExpansionSnippet snippet;
    std::size_t deleteCount = 0;
    bool delayPassed = false;
    std::optional<ClipboardTaken> clipboard;
    // Plain text typed behind the trigger before the keys went out.
    std::string folded;
    // The user moved the caret, clicked, edited or went on too long before the keys went out.
    bool interrupted = false;
    // The clipboard is being brought up to date with `folded`.
    bool preparing = false;
    // The BackSpaces and the paste chord have gone out.
    bool sent = false;
};

// What the log says when the clipboard's content cannot come back after an expansion.
std::string_view nothingToRestoreReason(zelk::platform::PasteboardSnapshotStatus status) {
    using Status = zelk::platform::PasteboardSnapshotStatus;
    switch (status) {
    case Status::noOwner:
        return "The clipboard had no owner: it will be empty after the expansion";
    case Status::ownerDidNotAnswer:
        return "The clipboard's owner did not answer within the time limit: nothing will be restored after "
               "the expansion";
    case Status::aboveCap:
        static_assert(kClipboardSnapshotCap == 64u << 20, "the line names the cap");
        return "The clipboard held more than 64 MiB: nothing will be restored after the expansion";
    case Status::nothingReadable:
    case Status::read:
        break;
    }
    return "The clipboard's owner offered no format that could be read: nothing will be restored after the "
           "expansion";
}

} // namespace

class TextExpanderEngine::State : public std::enable_shared_from_this<State> {
  public:
    explicit State(TextExpanderServices services)
        : services_(std::move(services)), worker_(std::make_unique<ClipboardWorker>(services_.pasteboard)) {}

    ~State() {
        // An expansion cut short leaves the user's content, not the snippet, on the clipboard.
        clipboardSide_->closing = true;
        if (clipboardUsed_) {
            worker_->submit([side = clipboardSide_](zelk::platform::Pasteboard& pasteboard) {
                if (side->outstanding) {
                    restoreIfStillOurs(pasteboard, *side->outstanding);
                    side->outstanding.reset();
                }
            });
        }
    }
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    bool startMonitoring() {
        if (isMonitoring_) {
            return true;
        }
        // The source refuses to start where the desktop lets no one watch and send keys, which
        // is what the accessibility permission means here.
        std::weak_ptr<State> weak = weak_from_this();
        const bool started = services_.keyboard && services_.keyboard->start([weak](const auto& event) {
            if (auto self = weak.lock()) {
                self->handleCapturedEvent(event);
            }
        });
        if (!started) {
            isMonitoring_ = false;
            return false;
        }
        buffer_.clear();
        isMonitoring_ = true;
        return true;
    }

    void stopMonitoring() {
        if (services_.keyboard) {
            services_.keyboard->stop();
        }
        buffer_.clear();
        isMonitoring_ = false;
    }

    bool isMonitoring() const { return isMonitoring_; }
    bool isExpanding() const { return isExpandingNow_; }

    const std::vector<TextExpansionSnippet>& snippets() const { return snippets_; }

    void setSnippets(std::vector<TextExpansionSnippet> snippets) {
        snippets_ = std::move(snippets);
        triggers_.clear();
        triggers_.reserve(snippets_.size());
        for (const auto& snippet : snippets_) {
            triggers_.push_back(prepareTrigger(snippet));
        }
    }

    void setOnSnippetExpanded(std::function<void(const TextExpansionSnippet&)> action) {
        onSnippetExpanded_ = std::move(action);
    }

    std::string clipboardText() const {
        if (!services_.pasteboard) {
            return {};
        }
        return services_.pasteboard->string().value_or(std::string());
    }

    void handleCapturedEvent(const zelk::platform::CapturedKeyboardEvent& event) {
        using Type = zelk::platform::CapturedKeyboardEvent::Type;
        using zelk::platform::KeyModifiers;
        if (event.userData == ownEventMarker) {
            return;
        }
        const bool intoOwnWindow = event.type == Type::keyDown && event.focusWindow != 0 && isOwnWindow_ &&
                                   isOwnWindow_(event.focusWindow);
        if (isExpandingNow_) {
            if (attempt_ && !attempt_->sent) {
                holdBack(*attempt_, event, intoOwnWindow);
            }
            return;
        }
        if (intoOwnWindow) {
            // The app's own fields keep what is typed into them, and no trigger spans windows.
            buffer_.clear();
            return;
        }
        if (services_.keyboard && services_.keyboard->isSecureInputEnabled()) {
            buffer_.clear();
            return;
        }
        if (event.type == Type::leftMouseDown || event.type == Type::rightMouseDown) {
            buffer_.clear();
            return;
        }
        if (event.type != Type::keyDown) {
            return;
        }
        if (event.modifiers & (KeyModifiers::control | KeyModifiers::super)) {
            buffer_.clear();
            return;
        }
        if (clearsBuffer(event.key)) {
            buffer_.clear();
            return;
        }
        if (event.key == zelk::platform::KeyboardKey::deleteBackward) {
            buffer_.removeLast();
            return;
        }
        if (event.text.empty()) {
            return;
        }
        buffer_.append(event.text);
        if (const auto match = buffer_.suffixMatch(triggers_)) {
            beginExpansion(snippets_[*match], triggers_[*match].characters.size());
        }
    }

    void setOwnWindowFilter(std::function<bool(std::uint64_t)> isOwnWindow) {
        isOwnWindow_ = std::move(isOwnWindow);
    }

  private:
    using Attempt = std::shared_ptr<ExpansionAttempt>;

    // A press that came while the expansion waits: typed text is folded in, anything else leaves
    // the trigger as typed.
    void holdBack(ExpansionAttempt& attempt, const zelk::platform::CapturedKeyboardEvent& event,
                  bool intoOwnWindow) {
        if (attempt.interrupted) {
            return;
        }
        if (intoOwnWindow) {
            attempt.interrupted = true;
        } else if (typesPlainText(event)) {
            attempt.folded += event.text;
            if (attempt.folded.size() > kFoldLimit) {
                attempt.interrupted = true;
            }
        } else if (event.type == zelk::platform::CapturedKeyboardEvent::Type::keyDown &&
                   event.key == zelk::platform::KeyboardKey::deleteBackward && !attempt.folded.empty() &&
                   event.modifiers == 0) {
            auto characters = SnippetCharacters::split(attempt.folded);
            characters.pop_back();
            attempt.folded = SnippetCharacters::join(characters);
        } else if (movesTheTyping(event)) {
            attempt.interrupted = true;
        }
        if (attempt.interrupted) {
            note(
                "A key typed during an expansion moved the caret away from the trigger: the trigger stays as "
                "typed");
        }
    }

    // The key handler's part: it only starts the clipboard work and the first delay, and
    // returns at once.
    void beginExpansion(const TextExpansionSnippet& snippet, std::size_t deleteCount) {
        buffer_.clear();
        if (!services_.pasteboard) {
            // Without a clipboard there is nothing to paste: the trigger stays as typed.
            return;
        }
        auto attempt = std::make_shared<ExpansionAttempt>();
        attempt->snippet = snippet;
        attempt->deleteCount = deleteCount;
        attempt_ = attempt;
        isExpandingNow_ = true;
        clipboardUsed_ = true;
        // Date and time values are those of the moment the trigger was completed.
        PlaceholderContext context = userPlaceholderContext({});
        std::weak_ptr<State> weak = weak_from_this();
        worker_->submit([weak, attempt, side = clipboardSide_, templateText = snippet.templateText,
                         context = std::move(context)](zelk::platform::Pasteboard& pasteboard) mutable {
            if (side->closing) {
                return;
            }
            auto taken = takeClipboard(pasteboard, templateText, std::move(context));
            if (taken.taken) {
                side->outstanding = taken;
            }
            zelk::platform::mainExecutor().post([weak, attempt, taken = std::move(taken)]() mutable {
                if (auto self = weak.lock()) {
                    if (taken.taken && taken.snapshot.empty()) {
                        self->note(nothingToRestoreReason(taken.snapshotStatus));
                    }
                    attempt->clipboard = std::move(taken);
                    self->eraseWhenReady(attempt);
                }
            });
        });
        schedule(kBeforeDeleting, [weak, attempt] {
            if (auto self = weak.lock()) {
                attempt->delayPassed = true;
                self->eraseWhenReady(attempt);
            }
        });
    }

    void eraseWhenReady(const Attempt& attempt) {
        if (!attempt->delayPassed || !attempt->clipboard || attempt->sent || attempt->preparing) {
            return;
        }
        if (!attempt->clipboard->taken) {
            // The clipboard still holds what it held: no key is sent, the trigger stays as typed.
            note("The clipboard could not be taken: the trigger stays as typed");
            attempt->sent = true;
            finish(attempt);
            return;
        }
        auto& synthesizer = services_.synthesizer;
        if (attempt->interrupted || !synthesizer || !synthesizer->isAvailable()) {
            // The caret has moved on, or no key can be sent: the trigger stays as typed and the
            // clipboard gets its old content back.
            attempt->sent = true;
            restoreThenFinish(attempt);
            return;
        }
        prepareClipboard(attempt);
    }

    // Clipboard thread: checks that the clipboard is still ours and holds the expansion with the
    // text typed on so far; the keys go out when nothing more was typed meanwhile.
    void prepareClipboard(const Attempt& attempt) {
        attempt->preparing = true;
        std::weak_ptr<State> weak = weak_from_this();
        worker_->submit([weak, attempt, side = clipboardSide_, taken = *attempt->clipboard,
                         wanted = attempt->clipboard->expansion + attempt->folded,
                         folded = attempt->folded](zelk::platform::Pasteboard& pasteboard) mutable {
            bool stillOurs = pasteboard.changeCount() == taken.changeCount;
            if (stillOurs && taken.replacement != wanted) {
                pasteboard.clearContents();
                stillOurs = pasteboard.setString(wanted);
                if (stillOurs) {
                    taken.replacement = wanted;
                    taken.changeCount = pasteboard.changeCount();
                } else {
                    // Taken away while we wrote: what was there before goes back.
                    restorePasteboard(pasteboard, taken.snapshot);
                }
            }
            if (stillOurs) {
                side->outstanding = taken;
            } else {
                side->outstanding.reset();
            }
            zelk::platform::mainExecutor().post(
                [weak, attempt, stillOurs, taken = std::move(taken), folded = std::move(folded)]() mutable {
                    if (auto self = weak.lock()) {
                        attempt->preparing = false;
                        attempt->clipboard = std::move(taken);
                        self->sendWhenSettled(attempt, stillOurs, folded);
                    }
                });
        });
    }

    void sendWhenSettled(const Attempt& attempt, bool stillOurs, const std::string& folded) {
        if (!stillOurs) {
            // Copied by someone else since: the paste chord would insert that (perhaps something
            // private) in place of the snippet, and it is newer than what we would restore.
            attempt->sent = true;
            finish(attempt);
            return;
        }
        if (attempt->interrupted || attempt->folded != folded) {
            eraseWhenReady(attempt);
            return;
        }
        // The erasing and the paste go out together: a key typed after them lands behind the
        // expansion, never between the erased trigger and the paste.
        attempt->sent = true;
        const std::size_t erase = attempt->deleteCount + SnippetCharacters::split(folded).size();
        for (std::size_t i = 0; i < erase; ++i) {
            services_.synthesizer->tapDeleteBackward(ownEventMarker);
        }
        services_.synthesizer->tapPasteChord(ownEventMarker);
        if (onSnippetExpanded_) {
            onSnippetExpanded_(attempt->snippet);
        }
        std::weak_ptr<State> weak = weak_from_this();
        schedule(kBeforeRestoring, [weak, attempt] {
            if (auto self = weak.lock()) {
                self->restoreThenFinish(attempt);
            }
        });
    }

    // Only while the clipboard still holds the expansion: anything copied since then is the
    // user's newer content and stays.
    void restoreThenFinish(const Attempt& attempt) {
        std::weak_ptr<State> weak = weak_from_this();
        worker_->submit([weak, attempt, side = clipboardSide_,
                         taken = *attempt->clipboard](zelk::platform::Pasteboard& pasteboard) {
            restoreIfStillOurs(pasteboard, taken);
            side->outstanding.reset();
            zelk::platform::mainExecutor().post([weak, attempt] {
                if (auto self = weak.lock()) {
                    self->finish(attempt);
                }
            });
        });
    }

    void finish(const Attempt& attempt) {
        if (attempt_ == attempt) {
            attempt_.reset();
            isExpandingNow_ = false;
        }
    }

    void note(std::string_view message) const {
        if (services_.log) {
            services_.log(message);
        }
    }

    void schedule(std::chrono::milliseconds delay, std::function<void()> work) {
        if (services_.scheduler) {
            services_.scheduler(delay, std::move(work));
        }
    }

    TextExpanderServices services_;
    bool isMonitoring_ = false;
    bool isExpandingNow_ = false;
    std::vector<TextExpansionSnippet> snippets_;
    std::vector<PreparedTrigger> triggers_;
    std::function<void(const TextExpansionSnippet&)> onSnippetExpanded_;
    std::function<bool(std::uint64_t)> isOwnWindow_;
    // Typed characters stay in memory only: never logged, never written.
    TypingBuffer buffer_{typingBufferLimit};
    Attempt attempt_;
    bool clipboardUsed_ = false;
    std::shared_ptr<ClipboardSide> clipboardSide_ = std::make_shared<ClipboardSide>();
    // Declared last: it is joined first, so no clipboard job outlives what it was given.
    std::unique_ptr<ClipboardWorker> worker_;
};

TextExpanderEngine::TextExpanderEngine() : TextExpanderEngine(TextExpanderServices{}) {}

TextExpanderEngine::TextExpanderEngine(TextExpanderServices services) {
    // A service the desktop cannot give stays empty: monitoring then does not start, and
    // expanding inside a text still works.
    if (!services.keyboard) {
        services.keyboard = zelk::platform::makeKeyboardEventSource().value_or(nullptr);
    }
    if (!services.synthesizer) {
        services.synthesizer = zelk::platform::makeKeySynthesizer().value_or(nullptr);
    }
    if (!services.pasteboard) {
        services.pasteboard = zelk::platform::makeSystemPasteboard().value_or(nullptr);
    }
    if (!services.scheduler) {
        timer_ = std::make_unique<DelayedMainTasks>();
        services.scheduler = [timer = timer_.get()](std::chrono::milliseconds delay,
                                                    std::function<void()> work) {
            timer->schedule(delay, std::move(work));
        };
    }
    state_ = std::make_shared<State>(std::move(services));
}

TextExpanderEngine::~TextExpanderEngine() {
    // The source must never call into a released engine.
    state_->stopMonitoring();
}

bool TextExpanderEngine::startMonitoring() {
    return state_->startMonitoring();
}
void TextExpanderEngine::stopMonitoring() {
    state_->stopMonitoring();
}
bool TextExpanderEngine::isMonitoring() const {
    return state_->isMonitoring();
}
bool TextExpanderEngine::isExpanding() const {
    return state_->isExpanding();
}

const std::vector<TextExpansionSnippet>& TextExpanderEngine::snippets() const {
    return state_->snippets();
}

void TextExpanderEngine::setSnippets(std::vector<TextExpansionSnippet> snippets) {
    state_->setSnippets(std::move(snippets));
}

void TextExpanderEngine::setOnSnippetExpanded(std::function<void(const TextExpansionSnippet&)> action) {
    state_->setOnSnippetExpanded(std::move(action));
}

void TextExpanderEngine::setOwnWindowFilter(std::function<bool(std::uint64_t)> isOwnWindow) {
    state_->setOwnWindowFilter(std::move(isOwnWindow));
}

std::optional<TextExpansionSnippet>
TextExpanderEngine::detectSuffixTrigger(std::string_view buffer,
                                        const std::vector<TextExpansionSnippet>& snippets) {
    if (buffer.empty() || snippets.empty()) {
        return std::nullopt;
    }
    std::vector<PreparedTrigger> triggers;
    triggers.reserve(snippets.size());
    for (const auto& snippet : snippets) {
        triggers.push_back(prepareTrigger(snippet));
    }
    TypingBuffer typed(std::numeric_limits<std::size_t>::max());
    typed.append(std::string(buffer));
    const auto match = typed.suffixMatch(triggers);
    if (!match) {
        return std::nullopt;
    }
    return snippets[*match];
}

TextExpansionOutcome TextExpanderEngine::expandInText(std::string_view text, zelk::Date now,
                                                      std::size_t maxAddedBytes,
                                                      InTextExpansion::BoundScope scope) const {
    const auto& snippets = state_->snippets();
    PlaceholderContext context = userPlaceholderContext({}, now);
    auto outcome = expandInText(text, snippets, context, maxAddedBytes, scope);
    // This runs on the main thread at every change of a text, and a clipboard owner can take a
    // second to answer (or never do): the clipboard is read only when a template that holds it was
    // used. Its content enters the text through such a template alone, so the rest is the same.
    const bool usesClipboard = std::any_of(
        outcome.matchedSnippetIDs.begin(), outcome.matchedSnippetIDs.end(),
        [&](const zelk::crypto::Uuid& id) {
            return std::any_of(snippets.begin(), snippets.end(), [&](const TextExpansionSnippet& snippet) {
                return snippet.id == id && contains(snippet.templateText, kClipboardToken);
            });
        });
    if (usesClipboard) {
        context.clipboard = state_->clipboardText();
        outcome = expandInText(text, snippets, context, maxAddedBytes, scope);
    }
    return outcome;
}

UuidProvider TextExpanderEngine::defaultUuidProvider() {
    return [] {
        // The secure source practically never fails; an identifier that cannot be made is left
        // out rather than replaced by a predictable one.
        const auto uuid = zelk::crypto::Uuid::random();
        return uuid ? uuid->string() : std::string();
    };
}

std::string TextExpanderEngine::expandPlaceholders(std::string_view templateText,
                                                   const PlaceholderContext& context) {
    std::string text(templateText);
    if (!contains(text, "{{")) {
        return text;
    }

    PlaceholderDateRequest request;
    request.date = contains(text, kDateToken);
    request.isoDate = contains(text, kIsoDateToken);
    request.time = contains(text, kTimeToken);
    request.weekday = contains(text, kWeekdayToken);
    if (request.any()) {
        const PlaceholderDateValues values =
            PlaceholderDateFormatters::format(context.now, request, context.locale, context.timeZone);
        // A clipboard text holding one of these tokens stays literal: it goes in afterwards.
        const std::pair<std::string_view, const std::optional<std::string>*> dated[] = {
            {kDateToken, &values.date},
            {kIsoDateToken, &values.isoDate},
            {kTimeToken, &values.time},
            {kWeekdayToken, &values.weekday},
        };
        for (const auto& [token, value] : dated) {
            if (*value) {
                text = replacingOccurrences(text, token, **value);
            }
        }
    }

    // The clipboard goes in before the identifiers, so a copied "{{uuid}}" gets one too.
    if (contains(text, kClipboardToken)) {
        text = replacingOccurrences(text, kClipboardToken, context.clipboard);
    }
    if (contains(text, kUuidToken)) {
        text = replacingOccurrences(text, kUuidToken,
                                    context.uuidProvider ? context.uuidProvider : defaultUuidProvider());
    }
    return text;
}

TextExpansionOutcome TextExpanderEngine::expandInText(std::string_view text,
                                                      const std::vector<TextExpansionSnippet>& snippets,
                                                      const PlaceholderContext& context,
                                                      std::size_t maxAddedBytes,
                                                      InTextExpansion::BoundScope scope) {
    return InTextExpansion::expand(text, snippets, context, maxAddedBytes, scope);
}

std::string SnippetPlaceholderExpander::expandPlaceholders(std::string_view templateText,
                                                           const PlaceholderContext& context) const {
    return TextExpanderEngine::expandPlaceholders(templateText, context);
}

} // namespace zelkora
