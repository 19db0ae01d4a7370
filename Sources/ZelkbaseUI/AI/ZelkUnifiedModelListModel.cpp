#include "ZelkbaseUI/AI/ZelkUnifiedModelListModel.hpp"

#include <QVariantMap>

#include "ZelkbaseUI/AI/ZelkAISettingsCardRules.hpp"

namespace zelk::ui {
namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

QVariantList chipList(const ZelkUnifiedModelRowItem& row, ZelkLanguage language) {
    QVariantList chips;
    for (const auto& chip : ZelkAISettingsCardRules::rowChips(row, language)) {
        const auto tint = ZelkAISettingsCardRules::tintName(chip.tint);
        chips.append(QVariantMap{{QStringLiteral("text"), qs(chip.text)},
                                 {QStringLiteral("tint"), QString::fromUtf8(tint.data(), static_cast<qsizetype>(tint.size()))}});
    }
    return chips;
}

} // namespace

int ZelkUnifiedModelListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant ZelkUnifiedModelListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= count()) {
        return {};
    }
    const auto& row = rowAt(index.row());
    switch (role) {
    case RowIdRole: return qs(row.id);
    case DisplayNameRole: return qs(row.displayName);
    case VendorRole: return qs(row.vendor);
    case SummaryTextRole: return qs(row.summaryText);
    case IsManagedAutoRouterRole: return row.isManagedAutoRouter;
    case IsInstalledLocallyRole: return row.isInstalledLocally;
    case IsSelectedRole: return ZelkAISettingsCardRules::isRowSelected(row, configuredModel_);
    case ChipsRole: return chipList(row, language_);
    case SourceIndexRole: return index.row();
    default: return {};
    }
}

QHash<int, QByteArray> ZelkUnifiedModelListModel::roleNames() const {
    return {{RowIdRole, "rowId"},
            {DisplayNameRole, "displayName"},
            {VendorRole, "vendor"},
            {SummaryTextRole, "summaryText"},
            {IsManagedAutoRouterRole, "isManagedAutoRouter"},
            {IsInstalledLocallyRole, "isInstalledLocally"},
            {IsSelectedRole, "isSelected"},
            {ChipsRole, "chips"},
            {SourceIndexRole, "sourceIndex"}};
}

void ZelkUnifiedModelListModel::update(std::vector<ZelkUnifiedModelRowItem> rows, const std::string& configuredModel,
                                       ZelkLanguage language) {
    if (rows != rows_ || language != language_) {
        const int before = count();
        beginResetModel();
        rows_ = std::move(rows);
        configuredModel_ = configuredModel;
        language_ = language;
        endResetModel();
        if (count() != before) {
            emit countChanged();
        }
        return;
    }
    if (configuredModel != configuredModel_) {
        configuredModel_ = configuredModel;
        if (count() > 0) {
            emit dataChanged(index(0), index(count() - 1), {IsSelectedRole});
        }
    }
}

ZelkUnifiedModelFilterProxy::ZelkUnifiedModelFilterProxy(ZelkUnifiedModelListModel& source, QObject* parent)
    : QSortFilterProxyModel(parent), source_(source) {
    setSourceModel(&source_);
    connect(this, &QAbstractItemModel::modelReset, this, &ZelkUnifiedModelFilterProxy::countChanged);
    connect(this, &QAbstractItemModel::layoutChanged, this, &ZelkUnifiedModelFilterProxy::countChanged);
    connect(this, &QAbstractItemModel::rowsInserted, this, &ZelkUnifiedModelFilterProxy::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &ZelkUnifiedModelFilterProxy::countChanged);
}

void ZelkUnifiedModelFilterProxy::setFilter(const QString& category, const QString& query) {
    const auto parsed = ZelkAIModelFilterCategory::fromRawValue(category.toStdString()).value_or(ZelkAIModelFilterCategory::all);
    std::string text = query.toStdString();
    if (parsed == category_ && text == query_) {
        return;
    }
    category_ = parsed;
    query_ = std::move(text);
    invalidateFilter();
    emit countChanged();
}

bool ZelkUnifiedModelFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    return source_.rowAt(sourceRow).matches(category_, query_);
}

} // namespace zelk::ui
