#include "ZelkoraApp/Views/Palette/PaletteResultsModel.hpp"

#include <array>
#include <utility>

#include <QMetaProperty>
#include <QSet>

#include "ZelkbaseUI/Design/ZelkIsolatedText.hpp"

namespace zelkora {

namespace {

// Each field role with the key it reads in a result's map.
constexpr std::array<std::pair<int, const char*>, 8> kFieldRoles{{
    {PaletteResultsModel::ResultIdRole, "id"},
    {PaletteResultsModel::CategoryRole, "category"},
    {PaletteResultsModel::TitleRole, "title"},
    {PaletteResultsModel::SubtitleRole, "subtitle"},
    {PaletteResultsModel::BadgeRole, "badge"},
    {PaletteResultsModel::SymbolNameRole, "symbolName"},
    {PaletteResultsModel::AppPathRole, "appPath"},
    {PaletteResultsModel::ShortcutRole, "shortcut"},
}};

QString field(const QVariant& row, const char* key) {
    return row.toMap().value(QLatin1String(key)).toString();
}

QString idOf(const QVariant& row) {
    return field(row, "id");
}

// The field roles whose values differ between two results.
QList<int> changedRoles(const QVariant& before, const QVariant& after) {
    QList<int> roles;
    const QVariantMap old = before.toMap();
    const QVariantMap now = after.toMap();
    for (const auto& [role, key] : kFieldRoles) {
        if (old.value(QLatin1String(key)).toString() != now.value(QLatin1String(key)).toString()) {
            roles.append(role);
        }
    }
    return roles;
}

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

PaletteResultsModel::PaletteResultsModel(QObject* parent) : QAbstractListModel(parent) {}

void PaletteResultsModel::setResults(const QVariantList& results) {
    if (results == rows_) {
        return;
    }
    QStringList resultIds;
    resultIds.reserve(results.size());
    for (const QVariant& row : results) {
        resultIds.append(idOf(row));
    }
    const QSet<QString> wanted(resultIds.begin(), resultIds.end());
    // Each position takes its result: the row that already shows it moves there and keeps its
    // item; otherwise a row whose result is gone is moved there and given the new result, so its
    // item is reused rather than a new one built; only when neither exists is a row inserted. At
    // most 24 rows, so the quadratic search over the rows' ids costs nothing.
    for (int target = 0; target < results.size(); ++target) {
        const QString& id = resultIds[target];
        int found = -1;
        int spare = -1;
        for (int row = target; row < rows_.size() && found < 0; ++row) {
            const QString& rowId = ids_[row];
            if (rowId == id) {
                found = row;
            } else if (spare < 0 && !wanted.contains(rowId)) {
                spare = row;
            }
        }
        const int source = found >= 0 ? found : spare;
        if (source < 0) {
            beginInsertRows(QModelIndex(), target, target);
            rows_.insert(target, results[target]);
            ids_.insert(target, id);
            endInsertRows();
            continue;
        }
        if (source != target) {
            beginMoveRows(QModelIndex(), source, source, QModelIndex(), target);
            rows_.move(source, target);
            ids_.move(source, target);
            endMoveRows();
        }
        QList<int> roles = changedRoles(rows_[target], results[target]);
        // A field no role shows (or one given as another type) still changes the map.
        if (!roles.isEmpty() || rows_[target] != results[target]) {
            roles.append(ItemRole);
            rows_[target] = results[target];
            ids_[target] = id;
            Q_EMIT dataChanged(index(target), index(target), roles);
        }
    }
    if (rows_.size() > results.size()) {
        beginRemoveRows(QModelIndex(), static_cast<int>(results.size()), static_cast<int>(rows_.size()) - 1);
        rows_.erase(rows_.begin() + results.size(), rows_.end());
        ids_.erase(ids_.begin() + results.size(), ids_.end());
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
    const QVariant& row = rows_[index.row()];
    if (role == ItemRole) {
        return row;
    }
    for (const auto& [fieldRole, key] : kFieldRoles) {
        if (fieldRole == role) {
            return isShownRole(role) ? shownText(field(row, key)) : field(row, key);
        }
    }
    return {};
}

QHash<int, QByteArray> PaletteResultsModel::roleNames() const {
    return {
        {ItemRole, "modelData"},     {ResultIdRole, "resultId"},     {CategoryRole, "category"},
        {TitleRole, "title"},        {SubtitleRole, "subtitle"},     {BadgeRole, "badge"},
        {SymbolNameRole, "symbolName"}, {AppPathRole, "appPath"},    {ShortcutRole, "shortcut"},
    };
}

} // namespace zelkora
