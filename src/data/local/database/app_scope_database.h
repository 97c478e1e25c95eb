#pragma once

#include "data/local/database/app_database.h"
#include "domain/access/doctor_scope.h"

#include <functional>
#include <memory>

namespace orvik {

// The doctor scope's one read over the application database, found at each read (the registry's, or a
// given one).
class AppScopeDatabase final : public ScopeDatabase {
public:
    explicit AppScopeDatabase(std::function<std::shared_ptr<db::AppDatabase>()> database)
        : database_(std::move(database))
    {
    }

    QCoro::Task<QVariantList> firstColumn(QString sql, QVariantList args) override;

private:
    std::function<std::shared_ptr<db::AppDatabase>()> database_;
};

} // namespace orvik
