#include "ZelkbaseUI/Design/ZelkIsolatedText.hpp"

#include <algorithm>

#include <QImage>
#include <QQuickItem>
#include <QString>

#include <gtest/gtest.h>

#include "ZelkbaseUI/Design/ZelkTextDirection.hpp"
#include "ZelkbaseUI/QmlScene.hpp"

namespace zelk::ui {
namespace {

const QString fsi = QStringLiteral("\u2068");
const QString pdi = QStringLiteral("\u2069");

TEST(ZelkIsolatedText, DropsExplicitDirectionalCharactersAndIsolatesTheRest) {
    struct Row {
        const char* name;
        QString in;
        QString out;
    };
    const Row rows[] = {
        {"empty stays empty", QString(), QString()},
        {"plain text is only isolated", QStringLiteral("Firefox"), fsi + QStringLiteral("Firefox") + pdi},
        {"an override and its pop", QStringLiteral("Safe \u202Eexe.txt\u202C"),
         fsi + QStringLiteral("Safe exe.txt") + pdi},
        {"embeddings and the left-to-right override", QStringLiteral("\u202Aa\u202Bb\u202Dc"),
         fsi + QStringLiteral("abc") + pdi},
        {"a stray isolate pop would close ours early", QStringLiteral("x\u2069y\u2066z\u2067\u2068"),
         fsi + QStringLiteral("xyz") + pdi},
        {"marks and Arabic letters stay", QStringLiteral("\u200F\u0645\u0631\u062D\u0628\u0627 1"),
         fsi + QStringLiteral("\u200F\u0645\u0631\u062D\u0628\u0627 1") + pdi},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(isolatedText(row.in), row.out) << row.name;
    }
}

TEST(ZelkIsolatedText, ContentDirectionIsTheFirstStrongCharactersOrLeftToRight) {
    EXPECT_EQ(contentDirection(QStringLiteral("12.5*2")), Qt::LeftToRight);
    EXPECT_EQ(contentDirection(QString()), Qt::LeftToRight);
    EXPECT_EQ(contentDirection(QStringLiteral("12 \u0645\u0631 abc")), Qt::RightToLeft);
    EXPECT_EQ(contentDirection(QStringLiteral("(\u05D0)")), Qt::RightToLeft);
    EXPECT_EQ(contentDirection(QStringLiteral("3 km \u0645")), Qt::LeftToRight);
    // A strong character outside the first plane, written as a surrogate pair (Adlam).
    EXPECT_EQ(contentDirection(QStringLiteral("1 \U0001E900")), Qt::RightToLeft);
}

// What a name drawn among the app's own words looks like, isolated, beside the same words with the
// name as it reads in logical order: the two must be the same pixels.
TEST(ZelkIsolatedText, AnOverridingNameDrawsInLogicalOrderAndLeavesItsSurroundingsAlone) {
    const QString qml =
        QStringLiteral("import QtQuick\nimport Zelk.UI\n"
                       "Item {\n"
                       "  property string hostile: \"\"\n"
                       "  property string plain: \"\"\n"
                       "  Rectangle { anchors.fill: parent; color: \"white\" }\n"
                       "  Column { x: 8; y: 8; spacing: 8\n"
                       "    Text { objectName: \"isolated\"; font.pixelSize: 18; textFormat: Text.PlainText;"
                       " text: \"Open \" + ZelkText.isolated(hostile) + \" (3 uses)\" }\n"
                       "    Text { objectName: \"reference\"; font.pixelSize: 18; textFormat: Text.PlainText;"
                       " text: \"Open \" + plain + \" (3 uses)\" }\n"
                       "  }\n"
                       "}\n");
    struct Row {
        const char* name;
        QString hostile;
        QString plain;
    };
    const Row rows[] = {
        {"right-to-left override", QStringLiteral("Safe \u202Eexe.txt\u202C"),
         QStringLiteral("Safe exe.txt")},
        {"unterminated override", QStringLiteral("\u202Ereport.pdf"), QStringLiteral("report.pdf")},
        {"right-to-left embedding", QStringLiteral("\u202Bnotes 2024"), QStringLiteral("notes 2024")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        testing::QmlScene scene(
            qml, QSize(420, 80),
            {{QStringLiteral("hostile"), row.hostile}, {QStringLiteral("plain"), row.plain}});
        ASSERT_TRUE(scene.isReady()) << scene.errors().toStdString();
        const QImage shot =
            scene.saveScreenshot(QStringLiteral("isolated-text-") + QString::number(&row - rows));
        auto* isolated = scene.root()->findChild<QQuickItem*>(QStringLiteral("isolated"));
        auto* reference = scene.root()->findChild<QQuickItem*>(QStringLiteral("reference"));
        ASSERT_TRUE(isolated != nullptr && reference != nullptr);
        const int width = static_cast<int>(std::max(isolated->width(), reference->width())) + 4;
        const int height = static_cast<int>(reference->height());
        const QImage first = shot.copy(0, static_cast<int>(isolated->y()) + 8, width + 8, height);
        const QImage second = shot.copy(0, static_cast<int>(reference->y()) + 8, width + 8, height);
        EXPECT_EQ(first, second);
    }
}

} // namespace
} // namespace zelk::ui
