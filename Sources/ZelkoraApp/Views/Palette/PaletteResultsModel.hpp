#pragma once

#include <QAbstractListModel>
#include <QVariantList>

namespace zelkora {

// The palette's rows as a list model ("PaletteResultsModel" in Zelkora.Palette), identified by the
// result's id: a new result list moves, updates, inserts and removes rows, so a result that stays
// keeps its row item and a new result takes over the item of one that went, instead of every row
// being built anew on each keystroke. Each row's one role is its result map, named modelData as
// the delegate expects.
class PaletteResultsModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(QVariantList results READ results WRITE setResults NOTIFY resultsChanged)
  public:
    explicit PaletteResultsModel(QObject* parent = nullptr);

    QVariantList results() const { return rows_; }
    void setResults(const QVariantList& results);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

  Q_SIGNALS:
    void resultsChanged();

  private:
    QVariantList rows_;
};

} // namespace zelkora
