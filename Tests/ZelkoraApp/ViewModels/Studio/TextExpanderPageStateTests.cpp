// The text expander page's rules and its state over the real controller: the editor in add and
// edit mode, the controller's refusals, and the live sandbox.
#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "Support/ResourceBound.hpp"
#include "ZelkoraApp/ViewModels/LaunchControllerFixture.hpp"
#include "ZelkoraApp/ViewModels/Studio/SandboxExpansion.hpp"
#include "ZelkoraApp/ViewModels/Studio/TextExpanderRules.hpp"
#include "ZelkoraApp/ViewModels/Studio/TextExpanderUIState.hpp"

namespace zelkora::testing {
namespace {

TEST(TextExpanderRules, CommitNeedsATrimmedTriggerAndAnyTemplate) {
    struct Case {
        const char* trigger;
        const char* body;
        bool expected;
    };
    for (const Case& c : std::vector<Case>{{"", "x", false},
                                           {"   ", "x", false},
                                           {"\n\t", "x", false},
                                           {";a", "", false},
                                           {";a", "   ", true},
                                           {"  ;a\n", "\n", true}}) {
        EXPECT_EQ(TextExpanderRules::canCommit(c.trigger, c.body), c.expected)
            << "'" << c.trigger << "' / '" << c.body << "'";
    }
}

TEST(TextExpanderRules, PreviewUsageAndBanner) {
    EXPECT_EQ(TextExpanderRules::previewLine("Hello\nWorld"), "Hello \u21B5 World");
    EXPECT_EQ(TextExpanderRules::previewLine("\n\n"), " \u21B5  \u21B5 ");
    EXPECT_EQ(TextExpanderRules::usageLabel(0), "×0");
    EXPECT_EQ(TextExpanderRules::usageLabel(1234567), "×1234567");
    // The first condition that holds wins: active, then granted, then the permission request.
    EXPECT_EQ(TextExpanderRules::bannerTitle(true, false).en,
              "Global Text Expander is Active across all apps");
    EXPECT_EQ(TextExpanderRules::bannerTitle(false, true).tr, "Global Metin Genişletici Duraklatıldı");
    EXPECT_EQ(TextExpanderRules::bannerTitle(false, false).en,
              "Accessibility Permission Needed for System-Wide Expansion");
    ASSERT_EQ(TextExpanderRules::placeholderReference().size(), TextExpanderRules::placeholders.size());
    for (std::size_t i = 0; i < TextExpanderRules::placeholders.size(); ++i) {
        EXPECT_EQ(TextExpanderRules::placeholderReference()[i].token, TextExpanderRules::placeholders[i]);
    }
}

class TextExpanderStateTests : public ::testing::Test {
  protected:
    void SetUp() override {
        c = &h.start();
        state.setController(c);
    }

    const TextExpansionSnippet* find(const std::string& trigger) const {
        for (const auto& s : c->snippets()) {
            if (s.trigger == trigger) {
                return &s;
            }
        }
        return nullptr;
    }

    void fill(const char* trigger, const char* title, const char* body) {
        state.setTriggerInput(QString::fromUtf8(trigger));
        state.setTitleInput(QString::fromUtf8(title));
        state.setTemplateInput(QString::fromUtf8(body));
    }

    ControllerHarness h;
    LaunchController* c = nullptr;
    TextExpanderUIState state;
};

TEST_F(TextExpanderStateTests, AddModeStoresATrimmedTriggerAndEmptiesTheEditor) {
    fill("  ;mail ", "", "\n  Dear team,\n");
    ASSERT_TRUE(state.canCommit());
    state.saveEditor();
    const auto* added = find(";mail");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->title, ";mail") << "an empty title becomes the trigger in add mode";
    EXPECT_EQ(added->templateText, "\n  Dear team,\n");
    EXPECT_EQ(c->snippets().front().trigger, ";mail");
    EXPECT_TRUE(state.triggerInput().isEmpty() && state.templateInput().isEmpty());
    EXPECT_EQ(h.store().load().snippets, c->snippets());

    // A trigger that exists: the controller's error, nothing added, the editor emptied all the same.
    const std::size_t count = c->snippets().size();
    fill(";mail", "Again", "x");
    state.saveEditor();
    EXPECT_EQ(c->snippets().size(), count);
    EXPECT_TRUE(c->toastIsError());
    EXPECT_EQ(c->toastMessage(), "A snippet with trigger ';mail' already exists");
    EXPECT_TRUE(state.triggerInput().isEmpty());
    EXPECT_FALSE(state.isEditing());
}

TEST_F(TextExpanderStateTests, EditModeTrimsTriggerAndTitleKeepsTheTemplateAndCounts) {
    const TextExpansionSnippet original = *find(";shrug");
    c->recordSnippetExpanded(original);
    state.editSnippet(QString::fromStdString(original.id.string()));
    ASSERT_TRUE(state.isEditing());
    EXPECT_EQ(state.triggerInput().toStdString(), ";shrug");
    EXPECT_EQ(state.templateInput().toStdString(), original.templateText);

    fill("  ;meh  ", "   ", "\n\nwhatever\n\n");
    state.saveEditor();
    EXPECT_FALSE(state.isEditing());
    const auto* edited = find(";meh");
    ASSERT_NE(edited, nullptr);
    EXPECT_EQ(edited->id, original.id);
    EXPECT_EQ(edited->title, "") << "edit mode stores the cleared title";
    EXPECT_EQ(edited->templateText, "\n\nwhatever\n\n");
    EXPECT_EQ(edited->usageCount, original.usageCount + 1);
    EXPECT_EQ(edited->isEnabled, original.isEnabled);
    EXPECT_EQ(c->toastMessage(), "Updated snippet ;meh");
}

TEST_F(TextExpanderStateTests, EditingToATriggerAnotherSnippetHasIsStored) {
    const TextExpansionSnippet target = *find(";iso");
    const TextExpansionSnippet other = *find(";date");
    const std::size_t count = c->snippets().size();
    state.editSnippet(QString::fromStdString(target.id.string()));
    fill(" ;date", "Dates", "changed");
    state.saveEditor();
    EXPECT_FALSE(c->toastIsError());
    EXPECT_EQ(c->toastMessage(), "Updated snippet ;date");
    EXPECT_FALSE(state.isEditing()) << "the editor empties as after any save";
    ASSERT_EQ(c->snippets().size(), count);
    int withTrigger = 0;
    for (const auto& snippet : c->snippets()) {
        withTrigger += snippet.trigger == ";date";
        if (snippet.id == target.id) {
            EXPECT_EQ(snippet.templateText, "changed");
        }
        if (snippet.id == other.id) {
            EXPECT_EQ(snippet.templateText, other.templateText) << "the other snippet is untouched";
        }
    }
    EXPECT_EQ(withTrigger, 2);
    // Beside it: adding a trigger that exists is still refused.
    fill(";date", "", "third");
    state.saveEditor();
    EXPECT_EQ(c->toastMessage(), "A snippet with trigger ';date' already exists");
    EXPECT_EQ(c->snippets().size(), count);
}

TEST_F(TextExpanderStateTests, SavingASnippetDeletedMeanwhileAddsItAnew) {
    const TextExpansionSnippet target = *find(";sign");
    state.editSnippet(QString::fromStdString(target.id.string()));
    c->deleteSnippet(target);
    EXPECT_TRUE(state.isEditing()) << "deleting does not leave edit mode";
    fill(";sign2", "Signature", "Regards");
    state.saveEditor();
    const auto* added = find(";sign2");
    ASSERT_NE(added, nullptr);
    EXPECT_NE(added->id, target.id);
    EXPECT_EQ(c->toastMessage(), "Added snippet ;sign2");
    EXPECT_FALSE(state.isEditing());
}

TEST_F(TextExpanderStateTests, ChipsAppendAndCancelClears) {
    state.appendPlaceholder("{{date}}");
    state.appendPlaceholder("{{date}}");
    EXPECT_EQ(state.templateInput().toStdString(), "{{date}}{{date}}");
    state.editSnippet(QString::fromStdString(c->snippets().front().id.string()));
    state.clearEditor();
    EXPECT_FALSE(state.isEditing());
    EXPECT_TRUE(state.templateInput().isEmpty());
    EXPECT_FALSE(state.canCommit());
}

TEST_F(TextExpanderStateTests, SandboxExpandsOnChangeAndCountsUntilCleared) {
    EXPECT_EQ(state.sandboxText().toStdString(), TextExpanderRules::starterSandboxText) << "shown unexpanded";
    EXPECT_EQ(state.sandboxLastMatches(), 0);

    // The first change expands every trigger of the starter text (;date ;iso ;uuid ;shrug ;sign).
    state.setSandboxText(state.sandboxText() + " ");
    EXPECT_EQ(state.sandboxLastMatches(), 5);
    EXPECT_EQ(state.sandboxText().indexOf(QStringLiteral(";shrug")), -1);
    EXPECT_NE(state.sandboxText().indexOf(QStringLiteral("¯\\_(ツ)_/¯")), -1);

    state.clearSandbox();
    EXPECT_TRUE(state.sandboxText().isEmpty());
    EXPECT_EQ(state.sandboxLastMatches(), 0);
    state.setSandboxText(QStringLiteral(";shrug ;shrug ;shrug"));
    EXPECT_EQ(state.sandboxLastMatches(), 3);

    // A disabled trigger stays as typed.
    c->toggleSnippetEnabled(find(";uuid")->id);
    state.clearSandbox();
    state.appendToSandbox(QStringLiteral(" ;uuid"));
    EXPECT_EQ(state.sandboxText(), QStringLiteral(" ;uuid"));
    EXPECT_EQ(state.sandboxLastMatches(), 0);
    c->toggleSnippetEnabled(find(";uuid")->id);
    state.appendToSandbox(QStringLiteral(" ;uuid"));
    EXPECT_EQ(state.sandboxLastMatches(), 2) << "both, the earlier one now enabled too";
    EXPECT_EQ(state.sandboxText().indexOf(QStringLiteral(";uuid")), -1);
    EXPECT_FALSE(h.pasteboard->string().has_value()) << "the sandbox never touches the clipboard";
    EXPECT_EQ(c->frecency().size(), 0u) << "nor counts uses";
}

TEST_F(TextExpanderStateTests, ASelfExpandingTemplateComesToRestInOneChange) {
    c->addSnippet(";echo", "Echo", "e;echo");
    int publications = 0;
    QObject::connect(&state, &TextExpanderUIState::sandboxTextChanged, [&] { ++publications; });
    state.setSandboxText(QStringLiteral(";echo"));
    EXPECT_EQ(publications, 1) << "assigned once";
    EXPECT_EQ(state.sandboxLastMatches(), 16);
    EXPECT_EQ(state.sandboxText(), QString(16, QLatin1Char('e')) + QStringLiteral(";echo"));
    EXPECT_TRUE(state.sandboxExpansionStopped()) << "the page says the expansion stopped";
    state.clearSandbox();
    EXPECT_FALSE(state.sandboxExpansionStopped());
}

// A template holding its own trigger twice doubled the text with every pass and the next key ran
// out of memory; now a change stops at the result bound, says so, and the next keys do too.
TEST_F(TextExpanderStateTests, ADoublingTemplateStopsAtTheResultBound) {
    c->addSnippet(";dd", "Double", ";dd;dd");
    state.setSandboxText(QStringLiteral(";dd"));
    EXPECT_TRUE(state.sandboxExpansionStopped());
    EXPECT_LE(state.sandboxText().toUtf8().size(), qsizetype(SandboxExpansion::maxResultBytes));
    const int matches = state.sandboxLastMatches();
    EXPECT_GT(matches, 1000);
    for (const char* key : {"a", ";"}) {
        const auto use = zelk::test::measureResources([&] { state.appendToSandbox(QString::fromUtf8(key)); });
        EXPECT_TRUE(state.sandboxExpansionStopped()) << key;
        EXPECT_LE(state.sandboxText().toUtf8().size(), qsizetype(SandboxExpansion::maxResultBytes) + 2) << key;
        EXPECT_LT(use.seconds, zelk::test::boundSeconds(2.0)) << key;
        EXPECT_LT(use.peakGrowthBytes, zelk::test::boundBytes(zelk::test::mebibytes(64))) << key;
    }
}

// After a stop, typing on at the bound took a second a key: every change expanded the whole text
// up to the bound again. Now a change costs a frame until something that decides the expansion
// changes.
TEST_F(TextExpanderStateTests, AfterAStopEachChangeCostsAFrameUntilSomethingStartsAfresh) {
    c->addSnippet(";echo", "Echo", "e;echo");
    c->addSnippet(";dd", "Double", ";dd;dd");
    for (const char* trigger : {";echo", ";dd"}) {
        SCOPED_TRACE(trigger);
        state.clearSandbox();
        state.setSandboxText(QString::fromUtf8(trigger));
        ASSERT_TRUE(state.sandboxExpansionStopped());
        const int matches = state.sandboxLastMatches();
        double slowest = 0;
        for (const char* key : {" ", "a", ";", "d", "d", ";", "e", "c", "h", "o"}) {
            const QString before = state.sandboxText();
            const auto use =
                zelk::test::measureResources([&] { state.appendToSandbox(QString::fromUtf8(key)); });
            slowest = std::max(slowest, use.seconds);
            EXPECT_EQ(state.sandboxText(), before + QString::fromUtf8(key)) << "taken as typed";
        }
        EXPECT_LT(slowest, zelk::test::boundSeconds(0.016));
        EXPECT_EQ(state.sandboxLastMatches(), matches);
        EXPECT_TRUE(state.sandboxExpansionStopped());
    }

    // Each of these starts afresh: the next change expands again.
    const std::vector<std::pair<const char*, std::function<void()>>> fresh = {
        {"the template", [&] { state.setTemplateInput(QStringLiteral("draft")); }},
        {"the snippets", [&] { c->addSnippet(";new", "New", "N"); }},
        {"an emptied text", [&] { state.setSandboxText(QString()); }},
    };
    for (const auto& [what, change] : fresh) {
        SCOPED_TRACE(what);
        state.clearSandbox();
        state.setSandboxText(QStringLiteral(";echo"));
        ASSERT_TRUE(state.sandboxExpansionStopped());
        change();
        EXPECT_FALSE(state.sandboxExpansionStopped());
        const int matches = state.sandboxLastMatches();
        state.setSandboxText(QStringLiteral("x ;echo"));
        EXPECT_GT(state.sandboxLastMatches(), matches);
    }
}

// A template holding ESC, BS, DEL and NUL (imported, or edited elsewhere): the field and the list
// show them as signs, and editing the field keeps them in the stored template.
TEST_F(TextExpanderStateTests, ControlCharactersOfATemplateShowAndStayStored) {
    const std::string raw = std::string("a\x1b[201~b\bc\x7f") + std::string(1, '\0') + "d\te\nf";
    const std::string shown = "a\u241B[201~b\u2408c\u2421\u2400d\te\nf";
    EXPECT_EQ(TextExpanderRules::withVisibleControls(raw), shown);
    EXPECT_EQ(TextExpanderRules::withoutVisibleControls(shown), raw);
    EXPECT_EQ(TextExpanderRules::previewLine(raw), "a\u241B[201~b\u2408c\u2421\u2400d\te \u21B5 f");
    EXPECT_EQ(TextExpanderRules::withoutVisibleControls("tab sign \u2409 stays, \u2422 too"),
              "tab sign \u2409 stays, \u2422 too");

    c->addSnippet(QStringLiteral(";raw"), QStringLiteral("Raw"), QString::fromStdString(raw));
    ASSERT_NE(find(";raw"), nullptr);
    state.editSnippet(QString::fromStdString(find(";raw")->id.string()));
    EXPECT_EQ(state.templateInputShown().toStdString(), shown);
    state.setTemplateInputShown(QString::fromStdString(shown + "!"));
    EXPECT_EQ(state.templateInput().toStdString(), raw + "!");
    state.saveEditor();
    EXPECT_EQ(find(";raw")->templateText, raw + "!");
}

TEST_F(TextExpanderStateTests, GrantAccessOpensTheSettingsAndReReadsThePermission) {
    h.accessibility = false;
    c->refreshPermissionsAndExpander();
    ASSERT_FALSE(c->isAccessibilityGranted());
    int opened = 0;
    state.openAccessibilitySettings = [&] {
        ++opened;
        h.accessibility = true;
        return std::string();
    };
    state.grantAccess();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(c->isAccessibilityGranted());

    state.openAccessibilitySettings = [] { return std::string("no settings program"); };
    state.grantAccess();
    EXPECT_EQ(c->toastMessage(), "no settings program");
    EXPECT_TRUE(c->toastIsError());
}

TEST_F(TextExpanderStateTests, TheExpanderSwitchRunsTheConfigurationSequence) {
    ASSERT_TRUE(c->config().expanderEnabled);
    state.setExpanderEnabled(false);
    EXPECT_FALSE(c->config().expanderEnabled);
    EXPECT_FALSE(c->isGlobalExpanderActive());
    EXPECT_FALSE(h.store().load().config.expanderEnabled) << "persisted";
    EXPECT_EQ(state.bannerTitle(c->isGlobalExpanderActive(), c->isAccessibilityGranted()),
              QStringLiteral("Global Text Expander is Paused"));
    c->setLanguageCode(QStringLiteral("tr"));
    EXPECT_EQ(state.bannerTitle(false, true), QStringLiteral("Global Metin Genişletici Duraklatıldı"));
}

} // namespace
} // namespace zelkora::testing
