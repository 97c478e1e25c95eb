#pragma once

#include "presentation/features/services/rules/services_fees_rules.h"
#include "presentation/shared/kit/id_list_model.h"

#include <QSortFilterProxyModel>

namespace orvik {

// The price list's rows, all categories, in catalogue order; the row delegate paints them.
class ServiceListModel : public IdListModel<ServiceRow> {
public:
    enum Role { CodeRole = Qt::UserRole + 1, IdRole, CustomRole };
    using IdListModel::IdListModel;

    QVariant data(const QModelIndex &index, int role) const override;

protected:
    QString idOf(const ServiceRow &row) const override { return row.id; }
    QList<int> changedRoles(const ServiceRow &before, const ServiceRow &after) const override;
};

// The rows of one category that match the search.
class ServiceCategoryFilter : public QSortFilterProxyModel {
public:
    ServiceCategoryFilter(ProcedureCategory category, ServiceListModel *source, QObject *parent = nullptr);
    ProcedureCategory category() const { return category_; }
    // The search typed; the rows that stop or start matching are removed or inserted.
    void setQuery(const QString &query);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    ProcedureCategory category_;
    ServiceListModel *source_;
    QString key_;
};

} // namespace orvik
