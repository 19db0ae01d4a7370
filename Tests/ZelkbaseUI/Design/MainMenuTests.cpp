#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "Support/TempHome.hpp"
#include "Zelkbase/Localization/ZelkLanguage.hpp"
#include "ZelkbaseUI/Design/MainMenu/ZelkAppMenuController.hpp"
#include "ZelkbaseUI/Feedback/ZelkFeedbackDesktop.hpp"
#include "Support/TestPaths.hpp"

namespace zelk::ui {
namespace {

using ::zelk::testing::ScopedEnv;
using ::zelk::testing::TempHome;

// The text a person reads: Qt's "&&" shows as one "&".
std::string shown(const QString& text) { return QString(text).replace(QStringLiteral("&&"), QStringLiteral("&")).toStdString(); }

std::vector<std::string> titles(const QMenu* menu) {
    std::vector<std::string> out;
    for (const QAction* action : menu->actions()) {
        out.push_back(action->isSeparator() ? "---" : shown(action->text()));
    }
    return out;
}

std::vector<std::string> topTitles(const QMenuBar* bar) {
    std::vector<std::string> out;
    for (const QAction* action : bar->actions()) {
        out.push_back(action->menu()->title().toStdString());
    }
    return out;
}

QMenu* topMenu(const ZelkAppMenuController& controller, int index) {
    return controller.mainMenu()->actions().at(index)->menu();
}

QAction* row(QMenu* menu, const std::string& title) {
    for (QAction* action : menu->actions()) {
        if (shown(action->text()) == title) {
            return action;
        }
    }
    return nullptr;
}

void open(QMenu* menu) { emit menu->aboutToShow(); }

void saveShot(QMenu* menu, const std::string& name) {
    const auto dir = std::filesystem::path(ZELK_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    open(menu);
    menu->ensurePolished();
    menu->adjustSize();
    menu->grab().save(QString::fromStdString((dir / (name + ".png")).string()));
}

class MainMenu : public ::testing::Test {
protected:
    std::unique_ptr<ZelkAppMenuController> make(std::function<void()> onOpenSettings,
                                                std::vector<ZelkMenuElement> fileItems,
                                                std::optional<ZelkEditMenuOverrides> overrides,
                                                std::vector<ZelkCustomMenu> custom = {},
                                                std::string closeKey = "w") {
        auto controller = std::make_unique<ZelkAppMenuController>(
            "Zelkora", [this] { return language; },
            [this] {
                ++settingsTitleCalls;
                return std::string("Preferences…");
            },
            std::move(onOpenSettings), std::move(fileItems), std::move(overrides), std::move(custom), closeKey,
            Qt::ControlModifier);
        controller->responderChain = [this](std::string_view action) { sent.emplace_back(action); };
        controller->textInputFocused = [this] { return textFocused; };
        return controller;
    }

    TempHome home;
    ScopedEnv lang{"LANGUAGE", std::string("en")};
    ZelkLanguage language = ZelkLanguage::en;
    int settingsTitleCalls = 0;
    bool textFocused = false;
    std::vector<std::string> sent;
};

TEST_F(MainMenu, MinimalBarHasAppEditAndWindowWithStandardRows) {
    const auto controller = make({}, {}, std::nullopt);
    EXPECT_EQ(topTitles(controller->mainMenu()), (std::vector<std::string>{"Zelkora", "Edit", "Window"}));
    QMenu* app = topMenu(*controller, 0);
    EXPECT_EQ(titles(app), (std::vector<std::string>{"Send Feedback & Ideas…", "---", "Hide Zelkora", "Hide Others",
                                                     "Show All", "---", "Quit Zelkora"}));
    EXPECT_EQ(settingsTitleCalls, 0);
    EXPECT_EQ(row(app, "Quit Zelkora")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_EQ(row(app, "Hide Others")->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_H));
    EXPECT_TRUE(row(app, "Show All")->shortcut().isEmpty());
    QMenu* edit = topMenu(*controller, 1);
    EXPECT_EQ(titles(edit),
              (std::vector<std::string>{"Undo", "Redo", "---", "Cut", "Copy", "Paste", "Select All"}));
    EXPECT_EQ(row(edit, "Redo")->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    for (QAction* action : edit->actions()) {
        EXPECT_FALSE(controller->hasBinding(action)) << action->text().toStdString();
    }
    row(edit, "Copy")->trigger();
    row(app, "Quit Zelkora")->trigger();
    QMenu* window = topMenu(*controller, 2);
    EXPECT_EQ(window, controller->windowsMenu());
    EXPECT_EQ(titles(window), (std::vector<std::string>{"Minimize", "Close Window", "---", "Bring All to Front"}));
    row(window, "Close Window")->trigger();
    EXPECT_EQ(sent, (std::vector<std::string>{"copy:", "terminate:", "performClose:"}));
}

TEST_F(MainMenu, SendFeedbackOpensTheWebFormForAnIdeaUnlessTheHostTakesIt) {
    std::vector<QString> opened;
    ZelkFeedbackDesktop::setUrlOpener([&](const QString& url) { opened.push_back(url); });
    language = ZelkLanguage::tr;
    const auto controller = make({}, {}, std::nullopt);
    QMenu* app = topMenu(*controller, 0);
    controller->menuNeedsUpdate(app);
    row(app, "Geri Bildirim & Fikir Gönder…")->trigger();
    ASSERT_EQ(opened.size(), 1u) << "the entry opens the web form by itself";
    EXPECT_TRUE(opened.front().contains(QStringLiteral("type=feature"))) << opened.front().toStdString();
    EXPECT_TRUE(opened.front().contains(QStringLiteral("app=zelkora"))) << opened.front().toStdString();
    EXPECT_TRUE(opened.front().contains(QStringLiteral("/tr/geri-bildirim?"))) << opened.front().toStdString();

    std::vector<std::string> asked;
    controller->onSendFeedback = [&](const ZelkAppMenuController::FeedbackRequest& request) {
        asked.push_back(request.appName);
    };
    row(app, "Geri Bildirim & Fikir Gönder…")->trigger();
    EXPECT_EQ(asked, (std::vector<std::string>{"Zelkora"}));
    EXPECT_EQ(opened.size(), 1u) << "a host's own form replaces the web form";
    ZelkFeedbackDesktop::setUrlOpener({});
}

TEST_F(MainMenu, SettingsFileMenuAndDuplicateOverride) {
    int settingsOpened = 0;
    int duplicated = 0;
    ZelkEditMenuOverrides overrides;
    overrides.duplicate = [&] { ++duplicated; };
    std::vector<ZelkMenuElement> file{ZelkMenuElement::item([] { return std::string("New Snippet"); }, "n",
                                                            Qt::ControlModifier, {}, {}, false, [] {})};
    const auto controller = make([&] { ++settingsOpened; }, std::move(file), overrides,
                                 {ZelkCustomMenu("Tools", {})}, "");
    EXPECT_EQ(topTitles(controller->mainMenu()),
              (std::vector<std::string>{"Zelkora", "File", "Edit", "Tools", "Window"}));
    QMenu* app = topMenu(*controller, 0);
    EXPECT_EQ(titles(app).at(0), "Preferences…");
    EXPECT_EQ(titles(app).at(1), "---");
    EXPECT_EQ(row(app, "Preferences…")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    row(app, "Preferences…")->trigger();
    EXPECT_EQ(settingsOpened, 1);
    QMenu* edit = topMenu(*controller, 2);
    EXPECT_EQ(titles(edit), (std::vector<std::string>{"Undo", "Redo", "---", "Cut", "Copy", "Paste", "Duplicate",
                                                      "Select All"}));
    EXPECT_TRUE(controller->hasBinding(row(edit, "Duplicate")));
    EXPECT_FALSE(controller->hasBinding(row(edit, "Paste")));
    textFocused = true; // Duplicate has no text-field form: it always reaches the app
    row(edit, "Duplicate")->trigger();
    EXPECT_EQ(duplicated, 1);
    EXPECT_TRUE(row(topMenu(*controller, 4), "Close Window")->shortcut().isEmpty());
}

TEST_F(MainMenu, ServedUndoDefersToAFocusedTextField) {
    int undone = 0;
    bool canUndo = false;
    ZelkEditMenuOverrides overrides;
    overrides.undo = [&] { ++undone; };
    overrides.canUndo = [&] { return canUndo; };
    int canRedoCalls = 0;
    overrides.canRedo = [&] { return ++canRedoCalls > 0; }; // without `redo` it must never be asked
    const auto controller = make({}, {}, overrides);
    QMenu* edit = topMenu(*controller, 1);
    QAction* undo = row(edit, "Undo");
    ASSERT_TRUE(controller->hasBinding(undo));
    EXPECT_FALSE(controller->hasBinding(row(edit, "Redo")));
    open(edit);
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(controller->validateMenuItem(undo));
    canUndo = true;
    open(edit);
    EXPECT_TRUE(undo->isEnabled());
    undo->trigger();
    EXPECT_EQ(undone, 1);
    canUndo = false;
    textFocused = true;
    EXPECT_TRUE(controller->validateMenuItem(undo));
    undo->trigger();
    EXPECT_EQ(undone, 1);
    EXPECT_EQ(sent, (std::vector<std::string>{"undo:"}));
    EXPECT_EQ(canRedoCalls, 0);
}

TEST_F(MainMenu, TitlesFollowTheLanguageEachTimeAMenuOpens) {
    const auto controller = make({}, {}, std::nullopt);
    language = ZelkLanguage::tr;
    for (int i = 0; i < 3; ++i) {
        open(topMenu(*controller, i));
    }
    EXPECT_EQ(topTitles(controller->mainMenu()), (std::vector<std::string>{"Zelkora", "Düzen", "Pencere"}));
    EXPECT_EQ(titles(topMenu(*controller, 0)),
              (std::vector<std::string>{"Geri Bildirim & Fikir Gönder…", "---", "Zelkora Uygulamasını Gizle",
                                        "Diğerlerini Gizle", "Tümünü Göster", "---", "Zelkora Uygulamasından Çık"}));
    EXPECT_EQ(titles(topMenu(*controller, 1)),
              (std::vector<std::string>{"Geri Al", "Yinele", "---", "Kes", "Kopyala", "Yapıştır", "Tümünü Seç"}));
    EXPECT_EQ(titles(topMenu(*controller, 2)),
              (std::vector<std::string>{"Küçült", "Pencereyi Kapat", "---", "Tümünü Öne Getir"}));
}

TEST_F(MainMenu, HiddenDisabledAndTextSkippingElements) {
    bool hidden = true;
    bool dividerHidden = true;
    bool enabled = false;
    std::vector<ZelkMenuElement> elements{
        ZelkMenuElement::item([] { return std::string("Secret"); }, "", Qt::NoModifier, {}, [&] { return hidden; },
                              false, [] {}),
        ZelkMenuElement::divider([&] { return dividerHidden; }),
        ZelkMenuElement::divider(),
        ZelkMenuElement::item([] { return std::string("Rename"); }, "r", Qt::ControlModifier, [&] { return enabled; },
                              {}, true, [] {}),
    };
    const auto controller = make({}, {}, std::nullopt, {ZelkCustomMenu("Tools", std::move(elements))});
    QMenu* tools = topMenu(*controller, 2);
    const auto actions = tools->actions();
    EXPECT_FALSE(actions[0]->isVisible());
    EXPECT_FALSE(controller->validateMenuItem(actions[0]));
    EXPECT_FALSE(actions[1]->isVisible());
    EXPECT_TRUE(actions[2]->isVisible());
    hidden = false;
    dividerHidden = false;
    open(tools);
    EXPECT_TRUE(actions[0]->isVisible());
    EXPECT_TRUE(actions[1]->isVisible());
    EXPECT_FALSE(actions[3]->isEnabled()) << "isEnabled gives false";
    enabled = true;
    open(tools);
    EXPECT_TRUE(actions[3]->isEnabled());
    textFocused = true;
    open(tools);
    EXPECT_FALSE(actions[3]->isEnabled()) << "skipped while text is edited";
    EXPECT_FALSE(controller->validateMenuItem(actions[3]));
}

class LanguageMenu : public MainMenu {
protected:
    QMenu* languageMenu(ZelkAppMenuController& controller) { return topMenu(controller, 2)->actions().at(0)->menu(); }

    std::unique_ptr<ZelkAppMenuController> makeWithLanguages(std::vector<ZelkLanguage>& selected) {
        return make({}, {}, std::nullopt,
                    {ZelkCustomMenu("View", {ZelkMenuElement::languageSubmenu(
                                                [this] { return language; },
                                                [this, &selected](ZelkLanguage chosen) {
                                                    selected.push_back(chosen);
                                                    language = chosen;
                                                    // A host that always stores its choice.
                                                    ZelkLanguage::setCurrent(chosen);
                                                })})});
    }

    static std::vector<std::string> marked(QMenu* menu) {
        std::vector<std::string> out;
        for (const auto& title : titles(menu)) {
            if (title.starts_with("\u2713 ")) {
                out.push_back(title);
            }
        }
        return out;
    }
};

TEST_F(LanguageMenu, MarksFollowTheStoredPreference) {
    std::vector<ZelkLanguage> selected;
    const auto controller = makeWithLanguages(selected);
    QMenu* menu = languageMenu(*controller);
    open(menu);
    EXPECT_EQ(menu->title().toStdString(), "Language");
    ASSERT_EQ(menu->actions().size(), 2 + 37);
    EXPECT_EQ(marked(menu), (std::vector<std::string>{"\u2713 System Language (English)"}));
    EXPECT_TRUE(menu->actions().at(1)->isSeparator());
    // A chosen language is marked, and nothing else.
    row(menu, "Türkçe (Turkish)")->trigger();
    EXPECT_EQ(selected, (std::vector<ZelkLanguage>{ZelkLanguage::tr}));
    EXPECT_EQ(ZelkLanguage::storedPreferenceCode(), "tr");
    open(menu);
    EXPECT_EQ(menu->title().toStdString(), "Dil");
    EXPECT_EQ(marked(menu), (std::vector<std::string>{"\u2713 Türkçe (Turkish)"}));
    EXPECT_EQ(titles(menu).at(0), "Sistem Dili (English)");
}

TEST_F(LanguageMenu, FollowingTheSystemSurvivesAHostThatStoresItsChoice) {
    ScopedEnv german{"LANGUAGE", std::string("xx_YY:de_CH")};
    std::vector<ZelkLanguage> selected;
    language = ZelkLanguage::tr;
    ZelkLanguage::setCurrent(ZelkLanguage::tr);
    const auto controller = makeWithLanguages(selected);
    QMenu* menu = languageMenu(*controller);
    open(menu);
    menu->actions().at(0)->trigger();
    EXPECT_EQ(selected, (std::vector<ZelkLanguage>{ZelkLanguage::de}));
    EXPECT_EQ(ZelkLanguage::storedPreferenceCode(), "system");
    EXPECT_EQ(ZelkLanguagePersistenceGuard::shared().suppressDepth(), 0);
    open(menu);
    // The system entry alone is marked, and it names the system's language in its own script.
    EXPECT_EQ(marked(menu), (std::vector<std::string>{"\u2713 System Language (Deutsch)"}));
}

TEST_F(LanguageMenu, UnsupportedSystemLanguagesShowEnglishAndReopeningKeepsOneRegistrationPerEntry) {
    ScopedEnv unknown{"LANGUAGE", std::string("xx")};
    ScopedEnv lcAll{"LC_ALL", std::nullopt};
    ScopedEnv lcMessages{"LC_MESSAGES", std::nullopt};
    ScopedEnv langVar{"LANG", std::nullopt};
    std::vector<ZelkLanguage> selected;
    const auto controller = makeWithLanguages(selected);
    QMenu* menu = languageMenu(*controller);
    open(menu);
    EXPECT_EQ(titles(menu).at(0), "\u2713 System Language (English)");
    const auto bindings = controller->itemBindingCount();
    const auto titlesKept = controller->titleUpdaterCount();
    open(menu);
    open(menu);
    EXPECT_EQ(controller->itemBindingCount(), bindings);
    EXPECT_EQ(controller->titleUpdaterCount(), titlesKept);
    EXPECT_EQ(controller->dynamicSubmenuCount(), 1U);
    for (QAction* action : menu->actions()) {
        EXPECT_EQ(controller->hasBinding(action), !action->isSeparator());
    }
}

TEST_F(LanguageMenu, MenusRenderInEnglishAndTurkish) {
    std::vector<ZelkLanguage> selected;
    const auto controller = makeWithLanguages(selected);
    for (const auto& [code, lang] : {std::pair{"en", ZelkLanguage::en}, std::pair{"tr", ZelkLanguage::tr}}) {
        language = lang;
        saveShot(topMenu(*controller, 0), std::string("menu-app-") + code);
        saveShot(topMenu(*controller, 1), std::string("menu-edit-") + code);
        saveShot(controller->windowsMenu(), std::string("menu-window-") + code);
        saveShot(languageMenu(*controller), std::string("menu-language-") + code);
        EXPECT_FALSE(topMenu(*controller, 0)->grab().isNull());
    }
}

} // namespace
} // namespace zelk::ui
