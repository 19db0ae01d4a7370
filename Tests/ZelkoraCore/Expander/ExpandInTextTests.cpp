#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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

    // Real random identifiers differ between the occurrences too.
    const auto random = TextExpanderEngine::expandInText(";id ;id", {snippet(1, ";id", "{{uuid}}")},
                                                         {.locale = "en_US", .timeZone = "UTC"});
    ASSERT_EQ(random.expandedText.size(), 73u);
    EXPECT_NE(random.expandedText.substr(0, 36), random.expandedText.substr(37));
}

} // namespace
} // namespace zelkora
