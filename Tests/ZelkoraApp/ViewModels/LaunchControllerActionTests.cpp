// Running rows and commands, the toast, editing, saving and the settings actions.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ZelkPlatform/Text/UnicodeText.hpp"
#include "ZelkoraApp/ViewModels/LaunchControllerFixture.hpp"
#include "ZelkoraCore/Suite/SuiteCommandCatalog.hpp"

namespace zelkora::testing {
namespace {

using namespace std::chrono_literals;
using Request = zelk::platform::RecordingSystemTools::Request;

LaunchResultItem row(std::string title, LaunchResultAction action, std::optional<std::string> badge = {}) {
    LaunchResultItem item;
    item.id = title;
    item.title = std::move(title);
    item.badge = std::move(badge);
    item.action = std::move(action);
    return item;
}

std::vector<std::string> opened(const zelk::platform::RecordingSystemTools& tools) {
    std::vector<std::string> targets;
    for (const auto& request : tools.requests) {
        if (request.kind == Request::Kind::open) {
            targets.push_back(request.argv.at(0));
        }
    }
    return targets;
}

class ActionTests : public ::testing::Test {
  protected:
    void SetUp() override { c = &h.start(); }

    const TextExpansionSnippet& snippetWithTrigger(const std::string& trigger) {
        const auto& list = c->snippets();
        const auto it =
            std::find_if(list.begin(), list.end(), [&](const auto& s) { return s.trigger == trigger; });
        EXPECT_NE(it, list.end()) << trigger;
        return *it;
    }

    ControllerHarness h;
    LaunchController* c = nullptr;
};

TEST_F(ActionTests, LaunchReportsSuccessOnlyWhenTheProgramStarted) {
    const auto path = h.addDesktopApp("org.example.delta", "Delta").string();
    c->openCommandPalette(std::nullopt);
    c->executeResult(row("Delta", LaunchResultAction::launchApplication(path, "")));
    EXPECT_EQ(h.launched, std::vector<std::string>{path});
    EXPECT_EQ(c->toastMessage(), "Launched Delta");
    EXPECT_FALSE(c->toastIsError());
    EXPECT_EQ(c->frecency().at("app:" + path).count, 1) << "no bundle identifier: the path is the key";
    EXPECT_FALSE(c->isPaletteVisible());

    c->openCommandPalette(std::nullopt);
    c->executeResult(row("Gone", LaunchResultAction::launchApplication("/nonexistent/Gone.app", "org.gone")));
    EXPECT_EQ(c->toastMessage(), "Could not launch Gone");
    EXPECT_TRUE(c->toastIsError());
    EXPECT_EQ(c->frecency().at("app:org.gone").count, 1) << "the attempt is still counted";
    EXPECT_FALSE(c->isPaletteVisible());
    EXPECT_EQ(h.store().load().frecency.size(), 2u) << "every use is saved";
}

struct WebCase {
    const char* name;
    const char* urlTemplate;
    const char* refusal; // the error toast, or nullptr where the address opens
    friend void PrintTo(const WebCase& test, std::ostream* out) { *out << test.name; }
};

class WebShortcutTests : public ActionTests, public ::testing::WithParamInterface<WebCase> {};

TEST_P(WebShortcutTests, AnyValidAddressOpensButScriptsDataAndFiles) {
    const WebCase& param = GetParam();
    WebSearchShortcut shortcut{*zelk::crypto::Uuid::random(), "t", "Test", param.urlTemplate};
    c->runWebSearch(shortcut, "a b");
    EXPECT_EQ(c->frecency().at("web:t").count, 1) << "the use is recorded either way";
    if (!param.refusal) {
        ASSERT_EQ(opened(*h.tools).size(), 1u);
        EXPECT_THAT(opened(*h.tools).front(), ::testing::HasSubstr("a%20b"));
        EXPECT_EQ(c->toastMessage(), "Searching Test…");
        EXPECT_FALSE(c->toastIsError());
    } else {
        EXPECT_TRUE(opened(*h.tools).empty());
        EXPECT_EQ(c->toastMessage(), param.refusal);
        EXPECT_TRUE(c->toastIsError());
    }
}

constexpr const char* invalidTemplate = "Invalid URL template";

INSTANTIATE_TEST_SUITE_P(
    Templates, WebShortcutTests,
    ::testing::Values(WebCase{"Https", "https://example.com/search?q={query}", nullptr},
                      WebCase{"HttpUpperCase", "HTTP://example.com/?q={query}", nullptr},
                      WebCase{"Mailto", "mailto:someone@example.com?subject={query}", nullptr},
                      WebCase{"AppScheme", "x-apple.systempreferences:{query}", nullptr},
                      WebCase{"File", "file:///etc/passwd?{query}", "Web shortcuts do not open file: addresses"},
                      WebCase{"Script", "javascript:alert({query})", "Web shortcuts do not open javascript: addresses"},
                      WebCase{"ScriptUpperCase", "JavaScript:alert({query})",
                              "Web shortcuts do not open javascript: addresses"},
                      WebCase{"Data", "data:text/html,{query}", "Web shortcuts do not open data: addresses"},
                      WebCase{"NoHost", "https:///{query}", invalidTemplate},
                      WebCase{"NoSlashes", "https:example.com/{query}", invalidTemplate},
                      WebCase{"NotAURL", "not a url {query}", invalidTemplate}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActionTests, WebRowOpensOnlyWebAddressesAndNamesTheQuery) {
    const WebSearchShortcut shortcut = c->webSearches().front();
    c->executeResult(
        row("Google", LaunchResultAction::openWebSearch(shortcut.id, "cats", "https://example.com/?q=cats")));
    EXPECT_EQ(opened(*h.tools), std::vector<std::string>{"https://example.com/?q=cats"});
    EXPECT_EQ(c->toastMessage(), "Opened Web: cats");
    EXPECT_EQ(c->frecency().at(shortcut.frecencyKey()).count, 1);

    c->executeResult(
        row("Evil", LaunchResultAction::openWebSearch(shortcut.id, "", "file:///etc/shadow"), "E"));
    EXPECT_EQ(opened(*h.tools).size(), 1u);
    EXPECT_EQ(c->toastMessage(), "Web shortcuts do not open file: addresses");
}

TEST_F(ActionTests, EmptyTrashWaitsForConfirmation) {
    c->openCommandPalette(std::nullopt);
    c->executeResult(row("Empty Trash", LaunchResultAction::executeSystemCommand("emptyTrash")));
    EXPECT_FALSE(c->isPaletteVisible());
    EXPECT_EQ(c->pendingConfirmationCommand(), SystemCommandKind::emptyTrash);
    EXPECT_EQ(h.studioFronted, 1);
    EXPECT_TRUE(c->frecency().empty());

    c->executeSystemCommandNow(SystemCommandKind::emptyTrash);
    EXPECT_EQ(c->frecency().at("cmd:emptyTrash").count, 1);
    ASSERT_TRUE(waitUntil([&] { return c->toastMessage().has_value(); }));
    EXPECT_FALSE(c->toastIsError()) << *c->toastMessage();
}

TEST_F(ActionTests, UnknownSuiteCommandRecordsNothing) {
    c->executeSuiteBusCommand("NoSuchApp", "openMiniWindow", "Mini", true);
    EXPECT_EQ(c->toastMessage(), "Unknown suite command");
    EXPECT_TRUE(c->toastIsError());
    EXPECT_TRUE(c->frecency().empty());
}

TEST_F(ActionTests, HeadlessSuiteCommandWithoutToolOrAppReportsTheBusSummary) {
    const auto& actions = SuiteCommandCatalog::allActions();
    const auto headless = std::find_if(actions.begin(), actions.end(), [](const auto& a) {
        return a.commandKind.executionStyle() == zelk::ZelkSuiteCommandExecutionStyle::headlessFeature;
    });
    ASSERT_NE(headless, actions.end());
    // No sibling tool on PATH and no sibling running in this temporary home.
    zelk::testing::ScopedEnv path("PATH", (h.home.path() / "empty-bin").string());
    const std::string app(headless->targetApp.rawValue());
    const std::string kind(headless->commandKind.rawValue());
    c->executeSuiteBusCommand(QString::fromStdString(app), QString::fromStdString(kind), "Clean", false);
    EXPECT_EQ(c->frecency().count("suite-cmd:" + zelk::unicode::lowercased(app) + ":" + kind), 1u);
    ASSERT_TRUE(waitUntil([&] { return c->toastMessage().has_value(); }, std::chrono::seconds(20)));
    EXPECT_TRUE(c->toastIsError()) << *c->toastMessage();
    EXPECT_FALSE(c->toastMessage()->empty());
}

TEST_F(ActionTests, ANewerToastIsNotClearedByTheOlderTimer) {
    c->showToast("first", false);
    runEventLoop(200ms);
    c->showToast("second", true);
    runEventLoop(150ms); // past the first toast's end
    EXPECT_EQ(c->toastMessage(), "second");
    ASSERT_TRUE(waitUntil([&] { return !c->toastMessage().has_value(); }));
    EXPECT_TRUE(c->toastIsError()) << "the error flag stays when the message clears";
}

TEST_F(ActionTests, SnippetRulesAndTheirToasts) {
    const std::size_t before = c->snippets().size();
    c->addSnippet("  ;sig  ", "", "Best regards");
    ASSERT_EQ(c->snippets().size(), before + 1);
    EXPECT_EQ(c->snippets().front().trigger, ";sig");
    EXPECT_EQ(c->snippets().front().title, ";sig");
    EXPECT_EQ(c->toastMessage(), "Added snippet ;sig");
    EXPECT_EQ(h.store().load().snippets, c->snippets()) << "saved at once";
    EXPECT_EQ(c->expander().snippets(), c->snippets()) << "the expander matches the new list";

    c->addSnippet(";sig ", "", "again");
    EXPECT_EQ(c->toastMessage(), "A snippet with trigger ';sig' already exists");
    c->addSnippet(";SIG", "Loud", " ");
    EXPECT_EQ(c->snippets().size(), before + 2) << "letter case makes another trigger; a space is a template";
    NotificationCounter counter(*c);
    c->addSnippet(";empty", "", "");
    c->addSnippet("   ", "", "text");
    EXPECT_EQ(counter.total(), 0) << "empty input is ignored silently";

    // An edit to a trigger another snippet has is stored as written: two snippets share it.
    TextExpansionSnippet clash = snippetWithTrigger(";SIG");
    clash.trigger = ";sig";
    EXPECT_TRUE(c->updateSnippet(clash));
    EXPECT_EQ(c->toastMessage(), "Updated snippet ;sig");
    EXPECT_EQ(std::count_if(c->snippets().begin(), c->snippets().end(),
                            [](const auto& s) { return s.trigger == ";sig"; }),
              2);
    EXPECT_EQ(h.store().load().snippets, c->snippets());
    clash.trigger = ";SIG";
    ASSERT_TRUE(c->updateSnippet(clash));

    TextExpansionSnippet gone = snippetWithTrigger(";SIG");
    c->deleteSnippet(gone);
    EXPECT_EQ(c->toastMessage(), "Deleted snippet ;SIG");
    c->deleteSnippet(gone);
    EXPECT_EQ(c->toastMessage(), "No snippet ;SIG to delete; it may be gone already");
    EXPECT_TRUE(c->toastIsError());
}

TEST_F(ActionTests, FailedSaveIsShownInsteadOfSuccess) {
    // The data folder turns into a file: nothing can be written there any more (also as root).
    std::filesystem::remove_all(h.dataFolder);
    zelk::testing::writeTextFile(h.dataFolder, "not a folder");
    c->addSnippet(";x", "", "x");
    // The save's outcome comes back from the saver thread and replaces the success toast.
    c->flushPendingSaves();
    ASSERT_TRUE(c->toastMessage().has_value());
    EXPECT_EQ(c->snippets().front().trigger, ";x") << "the edit stays on screen for another try";
    EXPECT_THAT(*c->toastMessage(), ::testing::StartsWith("Could not save your changes: "));
    EXPECT_TRUE(c->toastIsError());
    const auto entries = c->logger().recentEntries(10, zelk::ZelkLogLevel::error);
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [](const auto& e) {
        return e.message.starts_with("Saving the launcher state failed");
    }));
}

TEST_F(ActionTests, WebShortcutRules) {
    c->addWebSearch("  DDG ", "", "https://duckduckgo.com/?q={query}");
    const WebSearchShortcut added = c->webSearches().back();
    EXPECT_EQ(added.keyword, "ddg");
    EXPECT_EQ(added.title, "DDG");
    EXPECT_EQ(c->toastMessage(), "Added web shortcut 'ddg'");
    c->addWebSearch("dDg", "Other", "https://example.com");
    EXPECT_EQ(c->toastMessage(), "Keyword 'ddg' already exists");
    c->deleteWebSearch(added);
    EXPECT_EQ(c->toastMessage(), "Removed web shortcut 'ddg'");
    c->deleteWebSearch(added);
    EXPECT_TRUE(c->toastIsError());
    EXPECT_EQ(h.store().load().webSearches, c->webSearches());
}

TEST_F(ActionTests, CountedSnippetUseIsSavedWithoutAToast) {
    const TextExpansionSnippet snippet = c->snippets().front();
    NotificationCounter counter(*c);
    c->recordSnippetExpanded(snippet);
    EXPECT_EQ(c->snippets().front().usageCount, snippet.usageCount + 1);
    EXPECT_EQ(c->frecency().at(snippet.frecencyKey()).count, 1);
    EXPECT_EQ(counter.count("toastMessageChanged"), 0);
    const auto saved = h.store().load();
    EXPECT_EQ(saved.snippets.front().usageCount, snippet.usageCount + 1);
    EXPECT_EQ(saved.frecency.at(snippet.frecencyKey()).count, 1);
}

TEST_F(ActionTests, ExpansionInAnotherProgramCountsTheSnippetUse) {
    ASSERT_TRUE(c->isGlobalExpanderActive());
    const TextExpansionSnippet date = snippetWithTrigger(";date");
    NotificationCounter counter(*c);
    h.keyboard->type("x ;date");
    ASSERT_TRUE(waitUntil([&] { return snippetWithTrigger(";date").usageCount == date.usageCount + 1; }));
    EXPECT_EQ(c->frecency().at(date.frecencyKey()).count, 1);
    EXPECT_EQ(h.store().load().frecency.count(date.frecencyKey()), 1u) << "saved";
    EXPECT_EQ(counter.count("toastMessageChanged"), 0) << "no toast for an expansion elsewhere";
}

TEST_F(ActionTests, LaunchAtLoginShowsTheRealStateAfterAFailure) {
    h.loginItemFails = true;
    NotificationCounter counter(*c);
    c->toggleLaunchAtLogin(true);
    EXPECT_FALSE(c->launchAtLogin());
    EXPECT_EQ(counter.count("launchAtLoginChanged"), 0);
    EXPECT_TRUE(c->toastIsError());
    h.loginItemFails = false;
    c->toggleLaunchAtLogin(true);
    EXPECT_TRUE(c->launchAtLogin());
}

TEST_F(ActionTests, LanguageChangeIsSavedAndTurnsTheTextsTurkish) {
    c->setLanguageCode(QStringLiteral("tr"));
    EXPECT_EQ(h.store().load().config.language, zelk::ZelkLanguage::tr);
    c->addSnippet(";tr", "", "merhaba");
    EXPECT_EQ(c->toastMessage(), ";tr kısaltması eklendi");
}

} // namespace
} // namespace zelkora::testing
