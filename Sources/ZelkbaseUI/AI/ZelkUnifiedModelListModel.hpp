#pragma once

#include <string>
#include <vector>

#include <QAbstractListModel>
#include <QSortFilterProxyModel>

#include "Zelkbase/Localization/ZelkLanguage.hpp"
#include "ZelkbaseUI/AI/ZelkUnifiedModelRowItem.hpp"

namespace zelk::ui {

// The card's model rows for QML. A rebuild that yields the same rows changes nothing, so a list
// keeps its scroll position while the stores announce unrelated changes.
class ZelkUnifiedModelListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

  public:
    enum Role {
        RowIdRole = Qt::UserRole + 1,
        DisplayNameRole,
        VendorRole,
        SummaryTextRole,
        IsManagedAutoRouterRole,
        IsInstalledLocallyRole,
        IsSelectedRole,
        // [{text, tint}] from the card's rules.
        ChipsRole,
        SourceIndexRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return static_cast<int>(rows_.size()); }
    const std::vector<ZelkUnifiedModelRowItem>& rows() const { return rows_; }
    const ZelkUnifiedModelRowItem& rowAt(int index) const { return rows_.at(static_cast<std::size_t>(index)); }

    // New rows, the configured model (for the selection marks) and the language of the chips.
    void update(std::vector<ZelkUnifiedModelRowItem> rows, const std::string& configuredModel, ZelkLanguage language);

  signals:
    void countChanged();

  private:
    std::vector<ZelkUnifiedModelRowItem> rows_;
    std::string configuredModel_;
    ZelkLanguage language_ = ZelkLanguage::en;
};

// The rows that pass the chosen category chip and the search text.
class ZelkUnifiedModelFilterProxy : public QSortFilterProxyModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

  public:
    explicit ZelkUnifiedModelFilterProxy(ZelkUnifiedModelListModel& source, QObject* parent = nullptr);

    int count() const { return rowCount(); }
    void setFilter(const QString& category, const QString& query);

  signals:
    void countChanged();

  protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

  private:
    ZelkUnifiedModelListModel& source_;
    ZelkAIModelFilterCategory category_ = ZelkAIModelFilterCategory::all;
    std::string query_;
};

} // namespace zelk::ui
