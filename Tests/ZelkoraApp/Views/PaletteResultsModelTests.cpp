#include "ZelkoraApp/Views/Palette/PaletteResultsModel.hpp"

#include <memory>
#include <vector>

#include <QAbstractItemModelTester>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QString>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace zelkora {
namespace {

QVariantList rows(const std::vector<const char*>& ids, const char* title = "t") {
    QVariantList list;
    for (const char* id : ids) {
        list.append(QVariantMap{{"id", QString::fromLatin1(id)}, {"title", QString::fromLatin1(title)}});
    }
    return list;
}

QStringList shown(const PaletteResultsModel& model) {
    QStringList ids;
    for (int row = 0; row < model.rowCount(); ++row) {
        ids << model.data(model.index(row), Qt::UserRole + 1).toMap().value("id").toString();
    }
    return ids;
}

TEST(PaletteResultsModel, AnySequenceOfResultListsEndsExactlyAsGiven) {
    PaletteResultsModel model;
    // Checks every signal the model sends against the rows it reports.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const std::vector<std::vector<const char*>> steps{
        {"a", "b", "c"}, {"c", "a"}, {"x", "c", "y", "a", "z"}, {}, {"a"}, {"b", "a"},
        {"d", "e", "f", "g"}, {"g", "f", "e", "d"}, {"a", "a", "b"}, {"q"},
    };
    for (const auto& step : steps) {
        const QVariantList next = rows(step);
        model.setResults(next);
        QStringList expected;
        for (const char* id : step) {
            expected << QString::fromLatin1(id);
        }
        EXPECT_EQ(shown(model), expected);
        EXPECT_EQ(model.results(), next);
    }
}

TEST(PaletteResultsModel, AKeptResultMovesInsteadOfBeingRemovedAndNewOnesReuseRows) {
    PaletteResultsModel model;
    model.setResults(rows({"a", "b", "c"}));
    int inserted = 0;
    int removed = 0;
    int moved = 0;
    int updated = 0;
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&] { ++inserted; });
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [&] { ++removed; });
    QObject::connect(&model, &QAbstractItemModel::rowsMoved, [&] { ++moved; });
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&] { ++updated; });
    model.setResults(rows({"c", "x", "y"}));
    EXPECT_EQ(moved, 1) << "c moves to the top";
    EXPECT_EQ(inserted + removed, 0) << "x and y take over the rows of a and b";
    updated = 0;
    model.setResults(rows({"c", "x", "y"}, "changed"));
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(inserted + removed, 0);
    EXPECT_EQ(updated, 3) << "changed results only update their rows";
}

TEST(PaletteResultsModel, FollowsTheResultsOfItsViewModelUntilGivenAnother) {
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQml\nQtObject { property var paletteResults: [] }", QUrl());
    std::unique_ptr<QObject> first(component.create());
    std::unique_ptr<QObject> second(component.create());
    ASSERT_TRUE(first && second) << component.errorString().toStdString();
    first->setProperty("paletteResults", rows({"a", "b"}));
    second->setProperty("paletteResults", rows({"z"}));

    PaletteResultsModel model;
    int counted = 0;
    QObject::connect(&model, &PaletteResultsModel::resultsChanged, [&] { counted = model.count(); });
    model.setViewModel(first.get());
    EXPECT_EQ(shown(model), QStringList({"a", "b"})) << "the current results at once";
    first->setProperty("paletteResults", rows({"b", "c", "d"}));
    EXPECT_EQ(shown(model), QStringList({"b", "c", "d"}));
    EXPECT_EQ(counted, 3);

    model.setViewModel(second.get());
    EXPECT_EQ(shown(model), QStringList({"z"}));
    first->setProperty("paletteResults", rows({"x"}));
    EXPECT_EQ(shown(model), QStringList({"z"})) << "the first view model is no longer followed";
    second.reset();
    first->setProperty("paletteResults", rows({"y"}));
    EXPECT_EQ(shown(model), QStringList({"z"}));
}

} // namespace
} // namespace zelkora
