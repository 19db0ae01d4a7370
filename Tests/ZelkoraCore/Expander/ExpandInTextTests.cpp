#include <algorithm>
#include <cctype>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ZelkoraCore/Expander/InTextExpansion.hpp"

#include "ZelkoraCore/Expander/TextExpanderEngine.hpp"

namespace zelkora {
namespace {

using zelk::crypto::Uuid;

Uuid idNumber(int n) {
    Uuid id;
    id.bytes[15] = static_cast<std::uint8_t>(n);
    return id;
}

TextExpansionSnippet snippet(int n, std::string trigger, std::string templateText, bool enabled = true) {
    return TextExpansionSnippet{idNumber(n), std::move(trigger), "title", std::move(templateText), 0,
                                enabled};
}

TextExpansionOutcome expand(std::string_view text, const std::vector<TextExpansionSnippet>& snippets) {
    int counter = 0;
    const UuidProvider provider = [&counter] { return "U" + std::to_string(++counter); };
    return TextExpanderEngine::expandInText(
        text, snippets,
        {.clipboard = "CLIP", .uuidProvider = provider, .locale = "en_US", .timeZone = "UTC"});
}

struct InTextCase {
    const char* name;
    std::string text;
    std::vector<TextExpansionSnippet> snippets;
    std::string expected;
    std::vector<int> matched;
};

TEST(TextExpanderInText, ReplacesTriggersByTheBoundaryAndLengthRules) {
    const std::vector<InTextCase> cases = {
        {"the doctor's self-test", "Status: ;ok", {snippet(1, ";ok", "Verified")}, "Status: Verified", {1}},
        {"word triggers only as whole words",
         "sig, design sig.",
         {snippet(1, "sig", "S")},
         "S, design S.",
         {1, 1}},
        {"digit after a word trigger", "sig2", {snippet(1, "sig", "S")}, "sig2", {}},
        {"digit before a word trigger", "2sig", {snippet(1, "sig", "S")}, "2sig", {}},
        {"text start and end are boundaries", "sig", {snippet(1, "sig", "S")}, "S", {1}},
        {"punctuation triggers match inside words", "a;signb", {snippet(1, ";sign", "[T]")}, "a[T]b", {1}},
        {"longest trigger first", "abc ab", {snippet(1, "ab", "X"), snippet(2, "abc", "Y")}, "Y X", {2, 1}},
        {"equal lengths keep list order",
         ";x",
         {snippet(1, ";x", "first"), snippet(2, ";x", "second")},
         "first",
         {1}},
        {"inserted text is not rescanned by its trigger", "to", {snippet(1, "to", "to do")}, "to do", {1}},
        {"shorter triggers rescan longer replacements",
         ";a",
         {snippet(1, ";a", "x;b"), snippet(2, ";b", "B")},
         "xB",
         {1, 2}},
        {"three occurrences, three entries", ";k ;k ;k", {snippet(7, ";k", "K")}, "K K K", {7, 7, 7}},
        {"disabled and empty triggers never expand",
         "x ;off y",
         {snippet(1, ";off", "ON", false), snippet(2, "", "EMPTY")},
         "x ;off y",
         {}},
        {"empty text", "", {snippet(1, ";a", "A")}, "", {}},
        {"no snippets", "plain ;a", {}, "plain ;a", {}},
        {"triggers are case-sensitive and not trimmed",
         ";SIG ;sig",
         {snippet(1, " ;sig", "!")},
         ";SIG!",
         {1}},
        {"canonically equivalent spellings match",
         "caf\u0065\u0301 ok",
         {snippet(1, "caf\u00e9", "coffee")},
         "coffee ok",
         {1}},
        {"a letter with a mark is one character", "cafe\u0301", {snippet(1, "cafe", "X")}, "cafe\u0301", {}},
        {"non-Latin letters are word characters",
         "\u00e7sig sig",
         {snippet(1, "sig", "S")},
         "\u00e7sig S",
         {1}},
        {"an emptied trigger does not loop", ";x;x", {snippet(1, ";x", "")}, "", {1, 1}},
        {"overlapping occurrences: the leftmost is taken", ";;;", {snippet(1, ";;", "X")}, "X;", {1}},
        {"a longer trigger later in the text beats a shorter one overlapping it",
         ";.bc",
         {snippet(1, ";.", "X"), snippet(2, ".bc", "Y")},
         ";Y",
         {2}},
        {"a skipped occurrence hides one that overlaps it", "xa-a-a", {snippet(1, "a-a", "X")}, "xa-a-a", {}},
        {"a replacement can open a word boundary",
         ";qs",
         {snippet(1, "s", "S"), snippet(2, ";q", "-")},
         "-S",
         {2, 1}},
        {"a replacement can close a word boundary",
         ";;s",
         {snippet(1, "s", "S"), snippet(2, ";;", "x")},
         "xs",
         {2}},
        {"a shorter trigger spanning a replacement and the text after it",
         "<<<]",
         {snippet(1, "[]", "OK"), snippet(2, "<<<", "[")},
         "OK",
         {2, 1}},
        {"a shorter trigger spanning the text before a replacement and it",
         "[<<<",
         {snippet(1, "[]", "OK"), snippet(2, "<<<", "]")},
         "OK",
         {2, 1}},
        {"an emptied trigger joins its neighbours into a shorter trigger",
         "[<<<]",
         {snippet(1, "[]", "OK"), snippet(2, "<<<", "")},
         "OK",
         {2, 1}},
        {"replacements cascade through every shorter trigger",
         ";;;",
         {snippet(1, ";", "c"), snippet(2, ";;", "b;"), snippet(3, ";;;", "a;;")},
         "abc",
         {3, 2, 1}},
        {"an equal trigger later in the list expands what the first inserted",
         ";x",
         {snippet(1, ";x", "a;x"), snippet(2, ";x", "B")},
         "aB",
         {1, 2}},
        {"a word trigger never matches inside a longer word trigger's leftovers",
         "sign sig",
         {snippet(1, "sig", "S"), snippet(2, "sign", "N")},
         "N S",
         {2, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto outcome = expand(c.text, c.snippets);
        EXPECT_EQ(outcome.expandedText, c.expected);
        std::vector<Uuid> expectedIDs;
        for (int n : c.matched) {
            expectedIDs.push_back(idNumber(n));
        }
        EXPECT_EQ(outcome.matchedSnippetIDs, expectedIDs);
    }
}

TEST(TextExpanderInText, PlaceholdersAreFilledAfreshForEveryOccurrence) {
    const auto outcome = expand(";id and ;id", {snippet(1, ";id", "{{uuid}} {{uuid}} {{clipboard}}")});
    EXPECT_EQ(outcome.expandedText, "U1 U2 CLIP and U3 U4 CLIP");
    EXPECT_EQ(outcome.matchedSnippetIDs, (std::vector<Uuid>{idNumber(1), idNumber(1)}));

    // Identifiers are handed out in replacement order: the longer trigger's pass comes first,
    // then each pass goes left to right.
    const auto ordered =
        expand(";s ;long ;s", {snippet(1, ";s", "<{{uuid}}>"), snippet(2, ";long", "[{{uuid}}]")});
    EXPECT_EQ(ordered.expandedText, "<U2> [U1] <U3>");
    EXPECT_EQ(ordered.matchedSnippetIDs, (std::vector<Uuid>{idNumber(2), idNumber(1), idNumber(1)}));

    // Real random identifiers differ between the occurrences too.
    const auto random = TextExpanderEngine::expandInText(";id ;id", {snippet(1, ";id", "{{uuid}}")},
                                                         {.locale = "en_US", .timeZone = "UTC"});
    ASSERT_EQ(random.expandedText.size(), 73u);
    EXPECT_NE(random.expandedText.substr(0, 36), random.expandedText.substr(37));
}

// The expansion exactly as specified, pass after pass over a plain string: slow, but plainly
// right for ASCII text, where every byte is a character.
TextExpansionOutcome referenceExpansion(std::string text, std::vector<TextExpansionSnippet> snippets,
                                        const UuidProvider& provider) {
    std::erase_if(snippets, [](const auto& s) { return !s.isEnabled || s.trigger.empty(); });
    std::stable_sort(snippets.begin(), snippets.end(),
                     [](const auto& a, const auto& b) { return a.trigger.size() > b.trigger.size(); });
    const auto word = [&text](std::size_t at) {
        return std::isalnum(static_cast<unsigned char>(text[at])) != 0;
    };
    TextExpansionOutcome outcome{text, {}};
    if (snippets.empty() || text.empty()) {
        return outcome;
    }
    for (const auto& s : snippets) {
        const std::size_t length = s.trigger.size();
        const bool needsBoundary = std::isalnum(static_cast<unsigned char>(s.trigger[0])) != 0;
        std::size_t scan = 0;
        while (scan < text.size()) {
            const std::size_t found = text.find(s.trigger, scan);
            if (found == std::string::npos) {
                break;
            }
            if (needsBoundary &&
                ((found > 0 && word(found - 1)) || (found + length < text.size() && word(found + length)))) {
                scan = found + length;
                continue;
            }
            std::string replacement;
            for (std::size_t at = 0; at < s.templateText.size();) {
                if (s.templateText.compare(at, 8, "{{uuid}}") == 0) {
                    replacement += provider();
                    at += 8;
                } else {
                    replacement += s.templateText[at++];
                }
            }
            text.replace(found, length, replacement);
            outcome.matchedSnippetIDs.push_back(s.id);
            scan = found + replacement.size();
        }
    }
    outcome.expandedText = text;
    return outcome;
}

// Random small texts, triggers and templates over a few characters, so that overlaps, word
// boundaries, equal triggers and replacements holding other triggers all come up often.
TEST(TextExpanderInText, AgreesWithThePassByPassDefinitionOnRandomInput) {
    std::mt19937 random(20261226);
    const auto pick = [&random](std::size_t bound) {
        return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random);
    };
    const auto word = [&](std::string_view alphabet, std::size_t maxLength) {
        std::string made;
        for (std::size_t n = pick(maxLength + 1); n > 0; --n) {
            made += alphabet[pick(alphabet.size())];
        }
        return made;
    };
    for (int round = 0; round < 20000; ++round) {
        std::vector<TextExpansionSnippet> snippets;
        for (std::size_t n = pick(6); n > 0; --n) {
            std::string templateText = word("ab;- ", 3);
            if (pick(4) == 0) {
                templateText.insert(pick(templateText.size() + 1), "{{uuid}}");
            }
            snippets.push_back(
                snippet(static_cast<int>(snippets.size()), word("ab;-", 3), templateText, pick(8) != 0));
        }
        const std::string text = word("ab;- ", 16);
        int expectedCounter = 0;
        const auto expected = referenceExpansion(
            text, snippets, [&expectedCounter] { return "U" + std::to_string(++expectedCounter); });
        const auto actual = expand(text, snippets);
        ASSERT_EQ(actual.expandedText, expected.expandedText) << "text \"" << text << "\", round " << round;
        ASSERT_EQ(actual.matchedSnippetIDs, expected.matchedSnippetIDs) << "text \"" << text << "\"";
    }
}

// Each pass inserts its text right behind the previous pass's, which uses up the room between
// two neighbouring positions over and over.
TEST(TextExpanderInText, DeepCascadesAtOnePlaceStayInOrder) {
    const std::size_t depth = 300;
    std::vector<TextExpansionSnippet> snippets;
    for (std::size_t k = 1; k <= depth; ++k) {
        snippets.push_back(
            snippet(static_cast<int>(k % 200), std::string(k, '<'), "x" + std::string(k - 1, '<')));
    }
    const std::string text = "[" + std::string(depth, '<') + "]";
    const auto outcome = expand(text, snippets);
    EXPECT_EQ(outcome.expandedText, "[" + std::string(depth, 'x') + "]");
    EXPECT_EQ(outcome, referenceExpansion(text, snippets, [] { return std::string(); }));
}

// 50,000 triggers, every one of them in the text: one pass per trigger over the whole text
// would take minutes here.
TEST(TextExpanderInText, FiftyThousandTriggersInALongText) {
    std::vector<TextExpansionSnippet> snippets;
    std::string text;
    std::string expected;
    std::vector<Uuid> expectedIDs;
    for (int i = 0; i < 50000; ++i) {
        // ";t1" is the start of ";t10": the longer one must win where it stands.
        const std::string trigger = i % 2 == 0 ? ";t" + std::to_string(i) : "w" + std::to_string(i);
        snippets.push_back(snippet(i % 250, trigger, "<" + std::to_string(i) + ">"));
        text += trigger + (i % 3 == 0 ? ", " : " ");
        expected += "<" + std::to_string(i) + ">" + (i % 3 == 0 ? ", " : " ");
    }
    // A word trigger glued to a word stays.
    text += "xw1 w1";
    expected += "xw1 <1>";
    const auto outcome = expand(text, snippets);
    EXPECT_EQ(outcome.expandedText, expected);
    EXPECT_EQ(outcome.matchedSnippetIDs.size(), 50001u);
}

// Templates that bring shorter triggers back double the text once per trigger within one call; the
// expansion stops once it would add more than its bound, keeps what it made up to there, and says
// so. A long text's ordinary replacements (above) are far inside the bound.
TEST(TextExpanderInText, CascadingTemplatesStopAtTheAddedBytesBound) {
    std::vector<TextExpansionSnippet> ladder;
    for (int i = 24; i > 0; --i) {
        const std::string next = ";" + std::string(static_cast<std::size_t>(i - 1), 'z');
        ladder.push_back(snippet(i, ";" + std::string(static_cast<std::size_t>(i), 'z'), i > 1 ? next + next : "."));
    }
    const std::string text = "start ;" + std::string(24, 'z') + " end";
    const auto outcome = expand(text, ladder);
    EXPECT_TRUE(outcome.stoppedAtResultBound);
    // The typed trigger's own replacement (two triggers of 24 bytes for one of 25) is not part
    // of the cascade.
    const std::size_t ownGrowth = 2 * 24 - 25;
    EXPECT_LE(outcome.expandedText.size(), text.size() + ownGrowth + InTextExpansion::maxResultBytes);
    EXPECT_GT(outcome.expandedText.size(), InTextExpansion::maxResultBytes / 2);
    EXPECT_TRUE(outcome.expandedText.starts_with("start ")) << "what came before stays";
    EXPECT_FALSE(expand("x ;z", ladder).stoppedAtResultBound);
}

} // namespace
} // namespace zelkora

namespace zelkora {
namespace {

// A clipboard that counts how often it is asked: its owner may be slow, and the engine's in-text
// expansion runs on the main thread at every change.
class CountingPasteboard final : public zelk::platform::Pasteboard {
  public:
    std::optional<std::string> string() override {
        ++reads;
        return "CLIP";
    }
    std::vector<zelk::platform::PasteboardItem> items() override { return {}; }
    std::int64_t changeCount() override { return 0; }
    void clearContents() override {}
    bool setString(const std::string&) override { return false; }
    bool writeItems(const std::vector<zelk::platform::PasteboardItem>&) override { return false; }
    int reads = 0;
};

TEST(ExpandInText, TheClipboardIsAskedOnlyWhenAUsedTemplateHoldsIt) {
    auto pasteboard = std::make_shared<CountingPasteboard>();
    TextExpanderServices services;
    services.pasteboard = pasteboard;
    services.scheduler = [](std::chrono::milliseconds, std::function<void()>) {};
    TextExpanderEngine engine(services);
    engine.setSnippets({snippet(1, ";hi", "hello"), snippet(2, ";cb", "[{{clipboard}}]")});
    const auto now = std::chrono::system_clock::now();

    EXPECT_EQ(engine.expandInText("say ;hi", now).expandedText, "say hello");
    EXPECT_EQ(engine.expandInText("no trigger ;c", now).expandedText, "no trigger ;c");
    EXPECT_EQ(pasteboard->reads, 0);
    const auto outcome = engine.expandInText(";hi ;cb", now);
    EXPECT_EQ(outcome.expandedText, "hello [CLIP]");
    EXPECT_EQ(outcome.matchedSnippetIDs.size(), 2u);
    EXPECT_EQ(pasteboard->reads, 1);
}

// The bound holds back a cascade only: each occurrence in the given text is replaced once,
// whatever its template's size.
TEST(TextExpanderInText, EveryOccurrenceOfTheGivenTextIsReplacedWhateverItsTemplatesSize) {
    const std::string big(70000, 'B');
    const auto one = expand("x ;big y", {snippet(1, ";big", big)});
    EXPECT_EQ(one.expandedText, "x " + big + " y");
    EXPECT_EQ(one.matchedSnippetIDs, std::vector<Uuid>{idNumber(1)});
    EXPECT_FALSE(one.stoppedAtResultBound);

    const std::string middle(40000, 'M');
    const auto two = expand(";m ;m", {snippet(2, ";m", middle)});
    EXPECT_EQ(two.expandedText, middle + " " + middle);
    EXPECT_EQ(two.matchedSnippetIDs.size(), 2u);
    EXPECT_FALSE(two.stoppedAtResultBound);
}

// ";a" brings ";b" back, whose template adds to the text: at exactly the bound it is replaced, one
// byte over it is left out. A later occurrence of the given text is still replaced after the stop.
TEST(TextExpanderInText, TheCascadeBoundHoldsAtItsSizeAndStopsOneByteOver) {
    const std::size_t bound = InTextExpansion::maxResultBytes;
    for (const std::size_t added : {bound, bound + 1}) {
        SCOPED_TRACE(added);
        const std::string grown(added + 2, 'y'); // replaces the two bytes of ";b"
        const auto outcome =
            expand(";a ;c", {snippet(1, ";a", ";b"), snippet(2, ";b", grown), snippet(3, ";c", "C")});
        const bool fits = added <= bound;
        EXPECT_EQ(outcome.expandedText, (fits ? grown : ";b") + " C");
        EXPECT_EQ(outcome.stoppedAtResultBound, !fits);
        const std::vector<Uuid> replaced = fits ? std::vector<Uuid>{idNumber(1), idNumber(2), idNumber(3)}
                                                : std::vector<Uuid>{idNumber(1), idNumber(3)};
        EXPECT_EQ(outcome.matchedSnippetIDs, replaced);
    }
}

} // namespace
} // namespace zelkora
