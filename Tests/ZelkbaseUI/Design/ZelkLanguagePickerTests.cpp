#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QVariantMap>

#include "DesignScene.hpp"
#include "Support/TempHome.hpp"
#include "ZelkPlatform/Base/UserDefaults.hpp"
#include "Zelkbase/Localization/ZelkLanguage.hpp"
#include "ZelkbaseUI/Design/ZelkLanguageEnvironmentQml.hpp"
#include "ZelkbaseUI/Design/ZelkLanguageMenuModel.hpp"
#include "ZelkbaseUI/Design/ZelkLanguagePickerState.hpp"

namespace zelk::ui {
namespace {

using zelk::testing::ScopedEnv;
using zelk::testing::TempHome;
using L = ZelkLanguage;
using testing::DesignScene;
using testing::over;
using testing::pixelNear;

// A temporary home with the system's preferred languages set to `languages`.
struct LanguageHome {
    explicit LanguageHome(std::optional<std::string> languages)
        : language("LANGUAGE", std::move(languages)), all("LC_ALL", std::nullopt),
          messages("LC_MESSAGES", std::nullopt), lang("LANG", std::nullopt) {}
    TempHome home;
    ScopedEnv language, all, messages, lang;
};

void storePreference(const std::string& value) {
    platform::UserDefaults::standard().set(ZelkLanguage::defaultsKey, json::Value(value));
}

std::optional<std::string> storedPreference() {
    return platform::UserDefaults::standard().string(ZelkLanguage::defaultsKey);
}

QVariantMap entry(const ZelkLanguageMenuModel& model, qsizetype index) {
    return model.entries().at(index).toMap();
}

TEST(ZelkLanguagePickerState, FollowsTheSystemForSystemInAnyCaseBlankOrNothing) {
    LanguageHome env("en");
    struct Case {
        std::optional<std::string> stored;
        bool following;
    };
    const Case cases[] = {
        {"System", true}, {"SYSTEM", true}, {std::nullopt, true}, {"   ", true}, {"tr", false}, {"de", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.value_or("<nothing>"));
        if (c.stored) {
            storePreference(*c.stored);
        } else {
            platform::UserDefaults::standard().remove(ZelkLanguage::defaultsKey);
        }
        ZelkLanguagePickerState state;
        EXPECT_EQ(state.isFollowingSystem(), c.following);
    }
}

TEST(ZelkLanguagePickerState, SyncNotifiesOnlyWhenTheValueChanges) {
    LanguageHome env("en");
    storePreference("tr");
    ZelkLanguagePickerState state;
    int notifications = 0;
    QObject::connect(&state, &ZelkLanguagePickerState::isFollowingSystemChanged, [&] { ++notifications; });
    state.syncFromDefaults();
    EXPECT_EQ(notifications, 0);
    storePreference("system");
    state.syncFromDefaults();
    state.syncFromDefaults();
    EXPECT_TRUE(state.isFollowingSystem());
    EXPECT_EQ(notifications, 1);
}

TEST(ZelkLanguageMenuModel, ChoosingSystemKeepsSystemStoredWhenTheOwnerSetsTheLanguage) {
    // Nothing the system prefers is supported, so the system resolves to English.
    LanguageHome env("xx:yy");
    storePreference("de");
    ZelkLanguageMenuModel model;
    model.setLanguageValue(L::de);
    std::vector<L> told;
    std::int64_t depthInside = -1;
    model.onSelect = [&](L language) {
        told.push_back(language);
        depthInside = ZelkLanguagePersistenceGuard::shared().suppressDepth();
        ZelkLanguage::setCurrent(language);
    };
    QStringList signalled;
    QObject::connect(&model, &ZelkLanguageMenuModel::selected, [&](const QString& code) { signalled << code; });
    const auto depthBefore = ZelkLanguagePersistenceGuard::shared().suppressDepth();

    model.chooseSystem();

    EXPECT_EQ(told, std::vector<L>{L::en});
    EXPECT_EQ(signalled, QStringList{"en"});
    EXPECT_EQ(depthInside, depthBefore + 1);
    EXPECT_EQ(ZelkLanguagePersistenceGuard::shared().suppressDepth(), depthBefore);
    EXPECT_EQ(storedPreference(), "system");
    EXPECT_TRUE(model.isFollowingSystem());
    EXPECT_TRUE(entry(model, 0).value("checked").toBool());
}

TEST(ZelkLanguageMenuModel, ChoosingALanguageStoresItAndMovesTheCheckMark) {
    LanguageHome env("en");
    storePreference("system");
    ZelkLanguageMenuModel model;
    model.setLanguageValue(L::tr);
    std::vector<L> told;
    model.onSelect = [&](L language) { told.push_back(language); };

    // Following the system: only the system entry is checked, even though tr is the language.
    auto entries = model.entries();
    EXPECT_TRUE(entries.at(0).toMap().value("checked").toBool());
    for (qsizetype i = 2; i < entries.size(); ++i) {
        EXPECT_FALSE(entries.at(i).toMap().value("checked").toBool()) << i;
    }

    model.chooseLanguage("fr");
    model.chooseLanguage("not-a-language");
    EXPECT_EQ(told, std::vector<L>{L::fr});
    EXPECT_EQ(storedPreference(), "fr");
    EXPECT_FALSE(model.isFollowingSystem());
    // The owner has not passed fr back yet: the check mark stays on the control's language.
    entries = model.entries();
    int checked = 0;
    for (const QVariant& value : entries) {
        const QVariantMap map = value.toMap();
        if (map.value("checked").toBool()) {
            ++checked;
            EXPECT_EQ(map.value("code").toString(), "tr");
        }
    }
    EXPECT_EQ(checked, 1);
    EXPECT_EQ(ZelkLanguagePersistenceGuard::shared().suppressDepth(), 0);
}

TEST(ZelkLanguageMenuModel, ALanguageChosenElsewhereShowsWithoutReopening) {
    LanguageHome env("en");
    storePreference("system");
    ZelkLanguageMenuModel model;
    model.refresh();
    ASSERT_TRUE(model.isFollowingSystem());
    // Settings store Turkish and pass it to the picker that stays on screen.
    storePreference("tr");
    model.setLanguageValue(L::tr);
    EXPECT_FALSE(model.isFollowingSystem());
    EXPECT_EQ(model.selectedLabel().toStdString(), "Türkçe (Turkish)") << "not \"Sistem Dili (…)\"";
    EXPECT_FALSE(model.entries().at(0).toMap().value("checked").toBool()) << "the system entry is not checked";
}

TEST(ZelkLanguageMenuModel, EntriesAreSystemDividerThenLanguagesByEnglishName) {
    LanguageHome env("de_DE.UTF-8");
    ZelkLanguageMenuModel model;
    model.setLanguageValue(L::tr);
    const QVariantList entries = model.entries();
    ASSERT_EQ(entries.size(), 2 + 37);
    // The first part follows the control's language, the name in parentheses the system.
    EXPECT_EQ(entries.at(0).toMap().value("label").toString(), "Sistem Dili (Deutsch)");
    EXPECT_EQ(entries.at(1).toMap().value("kind").toString(), "divider");
    EXPECT_EQ(entries.at(2).toMap().value("code").toString(), "ar");
    EXPECT_EQ(entries.at(2).toMap().value("label").toString(), QString::fromUtf8("العربية (Arabic)"));
    EXPECT_EQ(entries.last().toMap().value("code").toString(), "vi");
    model.setLanguageValue(L::en);
    EXPECT_EQ(model.systemMenuLabel(), "System Language (Deutsch)");
    EXPECT_EQ(model.resolvedTitle(), "Language");
    model.setLanguageValue(L::tr);
    EXPECT_EQ(model.resolvedTitle(), "Dil");
    model.setTitle("Arayüz");
    EXPECT_EQ(model.resolvedTitle(), QString::fromUtf8("Arayüz"));
    EXPECT_EQ(model.helpText(), "Dil");
}

TEST(ZelkLanguageMenuModel, ShortCodesAndLayoutDirections) {
    const struct {
        L language;
        const char* shortCode;
        bool rtl;
    } cases[] = {
        {L::zhHant, "ZH-TW", false}, {L::ptBR, "PT", false}, {L::en, "EN", false}, {L::tr, "TR", false},
        {L::ar, "AR", true},         {L::fa, "FA", true},    {L::he, "HE", true},  {L::ptPT, "PT-PT", false},
    };
    ZelkLanguageMenuModel model;
    ZelkLanguageEnvironmentQml environment;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shortCode);
        model.setLanguageValue(c.language);
        EXPECT_EQ(model.shortCode(), c.shortCode);
        EXPECT_EQ(model.rightToLeft(), c.rtl);
        EXPECT_EQ(environment.isRightToLeft(model.language()), c.rtl);
    }
    int rtlCount = 0;
    for (const L language : L::allCases()) {
        rtlCount += layoutDirection(language) == Qt::RightToLeft ? 1 : 0;
    }
    EXPECT_EQ(rtlCount, 3);
    EXPECT_EQ(environment.locale("pt-BR").name(), "pt_BR");
}

// The picker and the menu button in three languages; the Arabic ones mirrored as an app does.
TEST(ZelkLanguageControls, RenderInEnglishTurkishAndMirroredArabic) {
    LanguageHome env("en");
    storePreference("tr");
    for (const char* code : {"en", "tr", "ar"}) {
        SCOPED_TRACE(code);
        DesignScene scene(QString(R"(
import QtQuick
import Zelk.UI
Item {
    width: 420; height: 120
    LayoutMirroring.enabled: ZelkLanguageEnvironment.isRightToLeft("%1")
    LayoutMirroring.childrenInherit: true
    Column {
        x: 16; y: 16; spacing: 14
        width: 388
        ZelkLanguagePicker { objectName: "titled"; language: "%1"; width: 388 }
        Row {
            spacing: 14
            ZelkLanguagePicker { objectName: "bare"; language: "%1"; showTitle: false }
            ZelkLanguageMenuButton { objectName: "button"; language: "%1" }
        }
    }
}
)").arg(code),
                          QSize(420, 120));
        const QImage image = scene.screenshot(QString("language-controls-%1").arg(code));
        QQuickItem* bare = scene.item("bare");
        ASSERT_NE(bare, nullptr);
        auto* field = bare->property("field").value<QQuickItem*>();
        ASSERT_NE(field, nullptr);
        EXPECT_FALSE(bare->property("titleLabel").value<QQuickItem*>()->isVisible());
        EXPECT_TRUE(scene.item("titled")->property("titleLabel").value<QQuickItem*>()->isVisible());
        // Whatever width it is given, the bare picker draws between 190 and 260 wide, centred.
        for (const double given : {120.0, 230.0, 400.0}) {
            bare->setWidth(given);
            EXPECT_DOUBLE_EQ(field->width(), std::clamp(given, 190.0, 260.0)) << given;
            EXPECT_DOUBLE_EQ(field->x() + field->width() / 2, given / 2) << given;
        }
        bare->resetWidth();
        QQuickItem* button = scene.item("button");
        ASSERT_NE(button, nullptr);
        // The capsule's middle is the mid glass surface over the window's colour.
        const QPointF middle = button->mapToScene(QPointF(3, button->height() / 2));
        EXPECT_TRUE(pixelNear(image, middle.toPoint(), over(QColor::fromRgbF(1, 1, 1, 0.10f), QColor(0x16, 0x0D, 0x33))));
    }
}

TEST(ZelkLanguageControls, OpenMenuChecksTheChosenLanguage) {
    LanguageHome env("en");
    storePreference("de");
    DesignScene scene(R"(
import QtQuick
import Zelk.UI
Item {
    width: 360; height: 520
    ZelkLanguageMenuButton { objectName: "button"; x: 16; y: 16; language: "de" }
}
)",
                      QSize(360, 520));
    QQuickItem* button = scene.item("button");
    ASSERT_NE(button, nullptr);
    scene.click(button->mapToScene(QPointF(button->width() / 2, button->height() / 2)));
    QObject* menu = button->property("menu").value<QObject*>();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(DesignScene::waitFor([&] { return menu->property("opened").toBool(); }));
    const QImage shot = scene.screenshot("language-menu-open-de");
    // The menu is dark glass under light text, like the windows it opens over.
    auto* background = qobject_cast<QQuickItem*>(menu->property("background").value<QObject*>());
    ASSERT_NE(background, nullptr);
    const QPointF inside = background->mapToScene(QPointF(background->width() - 6, background->height() / 2));
    EXPECT_LT(qGray(shot.pixel(inside.toPoint())), 60) << "menu ground at " << inside.x() << "," << inside.y();
    auto* model = button->property("model").value<ZelkLanguageMenuModel*>();
    ASSERT_NE(model, nullptr);
    EXPECT_FALSE(model->isFollowingSystem());
    // The divider under the system entry shows on that ground.
    auto* divider = menu->findChild<QQuickItem*>(QStringLiteral("languageMenuDivider"));
    ASSERT_NE(divider, nullptr);
    const QPointF line = divider->mapToScene(QPointF(divider->width() / 2, divider->height() / 2));
    int brightest = 0;
    for (int dy = -2; dy <= 2; ++dy) {
        brightest = std::max(brightest, qGray(shot.pixel(line.toPoint() + QPoint(0, dy))));
    }
    EXPECT_GT(brightest, qGray(shot.pixel(inside.toPoint())) + 25) << "divider at " << line.x() << "," << line.y();
    // Choosing a language closes the menu.
    QQuickItem* english = nullptr;
    std::function<void(QQuickItem*)> look = [&](QQuickItem* item) {
        if (item->objectName() == QStringLiteral("languageName") &&
            item->property("text").toString().endsWith(QStringLiteral("English"))) {
            english = item;
        }
        for (QQuickItem* child : item->childItems()) {
            look(child);
        }
    };
    look(button->window()->contentItem());
    ASSERT_NE(english, nullptr);
    scene.click(english->mapToScene(QPointF(english->width() / 2, english->height() / 2)));
    EXPECT_TRUE(DesignScene::waitFor([&] { return !menu->property("visible").toBool(); })) << "the menu stayed open";
    EXPECT_EQ(storedPreference(), "en");
    ASSERT_TRUE(DesignScene::waitFor([&] { return !menu->property("opened").toBool(); }));

    // From the keyboard: the button takes the focus and Space opens the menu.
    menu->setProperty("visible", false);
    ASSERT_TRUE(DesignScene::waitFor([&] { return !menu->property("opened").toBool(); }));
    EXPECT_TRUE(button->activeFocusOnTab());
    button->forceActiveFocus(Qt::TabFocusReason);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(button->window(), &press);
    EXPECT_TRUE(DesignScene::waitFor([&] { return menu->property("opened").toBool(); }));
}

} // namespace
} // namespace zelk::ui
