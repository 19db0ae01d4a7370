#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ZelkPlatform/Base/Date.hpp"
#include "ZelkPlatform/Crypto/Crypto.hpp"
#include "ZelkPlatform/Desktop/KeySynthesizer.hpp"
#include "ZelkPlatform/Desktop/KeyboardEventSource.hpp"
#include "ZelkPlatform/Desktop/Pasteboard.hpp"
#include "ZelkoraCore/Expander/InTextExpansion.hpp"
#include "ZelkoraCore/Expander/PlaceholderContext.hpp"
#include "ZelkoraCore/Models/TextExpansionSnippet.hpp"
#include "ZelkoraCore/Search/LauncherEngines.hpp"

namespace zelkora {

// The result of expanding every trigger inside a text.
struct TextExpansionOutcome {
    std::string expandedText;
    // The snippet of every replaced occurrence, in replacement order (once per occurrence).
    std::vector<zelk::crypto::Uuid> matchedSnippetIDs;
    // True when a replacement was left out because the text would have passed the result bound
    // (`maxAddedBytes`): templates that bring their own triggers back stop there.
    bool stoppedAtResultBound = false;

    friend bool operator==(const TextExpansionOutcome&, const TextExpansionOutcome&) = default;
};

class DelayedMainTasks;

// Runs work on the main thread once a delay has passed.
using DelayedMainScheduler = std::function<void(std::chrono::milliseconds, std::function<void()>)>;

// What the live expander watches and drives. Unset members are taken from the platform.
struct TextExpanderServices {
    std::shared_ptr<zelk::platform::KeyboardEventSource> keyboard;
    std::shared_ptr<zelk::platform::KeySynthesizer> synthesizer;
    std::shared_ptr<zelk::platform::Pasteboard> pasteboard;
    DelayedMainScheduler scheduler;
    // Where the engine says what became of the user's clipboard; main thread. Never given typed
    // text or clipboard content.
    std::function<void(std::string_view)> log;
};

// Expands snippet triggers as the user types them in any application: it watches the keys,
// keeps the last typed characters, and when they end with an enabled trigger it erases the
// trigger with BackSpace and pastes the filled template, putting the clipboard back afterwards.
// Everything but the static functions belongs to the main thread. The clipboard is only used
// from the engine's own clipboard thread (the pasteboard must allow that), whose answers come
// back through the main executor; the expansion is put on the clipboard before any BackSpace
// goes out, so a clipboard that cannot be taken leaves the typed trigger alone.
class TextExpanderEngine final {
  public:
    // Written into every key the engine sends, so it can skip them when they come back.
    static constexpr std::uint32_t ownEventMarker = 0x5A4B5458;
    static constexpr std::size_t typingBufferLimit = 64;

    TextExpanderEngine();
    explicit TextExpanderEngine(TextExpanderServices services);
    ~TextExpanderEngine();
    TextExpanderEngine(const TextExpanderEngine&) = delete;
    TextExpanderEngine& operator=(const TextExpanderEngine&) = delete;

    // True when monitoring afterwards (also when it already was).
    bool startMonitoring();
    // Stops watching and forgets the typed characters; an expansion under way still completes.
    void stopMonitoring();
    bool isMonitoring() const;
    // True from a trigger match until the clipboard is back (or the expansion was given up);
    // keys typed meanwhile are not collected. Plain text typed before the erasing and the paste go
    // out is folded into the paste behind the expansion; any other key leaves the trigger as typed.
    bool isExpanding() const;

    const std::vector<TextExpansionSnippet>& snippets() const;
    void setSnippets(std::vector<TextExpansionSnippet> snippets);
    // Called on the main thread once after each paste.
    void setOnSnippetExpanded(std::function<void(const TextExpansionSnippet&)> action);
    // Tells the app's own windows (by the id the keyboard source reports for the focus): keys
    // typed into them are left alone. Main thread, asked at each key.
    void setOwnWindowFilter(std::function<bool(std::uint64_t windowID)> isOwnWindow);

    // The snippet whose trigger ends `buffer`: the longest enabled one, the first of equally long
    // ones; a trigger that starts with a letter or number must not follow one.
    static std::optional<TextExpansionSnippet>
    detectSuffixTrigger(std::string_view buffer, const std::vector<TextExpansionSnippet>& snippets);

    // expandInText with the engine's snippets, the clipboard's text, and the current locale and
    // time zone.
    // No cascade adds more than `maxAddedBytes` to its text (no replacement at all, with
    // `BoundScope::everything`).
    TextExpansionOutcome
    expandInText(std::string_view text, zelk::Date now, std::size_t maxAddedBytes = std::size_t{64} << 10,
                 InTextExpansion::BoundScope scope = InTextExpansion::BoundScope::cascades) const;

    // A provider that gives a new random UUID, upper-case, per call.
    static UuidProvider defaultUuidProvider();

    // Fills "{{date}}", "{{isoDate}}", "{{time}}", "{{weekday}}", "{{clipboard}}" and "{{uuid}}"
    // from `context`. Any thread; never throws for well-formed input.
    static std::string expandPlaceholders(std::string_view templateText, const PlaceholderContext& context);

    // Replaces every trigger occurrence of the enabled snippets inside `text`, longest trigger
    // first; templates are filled from `context`. Triggers that start with a letter or number only
    // match as whole words. Any thread.
    static TextExpansionOutcome
    expandInText(std::string_view text, const std::vector<TextExpansionSnippet>& snippets,
                 const PlaceholderContext& context, std::size_t maxAddedBytes = std::size_t{64} << 10,
                 InTextExpansion::BoundScope scope = InTextExpansion::BoundScope::cascades);

  private:
    class State;

    std::shared_ptr<State> state_;
    // Declared last so that it stops, and its pending work is dropped, before the state goes.
    std::unique_ptr<DelayedMainTasks> timer_;
};

// The engine's placeholder filling behind the interface the palette search consumes.
class SnippetPlaceholderExpander final : public LauncherPlaceholderExpander {
  public:
    std::string expandPlaceholders(std::string_view templateText,
                                   const PlaceholderContext& context) const override;
};

} // namespace zelkora
