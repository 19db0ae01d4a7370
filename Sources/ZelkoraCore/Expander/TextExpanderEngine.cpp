#include "ZelkoraCore/Expander/TextExpanderEngine.hpp"

#include <algorithm>
#include <cstddef>
#include <deque>
#include <limits>
#include <optional>
#include <utility>

#include "ZelkPlatform/Base/PreferredLanguages.hpp"
#include "ZelkPlatform/Desktop/DesktopInput.hpp"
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
constexpr auto kBeforePasting = std::chrono::milliseconds(16);
constexpr auto kBeforeRestoring = std::chrono::milliseconds(240);

} // namespace

class TextExpanderEngine::State : public std::enable_shared_from_this<State> {
  public:
    explicit State(TextExpanderServices services) : services_(std::move(services)) {}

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
        if (event.userData == ownEventMarker || isExpandingNow_) {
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

  private:
    void beginExpansion(const TextExpansionSnippet& snippet, std::size_t deleteCount) {
        buffer_.clear();
        const std::string clipboard = clipboardText();
        auto snapshot = services_.pasteboard ? services_.pasteboard->items()
                                             : std::vector<zelk::platform::PasteboardItem>{};
        // Date, time and clipboard values are those of the moment the trigger was completed.
        std::string replacement =
            expandPlaceholders(snippet.templateText,
                               PlaceholderContext{.now = std::chrono::system_clock::now(),
                                                  .clipboard = clipboard,
                                                  .uuidProvider = defaultUuidProvider(),
                                                  .locale = zelk::platform::currentLocaleIdentifier(),
                                                  .timeZone = zelk::platform::currentTimeZoneIdentifier()});
        isExpandingNow_ = true;
        std::weak_ptr<State> weak = weak_from_this();
        schedule(kBeforeDeleting, [weak, deleteCount, replacement = std::move(replacement),
                                   snapshot = std::move(snapshot), snippet] {
            if (auto self = weak.lock()) {
                self->performPasteExpansion(deleteCount, replacement, snapshot, snippet);
            }
        });
    }

    void performPasteExpansion(std::size_t deleteCount, const std::string& replacement,
                               const std::vector<zelk::platform::PasteboardItem>& snapshot,
                               const TextExpansionSnippet& snippet) {
        auto& synthesizer = services_.synthesizer;
        if (!synthesizer || !synthesizer->isAvailable()) {
            // Nothing typed or pasted: the trigger stays as the user wrote it.
            isExpandingNow_ = false;
            return;
        }
        for (std::size_t i = 0; i < deleteCount; ++i) {
            synthesizer->tapDeleteBackward(ownEventMarker);
        }
        std::weak_ptr<State> weak = weak_from_this();
        schedule(kBeforePasting, [weak, replacement, snapshot, snippet] {
            if (auto self = weak.lock()) {
                self->paste(replacement, snapshot, snippet);
            }
        });
    }

    void paste(const std::string& replacement, const std::vector<zelk::platform::PasteboardItem>& snapshot,
               const TextExpansionSnippet& snippet) {
        auto& pasteboard = services_.pasteboard;
        std::int64_t changeCount = 0;
        if (pasteboard) {
            pasteboard->clearContents();
            if (!pasteboard->setString(replacement)) {
                // The paste chord would insert whatever the clipboard holds (perhaps something
                // private) in place of the snippet.
                restorePasteboard(*pasteboard, snapshot);
                isExpandingNow_ = false;
                return;
            }
            changeCount = pasteboard->changeCount();
        }
        services_.synthesizer->tapPasteChord(ownEventMarker);
        if (onSnippetExpanded_) {
            onSnippetExpanded_(snippet);
        }
        std::weak_ptr<State> weak = weak_from_this();
        schedule(kBeforeRestoring, [weak, changeCount, replacement, snapshot] {
            if (auto self = weak.lock()) {
                self->restoreIfUnchanged(changeCount, replacement, snapshot);
                self->isExpandingNow_ = false;
            }
        });
    }

    // Only while the clipboard still holds the expansion: anything copied since then is the
    // user's newer content and stays.
    void restoreIfUnchanged(std::int64_t changeCount, const std::string& replacement,
                            const std::vector<zelk::platform::PasteboardItem>& snapshot) {
        auto& pasteboard = services_.pasteboard;
        if (!pasteboard || pasteboard->changeCount() != changeCount || pasteboard->string() != replacement) {
            return;
        }
        restorePasteboard(*pasteboard, snapshot);
    }

    static void restorePasteboard(zelk::platform::Pasteboard& pasteboard,
                                  const std::vector<zelk::platform::PasteboardItem>& snapshot) {
        pasteboard.clearContents();
        if (!snapshot.empty()) {
            pasteboard.writeItems(snapshot);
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
    // Typed characters stay in memory only: never logged, never written.
    TypingBuffer buffer_{typingBufferLimit};
};

TextExpanderEngine::TextExpanderEngine() : TextExpanderEngine(TextExpanderServices{}) {}

TextExpanderEngine::TextExpanderEngine(TextExpanderServices services) {
    if (!services.keyboard) {
        services.keyboard = zelk::platform::makeKeyboardEventSource();
    }
    if (!services.synthesizer) {
        services.synthesizer = zelk::platform::makeKeySynthesizer();
    }
    if (!services.pasteboard) {
        services.pasteboard = zelk::platform::makeSystemPasteboard();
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

const std::vector<TextExpansionSnippet>& TextExpanderEngine::snippets() const {
    return state_->snippets();
}

void TextExpanderEngine::setSnippets(std::vector<TextExpansionSnippet> snippets) {
    state_->setSnippets(std::move(snippets));
}

void TextExpanderEngine::setOnSnippetExpanded(std::function<void(const TextExpansionSnippet&)> action) {
    state_->setOnSnippetExpanded(std::move(action));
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

TextExpansionOutcome TextExpanderEngine::expandInText(std::string_view text, zelk::Date now) const {
    return expandInText(text, state_->snippets(),
                        PlaceholderContext{.now = now,
                                           .clipboard = state_->clipboardText(),
                                           .uuidProvider = defaultUuidProvider(),
                                           .locale = zelk::platform::currentLocaleIdentifier(),
                                           .timeZone = zelk::platform::currentTimeZoneIdentifier()});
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
                                                      const PlaceholderContext& context) {
    return InTextExpansion::expand(text, snippets, context);
}

std::string SnippetPlaceholderExpander::expandPlaceholders(std::string_view templateText,
                                                           const PlaceholderContext& context) const {
    return TextExpanderEngine::expandPlaceholders(templateText, context);
}

} // namespace zelkora
