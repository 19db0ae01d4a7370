// The text expander and commands-and-web pages over the real controller, offscreen: what they
// show, that one click or key press makes one controller call, Turkish texts, and screenshots.
#include <functional>

#include <QDir>
#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSGRendererInterface>
#include <QTest>

#include <gtest/gtest.h>

#include "ZelkbaseUI/Design/ZelkIsolatedText.hpp"
#include "ZelkbaseUI/ZelkUIModule.hpp"
#include "ZelkoraApp/ViewModels/LaunchControllerFixture.hpp"
#include "ZelkoraApp/ViewModels/Studio/CommandsWebUIState.hpp"
#include "ZelkoraApp/ViewModels/Studio/SandboxExpansion.hpp"
#include "ZelkoraApp/ViewModels/Studio/TextExpanderUIState.hpp"
#include "ZelkoraApp/Views/Studio/StudioExpanderTypes.hpp"
#include "ZelkoraApp/Views/Studio/StudioViewSupport.hpp"
#include "ZelkoraApp/Views/Studio/StudioWindow.hpp"
#include "Support/TestPaths.hpp"

namespace zelkora::testing {
namespace {

using namespace std::chrono_literals;

// The area a page gets in the 1200 × 760 studio window, under its 52-point header and divider.
constexpr QSize pageArea(1200, 707);

QQuickItem* findNamed(QQuickItem* item, const QString& name) {
    if (!item) {
        return nullptr;
    }
    if (item->objectName() == name) {
        return item;
    }
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findNamed(child, name)) {
            return found;
        }
    }
    return nullptr;
}

void collectTexts(QQuickItem* item, QStringList& texts) {
    if (!item->isVisible()) {
        return;
    }
    const QString type = QString::fromLatin1(item->metaObject()->className());
    if (type.startsWith(QStringLiteral("QQuickText")) || type.contains(QStringLiteral("TextField"))) {
        texts << item->property("text").toString();
        if (item->property("placeholderText").isValid()) {
            texts << item->property("placeholderText").toString();
        }
    }
    for (QQuickItem* child : item->childItems()) {
        collectTexts(child, texts);
    }
}

// One page in a window of its own, as the studio's loader would create it.
class PageScene {
  public:
    PageScene(LaunchController& controller, const QString& file, QSize size) {
        static const bool software = [] {
            QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
            return true;
        }();
        (void)software;
        zelk::ui::installZelkUIModule(*view_.engine());
        registerStudioExpanderTypes();
        view_.setResizeMode(QQuickView::SizeRootObjectToView);
        // The studio's ground behind the page, flattened to its darkest violet.
        view_.setColor(QColor(22, 16, 40));
        view_.resize(size);
        view_.setInitialProperties(
            {{QStringLiteral("controller"), QVariant::fromValue(static_cast<QObject*>(&controller))}});
        view_.setSource(QUrl(QStringLiteral("qrc:/Zelkora/Studio/") + file));
        view_.show();
        EXPECT_TRUE(waitUntil([&] { return view_.isExposed(); }));
    }
    ~PageScene() {
        delete view_.rootObject();
        view_.grabWindow();
        view_.hide();
        view_.releaseResources();
        QCoreApplication::processEvents();
    }

    QString errors() const {
        QStringList texts;
        for (const auto& error : view_.errors()) {
            texts << error.toString();
        }
        return texts.join(QLatin1Char('\n'));
    }
    QQuickItem* root() const { return view_.rootObject(); }
    QQuickItem& item(const QString& name) const {
        QQuickItem* found = findNamed(root(), name);
        if (!found) {
            ADD_FAILURE() << "no item " << name.toStdString();
            std::abort();
        }
        return *found;
    }
    QStringList texts() const {
        QStringList all;
        collectTexts(root(), all);
        return all;
    }
    void click(QQuickItem& target) {
        const QPointF centre = target.mapToScene(QPointF(target.width() / 2, target.height() / 2));
        ASSERT_LT(centre.y(), view_.height()) << "below the window: " << target.objectName().toStdString();
        QTest::mouseClick(&view_, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }
    void type(const QString& text) {
        for (const QChar ch : text) {
            QTest::keyClick(&view_, ch.toLatin1());
        }
    }
    QImage shot(const QString& name) {
        runEventLoop(30ms);
        const QImage image = view_.grabWindow();
        QDir().mkpath(QStringLiteral(ZELK_BINARY_DIR "/screenshots"));
        EXPECT_TRUE(
            image.save(QStringLiteral(ZELK_BINARY_DIR "/screenshots/") + name + QStringLiteral(".png")));
        return image;
    }

  private:
    QQuickView view_;
};

class TextExpanderPageTests : public ::testing::Test {
  protected:
    void SetUp() override { c = &h.start(); }
    std::unique_ptr<PageScene> open(QSize size = QSize(1200, 1400)) {
        auto scene = std::make_unique<PageScene>(*c, QStringLiteral("TextExpanderPage.qml"), size);
        EXPECT_TRUE(scene->root() != nullptr) << scene->errors().toStdString();
        if (!scene->root()) {
            std::abort();
        }
        return scene;
    }
    TextExpanderUIState& state(PageScene& scene) {
        return *qobject_cast<TextExpanderUIState*>(scene.root()->property("uiState").value<QObject*>());
    }

    ControllerHarness h;
    LaunchController* c = nullptr;
};

TEST_F(TextExpanderPageTests, ShowsTheSnippetsAndScreenshotsInBothLanguages) {
    {
        auto scene = open(pageArea);
        const QStringList texts = scene->texts();
        EXPECT_TRUE(texts.contains(QStringLiteral("Your Expansion Snippets (6)")));
        EXPECT_TRUE(texts.contains(QStringLiteral("Create New Snippet")));
        EXPECT_TRUE(texts.contains(QStringLiteral("Global Text Expander is Active across all apps")));
        EXPECT_TRUE(texts.contains(QStringLiteral("×0")));
        EXPECT_FALSE(scene->item(QStringLiteral("sandboxBadge")).isVisible()) << "no badge at 0";
        EXPECT_FALSE(scene->item(QStringLiteral("grantAccessButton")).isVisible());
        EXPECT_FALSE(scene->item(QStringLiteral("commitButton")).isEnabled());
        const QImage image = scene->shot(QStringLiteral("studio-text-expander-en"));
        EXPECT_EQ(image.size(), pageArea);
    }
    c->setLanguageCode(QStringLiteral("tr"));
    h.accessibility = false;
    c->refreshPermissionsAndExpander();
    auto scene = open(pageArea);
    const QStringList texts = scene->texts();
    for (const char* expected :
         {"Kayıtlı Kısaltmalarınız (6)", "Yeni Kısaltma Oluştur", "Canlı Test Alanı", "Dinamik Yer Tutucular",
          "Yerel orta tarih", "Temizle", ";sign Ekle", "İzin Ver",
          "Sistem Geneli Genişletme İçin Erişilebilirlik İzni Gerekli", "{{isoDate}}"}) {
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
    }
    EXPECT_FALSE(texts.contains(QStringLiteral("Create New Snippet")));
    EXPECT_TRUE(scene->item(QStringLiteral("grantAccessButton")).isVisible());
    scene->shot(QStringLiteral("studio-text-expander-tr"));
}

TEST_F(TextExpanderPageTests, TheTemplateFieldGrowsToFiveLinesThenScrollsAndSaysSo) {
    auto scene = open();
    QQuickItem& box = scene->item(QStringLiteral("templateScroll"));
    QQuickItem& field = scene->item(QStringLiteral("templateField"));
    const double twoLines = box.height();
    field.forceActiveFocus();
    scene->type(QStringLiteral("one"));
    EXPECT_EQ(box.height(), twoLines) << "a short template keeps two lines";
    for (int line = 2; line <= 9; ++line) {
        QTest::keyClick(field.window(), Qt::Key_Return);
        scene->type(QStringLiteral("line"));
    }
    const double fiveLines = box.height();
    EXPECT_NEAR(fiveLines - twoLines, 3 * (twoLines - field.property("topPadding").toReal() -
                                           field.property("bottomPadding").toReal()) / 2,
                2.0)
        << "nine lines show five";
    EXPECT_GT(box.property("contentHeight").toReal(), fiveLines + 10);
    EXPECT_GT(box.property("contentY").toReal(), 0) << "the view follows the cursor to the last line";
    QQuickItem* bar = nullptr;
    for (QQuickItem* child : box.childItems()) {
        bar = child->objectName() == QStringLiteral("templateScrollBar") ? child : bar;
    }
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible()) << "a bar shows that the template scrolls";
    EXPECT_EQ(state(*scene).property("templateInput").toString().count(QLatin1Char('\n')), 8);
}

TEST_F(TextExpanderPageTests, TypingASnippetAndOneClickAddsItOnce) {
    auto scene = open();
    NotificationCounter counter(*c);
    scene->item(QStringLiteral("triggerField")).forceActiveFocus();
    scene->type(QStringLiteral(";hi"));
    scene->item(QStringLiteral("templateField")).forceActiveFocus();
    scene->type(QStringLiteral("Hello there"));
    ASSERT_TRUE(scene->item(QStringLiteral("commitButton")).isEnabled());
    EXPECT_EQ(counter.count("snippetsChanged"), 0) << "typing stores nothing";
    scene->click(scene->item(QStringLiteral("commitButton")));
    EXPECT_EQ(counter.count("snippetsChanged"), 1);
    EXPECT_EQ(counter.count("toastMessageChanged"), 1);
    ASSERT_EQ(c->snippets().front().trigger, ";hi");
    EXPECT_EQ(c->snippets().front().templateText, "Hello there");
    EXPECT_EQ(scene->item(QStringLiteral("triggerField")).property("text").toString(), QString());
    EXPECT_TRUE(scene->texts().contains(QStringLiteral("Your Expansion Snippets (7)")));
}

TEST_F(TextExpanderPageTests, EachRowButtonIsOneControllerCall) {
    auto scene = open();
    const TextExpansionSnippet first = c->snippets().front();
    QQuickItem& row = scene->item(QStringLiteral("snippetRow:") + QString::fromStdString(first.trigger));
    NotificationCounter counter(*c);

    scene->click(*findNamed(&row, QStringLiteral("enableSwitch")));
    EXPECT_EQ(counter.count("snippetsChanged"), 1);
    EXPECT_FALSE(c->snippets().front().isEnabled);
    EXPECT_EQ(counter.count("toastMessageChanged"), 0) << "switching shows no toast";

    counter.reset();
    QQuickItem& again = scene->item(QStringLiteral("snippetRow:") + QString::fromStdString(first.trigger));
    h.pasteboard->setString("clip");
    scene->click(*findNamed(&again, QStringLiteral("copyButton")));
    EXPECT_EQ(c->snippets().front().usageCount, first.usageCount + 1) << "one use counted";
    EXPECT_EQ(counter.count("toastMessageChanged"), 1);
    EXPECT_EQ(c->toastMessage(), "Copied expanded snippet");

    counter.reset();
    QQuickItem& last = scene->item(QStringLiteral("snippetRow:") + QString::fromStdString(first.trigger));
    scene->click(*findNamed(&last, QStringLiteral("deleteButton")));
    EXPECT_EQ(counter.count("snippetsChanged"), 1);
    EXPECT_EQ(c->toastMessage(), "Deleted snippet " + first.trigger);
    EXPECT_EQ(h.store().load().snippets.size(), c->snippets().size());
}

TEST_F(TextExpanderPageTests, EditingToATakenTriggerStoresItAndEmptiesTheEditor) {
    auto scene = open();
    const TextExpansionSnippet iso = c->snippets()[1];
    const std::string taken = c->snippets().front().trigger;
    QQuickItem& row = scene->item(QStringLiteral("snippetRow:") + QString::fromStdString(iso.trigger));
    scene->click(*findNamed(&row, QStringLiteral("editButton")));
    EXPECT_TRUE(scene->texts().contains(QStringLiteral("Edit Snippet")));
    EXPECT_TRUE(scene->item(QStringLiteral("cancelEditButton")).isVisible());
    QQuickItem& trigger = scene->item(QStringLiteral("triggerField"));
    EXPECT_EQ(trigger.property("text").toString().toStdString(), iso.trigger);
    trigger.forceActiveFocus();
    QMetaObject::invokeMethod(&trigger, "selectAll");
    scene->type(QString::fromStdString(taken));
    NotificationCounter counter(*c);
    scene->click(scene->item(QStringLiteral("commitButton")));
    EXPECT_EQ(counter.count("snippetsChanged"), 1);
    EXPECT_FALSE(c->toastIsError());
    EXPECT_EQ(c->snippets()[1].id, iso.id);
    EXPECT_EQ(c->snippets()[1].trigger, taken) << "stored beside the snippet that had it";
    EXPECT_EQ(c->snippets().front().trigger, taken);
    EXPECT_TRUE(scene->texts().contains(QStringLiteral("Create New Snippet"))) << "the editor is emptied";
    EXPECT_EQ(trigger.property("text").toString(), QString());
}

// Whether the sandbox's count badge and its title are drawn apart.
template <typename Scene>
::testing::AssertionResult badgeClearsTheTitle(Scene& scene) {
    QQuickItem& title = scene.item(QStringLiteral("sandboxTitle"));
    QQuickItem& badge = scene.item(QStringLiteral("sandboxBadge"));
    const QRectF titleRect = title.mapRectToScene(QRectF(0, 0, title.width(), title.height()));
    const QRectF badgeRect = badge.mapRectToScene(QRectF(0, 0, badge.width(), badge.height()));
    if (badge.isVisible() && titleRect.intersects(badgeRect)) {
        return ::testing::AssertionFailure() << "the badge " << badge.property("width").toDouble()
                                             << " wide sits on the sandbox's title";
    }
    return ::testing::AssertionSuccess();
}

TEST_F(TextExpanderPageTests, TheSandboxExpandsTypedTriggersAndCountsThem) {
    auto scene = open();
    QQuickItem& editor = scene->item(QStringLiteral("sandboxEditor"));
    QMetaObject::invokeMethod(&editor, "clear");
    editor.forceActiveFocus();
    scene->type(QStringLiteral("ok ;shrug"));
    EXPECT_EQ(editor.property("text").toString(), QStringLiteral("ok ¯\\_(ツ)_/¯"));
    EXPECT_EQ(editor.property("cursorPosition").toInt(), editor.property("length").toInt());
    ASSERT_TRUE(scene->item(QStringLiteral("sandboxBadge")).isVisible());
    EXPECT_EQ(scene->item(QStringLiteral("sandboxBadgeText")).property("text").toString(),
              QStringLiteral("Expanded ×1"));
    scene->type(QStringLiteral(" more"));
    EXPECT_EQ(state(*scene).sandboxLastMatches(), 1);

    scene->click(scene->item(QStringLiteral("insertSignButton")));
    EXPECT_EQ(state(*scene).sandboxLastMatches(), 2);
    EXPECT_EQ(editor.property("text").toString().indexOf(QStringLiteral(";sign")), -1);
    scene->shot(QStringLiteral("studio-text-expander-sandbox-en"));
    EXPECT_TRUE(badgeClearsTheTitle(*scene));

    scene->click(scene->item(QStringLiteral("clearSandboxButton")));
    EXPECT_EQ(editor.property("text").toString(), QString());
    EXPECT_FALSE(scene->item(QStringLiteral("sandboxBadge")).isVisible());
    c->setLanguageCode(QStringLiteral("tr"));
    editor.forceActiveFocus();
    scene->type(QStringLiteral(";shrug"));
    EXPECT_EQ(scene->item(QStringLiteral("sandboxBadgeText")).property("text").toString(),
              QStringLiteral("Genişletildi ×1"));
    EXPECT_TRUE(badgeClearsTheTitle(*scene));
}

// A template holding its own trigger twice: one typed trigger stops at the result bound, the page
// says the expansion stopped, in both languages, and the note goes once the text rests again.
TEST_F(TextExpanderPageTests, TheSandboxSaysWhenAnExpansionStopped) {
    c->addSnippet(QStringLiteral(";dd"), QStringLiteral("Double"), QStringLiteral(";dd;dd"));
    auto scene = open();
    QQuickItem& editor = scene->item(QStringLiteral("sandboxEditor"));
    QQuickItem& note = scene->item(QStringLiteral("sandboxStoppedNote"));
    QMetaObject::invokeMethod(&editor, "clear");
    EXPECT_FALSE(note.isVisible());
    editor.forceActiveFocus();
    scene->type(QStringLiteral(";dd"));
    ASSERT_TRUE(note.isVisible());
    EXPECT_EQ(note.property("text").toString(),
              QStringLiteral("The expansion stopped: these templates keep bringing their triggers back."));
    EXPECT_LE(editor.property("text").toString().toUtf8().size(), qsizetype(SandboxExpansion::maxResultBytes));
    scene->shot(QStringLiteral("studio-text-expander-sandbox-stopped-en"));
    // The stopped expansion counts into the thousands: the title still stays clear of the badge.
    EXPECT_TRUE(badgeClearsTheTitle(*scene));
    c->setLanguageCode(QStringLiteral("tr"));
    EXPECT_EQ(note.property("text").toString(),
              QStringLiteral("Genişletme durdu: bu şablonlar tetikleyicilerini yeniden getiriyor."));
    EXPECT_TRUE(badgeClearsTheTitle(*scene));
    scene->click(scene->item(QStringLiteral("clearSandboxButton")));
    EXPECT_FALSE(note.isVisible());
}

TEST_F(TextExpanderPageTests, TheExpanderSwitchAndChipsAreOneCallEach) {
    auto scene = open();
    NotificationCounter counter(*c);
    scene->click(scene->item(QStringLiteral("expanderSwitch")));
    EXPECT_EQ(counter.count("configChanged"), 1);
    EXPECT_FALSE(c->config().expanderEnabled);
    EXPECT_TRUE(scene->texts().contains(QStringLiteral("Global Text Expander is Paused")));
    EXPECT_EQ(scene->item(QStringLiteral("bannerIcon")).property("name").toString(),
              QStringLiteral("exclamationmark.triangle.fill"));
    EXPECT_FALSE(scene->item(QStringLiteral("expanderSwitch")).property("checked").toBool());

    scene->click(scene->item(QStringLiteral("chip:{{date}}")));
    scene->click(scene->item(QStringLiteral("chip:{{date}}")));
    EXPECT_EQ(state(*scene).templateInput(), QStringLiteral("{{date}}{{date}}"));
    EXPECT_EQ(scene->item(QStringLiteral("templateField")).property("text").toString(),
              QStringLiteral("{{date}}{{date}}"));
}

// A template holding controls shows them as signs in its field; what the field holds goes back
// into the template as the controls.
TEST_F(TextExpanderPageTests, TheTemplateFieldShowsControlCharactersAsSigns) {
    auto scene = open();
    state(*scene).setTemplateInput(QString::fromUtf8("a\x1b[0m\x7f\tb"));
    QQuickItem& field = scene->item(QStringLiteral("templateField"));
    EXPECT_EQ(field.property("text").toString(), QString::fromUtf8("a\u241B[0m\u2421\tb"));
    field.setProperty("text", QString::fromUtf8("a\u241B[0m\u2421\tbc"));
    EXPECT_EQ(state(*scene).templateInput(), QString::fromUtf8("a\x1b[0m\x7f\tbc"));
}

QQuickItem* textShowing(QQuickItem* item, const QString& text) {
    const QString type = QString::fromLatin1(item->metaObject()->className());
    // Titles and triggers come from outside: they are shown as isolated runs.
    const QString shown = item->property("text").toString();
    if (type.startsWith(QStringLiteral("QQuickText")) &&
        (shown == text || shown == zelk::ui::isolatedText(text))) {
        return item;
    }
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = textShowing(child, text)) {
            return found;
        }
    }
    return nullptr;
}

TEST_F(TextExpanderPageTests, MarkupInUserTextIsShownAsTyped) {
    c->addSnippet(QStringLiteral(";plain"), QStringLiteral("Bold"), QStringLiteral("x"));
    c->addSnippet(QStringLiteral(";<i>rich</i>"), QStringLiteral("<b>Bold</b>"), QStringLiteral("<img src=\"x.png\">"));
    auto scene = open();
    QQuickItem* plain = textShowing(scene->root(), QStringLiteral("Bold"));
    QQuickItem* markup = textShowing(scene->root(), QStringLiteral("<b>Bold</b>"));
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(markup, nullptr);
    // Interpreted, the markup would draw the same four letters as the plain title.
    EXPECT_GT(markup->implicitWidth(), plain->implicitWidth() * 2);
    QQuickItem* trigger = textShowing(scene->root(), QStringLiteral(";<i>rich</i>"));
    ASSERT_NE(trigger, nullptr);
    EXPECT_GT(trigger->implicitWidth(), textShowing(scene->root(), QStringLiteral(";plain"))->implicitWidth());
}

class CommandsWebPageTests : public ::testing::Test {
  protected:
    void SetUp() override { c = &h.start(); }
    std::unique_ptr<PageScene> open(QSize size = QSize(1200, 1500)) {
        auto scene = std::make_unique<PageScene>(*c, QStringLiteral("CommandsWebPage.qml"), size);
        EXPECT_TRUE(scene->root() != nullptr) << scene->errors().toStdString();
        if (!scene->root()) {
            std::abort();
        }
        return scene;
    }
    CommandsWebUIState& state(PageScene& scene) {
        return *qobject_cast<CommandsWebUIState*>(scene.root()->property("uiState").value<QObject*>());
    }

    ControllerHarness h;
    LaunchController* c = nullptr;
};

TEST_F(CommandsWebPageTests, ShowsTilesShortcutsAndExamplesInBothLanguages) {
    {
        auto scene = open(pageArea);
        const QStringList texts = scene->texts();
        for (const char* expected :
             {"Quick System Commands", "Lock Screen", "Reveal ~/Downloads in the file manager",
              "Custom Web Search Shortcuts", "Natural Calculator & Converter Reference", "Keyword (e.g. npm)",
              "https://www.npmjs.com/search?q={query}"}) {
            EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
        }
        EXPECT_FALSE(scene->item(QStringLiteral("addShortcutButton")).isEnabled());
        scene->shot(QStringLiteral("studio-commands-web-en"));
    }
    {
        auto scene = open(QSize(1200, 1500));
        scene->shot(QStringLiteral("studio-commands-web-full-en"));
    }
    c->setLanguageCode(QStringLiteral("tr"));
    auto scene = open(pageArea);
    const QStringList texts = scene->texts();
    for (const char* expected :
         {"Hızlı Sistem Komutları", "Ekranı Kilitle", "Özel Web Arama Kısayolları", "Kısayol (örn. npm)",
          "Ekle", "Test Et", "Doğal yüzde ekleme", "1850 + 20%"}) {
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
    }
    EXPECT_FALSE(texts.contains(QStringLiteral("Lock Screen")));
    scene->shot(QStringLiteral("studio-commands-web-tr"));
}

TEST_F(CommandsWebPageTests, AddTestAndDeleteAreOneCallEach) {
    auto scene = open();
    scene->item(QStringLiteral("keywordField")).forceActiveFocus();
    scene->type(QStringLiteral(" ZK "));
    scene->item(QStringLiteral("urlTemplateField")).forceActiveFocus();
    scene->type(QStringLiteral("https://zk.example/search?q={query}"));
    ASSERT_TRUE(scene->item(QStringLiteral("addShortcutButton")).isEnabled());
    NotificationCounter counter(*c);
    scene->click(scene->item(QStringLiteral("addShortcutButton")));
    EXPECT_EQ(counter.count("webSearchesChanged"), 1);
    ASSERT_EQ(c->webSearches().back().keyword, "zk");
    EXPECT_EQ(c->webSearches().back().title, "ZK");
    EXPECT_EQ(scene->item(QStringLiteral("keywordField")).property("text").toString(), QString());

    QQuickItem& row = scene->item(QStringLiteral("shortcutRow:zk"));
    h.tools->requests.clear();
    scene->click(*findNamed(&row, QStringLiteral("testButton")));
    ASSERT_EQ(h.tools->requests.size(), 1u);
    EXPECT_EQ(h.tools->requests.front().argv.back(), "https://zk.example/search?q=Halvero");

    counter.reset();
    scene->click(
        *findNamed(&scene->item(QStringLiteral("shortcutRow:zk")), QStringLiteral("deleteShortcutButton")));
    EXPECT_EQ(counter.count("webSearchesChanged"), 1);
    EXPECT_EQ(c->toastMessage(), "Removed web shortcut 'zk'");
    EXPECT_EQ(findNamed(scene->root(), QStringLiteral("shortcutRow:zk")), nullptr);
}

TEST_F(CommandsWebPageTests, ALineBreakKeywordIsIgnoredWithoutAToastAndTheFieldsEmpty) {
    auto scene = open();
    state(*scene).setKeywordInput(QStringLiteral("\n"));
    scene->item(QStringLiteral("urlTemplateField")).forceActiveFocus();
    scene->type(QStringLiteral("https://example.com/?q={query}"));
    const auto before = c->webSearches();
    scene->click(scene->item(QStringLiteral("addShortcutButton")));
    EXPECT_EQ(c->webSearches(), before);
    EXPECT_FALSE(c->toastMessage().has_value());
    EXPECT_EQ(scene->item(QStringLiteral("urlTemplateField")).property("text").toString(), QString());
    EXPECT_EQ(state(*scene).keywordInput(), QString());
}

TEST_F(CommandsWebPageTests, TilesAndExamplesReachTheController) {
    auto scene = open();
    scene->click(scene->item(QStringLiteral("commandTile:emptyTrash")));
    EXPECT_EQ(c->pendingConfirmationCommand(), SystemCommandKind::emptyTrash);
    EXPECT_EQ(h.studioFronted, 1);
    EXPECT_EQ(c->frecency().count("cmd:emptyTrash"), 0u) << "nothing runs before the confirmation";

    scene->click(scene->item(QStringLiteral("commandTile:lockScreen")));
    ASSERT_TRUE(waitUntil([&] { return c->toastMessage().has_value(); }));
    EXPECT_EQ(c->frecency().at("cmd:lockScreen").count, 1);

    scene->click(scene->item(QStringLiteral("example:255 to hex")));
    EXPECT_EQ(c->paletteQuery(), "255 to hex");
    EXPECT_EQ(h.panel->shows, 1);
    EXPECT_TRUE(c->paletteCalculation().has_value());
}

TEST(StudioFrameExpanderPagesTests, TheFrameShowsBothPagesAndLeavingOneDiscardsItsInput) {
    ControllerHarness h;
    LaunchController& c = h.start();
    c.setSelectedTab(LaunchStudioTab::expander);
    auto studio = openStudio(h);
    ASSERT_NE(studio->root(), nullptr) << studio->loadErrors().toStdString();
    const auto page = [&] { return studio->root()->property("page").value<QQuickItem*>(); };
    ASSERT_NE(page(), nullptr);
    auto* expander = qobject_cast<TextExpanderUIState*>(page()->property("uiState").value<QObject*>());
    ASSERT_NE(expander, nullptr);
    EXPECT_EQ(expander->controllerObject(), &c);
    expander->setTriggerInput(QStringLiteral(";draft"));
    saveScreenshot(*studio, QStringLiteral("studio-window-text-expander-en"));

    c.setSelectedTab(LaunchStudioTab::commandsAndSearch);
    ASSERT_NE(page(), nullptr);
    ASSERT_NE(qobject_cast<CommandsWebUIState*>(page()->property("uiState").value<QObject*>()), nullptr);
    c.setLanguageCode(QStringLiteral("tr"));
    saveScreenshot(*studio, QStringLiteral("studio-window-commands-web-tr"));

    c.setSelectedTab(LaunchStudioTab::expander);
    auto* fresh = qobject_cast<TextExpanderUIState*>(page()->property("uiState").value<QObject*>());
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->triggerInput().isEmpty()) << "the page starts anew";
    EXPECT_EQ(fresh->sandboxLastMatches(), 0);
    saveScreenshot(*studio, QStringLiteral("studio-window-text-expander-tr"));
}

} // namespace
} // namespace zelkora::testing
