#include "ZelkoraCore/Expander/InTextExpansion.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "ZelkoraCore/Expander/SnippetCharacters.hpp"
#include "ZelkoraCore/Expander/TextExpanderEngine.hpp"

// How it stays linear while keeping the pass-by-pass rules: passes run in the specified order,
// but a pass only visits the places where its trigger occurs. All occurrences of all triggers are
// found in one sweep of the automaton; a replacement can only make or break occurrences within
// one trigger length of what it inserted, so only that window is swept again. Where the text
// stands is kept in order labels, so a pass can put its occurrences in text order without
// counting positions.
namespace zelkora::InTextExpansion {
namespace {

using NodeId = std::uint32_t;
constexpr NodeId kNone = std::numeric_limits<NodeId>::max();
constexpr NodeId kHead = 0;
constexpr std::uint32_t kNoSymbol = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint64_t kLabelEnd = std::uint64_t{1} << 62;
constexpr int kLabelBits = 62;

// Distinct character keys as small numbers.
class Alphabet {
  public:
    std::uint32_t intern(const std::string& key) {
        const auto [it, added] = ids_.try_emplace(key, static_cast<std::uint32_t>(ids_.size()));
        return it->second;
    }
    std::uint32_t find(const std::string& key) const {
        const auto it = ids_.find(key);
        return it == ids_.end() ? kNoSymbol : it->second;
    }

  private:
    std::unordered_map<std::string, std::uint32_t> ids_;
};

// Aho–Corasick over character symbols; equal triggers share one pattern.
class Automaton {
  public:
    Automaton() { addState(); }

    // The pattern that `symbols` ends in; a new one unless an equal trigger came before.
    std::size_t add(const std::vector<std::uint32_t>& symbols, std::size_t newPattern) {
        std::uint32_t state = 0;
        for (std::uint32_t symbol : symbols) {
            const auto [it, added] = next_.try_emplace(key(state, symbol), 0);
            if (added) {
                it->second = addState();
                children_[state].push_back({symbol, it->second});
            }
            state = it->second;
        }
        if (!pattern_[state]) {
            pattern_[state] = newPattern;
        }
        return *pattern_[state];
    }

    void build() {
        std::deque<std::uint32_t> queue;
        for (const auto& [symbol, child] : children_[0]) {
            fail_[child] = 0;
            queue.push_back(child);
        }
        while (!queue.empty()) {
            const std::uint32_t state = queue.front();
            queue.pop_front();
            const std::uint32_t link = fail_[state];
            output_[state] = pattern_[link] ? link : output_[link];
            for (const auto& [symbol, child] : children_[state]) {
                fail_[child] = transition(link, symbol);
                queue.push_back(child);
            }
        }
    }

    std::uint32_t transition(std::uint32_t state, std::uint32_t symbol) const {
        if (symbol == kNoSymbol) {
            return 0;
        }
        for (;;) {
            const auto it = next_.find(key(state, symbol));
            if (it != next_.end()) {
                return it->second;
            }
            if (state == 0) {
                return 0;
            }
            state = fail_[state];
        }
    }

    // Every pattern that ends where `state` was reached, longest first.
    template <typename Visit> void forEachMatch(std::uint32_t state, Visit&& visit) const {
        if (!pattern_[state]) {
            state = output_[state];
        }
        while (state != 0) {
            visit(*pattern_[state]);
            state = output_[state];
        }
    }

  private:
    static std::uint64_t key(std::uint32_t state, std::uint32_t symbol) {
        return (std::uint64_t{state} << 32) | symbol;
    }

    std::uint32_t addState() {
        children_.emplace_back();
        fail_.push_back(0);
        output_.push_back(0);
        pattern_.emplace_back();
        return static_cast<std::uint32_t>(pattern_.size() - 1);
    }

    std::unordered_map<std::uint64_t, std::uint32_t> next_;
    std::vector<std::vector<std::pair<std::uint32_t, std::uint32_t>>> children_;
    std::vector<std::uint32_t> fail_;
    // The nearest state down the failure links that ends a pattern; 0 for none.
    std::vector<std::uint32_t> output_;
    std::vector<std::optional<std::size_t>> pattern_;
};

struct Pattern {
    std::vector<std::uint32_t> symbols;
    bool needsWordBoundary = false;
    std::size_t lastPass = 0;
    // Start nodes where the pattern was seen; checked again before use, since later
    // replacements may have broken them.
    std::vector<NodeId> occurrences;
};

struct Pass {
    const TextExpansionSnippet* snippet;
    std::size_t pattern;
};

struct Node {
    std::string text;
    std::uint32_t symbol = kNoSymbol;
    bool word = false;
    bool alive = true;
    bool inserted = false; // by a replacement, rather than from the given text
    std::uint64_t label = 0;
    std::size_t stamp = 0;
    NodeId prev = kNone;
    NodeId next = kNone;
};

// The text as a linked list of characters with order labels (list labelling: a crowded label
// range is spread over the smallest enclosing range that is sparse enough for its size, so
// relabelling costs amortized logarithmic time per inserted character).
class Text {
  public:
    explicit Text(std::size_t expectedSize) {
        nodes_.reserve(expectedSize + 1);
        nodes_.push_back(Node{}); // the head, before the first character
    }

    Node& operator[](NodeId id) { return nodes_[id]; }
    const Node& operator[](NodeId id) const { return nodes_[id]; }

    // Appends while the text is first built; labels are spread afterwards.
    void append(Node node) {
        const auto id = static_cast<NodeId>(nodes_.size());
        node.prev = last_;
        nodes_.push_back(std::move(node));
        nodes_[last_].next = id;
        last_ = id;
    }

    void spreadLabels() { relabel(kHead, countAll(), 0, kLabelEnd); }

    // Replaces the `count` characters from `first` by `inserted`; returns the first and last of
    // them (both kNone when nothing was inserted) and the neighbours.
    struct Replaced {
        NodeId before, firstNew, lastNew, after;
    };
    Replaced replace(NodeId first, std::size_t count, std::vector<Node> inserted) {
        const NodeId before = nodes_[first].prev;
        NodeId after = first;
        for (std::size_t i = 0; i < count; ++i) {
            nodes_[after].alive = false;
            after = nodes_[after].next;
        }
        NodeId link = before;
        NodeId firstNew = kNone;
        for (auto& node : inserted) {
            const auto id = static_cast<NodeId>(nodes_.size());
            node.prev = link;
            nodes_.push_back(std::move(node));
            nodes_[link].next = id;
            if (firstNew == kNone) {
                firstNew = id;
            }
            link = id;
        }
        nodes_[link].next = after;
        if (after != kNone) {
            nodes_[after].prev = link;
        } else {
            last_ = link;
        }
        const NodeId lastNew = firstNew == kNone ? kNone : link;
        if (firstNew != kNone) {
            labelInserted(before, inserted.size(), after);
        }
        return {before, firstNew, lastNew, after};
    }

    std::string join() const {
        std::string joined;
        for (NodeId at = nodes_[kHead].next; at != kNone; at = nodes_[at].next) {
            joined += nodes_[at].text;
        }
        return joined;
    }

  private:
    std::size_t countAll() const {
        std::size_t count = 0;
        for (NodeId at = kHead; at != kNone; at = nodes_[at].next) {
            ++count;
        }
        return count;
    }

    std::uint64_t labelAfter(NodeId after) const { return after == kNone ? kLabelEnd : nodes_[after].label; }

    // `count` new nodes follow `before`; give them labels between its and `after`'s.
    void labelInserted(NodeId before, std::size_t count, NodeId after) {
        const std::uint64_t low = nodes_[before].label;
        const std::uint64_t high = labelAfter(after);
        if (high - low > count) {
            relabel(nodes_[before].next, count, low, high - low);
            return;
        }
        // Grow an aligned label range around `before` until it is sparse enough.
        NodeId leftmost = before;
        NodeId rightmost = before;
        for (std::size_t i = 0; i < count; ++i) {
            rightmost = nodes_[rightmost].next;
        }
        std::size_t inRange = count + 1;
        for (int level = 1; level < kLabelBits; ++level) {
            const std::uint64_t size = std::uint64_t{1} << level;
            const std::uint64_t base = low & ~(size - 1);
            while (nodes_[leftmost].prev != kNone && nodes_[nodes_[leftmost].prev].label >= base) {
                leftmost = nodes_[leftmost].prev;
                ++inRange;
            }
            while (nodes_[rightmost].next != kNone && nodes_[nodes_[rightmost].next].label < base + size) {
                rightmost = nodes_[rightmost].next;
                ++inRange;
            }
            // A larger range may be fuller: (2 / 1.4) ^ level, so that a spread range leaves its
            // smaller ranges room for many insertions before they overflow again.
            if (static_cast<double>(inRange + 1) <= std::pow(2.0 / 1.4, level)) {
                relabel(leftmost, inRange, base, size);
                return;
            }
        }
        relabel(kHead, countAll(), 0, kLabelEnd);
    }

    // Gives `count` nodes from `first` on evenly spaced labels inside [base, base + size).
    void relabel(NodeId first, std::size_t count, std::uint64_t base, std::uint64_t size) {
        const std::uint64_t step = size / (std::uint64_t{count} + 1);
        NodeId at = first;
        for (std::size_t i = 0; i < count; ++i) {
            nodes_[at].label = base + step * (i + 1);
            at = nodes_[at].next;
        }
    }

    std::vector<Node> nodes_;
    NodeId last_ = kHead;
};

class Expansion {
  public:
    Expansion(const std::vector<TextExpansionSnippet>& snippets, const PlaceholderContext& context,
              std::size_t maxAddedBytes, BoundScope scope)
        : context_(context), maxAddedBytes_(maxAddedBytes), scope_(scope) {
        std::vector<std::pair<const TextExpansionSnippet*, std::vector<SnippetCharacter>>> usable;
        for (const auto& snippet : snippets) {
            if (snippet.isEnabled && !snippet.trigger.empty()) {
                usable.emplace_back(&snippet, SnippetCharacters::split(snippet.trigger));
            }
        }
        std::stable_sort(usable.begin(), usable.end(),
                         [](const auto& a, const auto& b) { return a.second.size() > b.second.size(); });
        for (auto& [snippet, characters] : usable) {
            std::vector<std::uint32_t> symbols;
            symbols.reserve(characters.size());
            for (const auto& character : characters) {
                symbols.push_back(alphabet_.intern(character.key));
            }
            const std::size_t pattern = automaton_.add(symbols, patterns_.size());
            if (pattern == patterns_.size()) {
                patterns_.push_back({std::move(symbols), characters.front().isLetterOrNumber(), 0, {}});
            }
            patterns_[pattern].lastPass = passes_.size();
            passes_.push_back({snippet, pattern});
        }
        automaton_.build();
    }

    bool hasPasses() const { return !passes_.empty(); }

    TextExpansionOutcome run(std::string_view input) {
        const auto characters = SnippetCharacters::split(input);
        Text text(characters.size());
        for (const auto& character : characters) {
            text.append(makeNode(character));
        }
        text.spreadLabels();
        text_ = &text;
        bytes_ = input.size();
        byteBound_ = input.size() + std::min(maxAddedBytes_, SIZE_MAX - input.size());
        stopped_ = false;
        recordNew(text[kHead].next, characters.size(), 0, characters.size(), 0);

        TextExpansionOutcome outcome;
        for (std::size_t index = 0; index < passes_.size() && !(stopped_ && scope_ == BoundScope::everything);
             ++index) {
            runPass(index, outcome.matchedSnippetIDs);
        }
        outcome.expandedText = text.join();
        outcome.stoppedAtResultBound = stopped_;
        text_ = nullptr;
        return outcome;
    }

  private:
    Node makeNode(const SnippetCharacter& character) const {
        Node node;
        node.text = character.text;
        node.symbol = alphabet_.find(character.key);
        node.word = character.isLetterOrNumber();
        return node;
    }

    bool occursAt(NodeId start, const Pattern& pattern) const {
        const Text& text = *text_;
        if (!text[start].alive) {
            return false;
        }
        NodeId at = start;
        for (std::uint32_t symbol : pattern.symbols) {
            if (at == kNone || text[at].symbol != symbol) {
                return false;
            }
            at = text[at].next;
        }
        return true;
    }

    // Sweeps `length` characters from `first`, of which [newFrom, newFrom + newCount) are new
    // (or, when none are, the join at `newFrom`), and records each occurrence that covers a new
    // character or the join, for the patterns with a pass at `fromPass` or later.
    void recordNew(NodeId first, std::size_t length, std::size_t newFrom, std::size_t newCount,
                   std::size_t fromPass) {
        const Text& text = *text_;
        window_.clear();
        std::uint32_t state = 0;
        NodeId at = first;
        for (std::size_t position = 0; position < length; ++position, at = text[at].next) {
            window_.push_back(at);
            state = automaton_.transition(state, text[at].symbol);
            automaton_.forEachMatch(state, [&](std::size_t index) {
                Pattern& pattern = patterns_[index];
                const std::size_t size = pattern.symbols.size();
                const std::size_t start = position + 1 - size;
                if (pattern.lastPass >= fromPass && start < newFrom + newCount && position + 1 > newFrom) {
                    pattern.occurrences.push_back(window_[start]);
                }
            });
        }
    }

    std::vector<NodeId> currentOccurrences(Pattern& pattern) {
        std::vector<NodeId> found = std::move(pattern.occurrences);
        pattern.occurrences.clear();
        std::erase_if(found, [&](NodeId start) { return !occursAt(start, pattern); });
        const Text& text = *text_;
        std::sort(found.begin(), found.end(),
                  [&text](NodeId a, NodeId b) { return text[a].label < text[b].label; });
        found.erase(std::unique(found.begin(), found.end()), found.end());
        return found;
    }

    void runPass(std::size_t index, std::vector<zelk::crypto::Uuid>& matched) {
        Text& text = *text_;
        const Pass& pass = passes_[index];
        Pattern& pattern = patterns_[pass.pattern];
        const std::size_t length = pattern.symbols.size();
        const std::size_t stamp = index + 1;
        const std::vector<NodeId> occurrences = currentOccurrences(pattern);
        std::optional<std::vector<SnippetCharacter>> plainTemplate;
        for (NodeId start : occurrences) {
            // An earlier occurrence of this pass, skipped or replaced, overlapped this one.
            if (!text[start].alive || text[start].stamp == stamp) {
                continue;
            }
            NodeId last = start;
            for (std::size_t i = 1; i < length; ++i) {
                last = text[last].next;
            }
            const NodeId before = text[start].prev;
            const NodeId after = text[last].next;
            const auto skip = [&] {
                for (NodeId at = start;; at = text[at].next) {
                    text[at].stamp = stamp;
                    if (at == last) {
                        break;
                    }
                }
            };
            if (pattern.needsWordBoundary &&
                ((before != kHead && text[before].word) || (after != kNone && text[after].word))) {
                skip();
                continue;
            }
            std::size_t removedBytes = 0;
            bool fromGivenText = scope_ == BoundScope::cascades;
            for (NodeId at = start;; at = text[at].next) {
                removedBytes += text[at].text.size();
                fromGivenText = fromGivenText && !text[at].inserted;
                if (at == last) {
                    break;
                }
            }
            if (stopped_ && !fromGivenText) {
                skip();
                continue;
            }
            std::vector<Node> replacement = replacementFor(*pass.snippet, plainTemplate);
            std::size_t insertedBytes = 0;
            for (const Node& node : replacement) {
                insertedBytes += node.text.size();
            }
            const std::size_t bytesAfter = bytes_ - removedBytes + insertedBytes;
            if (fromGivenText) {
                // What the given text's own occurrences add is not the cascade's to spend.
                if (bytesAfter > bytes_) {
                    byteBound_ += std::min(bytesAfter - bytes_, SIZE_MAX - byteBound_);
                }
            } else if (bytesAfter > byteBound_ && bytesAfter > bytes_) {
                // The cascade ends here: no replacement of inserted text is made from now on,
                // while the given text's own occurrences are still replaced.
                stopped_ = true;
                if (scope_ == BoundScope::everything) {
                    return;
                }
                skip();
                continue;
            }
            bytes_ = bytesAfter;
            replace(start, length, std::move(replacement), index + 1);
            matched.push_back(pass.snippet->id);
        }
        if (pattern.lastPass > index) {
            // What this pass left stands for the next pass of an equal trigger.
            for (NodeId start : occurrences) {
                if (text[start].alive) {
                    pattern.occurrences.push_back(start);
                }
            }
        }
    }

    std::vector<Node> replacementFor(const TextExpansionSnippet& snippet,
                                     std::optional<std::vector<SnippetCharacter>>& plainTemplate) const {
        const std::string& templateText = snippet.templateText;
        std::vector<SnippetCharacter> characters;
        if (templateText.find("{{") == std::string::npos) {
            if (!plainTemplate) {
                plainTemplate = SnippetCharacters::split(templateText);
            }
            characters = *plainTemplate;
        } else {
            // Filled again for every occurrence: each one gets its own identifiers.
            characters =
                SnippetCharacters::split(TextExpanderEngine::expandPlaceholders(templateText, context_));
        }
        std::vector<Node> nodes;
        nodes.reserve(characters.size());
        for (const auto& character : characters) {
            nodes.push_back(makeNode(character));
            nodes.back().inserted = true;
        }
        return nodes;
    }

    void replace(NodeId start, std::size_t length, std::vector<Node> inserted, std::size_t fromPass) {
        Text& text = *text_;
        const std::size_t insertedCount = inserted.size();
        const auto replaced = text.replace(start, length, std::move(inserted));
        // Later passes have triggers no longer than this one, so no occurrence they could find
        // reaches further than `length - 1` characters beyond what changed.
        NodeId first = replaced.firstNew != kNone ? replaced.firstNew : replaced.after;
        std::size_t before = 0;
        for (NodeId at = replaced.before; at != kHead && before + 1 < length; at = text[at].prev) {
            first = at;
            ++before;
        }
        if (before == 0 && replaced.firstNew == kNone && replaced.after == kNone) {
            return;
        }
        std::size_t afterCount = 0;
        for (NodeId at = replaced.after; at != kNone && afterCount + 1 < length; at = text[at].next) {
            ++afterCount;
        }
        recordNew(first, before + insertedCount + afterCount, before, insertedCount, fromPass);
    }

    const PlaceholderContext& context_;
    std::size_t maxAddedBytes_;
    BoundScope scope_;
    Alphabet alphabet_;
    Automaton automaton_;
    std::vector<Pattern> patterns_;
    std::vector<Pass> passes_;
    Text* text_ = nullptr;
    std::vector<NodeId> window_;
    std::size_t bytes_ = 0;     // of the text as it stands
    std::size_t byteBound_ = 0; // what no replacement may take it past
    bool stopped_ = false;
};

} // namespace

TextExpansionOutcome expand(std::string_view text, const std::vector<TextExpansionSnippet>& snippets,
                            const PlaceholderContext& context, std::size_t maxAddedBytes, BoundScope scope) {
    Expansion expansion(snippets, context, maxAddedBytes, scope);
    if (!expansion.hasPasses() || text.empty()) {
        return TextExpansionOutcome{std::string(text), {}};
    }
    return expansion.run(text);
}

} // namespace zelkora::InTextExpansion
