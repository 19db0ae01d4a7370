#pragma once

#include <QAbstractListModel>
#include <QMetaObject>
#include <QPointer>
#include <QVariantList>

namespace zelkora {

// The palette's rows as a list model ("PaletteResultsModel" in Zelkora.Palette), identified by the
// result's id: a new result list moves, updates, inserts and removes rows, so a result that stays
// keeps its row item and a new result takes over the item of one that went, instead of every row
// being built anew on each keystroke. Each row's one role is its result map, named modelData as
// the delegate expects. Given a view model, it follows that object's paletteResults itself, so a
// new list reaches the rows without passing through the script engine.
class PaletteResultsModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(QVariantList results READ results WRITE setResults NOTIFY resultsChanged)
    Q_PROPERTY(QObject* viewModel READ viewModel WRITE setViewModel NOTIFY viewModelChanged)
    // The rows now held, at once (a view's own count follows at its next layout).
    Q_PROPERTY(int count READ count NOTIFY resultsChanged)
  public:
    explicit PaletteResultsModel(QObject* parent = nullptr);

    QVariantList results() const { return rows_; }
    void setResults(const QVariantList& results);
    int count() const { return static_cast<int>(rows_.size()); }
    QObject* viewModel() const { return viewModel_.data(); }
    void setViewModel(QObject* viewModel);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

  Q_SIGNALS:
    void resultsChanged();
    void viewModelChanged();

  private Q_SLOTS:
    void pullResults();

  private:
    QVariantList rows_;
    QPointer<QObject> viewModel_;
    QMetaObject::Connection followed_;
};

} // namespace zelkora
