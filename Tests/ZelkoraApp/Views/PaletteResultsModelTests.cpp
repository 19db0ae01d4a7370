#include "ZelkoraApp/Views/Palette/PaletteResultsModel.hpp"

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <QAbstractItemModelTester>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QString>
#include <QVariantMap>

#include <gtest/gtest.h>

#include "ZelkbaseUI/Design/ZelkIsolatedText.hpp"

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

// A result as the controller publishes it: the shortcut label follows the row's position.
struct Result {
    const char* id;
    const char* title;
    const char* subtitle = "sub";
    const char* badge = nullptr;
};

QVariantList published(const std::vector<Result>& results) {
    QVariantList list;
    int row = 0;
    for (const Result& r : results) {
        QVariantMap map{{"id", QString::fromLatin1(r.id)},
                        {"category", QStringLiteral("application")},
                        {"title", QString::fromLatin1(r.title)},
                        {"subtitle", QString::fromLatin1(r.subtitle)},
                        {"badge", r.badge ? QVariant(QString::fromLatin1(r.badge)) : QVariant()},
                        {"symbolName", QStringLiteral("app.fill")},
                        {"appPath", QVariant()},
                        {"shortcut", row < 9 ? QStringLiteral("Ctrl+%1").arg(row + 1) : QString()}};
        list.append(map);
        ++row;
    }
    return list;
}

using R = PaletteResultsModel::Role;

// What one new result list did to the rows: the structural changes, and for each row told of a
// change (by its final position), the fields it was told of.
struct Step {
    const char* name;
    std::vector<Result> before;
    std::vector<Result> after;
    int inserted;
    int removed;
    int moved;
    std::vector<std::pair<int, std::set<int>>> updated;
};

TEST(PaletteResultsModel, ARowIsToldOnlyOfTheFieldsOfItsResultThatChanged) {
    const std::vector<Step> steps{
        {"the same list", {{"a", "A"}, {"b", "B"}}, {{"a", "A"}, {"b", "B"}}, 0, 0, 0, {}},
        {"same ids, one changed title", {{"a", "A"}, {"b", "B"}}, {{"a", "A2"}, {"b", "B"}}, 0, 0, 0,
         {{0, {R::TitleRole, R::ItemRole}}}},
        {"same ids, a badge comes and a subtitle changes", {{"a", "A"}, {"b", "B"}},
         {{"a", "A", "sub", "v1"}, {"b", "B", "other"}}, 0, 0, 0,
         {{0, {R::BadgeRole, R::ItemRole}}, {1, {R::SubtitleRole, R::ItemRole}}}},
        {"appended at the tail", {{"a", "A"}}, {{"a", "A"}, {"b", "B"}, {"c", "C"}}, 2, 0, 0, {}},
        {"cut at the tail", {{"a", "A"}, {"b", "B"}, {"c", "C"}}, {{"a", "A"}}, 0, 2, 0, {}},
        // The kept row moves up; only its shortcut label differs there.
        {"removed from the middle", {{"a", "A"}, {"b", "B"}, {"c", "C"}}, {{"a", "A"}, {"c", "C"}}, 0, 1, 1,
         {{1, {R::ShortcutRole, R::ItemRole}}}},
        {"inserted in the middle", {{"a", "A"}, {"c", "C"}}, {{"a", "A"}, {"b", "B"}, {"c", "C"}}, 1, 0, 0,
         {{2, {R::ShortcutRole, R::ItemRole}}}},
        {"reversed", {{"a", "A"}, {"b", "B"}, {"c", "C"}}, {{"c", "C"}, {"b", "B"}, {"a", "A"}}, 0, 0, 2,
         {{0, {R::ShortcutRole, R::ItemRole}}, {2, {R::ShortcutRole, R::ItemRole}}}},
        // New results take over the rows of the ones that went, told of every field that differs.
        {"all replaced", {{"a", "A"}, {"b", "B"}}, {{"x", "X"}, {"y", "B"}}, 0, 0, 0,
         {{0, {R::ResultIdRole, R::TitleRole, R::ItemRole}}, {1, {R::ResultIdRole, R::ItemRole}}}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        PaletteResultsModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.setResults(published(step.before));
        int inserted = 0;
        int removed = 0;
        int moved = 0;
        std::vector<std::pair<int, std::set<int>>> updated;
        QObject::connect(&model, &QAbstractItemModel::rowsInserted,
                         [&](const QModelIndex&, int first, int last) { inserted += last - first + 1; });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved,
                         [&](const QModelIndex&, int first, int last) { removed += last - first + 1; });
        QObject::connect(&model, &QAbstractItemModel::rowsMoved, [&] { ++moved; });
        QObject::connect(&model, &QAbstractItemModel::dataChanged,
                         [&](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
                             ASSERT_EQ(from, to);
                             updated.emplace_back(from.row(), std::set<int>(roles.begin(), roles.end()));
                         });
        const QVariantList after = published(step.after);
        model.setResults(after);
        EXPECT_EQ(inserted, step.inserted);
        EXPECT_EQ(removed, step.removed);
        EXPECT_EQ(moved, step.moved);
        EXPECT_EQ(updated, step.updated);
        ASSERT_EQ(model.results(), after);
        // Each row answers every field of the result now at its position.
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex at = model.index(row);
            const Result& r = step.after[static_cast<std::size_t>(row)];
            EXPECT_EQ(model.data(at, R::ResultIdRole).toString(), QString::fromLatin1(r.id));
            EXPECT_EQ(model.data(at, R::TitleRole).toString(), QString::fromLatin1(r.title));
            EXPECT_EQ(model.data(at, R::SubtitleRole).toString(), QString::fromLatin1(r.subtitle));
            EXPECT_EQ(model.data(at, R::BadgeRole).toString(), QString::fromLatin1(r.badge ? r.badge : ""));
            EXPECT_EQ(model.data(at, R::ShortcutRole).toString(), QStringLiteral("Ctrl+%1").arg(row + 1));
            EXPECT_EQ(model.data(at, R::AppPathRole).toString(), QString()) << "none is an empty text";
            EXPECT_EQ(model.data(at, R::ItemRole), after[row]);
        }
    }
}

TEST(PaletteResultsModel, AChangeNoFieldRoleShowsStillReachesTheRowsMap) {
    PaletteResultsModel model;
    model.setResults({QVariantMap{{"id", "a"}, {"title", "A"}, {"score", 1}}});
    std::vector<std::set<int>> updated;
    QObject::connect(&model, &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                         updated.emplace_back(roles.begin(), roles.end());
                     });
    const QVariantList next{QVariantMap{{"id", "a"}, {"title", "A"}, {"score", 2}}};
    model.setResults(next);
    EXPECT_EQ(updated, (std::vector<std::set<int>>{{R::ItemRole}}));
    EXPECT_EQ(model.data(model.index(0), R::ItemRole), next.front());
}

TEST(PaletteResultsModel, TheRolesCarryTheNamesTheRowsBindTo) {
    const PaletteResultsModel model;
    const auto names = model.roleNames();
    const std::vector<std::pair<int, QByteArray>> expected{
        {R::ItemRole, "modelData"}, {R::ResultIdRole, "resultId"},     {R::CategoryRole, "category"},
        {R::TitleRole, "title"},    {R::SubtitleRole, "subtitle"},     {R::BadgeRole, "badge"},
        {R::SymbolNameRole, "symbolName"}, {R::AppPathRole, "appPath"}, {R::ShortcutRole, "shortcut"},
    };
    EXPECT_EQ(names.size(), qsizetype(expected.size()));
    for (const auto& [role, name] : expected) {
        EXPECT_EQ(names.value(role), name) << role;
    }
}

TEST(PaletteResultsModel, ARowsTextsAreIsolatedWhereTheirContentCouldTurnTheLine) {
    struct Case {
        const char* name;
        QString text;
        bool isolated;
    };
    const std::vector<Case> cases{
        {"plain Latin", QStringLiteral("Calendar 2"), false},
        {"Turkish letters", QString::fromUtf8("Çalışma Alanı"), false},
        {"a path with punctuation", QStringLiteral("/usr/share/applications/org.example.app.desktop (1)"), false},
        {"an emoji beyond the first plane", QString::fromUtf8("Notes \xF0\x9F\x93\x9D"), false},
        {"empty", QString(), false},
        {"Hebrew", QString::fromUtf8("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D app"), true},
        {"Arabic", QString::fromUtf8("\xD8\xAA\xD8\xB7\xD8\xA8\xD9\x8A\xD9\x82"), true},
        {"Arabic-Indic digits", QString::fromUtf8("v\xD9\xA1.\xD9\xA2"), true},
        {"a right-to-left override", QString::fromUtf8("abc\xE2\x80\xAE" "def"), true},
        {"a stray isolate", QString::fromUtf8("abc\xE2\x81\xA9"), true},
        {"a right-to-left script beyond the first plane", QString::fromUtf8("\xF0\x9E\xA4\x80 x"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString shown = PaletteResultsModel::shownText(c.text);
        EXPECT_EQ(shown, c.isolated ? zelk::ui::isolatedText(c.text) : c.text);
    }
    // Every embedding, override, pop and isolate, each alone in an otherwise Latin name, is shown
    // isolated and without itself.
    for (const char16_t control : {u'\u202A', u'\u202B', u'\u202C', u'\u202D', u'\u202E', u'\u2066', u'\u2067',
                                   u'\u2068', u'\u2069'}) {
        SCOPED_TRACE(static_cast<unsigned>(control));
        const QString name = QStringLiteral("Safe ") + QChar(control) + QStringLiteral("notes 2024");
        const QString shown = PaletteResultsModel::shownText(name);
        EXPECT_EQ(shown, zelk::ui::isolatedText(name));
        EXPECT_EQ(shown, QStringLiteral("\u2068Safe notes 2024\u2069"));
    }

    // The rows get their texts in that form; the other fields as they are.
    PaletteResultsModel model;
    const QString hebrew = QString::fromUtf8("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D");
    model.setResults({QVariantMap{{"id", hebrew}, {"title", hebrew}, {"subtitle", QStringLiteral("plain")},
                                  {"badge", hebrew}, {"appPath", hebrew}}});
    const QModelIndex row = model.index(0);
    EXPECT_EQ(model.data(row, R::TitleRole).toString(), zelk::ui::isolatedText(hebrew));
    EXPECT_EQ(model.data(row, R::BadgeRole).toString(), zelk::ui::isolatedText(hebrew));
    EXPECT_EQ(model.data(row, R::SubtitleRole).toString(), QStringLiteral("plain"));
    EXPECT_EQ(model.data(row, R::ResultIdRole).toString(), hebrew);
    EXPECT_EQ(model.data(row, R::AppPathRole).toString(), hebrew);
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
