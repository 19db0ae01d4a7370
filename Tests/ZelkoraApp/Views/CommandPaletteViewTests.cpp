// The palette view over the real controller, on the offscreen platform: what it shows, how keys
// reach the controller, and the screenshots of its main states.
#include <fstream>
#include <functional>
#include <string>

#include <QFont>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QPointer>
#include <QInputMethodEvent>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "ZelkbaseUI/Chrome/ZelkFloatingPanelController.hpp"
#include "ZelkbaseUI/Chrome/ZelkFloatingPanelWindow.hpp"
#include "ZelkoraApp/ViewModels/LaunchControllerFixture.hpp"
#include "ZelkoraApp/Views/Palette/AppIconImage.hpp"
#include "ZelkoraApp/Views/Palette/FrostedSurfaceRules.hpp"
#include "ZelkoraApp/Views/Palette/PaletteWindowHost.hpp"
#include "ZelkoraApp/Views/Palette/TypedTextCoalescer.hpp"
#include "Support/TestPaths.hpp"

namespace zelkora::testing {
namespace {

using namespace std::chrono_literals;

QQuickItem* findItem(QQuickItem* root, const char* name) {
    return root ? root->findChild<QQuickItem*>(QString::fromLatin1(name)) : nullptr;
}

class CommandPaletteViewTests : public ::testing::Test {
  protected:
    void SetUp() override {
        h.addDesktopApp("org.example.calendar", "Calendar");
        h.addDesktopApp("org.example.calculator", "Calculator");
        h.addDesktopApp("org.example.camera", "Camera");
        c = &h.start();
        host = std::make_shared<PaletteWindowHost>(*c);
        c->setPalettePanel(host);
    }
    void TearDown() override {
        c->setPalettePanel(nullptr);
        host.reset();
    }

    QQuickWindow& window() { return *host->panel().panel(); }

    // Opens the palette and waits until its view is on screen with the search field focused.
    QQuickItem& open() {
        c->openCommandPalette();
        if (!host->loadErrors().isEmpty()) {
            ADD_FAILURE() << host->loadErrors().toStdString();
            std::abort();
        }
        EXPECT_TRUE(waitUntil([&] { return host->view() && window().isExposed(); }));
        QQuickItem* field = findItem(host->view(), "searchField");
        EXPECT_NE(field, nullptr);
        EXPECT_TRUE(waitUntil([&] { return field && field->hasActiveFocus(); }));
        return *host->view();
    }

    QImage shot(const QString& name) {
        QImage image = window().grabWindow();
        QDir().mkpath(QStringLiteral(ZELK_BINARY_DIR "/screenshots"));
        EXPECT_TRUE(image.save(QStringLiteral(ZELK_BINARY_DIR "/screenshots/") + name + QStringLiteral(".png")));
        return image;
    }

    void type(const char* text) {
        // QTest has no keyClicks for a QWindow: one click per character, as typing does.
        for (const QChar ch : QString::fromUtf8(text)) {
            QTest::keyClick(&window(), ch.toLatin1());
        }
        // Keys sent in one go reach the field together once the event loop turns.
        EXPECT_TRUE(waitUntil([&] { return c->paletteQuery() == text; })) << c->paletteQuery();
        // The search of typed text runs once the event loop has handled the keys before it.
        EXPECT_TRUE(waitUntil([&] { return !c->isPaletteSearchPending(); }));
    }

    // Keys posted to the window, as keys queued while the app was busy wait for it.
    void queueKey(int code, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QCoreApplication::postEvent(&window(), new QKeyEvent(QEvent::KeyPress, code, modifiers, text));
        QCoreApplication::postEvent(&window(), new QKeyEvent(QEvent::KeyRelease, code, modifiers, text));
    }
    void queueLetters(const std::string& letters) {
        for (const char letter : letters) {
            queueKey(Qt::Key_A + (letter - 'a'), QString(QLatin1Char(letter)));
        }
    }

    ControllerHarness h;
    LaunchController* c = nullptr;
    std::shared_ptr<PaletteWindowHost> host;
};

TEST_F(CommandPaletteViewTests, EmptyPaletteShowsTheFilterBarOnTheFrostedSurface) {
    QQuickItem& view = open();
    EXPECT_TRUE(findItem(&view, "filterBar")->isVisible());
    EXPECT_FALSE(findItem(&view, "calculatorCard")->isVisible());
    EXPECT_EQ(findItem(&view, "calculatorCardFill"), nullptr) << "no card, so no canvas holding a picture";
    EXPECT_TRUE(c->isPaletteVisible());
    const QImage image = shot(QStringLiteral("palette-empty"));
    ASSERT_EQ(image.width(), 680);
    // No compositor here: the surface is an opaque dark violet inside its rounded outline; the
    // window's clear colour (black once grabbed) shows only in the rounded-off corners.
    for (const QPoint inside : {QPoint(8, 230), QPoint(340, 300), QPoint(670, 100)}) {
        const QRgb pixel = image.pixel(inside);
        EXPECT_EQ(qAlpha(pixel), 255);
        EXPECT_GE(qBlue(pixel), 20) << inside.x() << "," << inside.y();
        EXPECT_GT(qBlue(pixel), qGreen(pixel)) << "the violet tint";
    }
    for (const QPoint corner : {QPoint(1, 1), QPoint(678, 1), QPoint(1, 458), QPoint(678, 458)}) {
        const QRgb pixel = image.pixel(corner);
        EXPECT_LE(qRed(pixel) + qGreen(pixel) + qBlue(pixel), 6) << "corner " << corner.x() << "," << corner.y();
    }
}

TEST_F(CommandPaletteViewTests, TypingListsRowsAndOneReturnLaunchesExactlyOnce) {
    QQuickItem& view = open();
    type("cal");
    ASSERT_GE(c->paletteResults().size(), 2u);
    EXPECT_TRUE(waitUntil([&] { return !findItem(&view, "filterBar")->isVisible(); })) << "typing hides the pills";
    auto* list = findItem(&view, "resultsList");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->property("count").toInt(), int(c->paletteResults().size()));
    shot(QStringLiteral("palette-results"));

    // The arrows reach the controller although the field has the focus, and wrap.
    QTest::keyClick(&window(), Qt::Key_Up);
    EXPECT_EQ(c->selectedResultIndex(), int(c->paletteResults().size()) - 1);
    QTest::keyClick(&window(), Qt::Key_Down);
    EXPECT_EQ(c->selectedResultIndex(), 0);

    QTest::keyClick(&window(), Qt::Key_Return);
    ASSERT_EQ(h.launched.size(), 1u) << "one press of Return runs one row";
    EXPECT_NE(h.launched.front().find("org.example.ca"), std::string::npos);
    EXPECT_FALSE(c->isPaletteVisible());
    EXPECT_FALSE(window().isVisible());
    runEventLoop(50ms);
    EXPECT_EQ(h.launched.size(), 1u);
}

// Keys queued while the app was busy (here posted all at once) are typed one after the other and
// searched once, for the whole text; a Return queued behind them runs a row of that text.
TEST_F(CommandPaletteViewTests, AQueuedBurstOfKeysIsSearchedOnce) {
    open();
    const int before = c->paletteSearchCount();
    QSignalSpy fieldChanges(findItem(host->view(), "searchField"), SIGNAL(textChanged()));
    std::string typed;
    for (int i = 0; i < 2000; ++i) {
        typed += static_cast<char>('a' + i % 26);
    }
    queueLetters(typed);
    ASSERT_TRUE(waitUntil([&] { return c->paletteQuery() == typed && !c->isPaletteSearchPending(); }));
    runEventLoop(20ms);
    EXPECT_EQ(c->paletteSearchCount(), before + 1);
    // The field lays out its whole line at every change: the burst is one edit after its first key.
    EXPECT_EQ(fieldChanges.count(), 2);

    // Cleared, then "cal" and Return in one burst.
    c->setPaletteQuery("");
    const int cleared = c->paletteSearchCount();
    queueLetters("cal");
    queueKey(Qt::Key_Return, QString());
    ASSERT_TRUE(waitUntil([&] { return !h.launched.empty(); }));
    EXPECT_EQ(c->paletteSearchCount(), cleared + 1);
    ASSERT_EQ(h.launched.size(), 1u);
    EXPECT_NE(h.launched.front().find("org.example.ca"), std::string::npos) << h.launched.front();
}

// Letters queued together are one edit of the field, but never at the cost of order: an input
// method's text, an editing key and a command key each come after the letters before them.
TEST_F(CommandPaletteViewTests, LettersQueuedTogetherAreOneEditInTheirPlace) {
    QQuickItem& view = open();
    QQuickItem* field = findItem(&view, "searchField");
    QSignalSpy fieldChanges(field, SIGNAL(textChanged()));
    // "cam", a composed "é", "ra", Backspace, "a".
    queueLetters("cam");
    auto* composed = new QInputMethodEvent;
    composed->setCommitString(QStringLiteral("\u00e9"));
    QCoreApplication::postEvent(field, composed);
    queueLetters("ra");
    queueKey(Qt::Key_Backspace, QStringLiteral("\b"));
    queueLetters("a");
    ASSERT_TRUE(waitUntil([&] { return field->property("text").toString() == QStringLiteral("cam\u00e9ra"); }))
        << field->property("text").toString().toStdString();
    runEventLoop(20ms);
    EXPECT_EQ(c->paletteQuery(), "cam\u00e9ra");
    // "c", "am", "é", "ra", Backspace, "a": eight keys, six edits.
    EXPECT_EQ(fieldChanges.count(), 6);

    // Ctrl+1 right behind "cam" runs the first row of "cam", not of the first letter alone.
    c->setPaletteQuery("");
    queueLetters("cam");
    queueKey(Qt::Key_1, QStringLiteral("1"), Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return !h.launched.empty(); }));
    ASSERT_EQ(h.launched.size(), 1u);
    EXPECT_NE(h.launched.front().find("org.example.camera"), std::string::npos) << h.launched.front();
}

TEST(TypedTextCoalescerTests, OnlyKeysThatTypeTheirTextAreGathered) {
    struct Case {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        QString text;
        bool gathered;
    };
    const Case cases[] = {
        {"letter", Qt::NoModifier, QStringLiteral("a"), true},
        {"shifted letter", Qt::ShiftModifier, QStringLiteral("A"), true},
        {"keypad digit", Qt::KeypadModifier, QStringLiteral("1"), true},
        {"space", Qt::NoModifier, QStringLiteral(" "), true},
        {"accented letter", Qt::NoModifier, QStringLiteral("\u00e9"), true},
        {"joiner", Qt::NoModifier, QStringLiteral("\u200d"), true},
        {"emoji", Qt::NoModifier, QString::fromUcs4(U"\U0001F600", 1), true},
        {"lone surrogate", Qt::NoModifier, QString(QChar(0xD83D)), false},
        {"no text", Qt::NoModifier, QString(), false},
        {"tab", Qt::NoModifier, QStringLiteral("\t"), false},
        {"return", Qt::NoModifier, QStringLiteral("\r"), false},
        {"escape", Qt::NoModifier, QStringLiteral("\x1b"), false},
        {"letter and a control", Qt::NoModifier, QStringLiteral("a\x01"), false},
        {"Ctrl", Qt::ControlModifier, QStringLiteral("a"), false},
        {"Alt", Qt::AltModifier, QStringLiteral("a"), false},
        {"Meta", Qt::MetaModifier, QStringLiteral("a"), false},
    };
    for (const Case& item : cases) {
        const QKeyEvent event(QEvent::KeyPress, Qt::Key_unknown, item.modifiers, item.text);
        EXPECT_EQ(typesPlainText(event), item.gathered) << item.name;
    }
}

TEST_F(CommandPaletteViewTests, ACalculationShowsTheCardAndItsCopyButtonCopies) {
    QQuickItem& view = open();
    type("2+2*3");
    ASSERT_TRUE(c->paletteCalculation().has_value());
    EXPECT_TRUE(findItem(&view, "calculatorCard")->isVisible());
    EXPECT_TRUE(waitUntil([&] { return !findItem(&view, "filterBar")->isVisible(); }));
    // The card has grown in and the bar has left before the picture is taken.
    EXPECT_TRUE(waitUntil([&] { return findItem(&view, "calculatorCard")->opacity() == 1.0; }));
    EXPECT_NE(findItem(&view, "calculatorCardFill"), nullptr);
    shot(QStringLiteral("palette-calculation"));
    QMetaObject::invokeMethod(findItem(&view, "copyButton"), "clicked");
    EXPECT_EQ(h.pasteboard->string(), "8");
    EXPECT_FALSE(c->isPaletteVisible());
}

// A calculation longer than the card is shortened inside it: its expression stops before the kind
// badge and Copy, its answer inside the card.
TEST_F(CommandPaletteViewTests, ALongCalculationStaysInsideItsCard) {
    QQuickItem& view = open();
    type("123456789*987654321+123456789*987654321+123456789*987654321+123456789*987654321");
    ASSERT_TRUE(c->paletteCalculation().has_value());
    EXPECT_TRUE(waitUntil([&] { return findItem(&view, "calculatorCard")->opacity() == 1.0; }));
    const auto sceneRect = [](QQuickItem* item) {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    };
    const QRectF card = sceneRect(findItem(&view, "calculatorCard"));
    const QRectF copy = sceneRect(findItem(&view, "copyButton"));
    for (const char* name : {"calculationExpression", "calculationAnswer"}) {
        SCOPED_TRACE(name);
        const QRectF text = sceneRect(findItem(&view, name));
        EXPECT_LE(text.right(), copy.left());
        EXPECT_TRUE(card.contains(text));
    }
    shot(QStringLiteral("palette-calculation-long"));
}

TEST_F(CommandPaletteViewTests, ReturnWithNothingToRunKeepsThePaletteOpen) {
    QQuickItem& view = open();
    type("zzqqxx");
    ASSERT_TRUE(c->paletteResults().empty());
    ASSERT_FALSE(c->paletteCalculation().has_value());
    EXPECT_TRUE(findItem(&view, "emptyState")->isVisible());
    QTest::keyClick(&window(), Qt::Key_Return);
    EXPECT_TRUE(c->isPaletteVisible());
    EXPECT_TRUE(h.launched.empty());
}

// The first row whose title reads `title`, among the list's row items.
QQuickItem* rowTitled(QQuickItem& view, const QString& title) {
    auto* content = findItem(&view, "resultsList")->property("contentItem").value<QQuickItem*>();
    for (QQuickItem* row : content->childItems()) {
        const QVariant shown = row->property("title");
        if (shown.isValid() && shown.toString() == title) {
            return row;
        }
    }
    return nullptr;
}

TEST_F(CommandPaletteViewTests, ANewSearchKeepsTheRowsAndTheHoverOfTheResultUnderThePointer) {
    QQuickItem& view = open();
    type("ca");
    // The pills leave in a short transition that moves the rows up; they stay put after it.
    ASSERT_TRUE(waitUntil([&] { return !findItem(&view, "filterBar")->isVisible(); }));
    QQuickItem* calendar = rowTitled(view, QStringLiteral("Calendar"));
    ASSERT_NE(calendar, nullptr);
    // The rows may still be settling into place: point at the row where it is now, from outside
    // the window's rows, until the row reports the hover.
    ASSERT_TRUE(waitUntil([&] {
        QTest::mouseMove(&window(), QPoint(1, 1));
        const QPointF over = calendar->mapToScene(QPointF(calendar->width() / 2, calendar->height() / 2));
        QTest::mouseMove(&window(), over.toPoint());
        return calendar->property("isHovered").toBool();
    }));

    // One more letter keeps Calendar among the results: the same row item, still hovered.
    QTest::keyClick(&window(), 'l');
    ASSERT_EQ(c->paletteQuery(), "cal");
    ASSERT_TRUE(waitUntil([&] { return !c->isPaletteSearchPending(); }));
    QQuickItem* again = rowTitled(view, QStringLiteral("Calendar"));
    EXPECT_EQ(again, calendar) << "the row was rebuilt";
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->property("isHovered").toBool());
    for (QQuickItem* other : {rowTitled(view, QStringLiteral("Calculator"))}) {
        ASSERT_NE(other, nullptr);
        EXPECT_FALSE(other->property("isHovered").toBool());
    }
}

TEST_F(CommandPaletteViewTests, EveryOpeningStartsFocusedAtTheTopWithNothingHovered) {
    QQuickItem& first = open();
    type("ca");
    ASSERT_TRUE(waitUntil([&] { return !findItem(&first, "filterBar")->isVisible(); }));
    QPointer<QQuickItem> calendar = rowTitled(first, QStringLiteral("Calendar"));
    ASSERT_NE(calendar, nullptr);
    first.setProperty("hoveredResultId", QStringLiteral("some-row"));
    QTest::keyClick(&window(), Qt::Key_Escape);
    ASSERT_FALSE(window().isVisible());
    QQuickItem& second = open();
    EXPECT_EQ(&second, &first) << "the view is kept between openings";
    // The same results at the next opening: the rows already built are the ones shown.
    EXPECT_EQ(rowTitled(second, QStringLiteral("Calendar")), calendar.data()) << "the row was rebuilt";
    EXPECT_EQ(findItem(&second, "searchField")->property("selectedText").toString(), QStringLiteral("ca"))
        << "the kept query is selected whole";
    EXPECT_EQ(c->selectedResultIndex(), 0);
    EXPECT_EQ(second.property("hoveredResultId").toString(), QString());
    QQuickItem* list = findItem(&second, "resultsList");
    EXPECT_TRUE(waitUntil([&] { return list->property("contentY").toDouble() <= 0; }))
        << list->property("contentY").toDouble();
    EXPECT_TRUE(findItem(&second, "searchField")->hasActiveFocus());
}

// A window draws a change when its frame timer fires, a few milliseconds after the first change.
// A typed letter is drawn as soon as the press has been handled: the events posted by then are
// enough, no timer has to fire.
TEST_F(CommandPaletteViewTests, ATypedLetterIsDrawnOnceThePressIsHandled) {
    QQuickItem& view = open();
    type("ca");
    runEventLoop(100ms);
    int frames = 0;
    QObject::connect(&window(), &QQuickWindow::frameSwapped, &view, [&] { ++frames; });
    // Sent straight to the window, so that no event loop runs (and no timer fires) meanwhile.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_L, Qt::NoModifier, QStringLiteral("l"));
    QCoreApplication::sendEvent(&window(), &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_L, Qt::NoModifier, QStringLiteral("l"));
    QCoreApplication::sendEvent(&window(), &release);
    ASSERT_EQ(c->paletteQuery(), "cal");
    ASSERT_EQ(frames, 0);
    // What the press queued (the search of "cal"), then the frame queued behind it.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_GE(frames, 1) << "the frame waited for its timer";
    // The frame drawn is the one with the new rows laid out.
    QQuickItem* list = findItem(&view, "resultsList");
    EXPECT_EQ(list->property("count").toInt(), int(c->paletteResults().size()));
    EXPECT_NE(rowTitled(view, QStringLiteral("Calendar")), nullptr);
}

TEST_F(CommandPaletteViewTests, EscapeHidesAndTellsTheController) {
    open();
    QTest::keyClick(&window(), Qt::Key_Escape);
    EXPECT_FALSE(window().isVisible());
    EXPECT_FALSE(c->isPaletteVisible());
    EXPECT_FALSE(c->hasPaletteKeyMonitor());
}

TEST_F(CommandPaletteViewTests, TheSearchFieldsSelectionIsReported) {
    QQuickItem& view = open();
    type("cal");
    EXPECT_FALSE(host->hasTextSelection());
    QMetaObject::invokeMethod(findItem(&view, "searchField"), "selectAll");
    EXPECT_TRUE(host->hasTextSelection());
    EXPECT_TRUE(host->isKeyWindow());
}

// Keys held while the palette was on its way are typed into it as real keys: text replaces the
// kept query, the editing keys edit, Ctrl with a digit reaches the key monitor, Return runs the
// first row once, and what follows a key that hid the palette is dropped.
TEST_F(CommandPaletteViewTests, HeldKeysAreTypedAsThoughPressedInThePalette) {
    using zelk::platform::HeldKey;
    using zelk::platform::HotkeyChord;
    c->setPaletteQuery("kept");
    open();
    ASSERT_TRUE(host->hasTextSelection()) << "the kept query is selected at the opening";
    host->typeKeys({{"c", "c", 0}, {"a", "a", 0}, {"m", "m", 0}, {"BackSpace", "\b", 0}, {"l", "l", 0},
                    {"e", "e", 0}, {"Left", "", 0}, {"Right", "", 0}});
    EXPECT_EQ(c->paletteQuery(), "cale") << "the kept query is replaced";
    host->typeKeys({{"Down", "", 0}, {"Up", "", 0}, {"A", "A", HotkeyChord::shift}, {"BackSpace", "\b", 0}});
    EXPECT_EQ(c->paletteQuery(), "cale");
    EXPECT_EQ(c->selectedResultIndex(), 0);
    ASSERT_FALSE(c->paletteResults().empty());

    host->typeKeys({{"n", "n", 0}, {"Return", "\r", 0}, {"x", "x", 0}, {"Return", "\r", 0}});
    ASSERT_EQ(h.launched.size(), 1u) << "one Return ran the first row; the keys after it were dropped";
    EXPECT_NE(h.launched.front().find("org.example.calendar"), std::string::npos);
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(c->paletteQuery(), "calen");

    open();
    host->typeKeys({{"1", "\x31", HotkeyChord::control}});
    EXPECT_EQ(h.launched.size(), 2u) << "Ctrl+1 runs the first row through the key monitor";
    EXPECT_FALSE(window().isVisible());

    open();
    host->typeKeys({{"Escape", "\x1b", 0}, {"z", "z", 0}});
    EXPECT_FALSE(window().isVisible());
    EXPECT_FALSE(c->isPaletteVisible()) << "Escape hides the palette and tells the controller";
    EXPECT_EQ(c->paletteQuery(), "calen");
}

TEST_F(CommandPaletteViewTests, TurkishTextsAndUnchangedKeyCaps) {
    c->setLanguageCode(QStringLiteral("tr"));
    QQuickItem& view = open();
    QStringList texts;
    // Repeater rows are children in the item tree only, not in the object tree.
    std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
        if (item->isVisible() && QString::fromLatin1(item->metaObject()->className()).startsWith(QStringLiteral("QQuickText"))) {
            texts << item->property("text").toString();
        }
        for (QQuickItem* child : item->childItems()) {
            collect(child);
        }
    };
    collect(&view);
    for (const char* expected : {"Tümü", "Uygulamalar", "Gezin", "Kapat", "Alt+Space", "Ctrl+1–9", "Zelkora"}) {
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
    }
    EXPECT_FALSE(texts.contains(QStringLiteral("All")));
    shot(QStringLiteral("palette-turkish"));
}

// While another program holds Alt+Space, the cap that shows it is struck through and says so.
TEST_F(CommandPaletteViewTests, TheKeyCapIsMarkedWhileTheChordIsNotHeld) {
    QQuickItem& view = open();
    QQuickItem* cap = findItem(&view, "hotkeyCap");
    ASSERT_NE(cap, nullptr);
    const auto struck = [&] {
        const QList<QQuickItem*> children = cap->childItems();
        return !children.isEmpty() && children.front()->property("font").value<QFont>().strikeOut();
    };
    EXPECT_FALSE(struck());
    h.hotkeys->taken = {zelk::platform::HotkeyChord{49, 0x800}};
    c->setPaletteHotkeyEnabled(false);
    c->setPaletteHotkeyEnabled(true);
    ASSERT_FALSE(c->paletteHotkeyActive());
    EXPECT_TRUE(waitUntil(struck));
    shot(QStringLiteral("palette-hotkey-not-active"));
    h.hotkeys->taken.clear();
    c->setPaletteHotkeyEnabled(false);
    c->setPaletteHotkeyEnabled(true);
    EXPECT_TRUE(waitUntil([&] { return !struck(); })) << "held again, the mark goes";
}

QQuickItem* findByType(QQuickItem* item, const QString& prefix) {
    if (QString::fromLatin1(item->metaObject()->className()).startsWith(prefix)) {
        return item;
    }
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findByType(child, prefix)) {
            return found;
        }
    }
    return nullptr;
}

void writeRedPng(const std::filesystem::path& file) {
    QImage image(48, 48, QImage::Format_ARGB32);
    image.fill(QColor(220, 30, 30));
    ASSERT_TRUE(image.save(QString::fromStdString(file.string()), "PNG"));
}

TEST(AppIconLoaderTests, DesktopEntriesAndBundlesYieldTheirIconFiles) {
    zelk::testing::TempHome home;
    const auto png = home.path() / "red.png";
    writeRedPng(png);
    const auto write = [&](const char* name, const std::string& extra) {
        const auto path = home.path() / name;
        std::ofstream(path) << "[Desktop Entry]\nType=Application\nName=X\nExec=true\n" << extra;
        return path.string();
    };
    const auto withIcon = loadDesktopAppIcon(write("a.desktop", "Icon=" + png.string() + "\n"));
    ASSERT_NE(withIcon, nullptr);
    EXPECT_EQ(decodeAppIcon(withIcon, 28).size(), QSize(48, 48));
    EXPECT_EQ(loadDesktopAppIcon(write("b.desktop", "")), nullptr) << "no Icon key";
    EXPECT_EQ(loadDesktopAppIcon(write("c.desktop", "Icon=" + (home.path() / "gone.png").string() + "\n")), nullptr);
    EXPECT_EQ(loadDesktopAppIcon((home.path() / "missing.desktop").string()), nullptr);

    const auto bundle = home.path() / "Red.app";
    std::filesystem::create_directories(bundle / "Contents/Resources");
    writeRedPng(bundle / "Contents/Resources/AppIcon.png");
    const auto bundled = loadDesktopAppIcon(bundle.string());
    ASSERT_NE(bundled, nullptr);
    EXPECT_EQ(bundled->format, "png");
}

TEST(AppIconLoaderTests, ARowShowsTheEntrysIconWithRoundedCorners) {
    installAppIconLoader();
    ControllerHarness h;
    const auto png = h.home.path() / "red.png";
    writeRedPng(png);
    std::ofstream(h.appsFolder / "org.example.redapp.desktop")
        << "[Desktop Entry]\nType=Application\nName=Redapp\nExec=true\nIcon=" << png.string() << "\n";
    LaunchController& c = h.start();
    auto host = std::make_shared<PaletteWindowHost>(c);
    c.setPalettePanel(host);
    c.setPaletteQuery("redapp");
    c.openCommandPalette();
    ASSERT_TRUE(waitUntil([&] { return host->view() && host->panel().panel()->isExposed(); }));
    QQuickItem* icon = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        icon = findByType(host->view(), QStringLiteral("AppBundleIcon"));
        return icon && icon->property("hasIcon").toBool();
    }));
    const QImage image = host->panel().panel()->grabWindow();
    const QPointF centre = icon->mapToScene(QPointF(14, 14));
    const QRgb middle = image.pixel(centre.toPoint());
    EXPECT_GE(qRed(middle), 200);
    EXPECT_LE(qGreen(middle), 50);
    const QPointF corner = icon->mapToScene(QPointF(0.5, 0.5));
    EXPECT_LT(qRed(image.pixel(corner.toPoint())), 150) << "the icon's corner is rounded off";
    c.setPalettePanel(nullptr);
}

// A row item taken over by another result shows all of that result: its icon or the tile in its
// place, its title, its subtitle and its badge, whichever of them changed.
TEST(AppIconLoaderTests, ARowTakenOverByAnotherResultShowsThatResultsFields) {
    installAppIconLoader();
    ControllerHarness h;
    const auto png = h.home.path() / "red.png";
    writeRedPng(png);
    std::ofstream(h.appsFolder / "org.example.redapp.desktop")
        << "[Desktop Entry]\nType=Application\nName=Redapp\nExec=true\nX-AppVersion=2.0\nIcon=" << png.string()
        << "\n";
    std::ofstream(h.appsFolder / "org.example.redbox.desktop")
        << "[Desktop Entry]\nType=Application\nName=Redbox\nExec=true\n";
    LaunchController& c = h.start();
    auto host = std::make_shared<PaletteWindowHost>(c);
    c.setPalettePanel(host);
    c.setPaletteQuery("redapp");
    c.openCommandPalette();
    ASSERT_TRUE(waitUntil([&] { return host->view() && host->panel().panel()->isExposed(); }));
    ASSERT_EQ(c.paletteResults().size(), 1u);
    QQuickItem* row = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        row = findByType(host->view(), QStringLiteral("PaletteResultRow"));
        return row && row->property("title").toString() == QStringLiteral("Redapp");
    }));
    QQuickItem* icon = findByType(row, QStringLiteral("AppBundleIcon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(waitUntil([&] { return icon->property("hasIcon").toBool(); }));
    const QString firstBadge = row->property("badge").toString();
    EXPECT_TRUE(row->property("hasBadge").toBool());

    c.setPaletteQuery("redbox");
    ASSERT_EQ(c.paletteResults().size(), 1u);
    ASSERT_EQ(findByType(host->view(), QStringLiteral("PaletteResultRow")), row) << "the row item is reused";
    EXPECT_EQ(row->property("title").toString(), QStringLiteral("Redbox"));
    EXPECT_EQ(row->property("subtitle").toString(), QString::fromStdString(c.paletteResults()[0].subtitle));
    const auto& badge = c.paletteResults()[0].badge;
    EXPECT_EQ(row->property("badge").toString(), badge ? QString::fromStdString(*badge) : QString());
    EXPECT_NE(row->property("badge").toString(), firstBadge) << "the badge of the result that went";
    EXPECT_FALSE(icon->property("hasIcon").toBool()) << "the tile takes the icon's place";
    QStringList texts;
    for (QQuickItem* text : row->findChildren<QQuickItem*>()) {
        if (QString::fromLatin1(text->metaObject()->className()).startsWith(QStringLiteral("QQuickText")) &&
            text->isVisible()) {
            texts << text->property("text").toString();
        }
    }
    EXPECT_TRUE(texts.contains(QStringLiteral("Redbox"))) << texts.join('|').toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("Redapp")));
    c.setPalettePanel(nullptr);
}

TEST(FrostedSurfaceRulesTests, TheBackdropIsOpaqueOnlyWithoutACompositor) {
    const QColor translucent = FrostedSurfaceRules::backdropColor(true);
    const QColor opaque = FrostedSurfaceRules::backdropColor(false);
    EXPECT_LT(translucent.alphaF(), 1.0f);
    EXPECT_EQ(opaque.alpha(), 255);
    EXPECT_EQ(translucent.rgb(), opaque.rgb()) << "the same dark base under the same tint";
    EXPECT_FALSE(FrostedSurfaceRules::compositorRunning()) << "the offscreen platform has none";
}

} // namespace
} // namespace zelkora::testing
