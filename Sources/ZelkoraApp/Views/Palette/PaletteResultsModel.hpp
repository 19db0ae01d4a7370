#pragma once

#include <array>

#include <QAbstractListModel>
#include <QMetaObject>
#include <QPointer>
#include <QVariantList>

namespace zelkora {

// The palette's rows as a list model ("PaletteResultsModel" in Zelkora.Palette), identified by the
// result's id: a new result list moves, updates, inserts and removes rows, so a result that stays
// keeps its row item and a new result takes over the item of one that went, instead of every row
// being built anew on each keystroke. Each field of a result is a role of its own (and the whole
// map is modelData), and a row whose result changed is told which fields did: a row item updates
// what shows a changed field and leaves its other texts, badges and icon as they are. Given a
// view model, it follows that object's paletteResults itself, so a new list reaches the rows
// without passing through the script engine.
class PaletteResultsModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(QVariantList results READ results WRITE setResults NOTIFY resultsChanged)
    Q_PROPERTY(QObject* viewModel READ viewModel WRITE setViewModel NOTIFY viewModelChanged)
    // The rows now held, at once (a view's own count follows at its next layout).
    Q_PROPERTY(int count READ count NOTIFY resultsChanged)
  public:
    // modelData is the result's map; every other role is the map's field of the same name
    // (resultId for "id"), an empty text when the result has none. The texts a row shows (title,
    // subtitle, badge) come as shownText() makes them.
    enum Role {
        ItemRole = Qt::UserRole + 1,
        ResultIdRole,
        CategoryRole,
        TitleRole,
        SubtitleRole,
        BadgeRole,
        SymbolNameRole,
        AppPathRole,
        ShortcutRole,
    };

    explicit PaletteResultsModel(QObject* parent = nullptr);

    // A text from outside as a row shows it: isolated (zelk::ui::isolatedText) when it holds a
    // right-to-left character or a directional formatting character, otherwise as it is. A row's
    // text stands alone in its own left-to-right line, where a text with neither shows the same
    // with or without the isolating marks; leaving them out spares its layout the look-up of a
    // font for the marks.
    static QString shownText(const QString& text);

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
    // Each field role's text, in role order (resultId first).
    using Fields = std::array<QString, ShortcutRole - ResultIdRole + 1>;

    QVariantList rows_;
    // The fields of each row, read out of its result once.
    QList<Fields> fields_;
    QPointer<QObject> viewModel_;
    QMetaObject::Connection followed_;
};

} // namespace zelkora
