#include "ZelkoraApp/Views/Palette/PaletteResultsModel.hpp"

#include <QSet>

namespace zelkora {

namespace {
constexpr int itemRole = Qt::UserRole + 1;
}

PaletteResultsModel::PaletteResultsModel(QObject* parent) : QAbstractListModel(parent) {}

namespace {

QString idOf(const QVariant& row) {
    return row.toMap().value(QStringLiteral("id")).toString();
}

} // namespace

void PaletteResultsModel::setResults(const QVariantList& results) {
    if (results == rows_) {
        return;
    }
    QSet<QString> wanted;
    for (const QVariant& row : results) {
        wanted.insert(idOf(row));
    }
    // Rows whose result is gone leave first, so that the rest only moves and updates.
    for (int row = static_cast<int>(rows_.size()) - 1; row >= 0; --row) {
        if (!wanted.contains(idOf(rows_[row]))) {
            beginRemoveRows(QModelIndex(), row, row);
            rows_.removeAt(row);
            endRemoveRows();
        }
    }
    // Then each position takes its result: the row that already shows it moves there (keeping
    // its item), or a new row is inserted. At most 24 rows, so the quadratic search is nothing.
    for (int target = 0; target < results.size(); ++target) {
        const QString id = idOf(results[target]);
        int found = -1;
        for (int row = target; row < rows_.size(); ++row) {
            if (idOf(rows_[row]) == id) {
                found = row;
                break;
            }
        }
        if (found < 0) {
            beginInsertRows(QModelIndex(), target, target);
            rows_.insert(target, results[target]);
            endInsertRows();
            continue;
        }
        if (found != target) {
            beginMoveRows(QModelIndex(), found, found, QModelIndex(), target);
            rows_.move(found, target);
            endMoveRows();
        }
        if (rows_[target] != results[target]) {
            rows_[target] = results[target];
            Q_EMIT dataChanged(index(target), index(target), {itemRole});
        }
    }
    // Duplicate ids would leave extra rows behind: the list never shows more than it was given.
    if (rows_.size() > results.size()) {
        beginRemoveRows(QModelIndex(), static_cast<int>(results.size()), static_cast<int>(rows_.size()) - 1);
        rows_.erase(rows_.begin() + results.size(), rows_.end());
        endRemoveRows();
    }
    Q_EMIT resultsChanged();
}

int PaletteResultsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant PaletteResultsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size() || role != itemRole) {
        return {};
    }
    return rows_[index.row()];
}

QHash<int, QByteArray> PaletteResultsModel::roleNames() const {
    return {{itemRole, "modelData"}};
}

} // namespace zelkora
