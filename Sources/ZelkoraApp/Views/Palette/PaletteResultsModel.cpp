#include "ZelkoraApp/Views/Palette/PaletteResultsModel.hpp"

#include <array>
#include <type_traits>
#include <utility>

#include <QMetaProperty>
#include <QSet>

#include "ZelkbaseUI/Design/ZelkIsolatedText.hpp"

namespace zelkora {

namespace {

// The key each field role reads in a result's map, in role order.
constexpr std::array<const char*, 8> kFieldKeys{
    "id", "category", "title", "subtitle", "badge", "symbolName", "appPath", "shortcut",
};

// The directions that can reorder a line or carry a text's direction out of it.
bool turnsDirection(char32_t codePoint) {
    switch (QChar::direction(codePoint)) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirAN:
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirPDF:
    case QChar::DirLRI:
    case QChar::DirRLI:
    case QChar::DirFSI:
    case QChar::DirPDI:
        return true;
    default:
        return false;
    }
}

bool isShownRole(int role) {
    return role == PaletteResultsModel::TitleRole || role == PaletteResultsModel::SubtitleRole ||
           role == PaletteResultsModel::BadgeRole;
}

std::size_t fieldIndex(int role) {
    return static_cast<std::size_t>(role - PaletteResultsModel::ResultIdRole);
}

using FieldTexts = std::array<QString, kFieldKeys.size()>;

FieldTexts fieldsOf(const QVariant& result) {
    const QVariantMap map = result.toMap();
    FieldTexts fields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        fields[i] = map.value(QLatin1String(kFieldKeys[i])).toString();
    }
    return fields;
}

} // namespace

QString PaletteResultsModel::shownText(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t codePoint = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (turnsDirection(codePoint)) {
            return zelk::ui::isolatedText(text);
        }
    }
    return text;
}

PaletteResultsModel::PaletteResultsModel(QObject* parent) : QAbstractListModel(parent) {
    static_assert(std::is_same_v<Fields, FieldTexts>, "a key for each field role");
}

void PaletteResultsModel::setResults(const QVariantList& results) {
    if (results == rows_) {
        return;
    }
    QList<Fields> resultFields;
    resultFields.reserve(results.size());
    QSet<QString> wanted;
    for (const QVariant& result : results) {
        resultFields.append(fieldsOf(result));
        wanted.insert(resultFields.back()[0]);
    }
    // Each position takes its result: the row that already shows it moves there and keeps its
    // item; otherwise a row whose result is gone is moved there and given the new result, so its
    // item is reused rather than a new one built; only when neither exists is a row inserted. At
    // most 24 rows, so the quadratic search over the rows' ids costs nothing.
    for (int target = 0; target < results.size(); ++target) {
        const Fields& fields = resultFields[target];
        int found = -1;
        int spare = -1;
        for (int row = target; row < rows_.size() && found < 0; ++row) {
            const QString& rowId = fields_[row][0];
            if (rowId == fields[0]) {
                found = row;
            } else if (spare < 0 && !wanted.contains(rowId)) {
                spare = row;
            }
        }
        const int source = found >= 0 ? found : spare;
        if (source < 0) {
            beginInsertRows(QModelIndex(), target, target);
            rows_.insert(target, results[target]);
            fields_.insert(target, fields);
            endInsertRows();
            continue;
        }
        if (source != target) {
            beginMoveRows(QModelIndex(), source, source, QModelIndex(), target);
            rows_.move(source, target);
            fields_.move(source, target);
            endMoveRows();
        }
        QList<int> roles;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (fields_[target][i] != fields[i]) {
                roles.append(ResultIdRole + static_cast<int>(i));
            }
        }
        // A field no role shows (or one given as another type) still changes the map.
        if (!roles.isEmpty() || rows_[target] != results[target]) {
            roles.append(ItemRole);
            rows_[target] = results[target];
            fields_[target] = fields;
            Q_EMIT dataChanged(index(target), index(target), roles);
        }
    }
    if (rows_.size() > results.size()) {
        beginRemoveRows(QModelIndex(), static_cast<int>(results.size()), static_cast<int>(rows_.size()) - 1);
        rows_.erase(rows_.begin() + results.size(), rows_.end());
        fields_.erase(fields_.begin() + results.size(), fields_.end());
        endRemoveRows();
    }
    Q_EMIT resultsChanged();
}

void PaletteResultsModel::setViewModel(QObject* viewModel) {
    if (viewModel == viewModel_.data()) {
        return;
    }
    QObject::disconnect(followed_);
    followed_ = {};
    viewModel_ = viewModel;
    if (viewModel) {
        const QMetaObject* type = viewModel->metaObject();
        const int index = type->indexOfProperty("paletteResults");
        const QMetaProperty property = index >= 0 ? type->property(index) : QMetaProperty();
        if (property.hasNotifySignal()) {
            const int slot = staticMetaObject.indexOfMethod("pullResults()");
            followed_ = QObject::connect(viewModel, property.notifySignal(), this, staticMetaObject.method(slot));
        }
        pullResults();
    }
    Q_EMIT viewModelChanged();
}

void PaletteResultsModel::pullResults() {
    if (viewModel_) {
        setResults(viewModel_->property("paletteResults").toList());
    }
}

int PaletteResultsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant PaletteResultsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size()) {
        return {};
    }
    if (role == ItemRole) {
        return rows_[index.row()];
    }
    if (role < ResultIdRole || role > ShortcutRole) {
        return {};
    }
    const QString& text = fields_[index.row()][fieldIndex(role)];
    return isShownRole(role) ? shownText(text) : text;
}

QHash<int, QByteArray> PaletteResultsModel::roleNames() const {
    return {
        {ItemRole, "modelData"},     {ResultIdRole, "resultId"},     {CategoryRole, "category"},
        {TitleRole, "title"},        {SubtitleRole, "subtitle"},     {BadgeRole, "badge"},
        {SymbolNameRole, "symbolName"}, {AppPathRole, "appPath"},    {ShortcutRole, "shortcut"},
    };
}

} // namespace zelkora
