#include "presentation/features/services/widgets/service_list_model.h"

#include "presentation/shared/kit/list_row_delegate.h"

namespace orvik {

QVariant ServiceListModel::data(const QModelIndex &index, int role) const
{
    const ServiceRow *row = rowAt(index);
    if (!row)
        return {};
    switch (role) {
    case Qt::DisplayRole: return row->title;
    case Qt::AccessibleTextRole: return row->title + QStringLiteral(", ") + row->fee;
    case ListRowRole::trailing: return row->fee;
    case ListRowRole::trailingMuted: return !row->hasFee;
    case ListRowRole::hasMenu: return row->isCustom;
    case CodeRole: return row->code;
    case IdRole: return row->id;
    case CustomRole: return row->isCustom;
    default: return {};
    }
}

QList<int> ServiceListModel::changedRoles(const ServiceRow &before, const ServiceRow &after) const
{
    QList<int> roles;
    if (before.title != after.title)
        roles << Qt::DisplayRole;
    if (before.fee != after.fee || before.hasFee != after.hasFee)
        roles << ListRowRole::trailing << ListRowRole::trailingMuted;
    if (before.title != after.title || before.fee != after.fee)
        roles << Qt::AccessibleTextRole;
    if (before.isCustom != after.isCustom)
        roles << ListRowRole::hasMenu << CustomRole;
    return roles;
}

ServiceCategoryFilter::ServiceCategoryFilter(ProcedureCategory category, ServiceListModel *source, QObject *parent)
    : QSortFilterProxyModel(parent), category_(category), source_(source)
{
    setDynamicSortFilter(true);
    setSourceModel(source);
}

void ServiceCategoryFilter::setQuery(const QString &query)
{
    const QString key = serviceSearchKey(query);
    if (key == key_)
        return;
    key_ = key;
    invalidateFilter();
}

bool ServiceCategoryFilter::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    const ServiceRow &row = source_->rows().at(sourceRow);
    return row.category == category_ && serviceRowMatches(row, key_);
}

} // namespace orvik
