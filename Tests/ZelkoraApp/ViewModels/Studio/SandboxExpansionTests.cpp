// The sandbox's expansion to rest, over the real engine's text expansion.
#include <gtest/gtest.h>

#include "Support/ResourceBound.hpp"
#include "ZelkoraApp/ViewModels/Studio/SandboxExpansion.hpp"

namespace zelkora {
namespace {

TextExpansionSnippet snippet(const std::string& trigger, const std::string& body, bool enabled = true) {
    return TextExpansionSnippet{*zelk::crypto::Uuid::random(), trigger, trigger, body, 0, enabled};
}

SandboxExpansion::Pass engineOver(const std::vector<TextExpansionSnippet>& snippets) {
    return [snippets](std::string_view text, std::size_t maxAddedBytes) {
        return TextExpanderEngine::expandInText(text, snippets,
                                                PlaceholderContext{.now = std::chrono::system_clock::now()},
                                                maxAddedBytes, InTextExpansion::BoundScope::everything);
    };
}

TEST(SandboxExpansion, PassesRunUntilTheTextRests) {
    struct Case {
        const char* name;
        std::vector<TextExpansionSnippet> snippets;
        std::string text;
        std::string expected;
        std::size_t matches;
        int passes;
    };
    const std::vector<Case> cases{
        {"no trigger", {snippet(";a", "A")}, "plain text", "plain text", 0, 0},
        {"one pass", {snippet(";a", "A")}, "x ;a", "x A", 1, 1},
        {"three occurrences at once", {snippet(";a", "A")}, ";a ;a ;a", "A A A", 3, 1},
        // One pass replaces the triggers one after the other (longest first, then in list
        // order), so a template that brings in a trigger already passed over waits for the next.
        {"chain in one pass", {snippet(";a", "A;b"), snippet(";b", "B")}, "go ;a", "go AB", 2, 1},
        {"chain over two passes", {snippet(";a", "A"), snippet(";b", "B;a")}, "go ;b", "go BA", 2, 2},
        {"disabled", {snippet(";a", "A", false)}, "x ;a", "x ;a", 0, 0},
        // Expanding to the same text is no change.
        {"identity", {snippet(";a", ";a")}, "x ;a", "x ;a", 0, 0},
    };
    for (const auto& c : cases) {
        const auto result = SandboxExpansion::expandToRest(c.text, engineOver(c.snippets));
        EXPECT_EQ(result.text, c.expected) << c.name;
        EXPECT_EQ(result.matches, c.matches) << c.name;
        EXPECT_EQ(result.passes, c.passes) << c.name;
        EXPECT_FALSE(result.reachedBound) << c.name;
    }
}

TEST(SandboxExpansion, ATemplateHoldingItsOwnTriggerStopsAtTheBound) {
    const auto result = SandboxExpansion::expandToRest(";loop", engineOver({snippet(";loop", "x;loop")}));
    EXPECT_TRUE(result.reachedBound);
    EXPECT_EQ(result.passes, SandboxExpansion::maximumPasses);
    EXPECT_EQ(result.matches, std::size_t(SandboxExpansion::maximumPasses));
    EXPECT_EQ(result.text, std::string(SandboxExpansion::maximumPasses, 'x') + ";loop");

    // Two templates that lead back to each other rest too.
    const auto cycle =
        SandboxExpansion::expandToRest(";p", engineOver({snippet(";p", "1;q"), snippet(";q", "2;p")}), 5);
    EXPECT_TRUE(cycle.reachedBound);
    EXPECT_EQ(cycle.text, "1212121212;p");
    EXPECT_EQ(cycle.matches, 10u);
}

// Templates that bring their triggers back, each change and the next key after it: the text stops
// at the result bound, the result says so, and each change costs far less than a frame's worth of
// work would allow on a loaded machine (a template ";dd;dd" once took minutes and then all memory).
TEST(SandboxExpansion, CascadesStopAtTheResultBound) {
    // Twenty triggers, each template holding the next shorter one twice: one pass alone would
    // double the text twenty times.
    std::vector<TextExpansionSnippet> ladder;
    for (int i = 20; i > 0; --i) {
        const std::string next = ";" + std::string(static_cast<std::size_t>(i - 1), 'z');
        ladder.push_back(snippet(";" + std::string(static_cast<std::size_t>(i), 'z'), i > 1 ? next + next : "."));
    }
    struct Row {
        const char* name;
        std::vector<TextExpansionSnippet> snippets;
        std::string text;
    };
    const std::vector<Row> rows{
        {"a template holding its trigger twice", {snippet(";dd", ";dd;dd")}, ";dd"},
        {"a ladder of triggers in one pass", ladder, ";" + std::string(20, 'z')},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string text = row.text;
        for (const char* key : {"", "x", ";"}) {
            const std::string typed = text + key;
            SandboxExpansion::Result result;
            const auto use = zelk::test::measureResources(
                [&] { result = SandboxExpansion::expandToRest(typed, engineOver(row.snippets)); });
            EXPECT_TRUE(result.stoppedAtResultBound) << key;
            // A typed key beyond the bound stays, but nothing grows the text any further.
            EXPECT_LE(result.text.size(), std::max(SandboxExpansion::maxResultBytes, typed.size())) << key;
            EXPECT_GT(result.text.size(), SandboxExpansion::maxResultBytes / 4) << key;
            EXPECT_LT(use.seconds, zelk::test::boundSeconds(2.0)) << key;
            EXPECT_LT(use.peakGrowthBytes, zelk::test::boundBytes(zelk::test::mebibytes(64))) << key;
            text = result.text;
        }
    }
}

// A text that already passes the bound still has the replacements that do not grow it.
TEST(SandboxExpansion, ALongTextKeepsItsReplacementsThatDoNotGrowIt) {
    const std::string padding(SandboxExpansion::maxResultBytes + 10, '.');
    const auto shrinking = SandboxExpansion::expandToRest(padding + " ;long", engineOver({snippet(";long", "L")}));
    EXPECT_EQ(shrinking.text, padding + " L");
    EXPECT_FALSE(shrinking.stoppedAtResultBound);
    const auto growing = SandboxExpansion::expandToRest(padding + " ;g", engineOver({snippet(";g", "grown")}));
    EXPECT_EQ(growing.text, padding + " ;g");
    EXPECT_TRUE(growing.stoppedAtResultBound);
}

} // namespace
} // namespace zelkora
