// The commands-and-web page's rules and its state over the real controller.
#include <gtest/gtest.h>

#include "ZelkoraApp/ViewModels/LaunchControllerFixture.hpp"
#include "ZelkoraApp/ViewModels/Studio/CommandsWebRules.hpp"
#include "ZelkoraApp/ViewModels/Studio/CommandsWebUIState.hpp"

namespace zelkora::testing {
namespace {

TEST(CommandsWebRules, AddTrimsSpacesAndTabsButNotLineBreaks) {
    struct Case {
        const char* keyword;
        const char* urlTemplate;
        bool expected;
    };
    for (const Case& c : std::vector<Case>{{"gh", "https://github.com/search?q={query}", true},
                                           {"  ", "https://x", false},
                                           {"\t", "https://x", false},
                                           {"gh", "  \t ", false},
                                           {"", "", false},
                                           // A line break is not line white space: Add is enabled
                                           // and the controller must answer for it.
                                           {"\n", "https://x", true},
                                           {"gh", "\n", true},
                                           {"\u00A0gh\u2003", "https://x", true}}) {
        EXPECT_EQ(CommandsWebRules::canAdd(c.keyword, c.urlTemplate), c.expected)
            << "'" << c.keyword << "' / '" << c.urlTemplate << "'";
    }
    EXPECT_EQ(CommandsWebRules::trimLineWhitespace("\u00A0 gh\t\n"), "gh\t\n");
}

TEST(CommandsWebRules, TestQueryExamplesAndColumns) {
    EXPECT_EQ(CommandsWebRules::testQuery(""), "Halvero");
    EXPECT_EQ(CommandsWebRules::testQuery(" \n\t"), "Halvero");
    EXPECT_EQ(CommandsWebRules::testQuery("  swift  "), "swift");

    const auto& examples = CommandsWebRules::calculatorExamples();
    EXPECT_EQ(examples.front().expr, "1850 + 20%");
    EXPECT_EQ(examples.back().expr, "sqrt(144) + 2^5");
    EXPECT_EQ(examples[7].note.tr, "CSS piksel → rem");

    EXPECT_EQ(CommandsWebRules::exampleAnswer(std::nullopt), "= \u2014");
    CalculationResult answer;
    answer.formattedAnswer = "2,220";
    EXPECT_EQ(CommandsWebRules::exampleAnswer(answer), "= 2,220");

    struct Columns {
        double width;
        int expected;
    };
    for (const Columns& c :
         std::vector<Columns>{{1112, 4}, {1049, 4}, {1029, 3}, {250, 1}, {100, 1}, {0, 1}}) {
        EXPECT_EQ(CommandsWebRules::adaptiveColumnCount(c.width, 250, 10), c.expected) << c.width;
    }
}

TEST(CommandsWebRules, TileTextsNameTheLinuxPlaces) {
    for (const SystemCommandKind kind : SystemCommandKind::allCases()) {
        const auto texts = CommandsWebRules::tileTexts(kind);
        for (const std::string_view text :
             {texts.title.en, texts.title.tr, texts.subtitle.en, texts.subtitle.tr}) {
            for (const char* place : {"Finder", "macOS", "pmset", "System Settings", "Sistem Ayarları"}) {
                EXPECT_EQ(text.find(place), std::string_view::npos) << kind.rawValue() << ": " << text;
            }
            EXPECT_FALSE(text.empty()) << kind.rawValue();
        }
    }
    EXPECT_EQ(CommandsWebRules::tileTexts(SystemCommandKind::lockScreen).title.en, "Lock Screen");
    // The page and the palette name each command the same way.
    for (const SystemCommandKind kind : SystemCommandKind::allCases()) {
        const auto texts = CommandsWebRules::tileTexts(kind);
        EXPECT_EQ(texts.title.en, kind.titleEN());
        EXPECT_EQ(texts.title.tr, kind.titleTR());
        EXPECT_EQ(texts.subtitle.en, kind.subtitleEN()) << kind.rawValue();
        EXPECT_EQ(texts.subtitle.tr, kind.subtitleTR()) << kind.rawValue();
    }
}

class CommandsWebStateTests : public ::testing::Test {
  protected:
    void SetUp() override {
        c = &h.start();
        state.setController(c);
    }

    void fill(const char* keyword, const char* title, const char* urlTemplate) {
        state.setKeywordInput(QString::fromUtf8(keyword));
        state.setTitleInput(QString::fromUtf8(title));
        state.setUrlTemplateInput(QString::fromUtf8(urlTemplate));
    }
    bool inputsEmpty() const {
        return state.keywordInput().isEmpty() && state.titleInput().isEmpty() &&
               state.urlTemplateInput().isEmpty();
    }

    ControllerHarness h;
    LaunchController* c = nullptr;
    CommandsWebUIState state;
};

TEST_F(CommandsWebStateTests, AddStoresTheTrimmedLowerCaseKeywordAndEmptiesTheFields) {
    fill("  ZK  ", "", " https://zk.example/search?q={query} ");
    state.add();
    ASSERT_FALSE(c->webSearches().empty());
    const WebSearchShortcut added = c->webSearches().back();
    EXPECT_EQ(added.keyword, "zk");
    EXPECT_EQ(added.title, "ZK");
    EXPECT_EQ(added.urlTemplate, "https://zk.example/search?q={query}");
    EXPECT_TRUE(inputsEmpty());
    EXPECT_EQ(h.store().load().webSearches, c->webSearches());

    // The same keyword in other letters: the controller refuses, and the fields are emptied anyway.
    const std::size_t count = c->webSearches().size();
    fill("zK", "Other", "https://example.com/?q={query}");
    state.add();
    EXPECT_EQ(c->webSearches().size(), count);
    EXPECT_EQ(c->toastMessage(), "Keyword 'zk' already exists");
    EXPECT_TRUE(inputsEmpty());
}

TEST_F(CommandsWebStateTests, AKeywordOfOnlyALineBreakIsIgnoredSilentlyAndTheFieldsEmpty) {
    const auto before = c->webSearches();
    for (const char* keyword : {"\n", "\r\n"}) {
        SCOPED_TRACE(keyword);
        fill(keyword, "Nothing", "https://example.com/?q={query}");
        ASSERT_TRUE(state.canAdd()) << "the page's own check lets it through";
        NotificationCounter counter(*c);
        state.add();
        EXPECT_EQ(c->webSearches(), before);
        EXPECT_EQ(counter.total(), 0) << "ignored without a toast: " << counter.summary();
        EXPECT_TRUE(inputsEmpty());
    }
    // Beside it: a keyword with a line break around real text is added, trimmed.
    fill("\nddg2\n", "", "https://duck.example/?q={query}");
    state.add();
    ASSERT_EQ(c->webSearches().size(), before.size() + 1);
    EXPECT_EQ(c->webSearches().back().keyword, "ddg2");
    EXPECT_TRUE(inputsEmpty());
}

TEST_F(CommandsWebStateTests, TestUsesTheTrimmedQueryOrTheDefault) {
    const WebSearchShortcut shortcut = c->webSearches().front();
    const QString id = QString::fromStdString(shortcut.id.string());
    state.setQuickTestQuery(QStringLiteral("   "));
    state.test(id);
    state.setQuickTestQuery(QStringLiteral("  zelkora  "));
    state.test(id);
    const auto& opened = h.tools->requests;
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].argv.back(), *shortcut.resolvedURL("Halvero"));
    EXPECT_EQ(opened[1].argv.back(), *shortcut.resolvedURL("zelkora"));
    EXPECT_EQ(state.quickTestQuery(), QStringLiteral("  zelkora  ")) << "never emptied";
    EXPECT_EQ(c->frecency().at(shortcut.frecencyKey()).count, 2);
}

TEST_F(CommandsWebStateTests, ExampleAnswersComeFromTheCalculator) {
    EXPECT_EQ(state.exampleAnswer(QStringLiteral("255 to hex")).left(2), QStringLiteral("= "));
    EXPECT_NE(state.exampleAnswer(QStringLiteral("255 to hex")), QStringLiteral("= \u2014"));
    EXPECT_EQ(state.exampleAnswer(QStringLiteral("not a calculation at all")), QStringLiteral("= \u2014"));
    EXPECT_EQ(CommandsWebUIState::calculatorExamples().size(), 15);
    EXPECT_EQ(CommandsWebUIState::commandTiles().size(), 12);
}

} // namespace
} // namespace zelkora::testing
